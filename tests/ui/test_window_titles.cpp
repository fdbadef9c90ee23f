// Window captions as the desktop shows them: the X11 window name of real
// windows on a virtual display (run under xvfb-run with the xcb platform).

#include "ui/application.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The name the window manager reads (_NET_WM_NAME, in UTF-8).
QString ShownCaption(QWidget *window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
    if (!xprop.waitForFinished(10000))
        return "xprop did not answer";
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = line.indexOf('"');
    return quote < 0 ? line : line.mid(quote + 1).chopped(1);
}
} // namespace

TEST(WindowTitles, AreExactlyTheWindowsOwnCaptions) {
    ASSERT_EQ(QApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    NameApplication();
    QDialog editor;
    editor.setWindowTitle("Add Site");
    QMessageBox box(QMessageBox::Warning, "Warning", "Please Select Item");
    for (QWidget *window : std::initializer_list<QWidget *>{&editor, &box}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(ShownCaption(window).toStdString(), window->windowTitle().toStdString());
    }
}
