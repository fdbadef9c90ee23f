#include "Login.h"

TForm7::TForm7(QWidget *parent) : QDialog(parent)
{
    setObjectName("Form7");
    setWindowTitle("Login Info");
}
