// Run in the document still shown when a new load starts: its load event may
// yet come, and must not pass for the new document's.
// Builds on pagestate.js.
() => {
    state.leaving = true;
}
