#include "ui/opener.h"

#include <QDesktopServices>

namespace {
ExternalOpener &CurrentOpener() {
    static ExternalOpener opener;
    return opener;
}
} // namespace

void OpenExternal(const QUrl &url) {
    if (CurrentOpener())
        CurrentOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void SetExternalOpener(ExternalOpener opener) {
    CurrentOpener() = std::move(opener);
}
