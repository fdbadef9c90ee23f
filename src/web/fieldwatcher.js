// The watcher for fields that come late, installed in the top document and
// in each frame's own document. It watches for added form fields and, once
// they have stopped coming for quietMs, logs report on the console: report
// begins with the browser's secret, so a page cannot fake it. It also keeps
// in state.touched the fields the user types into, for the fill of new
// fields only. The observer goes when the page is left and comes back with
// it from the back-forward cache.
// Builds on pagestate.js.
(report, quietMs) => {
    if (state.watching)
        return;
    state.watching = true;
    // Read through the prototypes: a form's named controls shadow its own
    // properties.
    const fields = 'input,textarea,select';
    const matches = Element.prototype.matches;
    const find = Element.prototype.querySelector;
    const holdsField = (node) =>
        node instanceof Element && (matches.call(node, fields) || find.call(node, fields) !== null);
    let timer = 0;
    const reportFields = () => {
        state.fieldsPending = false;
        console.debug(report);
    };
    const observer = new MutationObserver((records) => {
        for (const record of records)
            for (const node of record.addedNodes)
                if (holdsField(node)) {
                    clearTimeout(timer);
                    timer = setTimeout(reportFields, quietMs);
                    state.fieldsPending = true;
                    return;
                }
    });
    const watch = () => observer.observe(document, {childList: true, subtree: true});
    watch();
    document.addEventListener('input', (event) => {
        if (event.isTrusted)
            state.touched.add(event.target);
    }, true);
    window.addEventListener('pagehide', () => {
        observer.disconnect();
        clearTimeout(timer);
        state.fieldsPending = false;
    });
    window.addEventListener('pageshow', (event) => {
        if (event.persisted)
            watch();
    });
}
