// Runs in the page's own world, where a component field's value property
// lives: writes each [mark, value] into the element apply.js marked with
// mark, as typing would (the value, then input and change events that cross
// shadow boundaries), and answers how many it wrote. An element without a
// value property is left alone. Every mark goes, written or not. Only the
// values being filled into this page come in.
(writes, componentMark) => {
    const values = new Map(writes);
    let written = 0;
    const visit = (tree) => {
        for (const el of tree.querySelectorAll('*')) {
            const mark = el.getAttribute(componentMark);
            if (mark !== null) {
                el.removeAttribute(componentMark);
                if (values.has(mark) && 'value' in el) {
                    el.value = values.get(mark);
                    el.dispatchEvent(new Event('input', {bubbles: true, composed: true}));
                    el.dispatchEvent(new Event('change', {bubbles: true, composed: true}));
                    ++written;
                }
            }
            if (el.shadowRoot)
                visit(el.shadowRoot);
        }
    };
    visit(document);
    return written;
}
