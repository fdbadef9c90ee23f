#pragma once

#include <QString>

// The demo's pages are built into the program and opened under a scheme of
// their own, one path per demo site: "kelvane-demo:classifieds/classified.html".
// With no "//" after the scheme each site has its own domain key
// ("kelvane-demo:classifieds"), so its log line and duplicate test are its own.

inline constexpr const char *DemoScheme = "kelvane-demo";

inline QString DemoAddress(const QString &site, const QString &page) {
    return QStringLiteral("%1:%2/%3").arg(QLatin1String(DemoScheme), site, page);
}
