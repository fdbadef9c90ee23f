#pragma once

#include <QDate>
#include <optional>

// Day numbers count whole days from 30 December 1899 (day 0).
int DayNumber(const QDate &date);

// The days a date can name, 1 January 1 to 31 December 9999; a submission
// log and the date box hold nothing else.
inline constexpr int FirstDay = -693593;
inline constexpr int LastDay = 2958465;
// True for a finite day number within FirstDay..LastDay (NaN is not).
bool IsUsableDay(double day);
QDate DateOfDay(double day);

// Today's local date as a day number; tests may pin it.
int Today();
void SetToday(std::optional<int> day);
