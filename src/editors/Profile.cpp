/*
 * Implements the profile editor dialog. Each box names its profile field in a "field" property, so
 * clearing, loading, reading and checking all walk FieldBoxes instead of naming widgets. OK checks
 * the name, checks that a new name is usable in Add mode and checks that every text fits the
 * profiles file. It then emits saveRequested and leaves the dialog open; the receiver reports
 * refusals through Refuse. The five additional captions can be renamed by clicking them. They are
 * read from the settings file at construction and written back on every close. The event filter
 * adds hover bold, click-to-rename and select-all clicks in the memos.
 */
#include "editors/Profile.h"

#include "editors/Site.h"
#include "editors/editorforms.h"
#include "editors/typinglimit.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/recordfields.h"
#include "global/report.h"
#include "global/storedtext.h"
#include "ui_Profile.h"

#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTabBar>
#include <algorithm>

namespace {

// The fields whose boxes read "http://" when the editor is emptied.
QString TStringprofile::*const AddressFields[] = {&TStringprofile::url, &TStringprofile::padurl,
                                                  &TStringprofile::backlink};

// The limit shown by Counter for Memo5 and Memo6.
constexpr int AdditionalMemoWidth = StoredWidth<&TProfileFileRecord::optional4>;

QString BoxText(const QWidget *box) {
    // Any box that is not a QLineEdit is taken to be a QPlainTextEdit by static_cast, so field
    // boxes must be one of these two kinds.
    if (auto *edit = qobject_cast<const QLineEdit *>(box))
        return edit->text();
    return static_cast<const QPlainTextEdit *>(box)->toPlainText();
}

void SetBoxText(QWidget *box, const QString &text) {
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->setText(text);
    else
        static_cast<QPlainTextEdit *>(box)->setPlainText(text);
}

// Each field with the box that shows it: a box names its field in its
// "field" property.
QList<std::pair<const ProfileField *, QWidget *>> FieldBoxes(const QWidget *form) {
    // A later box naming the same field replaces the earlier one. The pairs follow the order of
    // ProfileFields, and every entry there needs a box, which debug builds assert.
    QHash<QString, QWidget *> boxes;
    for (QWidget *box : form->findChildren<QWidget *>())
        if (const QVariant field = box->property("field"); field.isValid())
            boxes.insert(field.toString(), box);
    QList<std::pair<const ProfileField *, QWidget *>> pairs;
    for (const ProfileField &field : ProfileFields) {
        QWidget *box = boxes.value(QString::fromLatin1(field.name));
        Q_ASSERT_X(box, "FieldBoxes", field.name);
        pairs.append({&field, box});
    }
    return pairs;
}

QLabel *LabelOf(const QWidget *form, const QWidget *box) {
    // Returns the first label whose buddy is this box, or nullptr. The constructor dereferences
    // the result, so every field box needs a buddy label.
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->buddy() == box)
            return label;
    return nullptr;
}

// The caption beside a box ("First Name"), as the user reads it.
QString CaptionOf(const QWidget *form, const QWidget *box) {
    const QLabel *label = LabelOf(form, box);
    if (!label)
        return box->objectName();
    // "&First Name:" becomes "First Name".
    QString caption = label->text().remove(u'&');
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption;
}

QString CharacterCount(const QPlainTextEdit *memo) {
    // Counts with StoredLength rather than QString::size.
    return QStringLiteral("%1 Character(s)").arg(StoredLength(memo->toPlainText()));
}

QString Counter(const QPlainTextEdit *memo) {
    // Shows, for example, "(12/<AdditionalMemoWidth> chars)".
    return QStringLiteral("(%1/%2 chars)")
        .arg(StoredLength(memo->toPlainText()))
        .arg(AdditionalMemoWidth);
}

} // namespace

TForm6::TForm6(QWidget *parent) : QDialog(parent), ui(new Ui::TForm6) {
    ui->setupUi(this);
    setObjectName("Form6");
    setFixedSize(417, 587);
    // Each box holds typing to what the profiles file keeps of its field.
    for (const auto &[field, box] : FieldBoxes(this)) {
        SetTypingLimit(box, field->width);
        LabelOf(this, box)->setText(QString::fromLatin1(field->caption) + u':');
    }
    ConnectControls();
    FormCreate();
}

// The five captions were laid out for a smaller font than the desktop's: the
// tab font shrinks until all of them fit the fixed width in the current skin.
void TForm6::FitTabsToWidth() {
    QTabBar *tabs = ui->PageControl1->tabBar();
    // Starts from the dialog's own font on every show, so an earlier shrink is not carried over.
    // The font shrinks 0.25 pt per pass: from 9 pt it can reach 6 pt in 12 passes. It stops at 6
    // pt even if the tabs are still too wide.
    QFont font = this->font();
    tabs->setFont(font);
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    constexpr qreal SmallestPoints = 6;
    while (tabs->sizeHint().width() > room && font.pointSizeF() > SmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        tabs->setFont(font);
    }
}

TForm6::~TForm6() {
    delete ui;
}

QList<QLabel *> TForm6::AdditionalCaptions() const {
    // The order is significant: index + 1 is the setting number and also the number handed to
    // Form5.
    return {ui->Label21, ui->Label22, ui->Label28, ui->Label30, ui->Label31};
}

void TForm6::ConnectControls() {
    connect(ui->Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    connect(ui->Memo3, &QPlainTextEdit::textChanged, this,
            [this] { ui->Label26->setText(CharacterCount(ui->Memo3)); });
    connect(ui->Memo4, &QPlainTextEdit::textChanged, this,
            [this] { ui->Label27->setText(CharacterCount(ui->Memo4)); });
    connect(ui->Memo5, &QPlainTextEdit::textChanged, this,
            [this] { ui->Label32->setText(Counter(ui->Memo5)); });
    connect(ui->Memo6, &QPlainTextEdit::textChanged, this,
            [this] { ui->Label33->setText(Counter(ui->Memo6)); });
    // The captions are filtered for hover and click, and TabSheet4 so that moving off the captions
    // clears the bold. The memos are filtered through their viewports, which receive their mouse
    // events.
    for (QLabel *caption : AdditionalCaptions())
        caption->installEventFilter(this);
    ui->TabSheet4->installEventFilter(this);
    for (QPlainTextEdit *memo : {ui->Memo1, ui->Memo2, ui->Memo3, ui->Memo4, ui->Memo5, ui->Memo6})
        memo->viewport()->installEventFilter(this);
}

void TForm6::FormCreate() {
    IniFile ini;
    const QList<QLabel *> captions = AdditionalCaptions();
    // Appends ':' here, which WriteDisplayNames and AdditionalCaptionClick remove with chopped(1).
    // An empty setting shows just ":".
    for (int i = 0; i < captions.size(); ++i)
        captions[i]->setText(ini.Read(AdditionalCaptionSetting(i + 1)) + ':');
}

void TForm6::WriteDisplayNames() {
    // Failures are reported, not thrown, so closing the dialog still completes.
    try {
        IniFile ini;
        const QList<QLabel *> captions = AdditionalCaptions();
        for (int i = 0; i < captions.size(); ++i)
            ini.Write(AdditionalCaptionSetting(i + 1), captions[i]->text().chopped(1));
    } catch (const KelvaneError &error) {
        Report(ReportKind::Error,
               QStringLiteral("Cannot save configuration setting. ") + error.message());
    }
}

void TForm6::ClearBoxes() {
    for (const auto &[field, box] : FieldBoxes(this)) {
        const bool address = std::ranges::count(AddressFields, field->text()) > 0;
        SetBoxText(box, address ? QStringLiteral("http://") : QString());
    }
}

void TForm6::ShowProfile(const TStringprofile &profile) {
    for (const auto &[field, box] : FieldBoxes(this))
        SetBoxText(box, profile.*(field->text()));
}

TStringprofile TForm6::ProfileFromBoxes() const {
    TStringprofile profile;
    for (const auto &[field, box] : FieldBoxes(this))
        profile.*(field->text()) = BoxText(box);
    return profile;
}

void TForm6::AdditionalCaptionClick(QLabel *caption) {
    caption->setText(AskVariableName(caption->text()));
    // indexOf gives 0 to 4, so the number is 1 to 5, matching AdditionalCaptionSetting. Form5 is
    // only told when it exists.
    const int number = int(AdditionalCaptions().indexOf(caption)) + 1;
    if (Form5)
        Form5->SetAdditionalCaption(number, caption->text().chopped(1));
}

void TForm6::SetCaptionsBold(QLabel *hovered) {
    // With a caption given, only that one is made bold and the others are left as they are. With
    // nullptr, all five are set back to normal.
    for (QLabel *caption : AdditionalCaptions()) {
        if (hovered && caption != hovered)
            continue;
        QFont font = caption->font();
        font.setBold(hovered != nullptr);
        caption->setFont(font);
    }
}

void TForm6::SetNameEditable(bool editable) {
    // Add mode opens the first tab with the name box enabled and focused. Edit mode opens the
    // second tab with the name box disabled.
    ui->PageControl1->setCurrentWidget(editable ? ui->TabSheet1 : ui->TabSheet2);
    ui->Edit19->setEnabled(editable);
    if (editable)
        ui->Edit19->setFocus();
}

void TForm6::ShowNameTab() {
    ui->PageControl1->setCurrentWidget(ui->TabSheet1);
    ui->Edit19->setFocus();
}

bool TForm6::NameIsUsable(const QString &name) {
    const QString problem = ProfileNameProblem(name);
    if (problem.isEmpty())
        return true;
    Report(ReportKind::Error, problem);
    ShowNameTab();
    return false;
}

void TForm6::ShowBox(QWidget *box) {
    // Switches to the page that contains the box. A box on no page leaves the current tab as it
    // is.
    for (int i = 0; i < ui->PageControl1->count(); ++i)
        if (ui->PageControl1->widget(i)->isAncestorOf(box))
            ui->PageControl1->setCurrentIndex(i);
    box->setFocus();
}

void TForm6::ShowBoxOf(QString TStringprofile::*field) {
    // The name goes through ShowNameTab, which also moves focus to Edit19.
    if (field == &TStringprofile::profilename) {
        ShowNameTab();
        return;
    }
    for (const auto &[each, box] : FieldBoxes(this))
        if (each->text() == field)
            ShowBox(box);
}

// A text the profiles file would not give back whole is refused, naming the
// box: a character the code page turns into "?" would in the name also give
// two profiles one log.
bool TForm6::FitsDataFile(const TStringprofile &profile) {
    const auto boxes = FieldBoxes(this);
    // A field is named by the caption the user sees, which may have been renamed. A field with no
    // box falls back to its built-in caption.
    const auto unkept = FirstUnkeptText(profile, [&](const ProfileField &field) {
        for (const auto &[each, box] : boxes)
            if (each == &field)
                return CaptionOf(this, box);
        return QString::fromLatin1(field.caption);
    });
    if (!unkept)
        return true;
    Report(ReportKind::Error, unkept->why + u'.');
    ShowBoxOf(unkept->field->text());
    return false;
}

void TForm6::Button1Click() {
    // Checks run in order: an empty name first, then name usability (Add only, since an edit keeps
    // its name), then fit. This method never closes the dialog.
    if (ui->Edit19->text().isEmpty()) {
        Report(ReportKind::Warning, QStringLiteral("Empty Profile Name"));
        ShowNameTab();
        return;
    }
    const TStringprofile profile = ProfileFromBoxes();
    if (mode_ == EditMode::Add && !NameIsUsable(profile.profilename))
        return;
    if (FitsDataFile(profile))
        emit saveRequested(mode_, profile);
}

void TForm6::Refuse(const ProfileChange &change) {
    // Reports the receiver's verdict and, when it names a field, moves to that field's box.
    Report(change.kind, change.message);
    if (change.field)
        ShowBoxOf(change.field);
}

void TForm6::Load(EditMode mode, const TStringprofile &profile) {
    // Kept for Button1Click and showEvent.
    mode_ = mode;
    if (mode == EditMode::Add) {
        ClearBoxes();
        setWindowTitle(QStringLiteral("Add Profile"));
    } else {
        ShowProfile(profile);
        setWindowTitle(QStringLiteral("Edit Profile"));
    }
}

void TForm6::Button2Click() {
    reject();
}

void TForm6::showEvent(QShowEvent *event) {
    // Runs before the base show, so the tabs already fit the current skin's font when the dialog
    // appears.
    FitTabsToWidth();
    QDialog::showEvent(event);
    // Not when the desktop shows it again (after minimising): the user's tab stays.
    if (!event->spontaneous())
        SetNameEditable(mode_ == EditMode::Add);
}

void TForm6::done(int result) {
    // Written on every close, OK or Cancel, so renamed captions are kept even when the profile is
    // not saved.
    QDialog::done(result);
    WriteDisplayNames();
}

bool TForm6::eventFilter(QObject *watched, QEvent *event) {
    auto *caption = qobject_cast<QLabel *>(watched);
    const bool isCaption = caption && AdditionalCaptions().contains(caption);
    switch (event->type()) {
    case QEvent::MouseMove:
        // Consumed, or it would reach the tab beneath and undo the bold.
        if (isCaption) {
            SetCaptionsBold(caption);
            return true;
        }
        // Moving on the tab page outside the captions clears the bold.
        if (watched == ui->TabSheet4)
            SetCaptionsBold(nullptr);
        break;
    case QEvent::MouseButtonRelease:
        if (isCaption && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            AdditionalCaptionClick(caption);
            return true;
        }
        // A single click selects all of Memo6. Memo6 is left out of the double-click list below,
        // where Memo1 to Memo5 select all instead.
        if (watched == ui->Memo6->viewport()) {
            ui->Memo6->selectAll();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        for (QPlainTextEdit *memo : {ui->Memo1, ui->Memo2, ui->Memo3, ui->Memo4, ui->Memo5}) {
            if (watched == memo->viewport()) {
                memo->selectAll();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
