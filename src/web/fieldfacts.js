// What the page says about each box and drop-down, for suggested values:
// its label's text (or, without a label, the nearest text before it, up to
// the previous control), placeholder, autocomplete, aria-label, maximum length.
// Builds on domhelpers.js.
const walkerOf = Document.prototype.createTreeWalker;
const bodyOf = getter(Document.prototype, 'body');
const parentOf = getter(Node.prototype, 'parentNode');
const unlabelled = new Set(['hidden', 'submit', 'button', 'image', 'reset', 'file', 'checkbox', 'radio']);
const notText = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'SELECT', 'OPTION', 'OPTGROUP',
                         'TEXTAREA', 'BUTTON', 'DATALIST']);
const controls = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON']);
const squeeze = (text) => text.replace(/\s+/g, ' ').trim().slice(0, 200);
const walker = (root) => walkerOf.call(document, root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
const isText = (node) => node.nodeType === Node.TEXT_NODE;
const textIn = (root) => {
    let text = '';
    const walk = walker(root);
    while (walk.nextNode()) {
        const node = walk.currentNode;
        if (isText(node) && !notText.has(tagOf.call(parentOf.call(node))))
            text += node.data + ' ';
    }
    return text;
};
// Every control's labels in one pass over the labels: asking each control for
// its own walks the whole document each time, which on a page of long
// drop-down lists made a reading take seconds.
const controlOfLabel = getter(HTMLLabelElement.prototype, 'control');
let labelsByControl = null;
const labelsOf = (el) => {
    if (!labelsByControl) {
        labelsByControl = new Map();
        for (const label of queryAll.call(document, 'label')) {
            const control = controlOfLabel.call(label);
            if (control)
                labelsByControl.set(control, [...(labelsByControl.get(control) ?? []), label]);
        }
    }
    return labelsByControl.get(el) ?? [];
};
const labelOf = (el) => squeeze(labelsOf(el).map(textIn).join(' '));
const textBefore = (el) => {
    const walk = walker(bodyOf.call(document) ?? document.documentElement);
    walk.currentNode = el;
    let text = '';
    for (let steps = 0; steps < 60 && walk.previousNode(); ++steps) {
        const node = walk.currentNode;
        if (!isText(node)) {
            const tag = tagOf.call(node);
            if (controls.has(tag) && !(tag === 'INPUT' && inputTypeOf.call(node) === 'hidden'))
                break;
            continue;
        }
        const part = squeeze(node.data);
        if (!part || notText.has(tagOf.call(parentOf.call(node))))
            continue;
        text = part + ' ' + text;
        if (/\p{L}/u.test(part))
            break;
    }
    return squeeze(text);
};
const factsOf = (el) => {
    const tag = tagOf.call(el);
    if (tag !== 'SELECT' && tag !== 'TEXTAREA' &&
        !(tag === 'INPUT' && !unlabelled.has(inputTypeOf.call(el))))
        return null;
    const facts = {};
    const put = (key, value) => { if (value) facts[key] = value; };
    put('a', attributeOf.call(el, 'autocomplete'));
    put('p', attributeOf.call(el, 'placeholder'));
    put('r', attributeOf.call(el, 'aria-label'));
    const label = labelOf(el);
    put('l', label);
    if (!label)
        put('b', textBefore(el));
    if (tag !== 'SELECT' && el.maxLength >= 0)
        facts.m = el.maxLength;
    return facts;
};
