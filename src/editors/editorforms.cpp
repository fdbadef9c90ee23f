/*
 * Storage for the editor window pointers, each null until assigned.
 */
#include "editors/editorforms.h"

TForm2 *Form2 = nullptr;
TForm5 *Form5 = nullptr;
TForm6 *Form6 = nullptr;
TForm7 *Form7 = nullptr;
TForm9 *Form9 = nullptr;
