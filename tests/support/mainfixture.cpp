/*
 * Implements the window-test fixture and its free helpers. The constructor points the settings
 * file at the temporary folder, pins today and installs an opener that records each URL; the
 * destructor closes the windows and then undoes these. The program's save and log functions read
 * the global Sites and Profiles tables, so WriteData, WriteLog and Start fill the tables, write
 * and empty them again, and the windows then load everything from the files. The other helpers
 * find controls by name, click them, read the site list and check painted colours.
 */
#include "support/mainfixture.h"

#include "global/clock.h"
#include "global/datafiles.h"
#include "global/inifile.h"
#include "main/forms.h"
#include "main/main.h"
#include "ui/opener.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <stdexcept>

WindowTest::WindowTest() {
    // The member dir has already moved the process into its folder, so the settings file lands
    // there.
    SetSettingsPath(dir.file("kelvane.ini"));
    SetToday(Day);
    SetExternalOpener([this](const QUrl &url) {
        opened.append(url);
        // The answer says whether a program was found: with "chm" in refusedEndings, "help.chm"
        // gets false, though its URL is still recorded.
        return !refusedEndings.contains(QFileInfo(url.path()).suffix());
    });
}

WindowTest::~WindowTest() {
    // The windows go first, while the test's settings path, today and opener are still in place.
    CloseWindows();
    // A style sheet set on qApp applies to the whole application and outlives the test.
    qApp->setStyleSheet(QString());
    SetExternalOpener({});
    SetToday(std::nullopt);
    SetSettingsPath(QString());
}

TStringsite WindowTest::Site(const QString &name, int category, double submitted, int period) {
    TStringsite site;
    site.name = name;
    site.url = QStringLiteral("http://%1.example/submit").arg(name.toLower());
    site.category = category;
    site.submitted = submitted;
    site.period = period;
    site.field = "|name|";
    site.value = "|First Name|";
    return site;
}

TStringprofile WindowTest::Profile(const QString &name) {
    TStringprofile profile;
    profile.profilename = name;
    profile.firstname = name;
    return profile;
}

void WindowTest::WriteData(const QList<TStringsite> &sites, const QList<TStringprofile> &profiles) {
    Sites = sites;
    Profiles = profiles;
    SaveSites();
    SaveProfiles();
    // Emptied so that what the windows show comes only from the files.
    Sites.clear();
    Profiles.clear();
    // Any box shown while saving fails the test and prints its texts.
    ASSERT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

void WindowTest::WriteLog(const QString &profile, const QList<TStringsite> &sites) {
    // The log folder is made in the current folder, which is the test's own.
    QDir().mkpath("log");
    Sites = sites;
    ::WriteLog(LogPath(profile));
    Sites.clear();
    ASSERT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

void WindowTest::WriteSetting(const QString &section, const QString &key, int value) {
    // A fresh IniFile writes to the settings path set in the constructor.
    IniFile().WriteInteger(section, key, value);
}

void WindowTest::CopyShippedSkins() {
    // Copies every file below the source tree's Skins folder to the same relative path under the
    // test folder, making folders first; a copy that fails stops the test and names the target.
    const QDir source(QStringLiteral(KELVANE_SOURCE_DIR "/Skins"));
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = dir.file("Skins/" + source.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
}

TForm1 *WindowTest::OpenMainWindow() {
    CreateForms();
    Form1->show();
    // EXPECT rather than ASSERT, so the window is returned even when it never showed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1));
    return Form1;
}

void WindowTest::Start(const QList<TStringsite> &sites, const QList<TStringprofile> &profiles,
                       int category, int profile) {
    ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);
    ASSERT_TRUE(SaveProfilesFile(ProfilesFileName, profiles).ok);
    Sites = sites;
    // Each profile's log is made from the sites in Sites, so the table is filled just for this
    // step.
    for (const TStringprofile &p : profiles)
        ASSERT_TRUE(CreateLog(LogPath(p.profilename)).ok);
    Sites.clear();
    IniFile ini;
    // The shown category and profile go to the "log" section that start-up reads; profile -1 is
    // the default.
    ini.WriteInteger("log", "category", category);
    ini.WriteInteger("log", "profile", profile);
    Restart();
}

void WindowTest::Restart() {
    CloseWindows();
    OpenMainWindow();
}

void WindowTest::CloseWindows() {
    // CategoryView is emptied with the tables so the next CreateForms starts from the files alone.
    DestroyForms();
    Sites.clear();
    Profiles.clear();
    CategoryView.clear();
}

void WindowTest::Click(QWidget *widget) {
    const bool checkBox = qobject_cast<QCheckBox *>(widget) != nullptr;
    // A check box is clicked 6 pixels from its left at mid height, any other widget at its centre.
    const QPoint at = checkBox ? QPoint(6, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void WindowTest::SelectRow(int row) {
    // Control throws when the list is missing, failing the test with its name.
    Control<QListWidget>(Form1, "ListBox1")->setCurrentRow(row);
}

QStringList WindowTest::ListRows() const {
    const auto *list = Control<QListWidget>(Form1, "ListBox1");
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

QString WindowTest::LogOf(const QString &profileName) {
    // An empty string when the log cannot be read.
    return ReadText(LogPath(profileName) + QStringLiteral(".txt"));
}

QObject *FindControl(const QWidget *window, const QString &name, const QMetaObject &type) {
    // findChildren searches the whole tree, so the window check drops controls on owned windows;
    // children that are not widgets pass. The first match in search order wins.
    for (QObject *child : window->findChildren<QObject *>(name)) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (child->metaObject()->inherits(&type) && (!widget || widget->window() == window))
            return child;
    }
    throw std::runtime_error(QStringLiteral("%1 has no %2 named %3")
                                 .arg(window->objectName(), type.className(), name)
                                 .toStdString());
}

bool MainWindowEnabled() {
    return Form1 && Form1->centralWidget() && Form1->centralWidget()->isEnabled();
}

TStringsite MakeSite(const QString &name, const QString &url, int category) {
    TStringsite site;
    site.name = name;
    site.url = url;
    site.category = category;
    // Fields and values pair up by position: name with Full Name, mail with Email.
    site.field = QStringLiteral("|name|,|mail|");
    site.value = QStringLiteral("|Full Name|,|Email|");
    site.loginurl = QStringLiteral("http://");
    return site;
}

TStringprofile MakeProfile(const QString &name) {
    TStringprofile profile;
    profile.profilename = name;
    profile.firstname = name + QStringLiteral(" first");
    profile.email = name.toLower() + QStringLiteral("@example.org");
    return profile;
}

QString ReadText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 maps each byte to one character, so any bytes read as text.
    return QString::fromLatin1(file.readAll());
}

QColor PaintedRowColour(TForm1 *window, int row) {
    auto *list = window->findChild<QListWidget *>("ListBox1");
    // The row's rectangle is in viewport coordinates, so the viewport alone is grabbed; the pixel
    // is 3 from its right edge at mid height.
    const QRect rect = list->visualItemRect(list->item(row));
    const QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(rect.right() - 3, rect.center().y());
}

bool Shows(QWidget *widget, const QColor &colour) {
    const QImage image = widget->grab().toImage();
    // Each channel must be within 39: (230, 20, 20) counts as Red, (200, 0, 0) does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (qAbs(seen.red() - colour.red()) < 40 && qAbs(seen.green() - colour.green()) < 40 &&
                qAbs(seen.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}
