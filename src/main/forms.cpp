#include "main/forms.h"

#include "editors/Login.h"
#include "editors/Profile.h"
#include "editors/Site.h"
#include "editors/parser.h"
#include "editors/unit9.h"
#include "main/About.h"
#include "main/main.h"

#include <QApplication>
#include <QTimer>

TForm1 *Form1 = nullptr;
TForm3 *Form3 = nullptr;

namespace {
template <typename Form> void Destroy(Form *&form) {
    delete form;
    form = nullptr;
}

// Cancelling one dialog may show another (the table view gives the site
// editor back), so this goes round until none is open; a few rounds are
// enough for the deepest chain of windows.
void CancelOpenDialogs() {
    constexpr int MaxRounds = 8;
    for (int round = 0; round < MaxRounds; ++round) {
        bool cancelled = false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(window);
            if (dialog && dialog->isVisible()) {
                dialog->reject();
                cancelled = true;
            }
        }
        if (!cancelled)
            return;
    }
}
} // namespace

// The main window comes first: it loads the data before any other window
// exists, and the others belong to it.
void CreateForms() {
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Form5 = new TForm5(Form1);
    Form6 = new TForm6(Form1);
    Form7 = new TForm7(Form1);
    Form9 = new TForm9(Form1);
    Form1->AttachEditors();
    // The Form Parser lists as the main window's "Fill choices" says.
    Form1->ApplyFillChoices();
}

void DestroyForms() {
    Destroy(Form9);
    Destroy(Form7);
    Destroy(Form6);
    Destroy(Form5);
    Destroy(Form3);
    Destroy(Form2);
    Destroy(Form1);
}

// The dialogs are cancelled at once, which also ends a message box's own
// event loop; the close waits for the event loop, so the command that showed
// the box has finished first.
void CloseOnRequest() {
    if (!Form1)
        return;
    CancelOpenDialogs();
    QTimer::singleShot(0, Form1, [] {
        CancelOpenDialogs();
        Form1->close();
    });
}
