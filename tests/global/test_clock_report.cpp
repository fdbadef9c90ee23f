/*
 * Checks the day-number clock, where day 0 is 30 December 1899 and a fraction of a day names the
 * same date, that the current day can be pinned and released, and that with no reporter set a
 * confirmation answers no while prompts and file picks come back empty.
 */
#include "global/clock.h"
#include "global/report.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(Clock, DayNumbersCountFromDayZero) {
    EXPECT_EQ(DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DayNumber(QDate(2010, 11, 18)), 40500);
    EXPECT_EQ(DateOfDay(40500), QDate(2010, 11, 18));
    EXPECT_EQ(DateOfDay(40500.75), QDate(2010, 11, 18));
    EXPECT_EQ(DateOfDay(-1), QDate(1899, 12, 29));
}

TEST(Clock, TodayCanBePinned) {
    SetToday(40500);
    EXPECT_EQ(Today(), 40500);
    SetToday(std::nullopt);
    EXPECT_EQ(Today(), DayNumber(QDate::currentDate()));
}

TEST(Report, DefaultReporterAnswersNoAndCancel) {
    SetReporter(nullptr);
    EXPECT_FALSE(Report(ReportKind::Confirmation, "Delete?"));
    EXPECT_FALSE(CurrentReporter().prompt("c", "l", "x").has_value());
    EXPECT_TRUE(CurrentReporter().pickFile(FilePick::Open, "c", "*").isEmpty());
}

} // namespace
