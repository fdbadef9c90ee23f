#pragma once

#include <QString>

class QWidget;

// Developer aid for the user guide: walks through the guide's tasks in the
// running program (the demo round, adding the site at `siteAddress` with the
// Form Parser and the table view, the profile editor, Back Up, the About box,
// the main window in each skin) and saves each step's window into `folder`
// as PNG files. Nothing is saved to the data
// files, but Mark as Done writes the demo profile's log. The program quits
// when the tour ends, with status 1 when a step never became ready.
void RunScreenshotTour(const QString &folder, const QString &siteAddress);
