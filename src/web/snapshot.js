// Reads the top-level document, with the open shadow roots in it, into a
// snapshot and answers it as JSON text:
// {kind: 'html', token, url, forms: [{n, a, e, c, k, x?}], loose: {e, c, k, x?}},
// where a is the address a form sends to, e lists each control as [tag, type,
// name, id, facts?], c, for the choices among them, [position, choice], k
// each control's address for writes, and x the positions of the component
// fields (their type is their type attribute's); or {kind: 'other',
// contentType} for a document that is not HTML. The page model's parser
// reads it. reading says what is read besides each control's tag, type, name
// and id and the choices' own facts: {facts: the facts of each box, options:
// the names or ids of the lists whose options are read, null for every list}.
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
    const addressOf = (el) => {
        let address = state.addresses.get(el);
        if (address === undefined) {
            address = state.fields.size;
            state.addresses.set(el, address);
            state.fields.set(address, new WeakRef(el));
        }
        return address;
    };
    const controlsOf = (elements) => {
        const e = [];
        const c = [];
        const k = [];
        const x = [];
        for (let i = 0; i < elements.length; ++i) {
            const el = elements[i];
            const component = isComponentField(el);
            const type = component ? (attributeOf.call(el, 'type') ?? '').toLowerCase() : typeOf(el);
            const item = [tagOf.call(el), type, nameOf(el), idOf.call(el)];
            const facts = reading.facts ? factsOf(el, component) : null;
            if (facts)
                item.push(facts);
            e.push(item);
            k.push(addressOf(el));
            if (component)
                x.push(i);
            else if (isChoice(el))
                c.push([i, choiceOf(el)]);
        }
        return x.length > 0 ? {e, c, k, x} : {e, c, k};
    };
    // The forms in the order the walk meets them, each with the controls the
    // browser sends with it (and the component fields inside it); the loose
    // text fields, lists and buttons after them.
    // The controls a form has, by tag (read by name, cheaper than a selector
    // on every element); those outside any form are inputs, lists and areas.
    const formTags = new Set(['button', 'fieldset', 'input', 'object', 'output', 'select',
                              'textarea']);
    const looseTags = new Set(['input', 'select', 'textarea']);
    const forms = [];
    const controlsByForm = new Map();
    const loose = [];
    const areas = [];
    const add = (form, el) => {
        if (el instanceof HTMLTextAreaElement)
            areas.push(el);
        if (form === null)
            loose.push(el);
        else
            (controlsByForm.get(form) ?? controlsByForm.set(form, []).get(form)).push(el);
    };
    walkComposed((el) => {
        const tag = localNameOf.call(el);
        if (el instanceof HTMLFormElement)
            forms.push(el);
        if (tag.includes('-') && isComponentField(el)) {
            add(componentFormOf(el), el);
            return false;
        }
        if (!formTags.has(tag))
            return;
        if (el.form)
            add(el.form, el);
        else if (looseTags.has(tag))
            add(null, el);
        // A list's options hold no fields: the walk does not go through them.
        return tag !== 'select';
    });
    // The controls of a rich-text editor standing for a text area (its
    // toolbar's, its source view's) are the editor's own, not the form's.
    const editorBoxes = areas.map(editorFor).filter(e => e).map(e => e.box);
    const contains = Node.prototype.contains;
    const withoutEditors = editorBoxes.length === 0 ? (els) => els
        : (els) => els.filter(el => !editorBoxes.some(box => contains.call(box, el)));
    const actionOf = getter(HTMLFormElement.prototype, 'action');
    const out = forms.map(f => ({n: nameOf(f), a: actionOf.call(f),
                                 ...controlsOf(withoutEditors(controlsByForm.get(f) ?? []))}));
    return JSON.stringify({kind: 'html', token: state.token, url: document.URL, forms: out,
                           loose: controlsOf(withoutEditors(loose))});
}
