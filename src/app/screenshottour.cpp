/*
 * Drives the running GUI through a scripted list of steps, finding windows and controls by object
 * name. Each Step pairs a readiness test with an action. Tour polls every 100 ms, runs the current
 * step's action once its test holds, then moves on. After the last step, or when one step stays
 * unready for 30 s, it exits the event loop. RunScreenshotTour joins the lists built by DemoRound,
 * FirstSite, OtherWindows and Skins, and gives each of them a save callback that grabs a named
 * top-level window into the target folder.
 */
#include "app/screenshottour.h"

#include "global/clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// PollMs sets how often the current step's readiness is tested. StepTimeoutMs is each step's own
// limit, counted from when it became current.
constexpr int PollMs = 100;
constexpr int StepTimeoutMs = 30000;
// Pages, fills and repaints settle before a window is saved.
constexpr int SettleMs = 800;

// `what` only appears in the give-up message. `ready` is called until it returns true, and `act`
// then runs exactly once.
struct Step {
    const char *what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// A window by its object name ("Form1", "BackUpDialog"), shown or not.
QWidget *Window(const char *name) {
    // Linear search of the top-level widgets. The first one with that object name wins, and the
    // result is nullptr when none matches.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

template <typename Control> Control *In(const char *window, const char *name) {
    QWidget *found = Window(window);
    // Yields nullptr when either the window or the child is absent, so callers test the result
    // before use.
    return found ? found->findChild<Control *>(name) : nullptr;
}

bool Shown(const char *window) {
    const QWidget *found = Window(window);
    return found && found->isVisible();
}

void Click(const char *window, const char *button) {
    if (auto *found = In<QAbstractButton>(window, button))
        found->click();
    else
        std::fprintf(stderr, "Screenshot tour: no button %s in %s\n", button, window);
}

void ClickCaption(const char *window, const QString &caption) {
    // Matches the caption with '&' mnemonics stripped, so "Take &All Suggestions" matches "Take
    // All Suggestions". Every visible match is clicked, and hidden buttons are skipped.
    if (QWidget *found = Window(window))
        for (QAbstractButton *button : found->findChildren<QAbstractButton *>())
            if (button->text().remove('&') == caption && button->isVisible())
                button->click();
}

void Type(const char *window, const char *box, const QString &text) {
    // A missing box is skipped without any message.
    if (auto *edit = In<QLineEdit>(window, box))
        edit->setText(text);
}

// The main window's browser pane says "Done" once the top-level page completed.
bool PageDone() {
    auto *pane = In<QWidget>("Form1", "BrowserPane1");
    auto *status = pane ? pane->findChild<QLabel *>("Label2") : nullptr;
    // Relies on the browser pane's Label2 reading exactly "Done".
    return status && status->text() == QLatin1String("Done");
}

// Chooses a variable for every field of the tour's page that has no value
// yet, and opens the drop-down of the last row, as a user would.
void ChooseValues() {
    auto *table = In<QTableWidget>("Form9", "ValueListEditor1");
    if (!table || table->rowCount() == 0)
        return;
    // A key missing from this hash gives an empty QString from value(), so that field stays empty.
    const QHash<QString, QString> chosen = {
        {"site_url", "URL"},          {"site_title", "Title"}, {"site_desc", "Short Description"},
        {"site_keywords", "Keyword"}, {"owner", "Full Name"},  {"owner_email", "Email"},
        {"backlink", "Reciprocal"},   {"terms", "yes"},
    };
    for (int row = 0; row < table->rowCount(); ++row) {
        // Only rows whose value cell is empty are filled. Values already there, from the
        // suggestions taken just before, are kept.
        QTableWidgetItem *key = table->item(row, 0);
        QTableWidgetItem *value = table->item(row, 1);
        if (key && value && value->text().isEmpty())
            value->setText(chosen.value(key->text()));
    }
    const int last = table->rowCount() - 1;
    table->setCurrentCell(last, 1);
    table->editItem(table->item(last, 1));
}

std::function<bool()> Always() {
    return [] { return true; };
}

// Ready once `ms` have passed since it was first asked, and `also` holds.
std::function<bool()> After(int ms, std::function<bool()> also = Always()) {
    // The timer sits behind a shared_ptr, so every copy of the returned function shares one clock.
    // It starts on the first call, not at creation, and Tour calls only the current step's test.
    // The wait therefore counts from when the step becomes current: After(800) first asked at 5.0
    // s is ready from 5.8 s. `also` is evaluated only once the time has passed.
    auto clock = std::make_shared<QElapsedTimer>();
    return [clock, ms, also] {
        if (!clock->isValid())
            clock->start();
        return clock->hasExpired(ms) && also();
    };
}

class Tour : public QObject {
public:
    // Polling starts at once. The Tour is parented to the application object by its creator, so it
    // lives until the program exits.
    Tour(QList<Step> steps, QObject *parent) : QObject(parent), steps_(std::move(steps)) {
        connect(&poll_, &QTimer::timeout, this, &Tour::tick);
        poll_.start(PollMs);
        waited_.start();
    }

private:
    // At most one step runs per tick, so each action has at least one poll interval to take effect
    // before the next test.
    void tick() {
        if (next_ >= steps_.size()) {
            poll_.stop();
            QCoreApplication::exit(failed_ ? 1 : 0);
            return;
        }
        const Step &step = steps_[next_];
        if (step.ready()) {
            step.act();
            ++next_;
            // Restarting gives every step its own 30 s, rather than one limit for the whole tour.
            waited_.restart();
        } else if (waited_.hasExpired(StepTimeoutMs)) {
            std::fprintf(stderr, "Screenshot tour: gave up waiting for %s\n", step.what);
            failed_ = true;
            // Jumping to the end skips the remaining steps. The next tick then exits with status
            // 1.
            next_ = steps_.size();
        }
    }

    QList<Step> steps_;
    QTimer poll_;
    QElapsedTimer waited_;
    qsizetype next_ = 0;
    bool failed_ = false;
};

QList<Step> DemoRound(const std::function<void(const char *, const char *)> &save) {
    return {
        // The ping server (third row, due every 7 days) was done ten days ago:
        // yellow. The classified ad (first row) is filled and done: green.
        {"the main window", After(2000),
         [] {
             for (int row = 0; row < 3; ++row)
                 Click("Form1", "BitBtn8");
             // The date is moved back ten days around the single click at 358 only. std::nullopt
             // then returns to the real date, so the later clicks use today.
             SetToday(Today() - 10);
             Click("Form1", "BitBtn6");
             SetToday(std::nullopt);
             Click("Form1", "BitBtn7");
             Click("Form1", "BitBtn7");
             Click("Form1", "BitBtn1");
         }},
        {"the demo page", PageDone, [] { Click("Form1", "BitBtn4"); }},
        {"the fill", After(SettleMs),
         [] {
             Click("Form1", "BitBtn6");
             // Forces the list to repaint, so the screenshot taken one settle period later shows
             // its current colours.
             if (auto *list = In<QListWidget>("Form1", "ListBox1"))
                 list->viewport()->update();
         }},
        {"the green row", After(SettleMs), [save] { save("Form1", "main-window"); }},
    };
}

QList<Step> FirstSite(const QString &address,
                      const std::function<void(const char *, const char *)> &save) {
    return {
        {"Add Site", Always(), [] { Click("Form1", "Button7"); }},
        {"the site editor", [] { return Shown("Form5"); },
         [address] { Type("Form5", "Edit2", address); }},
        {"the address", After(SettleMs), [save] { save("Form5", "first-site-editor"); }},
        {"the Form Parser", Always(), [] { Click("Form5", "Button3"); }},
        {"the Form Parser shown", [] { return Shown("Form2"); }, [] { Click("Form2", "Button1"); }},
        {"the page's forms",
         [] {
             // Waits for at least two forms because the action picks row 1, the second form.
             // Readiness also guarantees that the list exists when the action looks it up again
             // without a check.
             auto *forms = In<QListWidget>("Form2", "ListBox1");
             return forms && forms->count() >= 2;
         },
         [] {
             auto *forms = In<QListWidget>("Form2", "ListBox1");
             forms->setCurrentRow(1);
         }},
        {"the picked form", After(SettleMs), [save] { save("Form2", "first-site-parser"); }},
        {"Parse All and Finish", Always(),
         [] {
             Click("Form2", "Button4");
             Click("Form2", "Button2");
         }},
        {"the table view", [] { return Shown("Form9"); },
         [] {
             // Suggestions are taken before ChooseValues, so ChooseValues only fills the fields
             // the suggestions left empty.
             ClickCaption("Form9", QStringLiteral("Take All Suggestions"));
             ChooseValues();
         }},
        {"the suggestions", After(SettleMs), [save] { save("Form9", "first-site-table"); }},
        {"the table's Save", Always(), [] { Click("Form9", "BitBtn1"); }},
        {"the site editor again", [] { return Shown("Form5"); },
         [] {
             Type("Form5", "Edit1", QStringLiteral("Example Links"));
             Type("Form5", "Edit8", QStringLiteral("30"));
         }},
        {"the named site", After(SettleMs), [save] { save("Form5", "first-site-saved"); }},
        {"Save", Always(), [] { Click("Form5", "Button1"); }},
        {"the new row", [] { return !Shown("Form5"); },
         [] {
             if (auto *list = In<QListWidget>("Form1", "ListBox1"))
                 list->setCurrentRow(list->count() - 1);
             Click("Form1", "BitBtn1");
         }},
        {"the new site's page", After(SettleMs, PageDone), [] { Click("Form1", "BitBtn4"); }},
        {"its fill", After(SettleMs), [save] { save("Form1", "first-site-try"); }},
    };
}

QList<Step> OtherWindows(const std::function<void(const char *, const char *)> &save) {
    return {
        {"the profile editor", Always(), [] { Click("Form1", "Button5"); }},
        {"the profile editor shown", [] { return Shown("Form6"); },
         [] {
             if (auto *tabs = In<QTabWidget>("Form6", "PageControl1"))
                 tabs->setCurrentIndex(1);
         }},
        {"the profile", After(SettleMs), [save] { save("Form6", "profile-editor"); }},
        {"Back Up", Always(),
         [] {
             // Button2 of the profile editor rejects it (Cancel). Button11 of the main window then
             // opens the Back Up window that the next step waits for.
             Click("Form6", "Button2");
             Click("Form1", "Button11");
         }},
        {"the Back Up window", [] { return Shown("BackUpDialog"); }, [] {}},
        {"Back Up shown", After(SettleMs), [save] { save("BackUpDialog", "back-up"); }},
        {"the About box", Always(),
         [] {
             // Dereferenced without a check, because the step two earlier waited for BackUpDialog
             // to be shown.
             Window("BackUpDialog")->close();
             Click("Form1", "Button2");
         }},
        {"About", After(SettleMs), [save] { save("Form3", "about-box"); }},
    };
}

// The main window in each skin of the skins box, chosen as a user would.
QList<Step> Skins(const std::function<void(const char *, const char *)> &save) {
    // The skins box is read when the tour is built, not when it runs. If ComboBox1 is missing, no
    // skin steps are added. Each skin adds two steps: choose it, then save after settling. An item
    // "Dark", for example, is saved as main-window-dark.png.
    QList<Step> steps;
    auto *box = In<QComboBox>("Form1", "ComboBox1");
    for (int i = 0; box && i < box->count(); ++i) {
        const QByteArray name = "main-window-" + box->itemText(i).toLower().toUtf8();
        steps.append({"a skin", Always(), [box, i] {
                          box->setCurrentIndex(i);
                          // setCurrentIndex alone does not emit activated, which Qt emits only for
                          // a user's choice. It is emitted by hand so that handlers connected to
                          // activated run.
                          emit box->activated(i);
                      }});
        steps.append({"the skin applied", After(SettleMs),
                      [save, name] { save("Form1", name.constData()); }});
    }
    return steps;
}

} // namespace

void RunScreenshotTour(const QString &folder, const QString &siteAddress) {
    // A missing window or a failed write only prints a message and never fails the tour.
    const auto save = [folder](const char *window, const char *name) {
        QWidget *shown = Window(window);
        const QString file = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
        if (!shown || !shown->grab().save(file, "PNG"))
            std::fprintf(stderr, "Screenshot tour: cannot save %s\n", qPrintable(file));
    };
    // Allocated with new and owned by the application instance, which keeps it alive after this
    // function returns.
    new Tour(DemoRound(save) + FirstSite(siteAddress, save) + OtherWindows(save) + Skins(save),
             QCoreApplication::instance());
}
