#include "main/forms.h"

#include "editors/Login.h"
#include "editors/Profile.h"
#include "editors/Site.h"
#include "editors/parser.h"
#include "editors/unit9.h"
#include "main/About.h"
#include "main/main.h"

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;
TForm6 *Form6 = nullptr;
TForm7 *Form7 = nullptr;
TForm9 *Form9 = nullptr;

namespace {
template <typename Form> void Destroy(Form *&form) {
    delete form;
    form = nullptr;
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
