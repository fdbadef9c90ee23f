// Writes the planned values into the document the snapshot came from and
// answers how many it wrote, or -1 when the document has changed since. plan
// is {token, writes: [[form, element, key, value, choice?]], onlyNew}: form
// -1 stands for the fields outside any form, choice is {c: checked} or
// {s: [[value, text]...]}; onlyNew skips the fields in state.touched and
// those rebuilt in place of a field filled twice already. textTypes are the
// input types a text value goes into. A field the page has taken out of the
// document is not written; a write the page undid at once (its field rebuilt
// empty in place) is not counted.
// Builds on pagestate.js and domhelpers.js.
(plan, textTypes) => {
    if (state.token !== plan.token)
        return -1;
    const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const areaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
    const checkedState = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'checked').set;
    const optionSelected =
        Object.getOwnPropertyDescriptor(HTMLOptionElement.prototype, 'selected').set;
    const dispatch = EventTarget.prototype.dispatchEvent;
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
    const connected = getter(Node.prototype, 'isConnected');
    const forms = Array.from(formsOf.call(document));
    const controlsOf = (f) => f < 0 ? looseElements() : forms[f] ? elementsOf.call(forms[f]) : [];
    const elementsByForm = new Map();
    // A field's place: its form's name (or position) and its own name.
    const placeOf = (f, key) => JSON.stringify([f < 0 ? '' : nameOf(forms[f]) || f, key]);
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
    const nowInPlace = (el, f, key) => {
        if (connected.call(el))
            return el;
        const name = f < 0 ? null : nameOf(forms[f]);
        const form = name ? Array.from(formsOf.call(document)).find(x => nameOf(x) === name)
                          : null;
        const elements = f < 0 ? looseElements() : form ? elementsOf.call(form) : [];
        return Array.from(elements).find(x => nameOf(x) === key || idOf.call(x) === key) ?? null;
    };
    const done = [];
    for (const [f, i, key, value, choice] of plan.writes) {
        const elements = elementsByForm.get(f) ?? elementsByForm.set(f, controlsOf(f)).get(f);
        const el = elements[i];
        if (!el || !connected.call(el) || (nameOf(el) !== key && idOf.call(el) !== key))
            continue;
        const place = placeOf(f, key);
        if (plan.onlyNew && (state.touched.has(el) || (state.filled.get(place) ?? 0) >= 2))
            continue;
        if (choice) {
            if (!writeChoice(el, choice))
                continue;
        } else if (el instanceof HTMLTextAreaElement)
            areaValue.call(el, value);
        else if (el instanceof HTMLInputElement && textTypes.includes(typeOf(el).toLowerCase()))
            inputValue.call(el, value);
        else
            continue;
        dispatch.call(el, new Event('input', {bubbles: true}));
        dispatch.call(el, new Event('change', {bubbles: true}));
        state.touched.add(el);
        state.filled.set(place, (state.filled.get(place) ?? 0) + 1);
        done.push([el, f, key, value, choice]);
    }
    return done.filter(([el, f, key, value, choice]) => {
        const now = nowInPlace(el, f, key);
        return !now || holds(now, value, choice);
    }).length;
}
