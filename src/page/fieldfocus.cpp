/*
 * Picks the form with the most planned writes, the earliest on ties, and lists the addresses of
 * its fillable elements in element order, under the document's token.
 */
#include "page/fieldfocus.h"

FieldFocus FocusAfterFill(const HtmlDocument &document) {
    const HtmlForm *filled = nullptr;
    for (const HtmlForm &form : document.forms)
        if (!form.writes.isEmpty() && (!filled || form.writes.size() > filled->writes.size()))
            filled = &form;
    FieldFocus focus{document.token, {}};
    if (filled)
        for (const HtmlElement &element : filled->elements)
            if (IsFillable(element))
                focus.fields.append(element.address);
    return focus;
}
