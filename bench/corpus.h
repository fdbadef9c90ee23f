// The pages of the form corpus, as file addresses in name order.
#pragma once

#include <QDir>
#include <QStringList>
#include <QUrl>

inline QStringList CorpusUrls() {
    const QDir corpus(QStringLiteral(KELVANE_CORPUS_DIR "/forms"));
    QStringList urls;
    for (const QString &page : corpus.entryList({"*.html", "*.htm"}, QDir::Files, QDir::Name))
        urls.append(QUrl::fromLocalFile(corpus.filePath(page)).toString());
    return urls;
}
