#pragma once

// The editors' windows: global single instances that live until exit,
// created hidden by the main window's CreateForms. The editors reach each
// other through these; none of them reaches the main window.
class TForm2;
class TForm5;
class TForm6;
class TForm7;
class TForm9;

extern TForm2 *Form2; // Form Parser
extern TForm5 *Form5; // site editor
extern TForm6 *Form6; // profile editor
extern TForm7 *Form7; // Login Info
extern TForm9 *Form9; // Table View
