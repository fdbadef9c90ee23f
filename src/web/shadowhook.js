// Installed in the page's own world at document creation, in the page and
// every frame: a shadow root the page attaches is announced with the event
// rootEvent on its host (composed, so it reaches the document from a root
// inside another), for the field watcher to watch the new root. The page's
// call works as before; the event tells nothing but that a root was attached.
(rootEvent) => {
    const attach = Element.prototype.attachShadow;
    const dispatch = EventTarget.prototype.dispatchEvent;
    Element.prototype.attachShadow = function attachShadow(init) {
        const root = attach.call(this, init);
        dispatch.call(this, new Event(rootEvent, {composed: true}));
        return root;
    };
}
