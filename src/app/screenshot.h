#pragma once

class QWidget;

// Developer aid for the documentation: when KELVANE_SCREENSHOT names a PNG
// file, the main window is saved there once it has settled (after
// KELVANE_SCREENSHOT_DELAY milliseconds, 3000 by default; and the About
// box too, into KELVANE_SCREENSHOT_ABOUT when set); then the program quits
// without saving anything. With KELVANE_SCREENSHOT_TOUR naming a folder it
// runs the guide's screenshot tour instead (app/screenshottour.h), adding
// the site at KELVANE_SCREENSHOT_SITE.
void ScheduleScreenshotIfAsked(QWidget *window, QWidget *about);
