#pragma once

#include "editors/editorforms.h"

// The application's windows: global single instances that live until exit,
// created once, hidden, in this order by CreateForms(); the editors' own are
// in editors/editorforms.h.
class TForm1;
class TForm3;

extern TForm1 *Form1; // main window
extern TForm3 *Form3; // About box

void CreateForms();
void DestroyForms();

// A request to stop (a stop signal): every open dialog is cancelled as its
// Cancel would (unsaved input is dropped), then the main window closes with
// its usual saves.
void CloseOnRequest();
