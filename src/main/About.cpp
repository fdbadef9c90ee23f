#include "About.h"

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setObjectName("Form3");
}
