// Closing the main window while one of its saves fails: the failure is
// shown, the window still closes, and the other files are saved.

#include "editors/Site.h"
#include "global/datafiles.h"
#include "global/inifile.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/mainfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

enum class Broken { Sites, Profiles, Settings };

struct FailingClose {
    Broken broken;
    const char *file;
    const char *message;
};

class CloseWithFailingSave : public WindowTest,
                             public ::testing::WithParamInterface<FailingClose> {};

TEST_P(CloseWithFailingSave, ShowsTheFailureAndSavesTheRest) {
    WriteData({Site("Alpha", 0)}, {Profile("Ann")});
    TForm1 *window = OpenMainWindow();
    QTest::mouseClick(Control<QCheckBox>(Form1, "CheckBox1"), Qt::LeftButton);
    const bool autoFill = Control<QCheckBox>(Form1, "CheckBox1")->isChecked();
    Sites.append(Site("Beta", 1));
    Profiles.append(Profile("Bob"));
    // A folder where the file should be refuses the save, even for root.
    QFile::remove(dir.file(GetParam().file));
    ASSERT_TRUE(QDir().mkdir(dir.file(GetParam().file)));

    window->close();

    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(reporter.entries.size(), 1) << reporter.texts().join('\n').toStdString();
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_TRUE(reporter.entries[0].text.startsWith(GetParam().message))
        << reporter.entries[0].text.toStdString();

    QList<TStringsite> sites;
    QList<TStringprofile> profiles;
    if (GetParam().broken != Broken::Sites) {
        ASSERT_TRUE(LoadSitesFile(SitesFileName, sites).ok);
        EXPECT_EQ(sites, QList<TStringsite>({Site("Alpha", 0), Site("Beta", 1)}));
    }
    if (GetParam().broken != Broken::Profiles) {
        ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, profiles).ok);
        EXPECT_EQ(profiles, QList<TStringprofile>({Profile("Ann"), Profile("Bob")}));
    }
    if (GetParam().broken != Broken::Settings) {
        EXPECT_EQ(IniFile().ReadBool("option", "autofill", !autoFill), autoFill);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, CloseWithFailingSave,
    ::testing::Values(FailingClose{Broken::Sites, "Sites.qsf", "Cannot save sites data. "},
                      FailingClose{Broken::Profiles, "Profile.qpf", "Cannot save profiles data. "},
                      FailingClose{Broken::Settings, "kelvane.ini",
                                   "Cannot save configuration file. "}));

} // namespace

namespace {

class CloseWhileEditing : public WindowTest {};

// The main window refuses its close box while an editor is open, as a
// disabled window would, and closes again once the editor is gone.
TEST_F(CloseWhileEditing, MainWindowStaysOpenUntilTheEditorCloses) {
    WriteData({Site("Alpha", 0)}, {Profile("Ann")});
    TForm1 *window = OpenMainWindow();
    QTest::mouseClick(Control<QPushButton>(Form1, "Button7"), Qt::LeftButton);
    ASSERT_TRUE(Form5->isVisible());

    window->close();
    EXPECT_TRUE(window->isVisible());

    Form5->close();
    window->close();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
