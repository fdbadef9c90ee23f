/*
 * Lists corpus HTML pages by name, makes file URLs, and splits pages into CorpusParts slices.
 */
#include "support/corpus.h"

#include <QDir>

QStringList CorpusPages() {
    return QDir(CorpusForms).entryList({"*.html", "*.htm"}, QDir::Files, QDir::Name);
}

QUrl CorpusUrl(const QString &page) {
    return QUrl::fromLocalFile(QDir(CorpusForms).filePath(page));
}

QStringList CorpusPart(const QStringList &pages, int part) {
    // Rounded up: 81 pages give slices of 21, the last holding 18.
    const qsizetype size = (pages.size() + CorpusParts - 1) / CorpusParts;
    return pages.mid(part * size, size);
}
