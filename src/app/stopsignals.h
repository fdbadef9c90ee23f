#pragma once

#include <functional>

// Turns SIGINT, SIGTERM and SIGHUP (Ctrl+C, logout, kill) into an orderly
// close on the event loop, so the data files and settings are saved as when
// the user closes the window.
void CloseOnStopSignals(std::function<void()> close);
