#pragma once

#include <QUrl>
#include <functional>

// Opens a file or web address with the user's default program (xdg-open).
// Every such call goes through here so tests can watch it instead of
// starting programs. `failed` runs later, from the event loop, when no program
// could open it; without one, the failure is reported in an error box.
void OpenExternal(const QUrl &url, std::function<void()> failed = {});

// Answers false when no program could open the address.
using ExternalOpener = std::function<bool(const QUrl &)>;
// Replaces the opener; an empty function restores xdg-open.
void SetExternalOpener(ExternalOpener opener);
