#pragma once

// Whether the data files give a record's texts back whole: one check and one
// message for the editors and for kelvane-data alike.

#include "global/types.h"

#include <QString>
#include <optional>

// A record as saving it and loading it again give it back.
TStringsite AsStored(const TStringsite &site);
TStringprofile AsStored(const TStringprofile &profile);

// Why a field that keeps `width` characters gives back `kept` instead of
// `text` (too long, a character the code page cannot hold, or too many bytes
// in it), as a sentence about `subject` ("Name", "the text") without its
// full stop; nullopt when it gives the text back whole.
std::optional<QString> WhyNotKept(const QString &subject, const QString &text, const QString &kept,
                                  int width);
