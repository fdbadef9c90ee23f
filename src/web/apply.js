// Writes the planned values into the document the snapshot came from and
// answers {w: values written, c: component writes left to the page's world,
// a: addresses of the lists awaiting their options}, w -1 when the document
// has changed since. plan is {token, writes:
// [[address, key, value, choice?]], onlyNew, run}: address is the snapshot's,
// choice is {c: checked}, {s: [[value, text]...]} or {w: true}; onlyNew skips the fields
// in state.touched and those rebuilt in place of a field filled twice
// already. textTypes are the input types a text value goes into. A field the
// page has taken out of the document is not written; a write the page undid
// at once (its field rebuilt empty in place) is not counted.
// A component field takes its value through a property of the page's world,
// which this world cannot reach: it is marked with the attribute
// componentMark and its write, [mark, value], is answered in c for
// componentwrite.js.
// A list awaiting its options ({w: true}) is not written. When an earlier
// write of this plan may have changed it, its address is answered in a, and
// report + plan.run is logged on the console each time the list or what is
// around it changes, for waitMs: the browser then plans it again.
// Builds on pagestate.js and domhelpers.js.
(plan, textTypes, componentMark, report, waitMs) => {
    if (state.token !== plan.token)
        return {w: -1, c: [], a: []};
    const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const areaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
    const checkedState = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'checked').set;
    const optionSelected =
        Object.getOwnPropertyDescriptor(HTMLOptionElement.prototype, 'selected').set;
    const dispatch = EventTarget.prototype.dispatchEvent;
    const setAttribute = Element.prototype.setAttribute;
    // Checks a box or button, or selects the planned options of a list (found
    // again by value and text, as a script may have rebuilt the list).
    const writeChoice = (el, choice) => {
        if (!isChoice(el) || lockedOf(el))
            return false;
        if (!(el instanceof HTMLSelectElement)) {
            if (typeof choice.c !== 'boolean')
                return false;
            checkedState.call(el, choice.c);
            return true;
        }
        const options = Array.from(optionsOf.call(el));
        const picks = (choice.s ?? [])
            .map(([v, t]) => options.find(o => o.value === v && o.text === t))
            .filter(o => o);
        if (picks.length === 0)
            return false;
        // An option already in the wanted state is left alone: setting it
        // again would make the engine restyle the list for nothing.
        const select = (o, selected) => {
            if (o.selected !== selected)
                optionSelected.call(o, selected);
        };
        if (el.multiple)
            options.forEach(o => select(o, picks.includes(o)));
        else
            select(picks[0], true);
        return true;
    };
    const writeText = (el, value) => {
        if (el instanceof HTMLTextAreaElement)
            areaValue.call(el, value);
        else if (el instanceof HTMLInputElement && textTypes.includes(typeOf(el).toLowerCase()))
            inputValue.call(el, value);
        else
            return false;
        return true;
    };
    const connected = getter(Node.prototype, 'isConnected');
    const fieldAt = (address) => state.fields.get(address)?.deref();
    const documentForms = Array.from(formsOf.call(document));
    // The form a field goes with, null for none.
    const formOfField = (el) => isComponentField(el) ? componentFormOf(el) : el.form ?? null;
    // A field's place: its form's name (or position) and its own name.
    const placeOf = (form, key) => JSON.stringify(
        [form === null ? '' : nameOf(form) || documentForms.indexOf(form), key]);
    const holds = (el, value, choice) => {
        // The element keeps a value as its kind stores it: a text area turns
        // CR LF into LF, a one-line box drops line breaks.
        if (!choice)
            return el.value === (el instanceof HTMLTextAreaElement
                ? value.replace(/\r\n?/g, '\n') : value.replace(/[\r\n]/g, ''));
        if (!(el instanceof HTMLSelectElement))
            return el.checked === choice.c;
        const selected = Array.from(optionsOf.call(el)).filter(o => o.selected);
        return (choice.s ?? []).every(([v, t]) => selected.some(o => o.value === v && o.text === t));
    };
    // The field now in place of one written: itself, or the one the page
    // rebuilt under the same form and name; null when the page took it away.
    const nowInPlace = (el, form, key) => {
        if (connected.call(el))
            return el;
        const name = form === null ? null : nameOf(form);
        const rebuilt = name ? Array.from(formsOf.call(document)).find(x => nameOf(x) === name)
                             : null;
        const elements = form === null ? looseElements() : rebuilt ? elementsOf.call(rebuilt) : [];
        return Array.from(elements).find(x => nameOf(x) === key || idOf.call(x) === key) ?? null;
    };
    // Options coming, a new list put in the old one's place, the list
    // enabled or shown: all within its form, else within its parent.
    const watchLists = (lists) => {
        const observer = new MutationObserver(() => console.debug(report + plan.run));
        for (const el of lists)
            observer.observe(formOfField(el) ?? el.parentNode, {
                childList: true, subtree: true, characterData: true,
                attributeFilter: ['disabled', 'hidden', 'style', 'class']});
        setTimeout(() => observer.disconnect(), waitMs);
    };
    // Types text over the editor's content as the user would: the selection
    // over all of it, then the document's editing commands, so the editor's
    // own model and undo take it; each line a paragraph, as editors make them.
    const typeInto = ({doc, root}, text) => {
        const range = doc.createRange();
        range.selectNodeContents(root);
        const selection = doc.defaultView.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        doc.execCommand('delete');
        doc.execCommand('formatBlock', false, 'p');
        text.split(/\r\n|\r|\n/).forEach((line, i) => {
            if (i > 0)
                doc.execCommand('insertParagraph');
            if (line)
                doc.execCommand('insertText', false, line);
        });
    };
    const batch = String(Math.random()).slice(2);
    const components = [];
    const done = [];
    const awaiting = [];
    // Text areas written through their editors: the editor may copy its own
    // markup into the area at once, so the area's value proves nothing.
    let typed = 0;
    // Which text areas an editor stands for is read before any write: reading
    // the layout between writes would lay the page out again each time.
    const editors = new Map();
    for (const [address, , , choice] of plan.writes) {
        const el = choice ? null : fieldAt(address);
        if (el instanceof HTMLTextAreaElement && connected.call(el))
            editors.set(el, editorFor(el));
    }
    for (const [address, key, value, choice] of plan.writes) {
        const el = fieldAt(address);
        if (!el || !connected.call(el) || (nameOf(el) !== key && idOf.call(el) !== key))
            continue;
        const form = formOfField(el);
        const place = placeOf(form, key);
        if (plan.onlyNew && (state.touched.has(el) || (state.filled.get(place) ?? 0) >= 2))
            continue;
        if (choice?.w) {
            if (done.length + components.length + typed > 0)
                awaiting.push([address, el]);
            continue;
        }
        const component = !choice && isComponentField(el);
        if (!component && !(choice ? writeChoice(el, choice) : writeText(el, value)))
            continue;
        state.filled.set(place, (state.filled.get(place) ?? 0) + 1);
        state.touched.add(el);
        if (component) {
            const mark = batch + ':' + components.length;
            setAttribute.call(el, componentMark, mark);
            components.push([mark, value]);
            continue;
        }
        // As typing would: events that cross shadow boundaries, so both a
        // component and the page hear them.
        dispatch.call(el, new Event('input', {bubbles: true, composed: true}));
        dispatch.call(el, new Event('change', {bubbles: true, composed: true}));
        const editor = editors.get(el);
        if (editor) {
            typeInto(editor, value);
            ++typed;
        } else {
            done.push([el, form, key, value, choice]);
        }
    }
    const written = typed + done.filter(([el, form, key, value, choice]) => {
        const now = nowInPlace(el, form, key);
        return !now || holds(now, value, choice);
    }).length;
    if (awaiting.length > 0)
        watchLists(awaiting.map(([, el]) => el));
    return {w: written, c: components, a: awaiting.map(([address]) => address)};
}
