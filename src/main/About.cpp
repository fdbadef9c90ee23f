/*
 * Shows the About box as a borderless, translucent dialog clipped to a rounded shape, with a
 * version line and two link labels. The constructor installs the dialog as event filter on both
 * labels and on the background picture. eventFilter recolours the labels under the mouse and turns
 * left-button releases into Label2Click, which opens the home link, or Label3Click, which closes
 * the box. showEvent centres the box on its owner when the owner is visible.
 */
#include "main/About.h"

#include "global/global.h"
#include "global/version.h"
#include "ui/opener.h"
#include "ui/pictures.h"
#include "ui_About.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QUrl>

namespace {
constexpr int CornerEllipse = 40;
constexpr double Opacity = 230.0 / 255.0;
const QColor LinkBlue(0, 0, 255);
const QColor LinkRed(255, 0, 0);

QRegion RoundedRegion(const QSize &size) {
    QPainterPath shape;
    // The corner radius is half of CornerEllipse, so 20 pixels. The curved path is flattened to a
    // polygon because the region is built from straight edges.
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), CornerEllipse / 2.0, CornerEllipse / 2.0);
    return QRegion(shape.toFillPolygon().toPolygon());
}
} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(new Ui::TForm3) {
    ui->setupUi(this);
    setObjectName("Form3");
    setWindowOpacity(Opacity);
    setMask(RoundedRegion(size()));
    ui->Image1->setPixmap(AboutBackground(ui->Image1->size()));
    ui->Image2->setPixmap(LogoPixmap(ui->Image2->width()));
    ui->Label1->setStyleSheet("color: #0000ff; background: transparent;");
    ui->VersionLabel->setText(QStringLiteral("Version %1").arg(KelvaneVersion()));
    ui->VersionLabel->setStyleSheet("color: #0000ff; background: transparent;");
    ui->Label2->setText(GetLink("home"));
    for (QLabel *link : {ui->Label2, ui->Label3}) {
        SetLinkColour(link, LinkBlue);
        link->installEventFilter(this);
    }
    // Mouse tracking gives the picture MouseMove events without a button held, so moving off a
    // link onto the background turns the links blue again.
    ui->Image1->setMouseTracking(true);
    ui->Image1->installEventFilter(this);
}

TForm3::~TForm3() {
    delete ui;
}

void TForm3::Label2Click() {
    OpenExternal(QUrl(GetLink("home")));
}

void TForm3::Label3Click() {
    close();
}

// A style sheet on the link itself outranks whatever the active skin says.
void TForm3::SetLinkColour(QLabel *link, const QColor &colour) {
    // The colour is kept in a dynamic property so that the frequent Enter and MouseMove events do
    // not reset an unchanged style sheet.
    if (link->property("linkColour").value<QColor>() == colour)
        return;
    link->setProperty("linkColour", colour);
    link->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

bool TForm3::eventFilter(QObject *watched, QEvent *event) {
    const bool isLink = watched == ui->Label2 || watched == ui->Label3;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (isLink)
            SetLinkColour(static_cast<QLabel *>(watched), LinkRed);
        else if (watched == ui->Image1) {
            SetLinkColour(ui->Label2, LinkBlue);
            SetLinkColour(ui->Label3, LinkBlue);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (watched == ui->Label2)
                Label2Click();
            else if (watched == ui->Label3)
                Label3Click();
        }
        break;
    default:
        break;
    }
    // Events are only watched, never consumed: the base handler's result is returned, so the
    // labels still receive them.
    return QDialog::eventFilter(watched, event);
}

void TForm3::showEvent(QShowEvent *event) {
    // When there is no visible owner, the window system chooses the position.
    if (const QWidget *owner = parentWidget(); owner && owner->isVisible())
        move(owner->frameGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
