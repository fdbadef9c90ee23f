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
const nameOf = (el) => attributeOf.call(el, 'name') ?? '';
const typeOf = (el) => el instanceof HTMLInputElement ? inputTypeOf.call(el) : '';
const isChoice = (el) => el instanceof HTMLSelectElement ||
    (el instanceof HTMLInputElement && ['radio', 'checkbox'].includes(typeOf(el)));
const lockedOf = (el) => matches.call(el, ':disabled') ||
    (el instanceof HTMLInputElement && el.readOnly);
// The fields of the document that belong to no form, in document order.
const looseElements = () => Array.prototype.filter.call(
    queryAll.call(document, 'input, select, textarea'), el => el.form === null);
