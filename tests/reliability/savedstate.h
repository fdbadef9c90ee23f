#pragma once

// Reads back what the saver helper left on disk as generations: one number
// per unit (the whole table of a data file or a log, or one key of the
// settings file), -1 for a unit that is missing or not any whole generation.

#include <QString>
#include <vector>

enum class SavedKind { Sites, Profiles, Log, Settings };

QString KindArgument(SavedKind kind);
// The file the kind saves, relative to the working folder.
QString TargetFile(SavedKind kind);
std::vector<int> ReadGenerations(SavedKind kind);
