// The watcher for fields that come late, installed in the top document and
// in each frame's own document. It watches for added form fields, in the
// document and in every open shadow root (an observer does not see into
// roots on its own), and once they have stopped coming for quietMs, logs
// report on the console: report begins with the browser's secret, so a page
// cannot fake it. A root the page attaches later is announced by
// shadowhook.js with the event rootEvent and watched from then on; its
// fields are late fields too. It also keeps in state.touched the fields the
// user types into, for the fill of new fields only. The observer goes when
// the page is left and comes back with it from the back-forward cache.
// Builds on pagestate.js and domhelpers.js.
(report, quietMs, rootEvent) => {
    if (state.watching)
        return;
    state.watching = true;
    const fields = 'input,textarea,select';
    const observed = new Set();
    let timer = 0;
    const reportFields = () => {
        state.fieldsPending = false;
        console.debug(report);
    };
    const fieldsCame = () => {
        clearTimeout(timer);
        timer = setTimeout(reportFields, quietMs);
        state.fieldsPending = true;
    };
    let observer = null;
    const observe = (root) => {
        observed.add(root);
        observer.observe(root, {childList: true, subtree: true});
    };
    // Watches the open roots in and under node; true when node holds a field.
    const scan = (node) => {
        let holds = false;
        walkComposed((el) => {
            const root = shadowOf.call(el);
            if (root && !observed.has(root))
                observe(root);
            holds = holds || matches.call(el, fields) || isComponentField(el);
            // A list's options hold no roots nor fields.
            return !(el instanceof HTMLSelectElement);
        }, node);
        return holds;
    };
    observer = new MutationObserver((records) => {
        let came = false;
        for (const record of records)
            for (const node of record.addedNodes)
                if (isElement(node) && scan(node))
                    came = true;
        if (came)
            fieldsCame();
    });
    const watch = () => {
        observed.clear();
        observe(document);
        scan(document);
    };
    watch();
    // The host itself, not the outermost host the event is retargeted to.
    document.addEventListener(rootEvent, (event) => {
        const root = shadowOf.call(event.composedPath()[0]);
        if (root && !observed.has(root)) {
            observe(root);
            if (scan(root))
                fieldsCame();
        }
    }, true);
    document.addEventListener('input', (event) => {
        // The field typed into and the components around it.
        if (event.isTrusted)
            for (const node of event.composedPath())
                if (node instanceof Element)
                    state.touched.add(node);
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
