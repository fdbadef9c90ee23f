#pragma once

// The editors' dialogs belong to the main window, and disabling a window
// disables its child windows too. So the editors lock the main window's own
// controls (central widget, menus, bars) instead of the window itself, and
// refuse its close box meanwhile.
void SetMainWindowEnabled(bool enabled);
bool MainWindowEnabled();
