// The page document's snapshot reader over arbitrary JSON, and the apply
// plan built from what it read.

#include "fuzzsupport.h"
#include "page/pagedocument.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PageSnapshot> snapshot = ParseSnapshot(json, Listing::WithChoices);
    const std::optional<PageSnapshot> textOnly = ParseSnapshot(json, Listing::TextFields);
    FUZZ_CHECK(snapshot.has_value() == textOnly.has_value());
    if (!snapshot)
        return 0;
    // Choices add at most the entry of the fields outside forms.
    const qsizetype extra = snapshot->document.forms.size() - textOnly->document.forms.size();
    FUZZ_CHECK(extra == 0 || extra == 1);
    QList<FieldWrite> writes;
    for (const HtmlForm &form : snapshot->document.forms)
        for (qsizetype i = 0; i < form.elements.size(); ++i)
            if (IsFillable(form.elements[i]))
                writes.append({form.index, int(i), form.elements[i].name, form.elements[i].id});
    const QJsonObject plan = WritePlan(snapshot->document.token, writes, WriteScope::AllFields);
    FUZZ_CHECK(plan.value("token").toString() == snapshot->document.token);
    FUZZ_CHECK(plan.value("writes").toArray().size() == writes.size());
    return 0;
}
