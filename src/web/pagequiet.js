// Installed at document creation in the page's own world, top document only,
// for the page loader: counts the page's requests in flight and its pending
// short timers, so the loader can tell when the page has gone quiet. Every
// call passes through the wrappers unchanged, and the count tells nothing
// about the page's data. pagequietnow.js asks it.
() => {
    if (window.top !== window || Object.hasOwn(window, '__kelvaneQuiet'))
        return;
    const now = () => performance.now();
    const pendingTimers = []; // per kind of timer: its pending ids and their delays in ms
    let requests = 0;
    let lastRequest = -Infinity; // when a request last started or ended

    const requestStarted = () => {
        ++requests;
        lastRequest = now();
    };
    const requestEnded = () => {
        --requests;
        lastRequest = now();
    };
    // The page gets a promise that settles as the original does, one step
    // later; one it leaves unhandled is reported as before.
    const counted = (promise) => {
        requestStarted();
        return promise.then(
            (value) => {
                requestEnded();
                return value;
            },
            (error) => {
                requestEnded();
                throw error;
            });
    };

    const fetchOf = window.fetch;
    window.fetch = function fetch(...args) {
        return counted(Reflect.apply(fetchOf, this, args));
    };
    // An answer's body comes after the answer itself.
    for (const name of ['arrayBuffer', 'blob', 'formData', 'json', 'text']) {
        const read = Response.prototype[name];
        Response.prototype[name] = {
            [name](...args) { return counted(Reflect.apply(read, this, args)); }
        }[name];
    }

    const sendOf = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function send(...args) {
        requestStarted();
        const ended = () => requestEnded();
        this.addEventListener('loadend', ended, {once: true});
        try {
            return Reflect.apply(sendOf, this, args);
        } catch (error) {
            this.removeEventListener('loadend', ended);
            requestEnded();
            throw error;
        }
    };

    const countTimer = (schedule, cancel, delayOf) => {
        const scheduleOf = window[schedule];
        const cancelOf = window[cancel];
        const timers = new Map();
        pendingTimers.push(timers);
        window[schedule] = {
            [schedule](handler, ...rest) {
                if (typeof handler !== 'function')
                    return Reflect.apply(scheduleOf, this, [handler, ...rest]);
                let id = 0;
                const run = function (...args) {
                    timers.delete(id);
                    return Reflect.apply(handler, this, args);
                };
                id = Reflect.apply(scheduleOf, this, [run, ...rest]);
                timers.set(id, delayOf(rest));
                return id;
            }
        }[schedule];
        window[cancel] = {
            [cancel](id) {
                timers.delete(id);
                return Reflect.apply(cancelOf, this, [id]);
            }
        }[cancel];
    };
    countTimer('setTimeout', 'clearTimeout', ([delay]) => Math.max(Number(delay) || 0, 0));
    // A frame callback is a timer of one frame.
    countTimer('requestAnimationFrame', 'cancelAnimationFrame', () => 16);

    // Quiet: no request in flight nor ended within graceMs, and no pending
    // timer of at most shortMs.
    const quiet = (shortMs, graceMs) => {
        if (requests > 0 || now() - lastRequest < graceMs)
            return false;
        return pendingTimers.every((timers) => {
            for (const delay of timers.values())
                if (delay <= shortMs)
                    return false;
            return true;
        });
    };
    Object.defineProperty(window, '__kelvaneQuiet', {value: quiet});
}
