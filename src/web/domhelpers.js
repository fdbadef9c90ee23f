// The DOM functions the snapshot and apply scripts share. They run in the
// isolated world, so the page's own scripts can neither see these names nor
// replace the DOM functions used here. Getters are taken from the prototypes
// because a form's named controls shadow its properties (an input named
// "name" hides form.name).
const getter = (proto, prop) => Object.getOwnPropertyDescriptor(proto, prop).get;
const formsOf = getter(Document.prototype, 'forms');
const elementsOf = getter(HTMLFormElement.prototype, 'elements');
const tagOf = getter(Element.prototype, 'tagName');
const idOf = getter(Element.prototype, 'id');
const inputTypeOf = getter(HTMLInputElement.prototype, 'type');
const optionsOf = getter(HTMLSelectElement.prototype, 'options');
const attributeOf = Element.prototype.getAttribute;
const matches = Element.prototype.matches;
const queryAll = Document.prototype.querySelectorAll;
// Queries a document or a shadow root; a document's named elements shadow
// its own properties.
const queryTree = (tree, selectors) => (tree instanceof Document
    ? queryAll : DocumentFragment.prototype.querySelectorAll).call(tree, selectors);
const byIdIn = (tree, id) => (tree instanceof Document
    ? Document.prototype.getElementById : DocumentFragment.prototype.getElementById).call(tree, id);
const nameOf = (el) => attributeOf.call(el, 'name') ?? '';
const typeOf = (el) => el instanceof HTMLInputElement ? inputTypeOf.call(el) : '';
const isChoice = (el) => el instanceof HTMLSelectElement ||
    (el instanceof HTMLInputElement && ['radio', 'checkbox'].includes(typeOf(el)));
const lockedOf = (el) => matches.call(el, ':disabled') ||
    (el instanceof HTMLInputElement && el.readOnly);
// The fields of the document (outside shadow roots) that belong to no form,
// in document order.
const looseElements = () => Array.prototype.filter.call(
    queryAll.call(document, 'input, select, textarea'), el => el.form === null);
const shadowOf = getter(Element.prototype, 'shadowRoot');
const firstChildOf = getter(Node.prototype, 'firstChild');
const nextSiblingOf = getter(Node.prototype, 'nextSibling');
const assignedSlotOf = getter(Element.prototype, 'assignedSlot');
const assignedNodesOf = HTMLSlotElement.prototype.assignedNodes;
const localNameOf = getter(Element.prototype, 'localName');
const rootOf = Node.prototype.getRootNode;
const closest = Element.prototype.closest;
const isElement = (node) => node.nodeType === Node.ELEMENT_NODE;
const eachChildElement = (parent, visit) => {
    for (let node = firstChildOf.call(parent); node; node = nextSiblingOf.call(node))
        if (isElement(node))
            visit(node);
};
// Calls visit on every element of the document and of the open shadow roots
// in it, in the order the page shows them: a host's shadow tree in the
// host's place, each light child where its slot puts it (a light child no
// slot takes after the shadow tree), a slot's fallback content when nothing
// is assigned to it. visit answers false to skip what is inside an element.
// Closed roots cannot be read.
const walkComposed = (visit, from = document) => {
    const walk = (el) => {
        if (visit(el) === false)
            return;
        const root = shadowOf.call(el);
        if (root) {
            eachChildElement(root, walk);
            eachChildElement(el, (child) => { if (assignedSlotOf.call(child) === null) walk(child); });
            return;
        }
        if (el instanceof HTMLSlotElement) {
            const assigned = assignedNodesOf.call(el).filter(isElement);
            if (assigned.length > 0)
                return assigned.forEach(walk);
        }
        eachChildElement(el, walk);
    };
    if (isElement(from))
        walk(from);
    else
        eachChildElement(from, walk);
};
// A custom element that is itself a field: it carries a name and either
// joins forms (a form-associated element matches :enabled or :disabled) or
// keeps a native control in its open shadow root, as component libraries'
// fields do. It takes its value through its own value property, which only
// the page's world can reach.
const nativeControls = 'input, select, textarea';
const isComponentField = (el) => {
    if (!localNameOf.call(el).includes('-') || attributeOf.call(el, 'name') === null)
        return false;
    if (matches.call(el, ':enabled, :disabled'))
        return true;
    const root = shadowOf.call(el);
    return root !== null && queryTree(root, nativeControls).length > 0;
};
// The form a component field is sent with: its form attribute's form in its
// own tree, else the form around it.
const componentFormOf = (el) => {
    const id = attributeOf.call(el, 'form');
    if (id !== null) {
        const named = byIdIn(rootOf.call(el), id);
        return named instanceof HTMLFormElement ? named : null;
    }
    return closest.call(el, 'form');
};
// A rich-text editor that stands for a hidden text area and copies its
// content into it when the form is sent: an editable box, or an editable
// document in a frame of this origin. The shapes covered: the element right
// after or right before the area is the box or the frame, or holds one
// (editors that put their container after the area, and those that put it
// before); or a frame whose id is the area's id, then '_' or '-' and more
// (as "body_ifr"). Answers {box, doc, root}: box the element that holds the
// editor (with its toolbar and own controls), root its editable element in
// doc; null when no editor stands for the area.
const editorFor = (area) => {
    const querySelectorAll = Element.prototype.querySelectorAll;
    const editableFrame = (frame) => {
        let doc = null;
        try {
            doc = frame.contentDocument;
        } catch {
            return null;
        }
        const body = doc?.body;
        return body && (body.isContentEditable || doc.designMode === 'on') ? {doc, root: body}
                                                                           : null;
    };
    const editableIn = (node) => {
        if (!(node instanceof Element))
            return null;
        if (node instanceof HTMLIFrameElement)
            return editableFrame(node);
        if (node.isContentEditable)
            return {doc: document, root: node};
        const box = Array.prototype.find.call(querySelectorAll.call(node, '[contenteditable]'),
                                              (el) => el.isContentEditable);
        if (box)
            return {doc: document, root: box};
        for (const frame of querySelectorAll.call(node, 'iframe')) {
            const editor = editableFrame(frame);
            if (editor)
                return editor;
        }
        return null;
    };
    const inBox = (box) => {
        const editor = editableIn(box);
        return editor && {box, ...editor};
    };
    const framedById = () => {
        const id = idOf.call(area);
        if (!id)
            return null;
        for (const frame of queryTree(rootOf.call(area), 'iframe')) {
            const frameId = idOf.call(frame);
            if (frameId.startsWith(id) && '_-'.includes(frameId.charAt(id.length) || 'x'))
                return inBox(frame);
        }
        return null;
    };
    if (area.getClientRects().length > 0 && getComputedStyle(area).visibility !== 'hidden')
        return null;
    return inBox(area.nextElementSibling) ?? inBox(area.previousElementSibling) ?? framedById();
};
