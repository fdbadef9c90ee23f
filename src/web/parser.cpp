/*
 * Gives the Form Parser dialog its object name and title.
 */
#include "parser.h"

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setObjectName("Form2");
    setWindowTitle("Form Parser");
}
