// The general error handler needs the program's own application object, so
// this test has its own entry point. The real message boxes are tested here too.
#include "global/report.h"
#include "support/recorder.h"
#include "ui/application.h"
#include "ui/messagebox.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

// The four clicks each throw from inside a slot. The test passes only if the general handler
// catches each throw, reports it and lets the event loop deliver the next click.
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
        // Runs 3 and 4 both end here, so two of the four failures are not a std::exception at all.
        throw 42;
    });
    button.show();
    // A click on a window that is not yet exposed may never reach the button, so the test waits
    // for it first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(runs, 4);
    // Exception messages are shown as they are. Anything thrown that is not a std::exception, here
    // the int 42 on runs 3 and 4, is shown as the fixed text "Unexpected failure.".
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
        // ShowException lets code outside the event loop's handler pass a caught exception to the
        // same reporting. It must add exactly one Error entry and keep the message unchanged.
        ShowException(error);
    }
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_EQ(reporter.entries[0].text, "Script failed");
}

namespace {
// Runs `answer` on the next modal dialog once it is up, as a user would.
void WhenDialogOpens(std::function<void(QWidget *)> answer) {
    // A zero-delay timer fires only once an event loop runs. Here that is the modal dialog's own
    // loop, started by the call that follows WhenDialogOpens. qWaitFor then polls for up to 5000
    // ms until the dialog is the active modal widget.
    QTimer::singleShot(0, [answer] {
        QWidget *dialog = nullptr;
        (void)QTest::qWaitFor([&dialog] { return (dialog = QApplication::activeModalWidget()); },
                              5000);
        // ASSERT_NE inside a lambda returns only from the lambda and leaves the dialog open.
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}
} // namespace

TEST(MessageBoxes, EachKindHasItsIconAndButtons) {
    struct Case {
        ReportKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        bool result;
    };
    const Case cases[] = {
        {ReportKind::Warning, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, false},
        {ReportKind::Error, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, false},
        {ReportKind::Information, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
         false},
        {ReportKind::Plain, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, false},
        {ReportKind::Confirmation, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, true},
        {ReportKind::Confirmation, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, false},
    };
    MessageBoxReporter reporter;
    for (const Case &c : cases) {
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons;
        QString text;
        WhenDialogOpens([&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            buttons = box->standardButtons();
            text = box->text();
            QTest::mouseClick(box->button(c.press), Qt::LeftButton);
        });
        // report blocks until the queued answer clicks c.press. Only a Confirmation answered with
        // Yes returns true. The captured icon, buttons and text are all set before report returns,
        // so the checks below can read them.
        EXPECT_EQ(reporter.report(c.kind, "Please Select Item"), c.result) << int(c.kind);
        EXPECT_EQ(icon, c.icon) << int(c.kind);
        EXPECT_EQ(buttons, c.buttons) << int(c.kind);
        EXPECT_EQ(text, "Please Select Item");
    }
}

TEST(MessageBoxes, PromptReturnsTheTypedTextOrNothingWhenCancelled) {
    MessageBoxReporter reporter;
    QString label;
    WhenDialogOpens([&label](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        ASSERT_NE(input, nullptr);
        label = input->labelText();
        auto *edit = input->findChild<QLineEdit *>();
        // Selecting all first makes the typed text replace the default "Additional1" instead of
        // being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, "Hobby");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(reporter.prompt("Rename", "New name:", "Additional1"),
              std::optional<QString>("Hobby"));
    EXPECT_EQ(label, "New name:");

    // Escape cancels the dialog, and for that prompt returns no value rather than an empty string.
    WhenDialogOpens([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(reporter.prompt("Rename", "New name:", "Additional1"), std::nullopt);
}

int main(int argc, char **argv) {
    // The application is built before the tests run and lives until RUN_ALL_TESTS returns, so
    // every test's widgets and dialogs have an application and its event loop.
    KelvaneApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
