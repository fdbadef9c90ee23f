#pragma once

#include "global/types.h"

// Records with every field of the field tables set to a value of its own:
// each text exactly as long as the data file keeps, marked with its record
// and field at both ends, holding a quote that CSV escapes and characters
// beyond ASCII that the default code page keeps; numbers and yes/no away
// from their defaults.
TStringsite SiteWithEveryField(int record);
TStringprofile ProfileWithEveryField(int record);
