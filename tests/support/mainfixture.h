#pragma once

#include "global/global.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

class TForm1;

// The control named `name` among the window's own controls; those of the
// windows it owns (the editors belong to the main window) do not count.
// Throws when there is none, so the test fails naming it.
QObject *FindControl(const QWidget *window, const QString &name, const QMetaObject &type);
template <typename T> T *Control(const QWidget *window, const QString &name) {
    return static_cast<T *>(FindControl(window, name, T::staticMetaObject));
}

// Whether the main window's own controls take input: an open editor locks them.
bool MainWindowEnabled();

// A site and a profile with a few fields filled, for the editor tests.
TStringsite MakeSite(const QString &name, const QString &url, int category = 0);
TStringprofile MakeProfile(const QString &name);
// A file's bytes as Latin-1 text; empty when it cannot be read.
QString ReadText(const QString &path);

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

    // Writes the data files, one all-never log per profile and the shown
    // category and profile, then opens the windows as at start-up.
    void Start(const QList<TStringsite> &sites, const QList<TStringprofile> &profiles,
               int category = 0, int profile = -1);
    // Closes the windows and opens them again from the files.
    void Restart();

    // A check box reacts on its box and caption only, at the left.
    static void Click(QWidget *widget);
    void SelectRow(int row);
    QStringList ListRows() const;
    static QString LogOf(const QString &profileName);

    TempWorkDir dir;
    RecordingReporter reporter;
    QList<QUrl> opened;
    QStringList refusedEndings; // files the recorded opener finds no program for, as "chm"

private:
    // The windows destroyed and the tables emptied.
    static void CloseWindows();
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
