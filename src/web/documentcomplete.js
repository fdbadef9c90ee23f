// Installed in the page and every frame: every document reports its own load
// event, as the engine ends a load only once every frame has stopped loading,
// which never comes while a frame keeps reloading. The top-level document
// logs reportPrefix + topLevelReport, unless a new load has begun meanwhile
// (its report would pass for the new document's); a frame logs reportPrefix
// and its window name as JSON (null when it cannot be read), cut to what a
// status line shows: a page may set a name of many megabytes. reportPrefix is
// the browser's secret, so a page cannot fake the message.
// Builds on pagestate.js.
(reportPrefix, topLevelReport) => {
    const report = () => {
        if (window.top === window) {
            // The engine's error page ends its load at the engine's own
            // signal, which says the load failed.
            if (!state.leaving && location.protocol !== 'chrome-error:')
                console.debug(reportPrefix + topLevelReport);
            return;
        }
        let name = null;
        try { name = String(window.name).slice(0, 300); } catch (e) {}
        console.debug(reportPrefix + JSON.stringify(name));
    };
    if (document.readyState === 'complete')
        report();
    else
        window.addEventListener('load', report, {once: true});
}
