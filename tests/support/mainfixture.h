#pragma once

#include "global/global.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

class TForm1;

// A fresh working folder with its own settings file, a pinned today, recorded
// message boxes and recorded "open with the default program" requests. The
// application's windows are created on demand and destroyed afterwards.
class WindowTest : public ::testing::Test {
public:
    static constexpr int Day = 45000; // "today" unless a test moves it

    static TStringsite Site(const QString &name, int category, double submitted = 0,
                            int period = 0);
    static TStringprofile Profile(const QString &name);

protected:
    WindowTest();
    ~WindowTest() override;

    // Writes the data files through the data layer and leaves the tables empty.
    void WriteData(const QList<TStringsite> &sites, const QList<TStringprofile> &profiles = {});
    // Writes a profile's submission log holding the given dates, in site order.
    void WriteLog(const QString &profile, const QList<TStringsite> &sites);
    void WriteSetting(const QString &section, const QString &key, int value);
    void CopyShippedSkins();

    // CreateForms() and the main window shown, as at start-up.
    TForm1 *OpenMainWindow();

    template <typename Control> Control *control(const QString &name) const {
        auto *found = window_->findChild<Control *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    TempWorkDir dir;
    RecordingReporter reporter;
    QList<QUrl> opened;
    QStringList refusedEndings; // files the recorded opener finds no program for, as "chm"

private:
    QWidget *window_ = nullptr;
};

// Colour the site list actually painted in the middle of a row's right end.
QColor PaintedRowColour(TForm1 *window, int row);
// True when some pixel of the widget's rendering is close to the colour.
bool Shows(QWidget *widget, const QColor &colour);

inline const QColor Red(255, 0, 0);
inline const QColor Yellow(255, 255, 0);
inline const QColor Green(0, 255, 0);
inline QColor Blue() {
    return QColor(0, 0, 255);
}
