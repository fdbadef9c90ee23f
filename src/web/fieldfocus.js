// Focuses the first of the fields that is visible, enabled, writable and
// empty, and answers whether it did; false when the document is no longer the
// one the fill was planned on. A field hidden from sight (no box, hidden,
// transparent, or moved off the page, as spam traps are) is not where the
// user types next. The fields are found by the addresses the snapshot gave
// them.
(token, fields) => {
    if (state.token !== token)
        return false;
    const seen = (el) => {
        const box = el.getBoundingClientRect();
        const style = getComputedStyle(el);
        return box.width > 0 && box.height > 0 && style.visibility === 'visible' &&
            Number(style.opacity) > 0 && box.right + scrollX > 0 && box.bottom + scrollY > 0;
    };
    for (const address of fields) {
        const el = state.fields.get(address)?.deref();
        if (!el || !el.isConnected || lockedOf(el) || el.readOnly || el.value !== '' || !seen(el))
            continue;
        el.focus();
        return document.activeElement === el;
    }
    return false;
}
