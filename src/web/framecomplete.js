// Installed in every frame: when a frame's document has loaded, logs
// reportPrefix and the frame's window name as JSON (null when it cannot be
// read) on the console, cut to what a status line shows: a page may set a
// name of many megabytes. reportPrefix is the browser's secret, so a page
// cannot fake the message.
(reportPrefix) => {
    if (window.top === window)
        return;
    const report = () => {
        let name = null;
        try { name = String(window.name).slice(0, 300); } catch (e) {}
        console.debug(reportPrefix + JSON.stringify(name));
    };
    if (document.readyState === 'complete')
        report();
    else
        window.addEventListener('load', report, {once: true});
}
