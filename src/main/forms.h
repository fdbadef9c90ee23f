#pragma once

// The application's windows: global single instances that live until exit,
// created once, hidden, in this order by CreateForms().
class TForm1;
class TForm2;
class TForm3;
class TForm5;
class TForm6;
class TForm7;
class TForm9;

extern TForm1 *Form1; // main window
extern TForm2 *Form2; // Form Parser
extern TForm3 *Form3; // About box
extern TForm5 *Form5; // site editor
extern TForm6 *Form6; // profile editor
extern TForm7 *Form7; // Login Info
extern TForm9 *Form9; // Table View

void CreateForms();
void DestroyForms();

// A request to stop (a stop signal): every open dialog is cancelled as its
// Cancel would (unsaved input is dropped), then the main window closes with
// its usual saves.
void CloseOnRequest();
