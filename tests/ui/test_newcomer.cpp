// The offline demo a newcomer starts with: kelvane-demo seeds only an empty
// working folder, and in the real main window and engine every demo site's
// page takes every listed value from the Demo profile.

#include "app/demo.h"
#include "editors/Site.h"
#include "global/global.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/mainfixture.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace {

// Runs in the page with a field name and returns what a user would read there. That is the checked
// radio button's value, "yes" or an empty string for a check box, a select's first chosen option
// text, or else the element's value. When no element has that name, `all[0] || {}` keeps the
// script from throwing and the value read is undefined.
const char *const ShownValue = R"JS((name) => {
    const all = document.getElementsByName(name);
    const el = all[0] || {};
    if (el.type === 'radio')
        return (Array.from(all).find(button => button.checked) || {}).value;
    if (el.type === 'checkbox')
        return el.checked ? 'yes' : '';
    return el.localName === 'select' ? el.selectedOptions[0].text : el.value;
})JS";

class DemoTest : public WindowTest {
protected:
    // If seeding fails, whatever the reporter recorded is printed with the failure. The main
    // window opens either way.
    TForm1 *openSeeded() {
        EXPECT_TRUE(SeedDemo()) << reporter.texts().join('\n').toStdString();
        return OpenMainWindow();
    }
    // Steps with arrow keys instead of setting the index, so the box reacts as it would to a user.
    // index must be a valid row of the box, or the loop never ends.
    void choose(const char *boxName, int index) const {
        auto *box = Control<QComboBox>(Form1, boxName);
        box->setFocus();
        while (box->currentIndex() != index)
            QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    // What the user sees: a list's chosen text, a radio group's checked
    // value, "yes" for a ticked box.
    QString fieldValue(const QString &field) const {
        // Serialising a one-element JSON array quotes and escapes the name. The "[0]" appended in
        // the page takes the string back out, so a field named email reaches the script as the
        // string "email" whatever characters it holds.
        const QString name = QJsonDocument::fromVariant(QVariantList{field}).toJson();
        return evalInPage(Form1->browserPane()->view(),
                          "(" + QLatin1String(ShownValue) + ")(" + name + "[0])")
            .toString();
    }
};

// Opaque pixels of an icon drawn at a size.
int InkedPixels(const QIcon &icon, int size) {
    // Counts over the pixmap actually returned, which may be smaller than the size asked for. A
    // pixel counts as inked when its alpha is above 128 of 255.
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    return inked;
}

} // namespace

TEST_F(DemoTest, TheDemoProfileFillsEveryVariable) {
    openSeeded();
    ASSERT_EQ(Profiles.size(), 1);
    EXPECT_EQ(Profiles[0].profilename, "Demo");
    for (const QString &variable : VariableNames()) {
        const QString value = ResolveVariable(variable, 0);
        // An empty value, or one equal to the variable's own name, means the Demo profile left the
        // variable unresolved.
        EXPECT_FALSE(value.isEmpty() || value == variable) << variable.toStdString();
    }
}

TEST_F(DemoTest, NextSiteAndFillWriteEveryListedValueIntoEachDemoPage) {
    TForm1 *window = openSeeded();
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox2")->currentText(), "Demo");
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox3")->currentText(), "Website Directory");
    EXPECT_TRUE(Control<QCheckBox>(Form1, "CheckBox3")->isChecked()) << "Fill Choices";
    Browser &browser = *window->browserPane()->browser();

    // These are indices in the category box. The count check at the end expects every demo site to
    // lie in one of these two.
    const QList<int> categories = {2, 5};
    int visited = 0;
    for (int category : categories) {
        choose("ComboBox3", category);
        // Read after choosing, since the site list follows the chosen category.
        const int rows = window->SiteList().count();
        EXPECT_GE(rows, 2) << "category " << category;
        for (int row = 0; row < rows; ++row) {
            // Each Next Site click moves to the following row and loads its page. The fill below
            // only makes sense once that page has loaded.
            ASSERT_TRUE(loadAndWait(
                browser,
                [&] {
                    QTest::mouseClick(Control<QAbstractButton>(Form1, "BitBtn3"), Qt::LeftButton);
                }))
                << "Next Site, category " << category << " row " << row;
            const TStringsite &site = Sites[window->SelectedSite()];
            EXPECT_TRUE(site.url.startsWith("kelvane-demo:")) << site.url.toStdString();
            QTest::mouseClick(Control<QAbstractButton>(Form1, "BitBtn4"), Qt::LeftButton);
            // A site keeps its field names and values as two lists matched by position, so their
            // sizes must agree before they are paired.
            const QStringList fields = SplitList(site.field);
            const QStringList values = SplitList(site.value);
            ASSERT_EQ(fields.size(), values.size()) << site.name.toStdString();
            for (qsizetype i = 0; i < fields.size(); ++i) {
                // A listed value may name a profile variable. Resolving it against profile 0, the
                // Demo profile, gives the text the page should show.
                const QString expected = ResolveVariable(values[i], 0);
                // Filling happens in the page after the click returns, so each field is polled for
                // up to 10 s.
                EXPECT_TRUE(WaitFor([&] { return fieldValue(fields[i]) == expected; }, 10000))
                    << site.name.toStdString() << ": " << fields[i].toStdString() << " holds \""
                    << fieldValue(fields[i]).toStdString() << "\"";
            }
            ++visited;
        }
    }
    // Each visited row adds one, so equality holds only if the two categories together list every
    // site once.
    EXPECT_EQ(visited, Sites.size()) << "every demo site lies in one of the two categories";
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

TEST_F(DemoTest, TheDirectorysLoginPageTakesItsLoginData) {
    TForm1 *window = openSeeded();
    Browser &browser = *window->browserPane()->browser();
    auto *next = Control<QAbstractButton>(Form1, "BitBtn3");
    // Two Next Site steps from the start select the site this test treats as the directory. Its
    // login flag is checked before going on.
    for (int step = 0; step < 2; ++step)
        ASSERT_TRUE(loadAndWait(browser, [&] { QTest::mouseClick(next, Qt::LeftButton); }));
    const TStringsite &directory = Sites[window->SelectedSite()];
    ASSERT_TRUE(directory.login) << directory.name.toStdString();

    ASSERT_TRUE(loadAndWait(browser, [&] {
        // Clicks the first link in the page, which must lead to the site's own login URL.
        evalInPage(window->browserPane()->view(), "document.querySelector('a').click()");
    })) << "the page's own link to its login page";
    EXPECT_EQ(browser.LocationURL(), directory.loginurl);
    QTest::mouseClick(Control<QAbstractButton>(Form1, "BitBtn5"), Qt::LeftButton);
    // The username is polled because the fill is asynchronous. Once it matches, the password is
    // read directly.
    EXPECT_TRUE(
        WaitFor([&] { return fieldValue(directory.userfield) == directory.username; }, 10000));
    EXPECT_EQ(fieldValue(directory.passfield), directory.password);
}

// The demo's pages come from the program under a scheme of their own, one
// path per site: each site keeps its own log line.
TEST_F(DemoTest, EachDemoSiteHasItsOwnDomainKeyAndLogLine) {
    openSeeded();
    QSet<QString> keys;
    for (const TStringsite &site : Sites) {
        EXPECT_TRUE(site.url.startsWith("kelvane-demo:")) << site.url.toStdString();
        // GetDomain gives the per-site key. A set as large as Sites shows that no two demo sites
        // share a key, so each keeps its own log line.
        keys.insert(GetDomain(site.url));
    }
    EXPECT_EQ(keys.size(), Sites.size());
    // A path under the same scheme that no site uses must not count as an existing site.
    EXPECT_FALSE(DomainExists("kelvane-demo:another/page.html"))
        << "a new local site is no duplicate";

    // These two clicks are expected to write a line of the form key=Day for the selected site into
    // the Demo log.
    QTest::mouseClick(Control<QAbstractButton>(Form1, "BitBtn8"), Qt::LeftButton);
    QTest::mouseClick(Control<QAbstractButton>(Form1, "BitBtn6"), Qt::LeftButton);
    QFile log("log/Demo.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Carriage returns are removed so that lines ending in CRLF split the same way as plain ones.
    // The filter keeps lines holding "=" and today's day number, and exactly one such line must
    // exist.
    const QStringList done = QString::fromLatin1(log.readAll())
                                 .remove('\r')
                                 .split('\n')
                                 .filter("=" + QString::number(WindowTest::Day));
    EXPECT_EQ(done, QStringList{GetDomain(Sites[Form1->SelectedSite()].url) + "=" +
                                QString::number(WindowTest::Day)});
}

TEST_F(DemoTest, EveryPictureButtonShowsItsVectorIconAtOneAndTwoTimesScale) {
    openSeeded();
    QStringList buttons;
    for (int i = 1; i <= 8; ++i)
        buttons << QString("Form1/BitBtn%1").arg(i);
    for (int i : {1, 2, 3, 4, 5, 8})
        buttons << QString("Form1/SpeedButton%1").arg(i);
    buttons << "Form5/BitBtn1";
    for (const QString &path : buttons) {
        // Both branches of the conditional need one pointer type, hence the cast of Form5 to
        // QWidget.
        QWidget *window = path.startsWith("Form5") ? static_cast<QWidget *>(Form5) : Form1;
        auto *button = window->findChild<QAbstractButton *>(path.section('/', 1));
        ASSERT_NE(button, nullptr) << path.toStdString();
        const int size = button->iconSize().height();
        // More inked pixels than the side length means more than a single line of ink. For a
        // 24-pixel icon that is at least 25 pixels.
        EXPECT_GT(InkedPixels(button->icon(), size), size) << path.toStdString();
        // Sharp on a double-density screen: drawn at twice the size, not stretched.
        EXPECT_EQ(button->icon().pixmap(QSize(size, size), 2.0).size(), QSize(2 * size, 2 * size))
            << path.toStdString();
    }
}

// kelvane-demo, the seeding run.sh calls, as a separate program.
TEST(DemoProgram, SeedsOnlyAFolderWithoutData) {
    struct Case {
        const char *name;
        QStringList existing;
        bool seeded;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"sites only", {SitesFileName}, false},
        {"profiles only", {ProfilesFileName}, false},
        {"only a log and settings", {"log/Someone.txt", "kelvane.ini"}, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        // The log folder is made first so that a case can place log/Someone.txt in it.
        QDir(dir.path()).mkpath("log");
        for (const QString &name : c.existing) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        QProcess demo;
        // The program gets the folder as its only argument. Its standard error is printed if it
        // exits with a nonzero code.
        demo.start(KELVANE_DEMO_EXECUTABLE, {dir.path()});
        ASSERT_TRUE(demo.waitForFinished(60000)) << c.name;
        EXPECT_EQ(demo.exitCode(), 0) << c.name << demo.readAllStandardError().toStdString();

        for (const QString &name : c.existing) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The settings file is left out of the content check, so the program may rewrite it.
            // Data and log files must still hold "kept".
            if (!name.endsWith(".ini")) {
                EXPECT_EQ(file.readAll(), "kept") << c.name << " " << name.toStdString();
            }
        }
        const QStringList expected = {SitesFileName, ProfilesFileName, "log/Demo.txt",
                                      "kelvane.ini"};
        // Only files the case did not create are checked. In a seeded case all of them must
        // appear, and in a refused case none may. For "sites only" that means the profiles file,
        // the Demo log and the settings file must all be absent.
        for (const QString &name : expected)
            if (!c.existing.contains(name)) {
                EXPECT_EQ(QFile::exists(dir.filePath(name)), c.seeded)
                    << c.name << " " << name.toStdString();
            }
    }
}
