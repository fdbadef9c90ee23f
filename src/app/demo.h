#pragma once

#include <QString>

// Kelvane's offline demo: a "Demo" profile with every field filled and a few
// sites in two categories whose pages are HTML forms built into the program,
// opened under the demo scheme (global/demoaddress.h).

// True when the folder already holds a sites or a profiles data file.
bool HoldsKelvaneData(const QString &folder);

// Seeds the current working folder: Sites.qsf, Profile.qpf,
// the Demo profile's log and, in the settings file, the demo category and
// profile. Failures go through the Reporter; returns false after one.
bool SeedDemo();
