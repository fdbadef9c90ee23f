#include "page/fieldfocus.h"

FieldFocus FocusAfterFill(const HtmlDocument &document) {
    const HtmlForm *filled = nullptr;
    for (const HtmlForm &form : document.forms)
        if (!form.writes.isEmpty() && (!filled || form.writes.size() > filled->writes.size()))
            filled = &form;
    FieldFocus focus{document.token, filled ? filled->index : 0, {}};
    if (filled)
        for (qsizetype i = 0; i < filled->elements.size(); ++i)
            if (IsFillable(filled->elements[i]))
                focus.fields.append(int(i));
    return focus;
}
