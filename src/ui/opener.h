#pragma once

#include <QUrl>
#include <functional>

// Opens a file or web address with the user's default program. Every such
// call goes through here so tests can watch it instead of starting programs.
void OpenExternal(const QUrl &url);

using ExternalOpener = std::function<void(const QUrl &)>;
// Replaces the opener; an empty function restores QDesktopServices.
void SetExternalOpener(ExternalOpener opener);
