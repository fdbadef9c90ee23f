// Answers true when the page is quiet by pagequiet.js's count: no request in
// flight nor ended within graceMs, and no pending timer of at most shortMs;
// false when the count is not there. Runs in the page's own world.
(shortMs, graceMs) => typeof window.__kelvaneQuiet === 'function' &&
    window.__kelvaneQuiet(shortMs, graceMs) === true
