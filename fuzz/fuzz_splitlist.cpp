// Field lists: SplitList over arbitrary text, and SplitList(JoinList(items))
// gives the items back when none holds a bar or a NUL.

#include "fuzzsupport.h"
#include "global/global.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QStringList split = SplitList(text);
    ListsMatch(text, JoinList(split));
    MergeFieldList(text);

    // The same text cut at bars and NULs into items for the round trip.
    QStringList items = text.split(QChar(u'\x1f'));
    for (QString &item : items)
        item.remove(u'|').remove(QChar(0));
    if (items.size() == 1 && items.first().isEmpty())
        items.clear();
    FUZZ_CHECK(SplitList(JoinList(items)) == items);
    return 0;
}
