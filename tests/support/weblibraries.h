#pragma once

// The real web libraries the browser tests serve to their pages: npm
// packages installed into KELVANE_NPM_DIR and Debian packages, all by
// scripts/install-deps.sh.

#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// Where Debian installs the ckeditor package.
inline const QString DebianCkeditorDir = QStringLiteral("/usr/share/javascript/ckeditor");

// Success when file, of a web library a test serves to its page (an npm
// package in KELVANE_NPM_DIR or a Debian package), is installed; else a
// failure that says how to install it.
inline ::testing::AssertionResult WebLibraryInstalled(const QString &file) {
    if (QFileInfo::exists(file))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << file.toStdString()
           << " is missing: run scripts/install-deps.sh (Debian's ckeditor, and the npm "
              "packages pinned in tests/fixtures/npm)";
}
