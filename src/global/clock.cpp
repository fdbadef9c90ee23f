/*
 * Converts between QDate and day numbers counted from DayZero, and gives today's number: the local
 * date, unless SetToday has pinned a day, which SetToday(nullopt) undoes.
 */
#include "global/clock.h"

#include <cmath>

namespace {

const QDate DayZero(1899, 12, 30);

std::optional<int> &PinnedToday() {
    static std::optional<int> pinned;
    return pinned;
}

} // namespace

int DayNumber(const QDate &date) {
    return static_cast<int>(DayZero.daysTo(date));
}

bool IsUsableDay(double day) {
    return day >= FirstDay && day <= LastDay;
}

QDate DateOfDay(double day) {
    return DayZero.addDays(static_cast<qint64>(std::trunc(day)));
}

int Today() {
    return PinnedToday().value_or(DayNumber(QDate::currentDate()));
}

void SetToday(std::optional<int> day) {
    PinnedToday() = day;
}
