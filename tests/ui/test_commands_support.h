/*
 * Builds site and profile records, reads files as text, and provides EditorsTest, a fixture that
 * writes data files and logs into a temporary working folder, creates the application's windows
 * and tears them down again. Start writes the data before Restart creates the windows, so the
 * windows load exactly the data a test passed in. Restart and TearDown both empty the global
 * Sites, Profiles and CategoryView tables, so no test sees another test's data.
 */
#pragma once

// Shared set-up of the editor and command tests: a working folder with data
// files, logs and settings, the real windows, and helpers to reach them.

#include "editors/Profile.h"
#include "editors/Site.h"
#include "editors/mainlock.h"
#include "editors/parser.h"
#include "editors/unit9.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/inifile.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/recorder.h"
#include "support/workdir.h"
#include "ui_Profile.h"
#include "ui_Site.h"
#include "ui_main.h"
#include "ui_unit9.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

// Every site gets the same field list, value list and login url, and category 0 unless another is
// given.
inline TStringsite MakeSite(const QString &name, const QString &url, int category = 0) {
    TStringsite site;
    site.name = name;
    site.url = url;
    site.category = category;
    site.field = QStringLiteral("|name|,|mail|");
    site.value = QStringLiteral("|Full Name|,|Email|");
    site.loginurl = QStringLiteral("http://");
    return site;
}

inline TStringprofile MakeProfile(const QString &name) {
    TStringprofile profile;
    profile.profilename = name;
    profile.firstname = name + QStringLiteral(" first");
    profile.email = name.toLower() + QStringLiteral("@example.org");
    return profile;
}

// Returns an empty string when the file cannot be opened, and maps each byte to one character as
// Latin-1.
inline QString ReadText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

struct EditorTestAccess {
    // Returns the window's ui member, so the accessors below reach its widgets by their generated
    // names.
    template <typename Window> static auto ui(Window *window) { return window->ui; }
};

class EditorsTest : public ::testing::Test {
protected:
    TempWorkDir dir;
    RecordingReporter reporter;

    // Points the settings file into the temporary folder, so the tests never touch settings
    // outside it.
    void SetUp() override { SetSettingsPath(dir.file("kelvane.ini")); }

    void TearDown() override {
        DestroyForms();
        Sites.clear();
        Profiles.clear();
        CategoryView.clear();
        // The settings path is reset only after the windows have been destroyed.
        SetSettingsPath(QString());
    }

    // Writes the data files, one all-never log per profile and the shown
    // category and profile, then creates the windows as at start-up.
    void Start(const QList<TStringsite> &sites, const QList<TStringprofile> &profiles,
               int category = 0, int profile = -1) {
        ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);
        ASSERT_TRUE(SaveProfilesFile(ProfilesFileName, profiles).ok);
        // Sites holds the given sites only while the logs are created and is cleared afterwards,
        // so the windows load the sites from the file during Restart.
        Sites = sites;
        for (const TStringprofile &p : profiles)
            CreateLog(QStringLiteral("log/") + p.profilename);
        Sites.clear();
        IniFile ini;
        // The shown category and profile go into the settings that the windows read when Restart
        // creates them.
        ini.WriteInteger("log", "category", category);
        ini.WriteInteger("log", "profile", profile);
        Restart();
    }

    void Restart() {
        // The old windows are destroyed and the tables emptied first, so CreateForms loads
        // everything afresh from the files.
        DestroyForms();
        Sites.clear();
        Profiles.clear();
        CategoryView.clear();
        CreateForms();
        Form1->show();
    }

    Ui::TForm1 *main() const { return EditorTestAccess::ui(Form1); }
    Ui::TForm5 *site() const { return EditorTestAccess::ui(Form5); }
    Ui::TForm6 *profile() const { return EditorTestAccess::ui(Form6); }
    Ui::TForm9 *table() const { return EditorTestAccess::ui(Form9); }

    // A check box reacts on its box and caption only, at the left.
    static void Click(QWidget *widget) {
        const bool checkBox = qobject_cast<QCheckBox *>(widget) != nullptr;
        // For example, a check box 20 pixels high is clicked at 6,10, while any other widget is
        // clicked at its centre.
        const QPoint at = checkBox ? QPoint(6, widget->height() / 2) : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }

    void SelectRow(int row) { main()->ListBox1->setCurrentRow(row); }

    QStringList ListRows() const {
        QStringList rows;
        for (int i = 0; i < main()->ListBox1->count(); ++i)
            rows.append(main()->ListBox1->item(i)->text());
        return rows;
    }

    // Each log lives in the log folder of the working directory, named after its profile with .txt
    // added.
    static QString LogOf(const QString &profileName) {
        return ReadText(QStringLiteral("log/") + profileName + QStringLiteral(".txt"));
    }
};
