#pragma once

#include <QString>

class QWidget;

// Developer aid for the user guide: walks through the guide's tasks in the
// running program (the demo round, adding the site at `siteAddress` with the
// Form Parser and the table view and filling its page, the profile editor,
// Back Up, the About box, the main window in each skin) and saves each
// step's window into `folder` as PNG files. Meant for a scratch demo folder:
// Mark as Done and the site editor's Save write its logs, though the data
// files are not saved. The program quits
// when the tour ends, with status 1 when a step never became ready.
void RunScreenshotTour(const QString &folder, const QString &siteAddress);
