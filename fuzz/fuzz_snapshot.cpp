// The page document's snapshot reader over arbitrary JSON, and the apply
// script built from what it read.

#include "fuzzsupport.h"
#include "web/pagedocument.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PageSnapshot> snapshot = ParseSnapshot(json);
    if (!snapshot)
        return 0;
    QList<FieldWrite> writes;
    for (const HtmlForm &form : snapshot->document.forms)
        for (qsizetype i = 0; i < form.elements.size(); ++i)
            if (IsFillable(form.elements[i]))
                writes.append({form.index, int(i), form.elements[i].name, form.elements[i].id});
    const QString script = ApplyScript(snapshot->document.token, writes);
    FUZZ_CHECK(!script.isEmpty());
    return 0;
}
