#pragma once

#include <QStringView>

// GetDomain without a copy: the key as a part of the address.
QStringView DomainKeyOf(QStringView address);
