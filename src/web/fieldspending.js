// Answers true while the field watcher has seen fields it has not reported yet.
// Builds on pagestate.js.
() => state.fieldsPending === true
