#pragma once

#include <QDate>
#include <optional>

// Day numbers count whole days from 30 December 1899 (day 0).
int DayNumber(const QDate &date);
QDate DateOfDay(double day);

// Today's local date as a day number; tests may pin it.
int Today();
void SetToday(std::optional<int> day);
