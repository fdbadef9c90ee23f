#pragma once

// Whether the data files give a record's texts back whole: one check and one
// message for the editors and for kelvane-data alike.

#include "global/recordfields.h"
#include "global/types.h"

#include <QString>
#include <functional>
#include <optional>

// A text of the record that a save and a load would not give back whole
// (too long, a character the code page cannot hold, or too many bytes in
// it): its field, and why, as a sentence without its full stop.
template <typename Record> struct UnkeptText {
    const RecordField<Record> *field;
    QString why;
};

// The sentence names the field as `subject` gives it: "Name" in an editor,
// "the text" after a column's name.
template <typename Record>
using FieldSubject = std::function<QString(const RecordField<Record> &field)>;

// The first such text in the table's order; nullopt when every text is kept.
std::optional<UnkeptText<TStringsite>> FirstUnkeptText(const TStringsite &site,
                                                       const FieldSubject<TStringsite> &subject);
std::optional<UnkeptText<TStringprofile>>
FirstUnkeptText(const TStringprofile &profile, const FieldSubject<TStringprofile> &subject);
