#pragma once

class QWidget;

// Developer aid for the documentation: when KELVANE_SCREENSHOT names a PNG
// file, the window is saved there once it has settled and the program quits
// without saving anything.
void ScheduleScreenshotIfAsked(QWidget *window);
