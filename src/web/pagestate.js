// What the scripts keep in a document between calls. It lives in the
// isolated world, so the page can neither see nor change it, and it goes
// with the document.
const state = window.__kelvane ??= {
    // Tells this document from the next: the snapshot sets it, apply checks it.
    token: null,
    // Fields the user typed into or a fill wrote: the fill of new fields
    // leaves them alone.
    touched: new WeakSet(),
    // The field watcher is installed in this document.
    watching: false,
    // The watcher has seen new fields it has not reported yet.
    fieldsPending: false,
    // A new load has begun: this document's load event is no longer news.
    leaving: false,
};
