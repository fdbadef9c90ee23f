// Every window during a demo session, in the plain look and in each shipped
// skin: no caption or button text is cut off. With KELVANE_SCREENSHOT_DIR set
// the windows are also saved there as PNG files (scripts/screenshots.sh).

#include "app/demo.h"
#include "editors/Profile.h"
#include "editors/Site.h"
#include "editors/parser.h"
#include "editors/unit9.h"
#include "global/clock.h"
#include "main/forms.h"
#include "main/main.h"
#include "main/sitelist.h"
#include "support/mainfixture.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "ui/skins.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

class LooksTest : public WindowTest {
protected:
    // Empty when KELVANE_SCREENSHOT_DIR is unset, which turns screenshots off.
    LooksTest() : shots_(qEnvironmentVariable("KELVANE_SCREENSHOT_DIR")) {}

    // Texts that need more room than their control gives them, as
    // "name: text"; the room is what the style (and the skin's padding) leaves.
    static QStringList CutTexts(QWidget *window) {
        QStringList cut;
        // Mnemonic ampersands are removed because they are not drawn. Hidden controls, empty texts
        // and rich text are skipped because plain font metrics cannot measure them. A room of
        // 40x20 with a text needing 75x16 is reported as too narrow.
        const auto check = [&](QWidget *control, QString text, const QRect &room) {
            text.remove('&');
            if (!control->isVisible() || text.isEmpty() || Qt::mightBeRichText(text))
                return;
            const QFontMetrics metrics(control->font());
            // One line's width and height are measured in the control's own font, so a font change
            // from a skin counts.
            const QSize need(metrics.horizontalAdvance(text), metrics.height());
            if (room.width() < need.width() || room.height() < need.height())
                cut << QString("%1 \"%2\": room %3x%4, text %5x%6")
                           .arg(control->objectName(), text)
                           .arg(room.width())
                           .arg(room.height())
                           .arg(need.width())
                           .arg(need.height());
        };
        // Word-wrapped labels and labels showing a picture have no single-line width to measure,
        // so only plain one-line labels are checked.
        for (QLabel *label : window->findChildren<QLabel *>())
            if (!label->wordWrap() && label->pixmap().isNull())
                check(label, label->text(), label->contentsRect());
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            // The style's contents rectangle already leaves out the frame and padding. An icon
            // takes its own width plus a 4-pixel gap from that room.
            QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (!button->icon().isNull())
                room.setWidth(room.width() - button->iconSize().width() - 4);
            check(button, button->text(), room);
        }
        // Read-only boxes: an editable one scrolls its text, a read-only one must show it whole.
        for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
            if (!edit->isReadOnly())
                continue;
            QStyleOptionFrame option;
            option.initFrom(edit);
            // Without a line width, the style would give the contents as if there were no frame,
            // which is too wide by the frame on each side.
            option.lineWidth =
                edit->hasFrame()
                    ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                    : 0;
            const QRect contents =
                edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            // QLineEdit keeps two pixels on either side, and one for the cursor.
            check(edit, edit->text(),
                  contents.marginsRemoved(edit->textMargins()).adjusted(2, 0, -3, 0));
        }
        for (QCheckBox *box : window->findChildren<QCheckBox *>()) {
            QStyleOptionButton option;
            option.initFrom(box);
            check(box, box->text(),
                  box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box));
        }
        for (QTabBar *bar : window->findChildren<QTabBar *>()) {
            // The last tab's right edge plus one is the width all the tabs need. A bar with no
            // tabs needs zero.
            const int need = bar->count() ? bar->tabRect(bar->count() - 1).right() + 1 : 0;
            if (bar->isVisible() && need > bar->width())
                cut << QString("%1: tabs need %2, have %3")
                           .arg(bar->parentWidget()->objectName())
                           .arg(need)
                           .arg(bar->width());
        }
        return cut;
    }

    void look(QWidget *window, const QString &name, const QString &skin) {
        // The skin's layout comes through the event queue.
        (void)WaitFor([&] { return CutTexts(window).isEmpty(); }, 2000);
        // Comparing the joined list with an empty string prints every cut text when the check
        // fails.
        EXPECT_EQ(CutTexts(window).join(QChar(10)).toStdString(), "")
            << name.toStdString() << " in " << (skin.isEmpty() ? "plain" : skin).toStdString();
        if (shots_.isEmpty())
            return;
        // The plain look is saved as "main-window.png", and a skin named Skin as
        // "main-window-skin.png".
        const QString file = name + (skin.isEmpty() ? "" : "-" + skin.toLower()) + ".png";
        EXPECT_TRUE(window->grab().save(QDir(shots_).filePath(file))) << file.toStdString();
    }

    void click(QWidget *window, const char *button) {
        auto *found = window->findChild<QAbstractButton *>(button);
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // Through the main window's skins box, as a user would.
    void chooseSkin(const QString &skin) {
        auto *box = Form1->centralWidget()->findChild<QComboBox *>("ComboBox1");
        ASSERT_NE(box, nullptr);
        // A name the box does not list is applied through ApplySkin with an empty skin name
        // instead of through the box.
        const int index = box->findText(skin);
        if (index < 0) {
            ApplySkin(dir.file(SkinsFolderName), QString());
            return;
        }
        box->setFocus();
        // With nothing selected the index is -1, so one Down selects a real item before the
        // stepping loop starts.
        if (box->currentIndex() < 0)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() != index)
            QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        // Any listed skin must leave an application style sheet in place.
        ASSERT_EQ(qApp->styleSheet().isEmpty(), false) << skin.toStdString();
    }

    // Walks the windows in order, and each one is opened from a window the step before left open.
    // A failed step therefore stops the rest of the tour.
    void tour(const QString &skin) {
        TForm1 *main = Form1;
        chooseSkin(skin);
        // A fixed size keeps the checks and the screenshots alike for every look.
        main->resize(1280, 800);
        Browser &browser = *main->browserPane()->browser();
        ASSERT_TRUE(loadAndWait(browser, [&] { click(main->centralWidget(), "BitBtn3"); }));
        click(main->centralWidget(), "BitBtn4");
        // The main window is checked only after the fill has reached the page. That is waited for
        // as the first form's email becoming equal to the first profile's email.
        ASSERT_TRUE(WaitFor(
            [&] {
                return evalInPage(main->browserPane()->view(), "document.forms[0].email.value") ==
                       Profiles[0].email;
            },
            10000));
        look(main, "main-window", skin);

        click(main->centralWidget(), "Button8");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form5));
        look(Form5, "site-editor", skin);
        click(Form5, "BitBtn1");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form9));
        look(Form9, "table-view", skin);
        click(Form9, "BitBtn3");

        // Clicking BitBtn3 on the table view is followed by a wait for the site editor to be
        // visible again before it is used.
        ASSERT_TRUE(WaitFor([] { return Form5->isVisible(); }, 5000));
        click(Form5, "Button3");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
        click(Form2, "Button1");
        auto *forms = Form2->findChild<QListWidget *>("ListBox1");
        // The parser list fills asynchronously, with up to 20 s allowed. Its first item is then
        // clicked at its centre.
        ASSERT_TRUE(WaitFor([&] { return forms->count() > 0; }, 20000));
        QTest::mouseClick(forms->viewport(), Qt::LeftButton, {},
                          forms->visualItemRect(forms->item(0)).center());
        look(Form2, "form-parser", skin);
        // The parser window is hidden before the site editor's Button2 is clicked.
        Form2->hide();
        click(Form5, "Button2");

        // The main window is used again only once it is enabled.
        ASSERT_TRUE(WaitFor([&] { return main->isEnabled(); }, 5000));
        click(main->centralWidget(), "Button5");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form6));
        look(Form6, "profile-editor", skin);
        click(Form6, "Button2");
    }

private:
    QString shots_;
};

} // namespace

TEST_F(LooksTest, EveryWindowShowsItsTextsWholeInThePlainLookAndEverySkin) {
    CopyShippedSkins();
    ASSERT_TRUE(SeedDemo());
    OpenMainWindow();
    const QStringList skins = ListSkins(dir.file(SkinsFolderName));
    ASSERT_FALSE(skins.isEmpty());
    // An empty name comes first and stands for the plain look, followed by each shipped skin.
    for (const QString &skin : QStringList{QString()} + skins) {
        tour(skin);
        // A fatal failure stops the tour part-way and leaves windows open in an unknown state, so
        // the loop ends there.
        if (HasFatalFailure())
            return;
        // Windows and the in-memory site, profile and category lists are dropped before reopening,
        // so each look starts its tour from a new main window.
        DestroyForms();
        Sites.clear();
        Profiles.clear();
        CategoryView.clear();
        OpenMainWindow();
    }
}

// The painted text of a row against its painted status colour: the pixel that
// stands out most from the row's colour, away from the selection frame.
double RowTextContrast(QListWidget *list, int row) {
    // The background is sampled 3 pixels in from the row's right edge, at its middle height. The
    // scan keeps 3 pixels from every edge to stay off the selection frame. most starts at 1, the
    // ratio of a colour with itself, so a row with no text returns 1.
    const QImage image = list->viewport()->grab().toImage();
    const QRect rect = list->visualItemRect(list->item(row));
    const QColor background = image.pixelColor(rect.right() - 3, rect.center().y());
    double most = 1;
    for (int y = rect.top() + 3; y <= rect.bottom() - 3; ++y)
        for (int x = rect.left() + 3; x <= rect.right() - 3; ++x)
            most = std::max(most, ContrastRatio(image.pixelColor(x, y), background));
    return most;
}

TEST_F(LooksTest, RowTextStaysReadableOnEveryStatusColourInEveryLook) {
    CopyShippedSkins();
    // Three sites in different states: one never submitted, one last submitted nine days ago on a
    // seven-day interval, and one submitted today on the same interval.
    WriteData({Site("Never Submitted", 0), Site("Due Again Today", 0, Day - 9, 7),
               Site("Done This Week", 0, Day, 7)});
    OpenMainWindow();
    auto *list = Form1->findChild<QListWidget *>("ListBox1");
    for (const QString &skin : QStringList{QString()} + ListSkins(dir.file(SkinsFolderName))) {
        chooseSkin(skin);
        // Each row is selected in turn, since selection changes how rows are painted. Every row is
        // measured against 4.5 in each selection state.
        for (int selected = 0; selected < list->count(); ++selected) {
            list->setCurrentRow(selected);
            for (int row = 0; row < list->count(); ++row)
                EXPECT_GE(RowTextContrast(list, row), 4.5)
                    << (skin.isEmpty() ? "plain" : skin).toStdString() << ", row " << row
                    << (row == selected ? " selected" : "");
        }
    }
}

TEST(RowColours, ContrastRatioOfKnownPairs) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    // The ratio is the same whichever colour comes first. Black with white gives the maximum of
    // 21, and a colour with itself gives 1.
    const Case cases[] = {{Qt::black, Qt::white, 21},
                          {Qt::white, Qt::black, 21},
                          {Red, Red, 1},
                          {Qt::white, Red, 4.0},
                          {Qt::black, Red, 5.25}};
    for (const Case &c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
    // The text colour chosen for each status colour must reach a ratio of 4.5 against that colour.
    for (const QColor &status : {Red, Yellow, Green})
        EXPECT_GE(ContrastRatio(ReadableTextColor(status), status), 4.5);
}

TEST_F(LooksTest, TheSubmittedBoxShowsItsLongestDateInEveryLook) {
    CopyShippedSkins();
    QLineEdit probe;
    QDate longest;
    // Days 22 to 28 are seven days in a row, so each month brings every weekday name once, and all
    // these days have two digits. The widest formatted date among them is the longest the box has
    // to show.
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day) {
            const QDate date(2026, month, day);
            const auto width = [&](const QDate &d) {
                return probe.fontMetrics().horizontalAdvance(
                    QLocale::system().toString(d, "ddd, dd MMMM yyyy"));
            };
            // The first date is taken outright. Later dates replace it only when they are strictly
            // wider.
            if (!longest.isValid() || width(date) > width(longest))
                longest = date;
        }
    // One site last submitted on that date, selected through sitenumber 0, makes the main window's
    // Edit3 show the date.
    WriteData({Site("Long Date", 0, DayNumber(longest), 7)});
    WriteSetting("log", "sitenumber", 0);
    OpenMainWindow();
    auto *submitted = Form1->findChild<QLineEdit *>("Edit3");
    ASSERT_FALSE(submitted->text().isEmpty());
    for (const QString &skin : QStringList{QString()} + ListSkins(dir.file(SkinsFolderName))) {
        chooseSkin(skin);
        (void)WaitFor([] { return CutTexts(Form1).filter("Edit3").isEmpty(); }, 2000);
        const QStringList cut = CutTexts(Form1).filter("Edit3");
        EXPECT_TRUE(cut.isEmpty()) << (skin.isEmpty() ? "plain" : skin).toStdString() << ": "
                                   << cut.join('\n').toStdString();
    }
}

TEST_F(LooksTest, TheCheckFindsTextsThatDoNotFit) {
    struct Case {
        const char *name;
        int width;
        bool cut;
    };
    // 40 pixels is too narrow for any of the texts, and 900 fits them all.
    const Case cases[] = {{"narrow", 40, true}, {"roomy", 900, false}};
    for (const Case &c : cases) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton("Mark as Done");
        auto *label = new QLabel("Submit Every:");
        auto *box = new QCheckBox("Auto Login");
        auto *date = new QLineEdit("Wed, 23 September 2026");
        date->setReadOnly(true);
        auto *tabs = new QTabWidget;
        for (const char *caption : {"Profile Name", "Personal Info", "Website Info", "PAD Info"})
            tabs->addTab(new QWidget, caption);
        for (QWidget *control : std::initializer_list<QWidget *>{button, label, box, date, tabs}) {
            control->setFixedWidth(c.width);
            layout->addWidget(control);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList cut = CutTexts(&window);
        // The expected five are the button, the label, the check box, the read-only date box and
        // the tab bar, each cut at 40 pixels.
        EXPECT_EQ(cut.size(), c.cut ? 5 : 0) << c.name << ": " << cut.join('\n').toStdString();
    }
}
