#pragma once

#include <QString>
#include <QStringView>

// GetDomain without a copy: the key as a part of the address.
QStringView DomainKeyOf(QStringView address);

// The domain key of an address read as a URL: its host (and port) in lower
// case without a leading "www.", whatever its scheme. Unlike the text rule of
// DomainKeyOf, a "www." or "https://" later in the address (a query, a path)
// cannot change it. An address without a host (a demo page, a local file)
// keeps the text rule.
QString HostKeyOf(const QString &address);
