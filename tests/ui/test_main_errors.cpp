// The general error handler needs the program's own application object, so
// this test has its own entry point.
#include "application.h"
#include "recorder.h"
#include "report.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(GeneralErrorHandler, ShowsFailuresEscapingCommandsAndGoesOn) {
    RecordingReporter reporter;
    QPushButton button("Run");
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, [&runs] {
        ++runs;
        if (runs == 1)
            throw KelvaneError("Cannot save sites data. Disk full");
        if (runs == 2)
            throw std::runtime_error("out of range");
        throw 42;
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(runs, 4);
    EXPECT_EQ(reporter.texts(), QStringList({"Cannot save sites data. Disk full", "out of range",
                                             "Unexpected failure.", "Unexpected failure."}));
    for (const auto &entry : reporter.entries)
        EXPECT_EQ(entry.kind, ReportKind::Error);
}

TEST(GeneralErrorHandler, CallbacksRouteTheirFailuresToTheSameBox) {
    RecordingReporter reporter;
    try {
        throw KelvaneError("Script failed");
    } catch (const std::exception &error) {
        ShowException(error);
    }
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_EQ(reporter.entries[0].text, "Script failed");
}

int main(int argc, char **argv) {
    KelvaneApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
