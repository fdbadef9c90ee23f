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
// A label names a control of its own tree only: each shadow root has its own.
const labelsByTree = new Map();
const labelsOf = (el) => {
    const tree = rootOf.call(el);
    let labelsByControl = labelsByTree.get(tree);
    if (!labelsByControl) {
        labelsByControl = new Map();
        for (const label of queryTree(tree, 'label')) {
            const control = controlOfLabel.call(label);
            if (control)
                labelsByControl.set(control, [...(labelsByControl.get(control) ?? []), label]);
        }
        labelsByTree.set(tree, labelsByControl);
    }
    return labelsByControl.get(el) ?? [];
};
const labelOf = (el) => squeeze(labelsOf(el).map(textIn).join(' '));
const textBefore = (el) => {
    const tree = rootOf.call(el);
    const walk = walker(tree instanceof ShadowRoot ? tree : bodyOf.call(document) ?? document.documentElement);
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
// A component field's own label attribute names it when no <label> does.
const factsOf = (el, component = false) => {
    const tag = tagOf.call(el);
    if (!component && tag !== 'SELECT' && tag !== 'TEXTAREA' &&
        !(tag === 'INPUT' && !unlabelled.has(inputTypeOf.call(el))))
        return null;
    const facts = {};
    const put = (key, value) => { if (value) facts[key] = value; };
    put('a', attributeOf.call(el, 'autocomplete'));
    put('p', attributeOf.call(el, 'placeholder'));
    put('r', attributeOf.call(el, 'aria-label'));
    const label = labelOf(el) || (component ? squeeze(attributeOf.call(el, 'label') ?? '') : '');
    put('l', label);
    if (!label)
        put('b', textBefore(el));
    if (!component && tag !== 'SELECT' && el.maxLength >= 0)
        facts.m = el.maxLength;
    return facts;
};
