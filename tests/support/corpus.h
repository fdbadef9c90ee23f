#pragma once

// The real-world form corpus: saved pages in tests/fixtures/corpus/forms.

#include <QString>
#include <QStringList>
#include <QUrl>

inline constexpr qsizetype CorpusPageCount = 80;
inline const QString CorpusForms = QStringLiteral(KELVANE_CORPUS_DIR "/forms");

// The corpus pages' file names, in name order; fewer when the corpus is missing.
QStringList CorpusPages();
QUrl CorpusUrl(const QString &page);

// Tests too slow for one program read the corpus in parts, each a program of
// its own (GoogleTest shards): part `part` of CorpusParts, in page order.
inline constexpr int CorpusParts = 4;
QStringList CorpusPart(const QStringList &pages, int part);
