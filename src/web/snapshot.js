// Reads the top-level document into a snapshot and answers it as JSON text:
// {kind: 'html', token, url, forms: [{n, a, e, c}], loose: {e, c}}, where a
// is the address a form sends to and e
// lists each control as [tag, type, name, id, facts?] and c, for the choices
// among them, [position, choice]; or {kind: 'other', contentType} for a
// document that is not HTML. The page model's parser reads it. reading says
// what is read besides each control's tag, type, name and id and the
// choices' own facts: {facts: the facts of each box, options: the names or
// ids of the lists whose options are read, null for every list}.
// Builds on pagestate.js, domhelpers.js and fieldfacts.js.
(reading) => {
    const type = document.contentType || '';
    if (type !== 'text/html' && type !== 'application/xhtml+xml')
        return JSON.stringify({kind: 'other', contentType: type});
    state.token ??= String(Math.random()).slice(2) + String(Date.now());
    // A button without a label is often followed by its text.
    const buttonLabelOf = (el) => {
        const next = el.nextSibling;
        return labelOf(el) || (next && isText(next) ? squeeze(next.data) : '');
    };
    // A list the page does not render is filled only when a rendered control
    // stands for it: the element right after it, or one naming it in
    // aria-controls or aria-owns (as list widgets do).
    const rectsOf = Element.prototype.getClientRects;
    const rendered = (el) => rectsOf.call(el).length > 0 && getComputedStyle(el).visibility !== 'hidden';
    const standIn = 'button, input, [role=combobox], [role=listbox], [role=button], [tabindex]';
    const stoodFor = (el) => {
        const next = el.nextElementSibling;
        if (next && rendered(next) && (matches.call(next, standIn) || next.querySelector(standIn)))
            return true;
        const id = CSS.escape(idOf.call(el));
        return id !== '' && Array.from(queryAll.call(
            document, `[aria-controls~="${id}"], [aria-owns~="${id}"]`)).some(rendered);
    };
    const hiddenList = (el) => !rendered(el) && !stoodFor(el);
    const wanted = reading.options === null ? null : new Set(reading.options);
    const optionsRead = (el) => wanted === null || wanted.has(nameOf(el)) || wanted.has(idOf.call(el));
    const choiceOf = (el) => el instanceof HTMLSelectElement
        ? {o: optionsRead(el) ? Array.from(optionsOf.call(el), o => [o.value, o.text]) : [],
           m: el.multiple, d: lockedOf(el), h: hiddenList(el)}
        : {v: el.value, l: buttonLabelOf(el), d: lockedOf(el)};
    const controlsOf = (elements) => {
        const e = [];
        const c = [];
        for (let i = 0; i < elements.length; ++i) {
            const el = elements[i];
            const item = [tagOf.call(el), typeOf(el), nameOf(el), idOf.call(el)];
            const facts = reading.facts ? factsOf(el) : null;
            if (facts)
                item.push(facts);
            e.push(item);
            if (isChoice(el))
                c.push([i, choiceOf(el)]);
        }
        return {e, c};
    };
    const actionOf = getter(HTMLFormElement.prototype, 'action');
    const forms = formsOf.call(document);
    const out = [];
    for (let f = 0; f < forms.length; ++f)
        out.push({n: nameOf(forms[f]), a: actionOf.call(forms[f]),
                  ...controlsOf(elementsOf.call(forms[f]))});
    return JSON.stringify({kind: 'html', token: state.token, url: document.URL, forms: out,
                           loose: controlsOf(looseElements())});
}
