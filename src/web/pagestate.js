// What the scripts keep in a document between calls. It lives in the
// isolated world, so the page can neither see nor change it, and it goes
// with the document.
const state = window.__kelvane ??= {
    // Tells this document from the next: the snapshot sets it, apply checks it.
    token: null,
    // Fields the user typed into or a fill wrote: the fill of new fields
    // leaves them alone.
    touched: new WeakSet(),
    // How many fields a fill wrote under each form name and field name: a
    // field rebuilt in place of a filled one gets one more write at most, so
    // a page that rebuilds its form on a change cannot make the fill loop.
    filled: new Map(),
    // The address of each field a snapshot listed, and the field at each
    // address: writes find their field by it wherever the field lives.
    addresses: new WeakMap(),
    fields: new Map(),
    // The field watcher is installed in this document.
    watching: false,
    // The watcher has seen new fields it has not reported yet.
    fieldsPending: false,
    // A new load has begun: this document's load event is no longer news.
    leaving: false,
};
