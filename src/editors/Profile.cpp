#include "editors/Profile.h"

#include "editors/Site.h"
#include "editors/mainlock.h"
#include "editors/typinglimit.h"
#include "global/codepage.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/records.h"
#include "global/report.h"
#include "main/forms.h"
#include "main/main.h"
#include "ui_Profile.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>

namespace {

const QString AddCaption = QStringLiteral("Add Profile");
const QString EditCaption = QStringLiteral("Edit Profile");

// Which box shows which field of the record, and how much of it the profiles
// file keeps: the boxes hold typing to that width.
struct BoxField {
    const char *box;
    QString TStringprofile::*field;
    int width;
};
const BoxField BoxFields[] = {
    {"Edit1", &TStringprofile::firstname, StoredWidth<&TProfileFileRecord::firstname>},
    {"Edit2", &TStringprofile::lastname, StoredWidth<&TProfileFileRecord::lastname>},
    {"Edit3", &TStringprofile::fullname, StoredWidth<&TProfileFileRecord::fullname>},
    {"Edit4", &TStringprofile::email, StoredWidth<&TProfileFileRecord::email>},
    {"Memo1", &TStringprofile::address1, StoredWidth<&TProfileFileRecord::address1>},
    {"Memo2", &TStringprofile::address2, StoredWidth<&TProfileFileRecord::address2>},
    {"Edit5", &TStringprofile::city, StoredWidth<&TProfileFileRecord::city>},
    {"Edit6", &TStringprofile::state, StoredWidth<&TProfileFileRecord::state>},
    {"Edit7", &TStringprofile::country, StoredWidth<&TProfileFileRecord::country>},
    {"Edit8", &TStringprofile::zip, StoredWidth<&TProfileFileRecord::zip>},
    {"Edit9", &TStringprofile::phone, StoredWidth<&TProfileFileRecord::phone>},
    {"Edit10", &TStringprofile::organization, StoredWidth<&TProfileFileRecord::organization>},
    {"Edit11", &TStringprofile::job, StoredWidth<&TProfileFileRecord::job>},
    {"Edit12", &TStringprofile::url, StoredWidth<&TProfileFileRecord::url>},
    {"Memo3", &TStringprofile::shortdesc, StoredWidth<&TProfileFileRecord::shortdesc>},
    {"Memo4", &TStringprofile::longdesc, StoredWidth<&TProfileFileRecord::longdesc>},
    {"Edit13", &TStringprofile::title, StoredWidth<&TProfileFileRecord::title>},
    {"Edit14", &TStringprofile::keyword, StoredWidth<&TProfileFileRecord::keyword>},
    {"Edit15", &TStringprofile::category, StoredWidth<&TProfileFileRecord::category>},
    {"Edit16", &TStringprofile::subcategory, StoredWidth<&TProfileFileRecord::subcategory>},
    {"Edit17", &TStringprofile::optional1, StoredWidth<&TProfileFileRecord::optional1>},
    {"Edit18", &TStringprofile::optional2, StoredWidth<&TProfileFileRecord::optional2>},
    {"Edit19", &TStringprofile::profilename, StoredWidth<&TProfileFileRecord::profilename>},
    {"Edit20", &TStringprofile::optional3, StoredWidth<&TProfileFileRecord::optional3>},
    {"Edit21", &TStringprofile::subtitle, StoredWidth<&TProfileFileRecord::subtitle>},
    {"Edit22", &TStringprofile::padurl, StoredWidth<&TProfileFileRecord::padurl>},
    {"Edit23", &TStringprofile::regnow, StoredWidth<&TProfileFileRecord::regnow>},
    {"Edit24", &TStringprofile::shareit, StoredWidth<&TProfileFileRecord::shareit>},
    {"Edit25", &TStringprofile::plimus, StoredWidth<&TProfileFileRecord::plimus>},
    {"Edit26", &TStringprofile::backlink, StoredWidth<&TProfileFileRecord::backlink>},
    {"Edit27", &TStringprofile::lisence, StoredWidth<&TProfileFileRecord::lisence>},
    {"Memo5", &TStringprofile::optional4, StoredWidth<&TProfileFileRecord::optional4>},
    {"Memo6", &TStringprofile::optional5, StoredWidth<&TProfileFileRecord::optional5>},
};
const char *const AddressBoxes[] = {"Edit12", "Edit22", "Edit26"};

constexpr int StoredNameWidth = StoredWidth<&TProfileFileRecord::profilename>;
constexpr int AdditionalMemoWidth = StoredWidth<&TProfileFileRecord::optional4>;

QString BoxText(const QWidget *box) {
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

// The caption beside a box ("First Name"), as the user reads it.
QString CaptionOf(const QWidget *form, const QWidget *box) {
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (label->buddy() != box)
            continue;
        QString caption = label->text().remove(u'&');
        if (caption.endsWith(u':'))
            caption.chop(1);
        return caption;
    }
    return box->objectName();
}

QString CharacterCount(const QPlainTextEdit *memo) {
    return QStringLiteral("%1 Character(s)").arg(StoredLength(memo->toPlainText()));
}

QString Counter(const QPlainTextEdit *memo) {
    return QStringLiteral("(%1/%2 chars)")
        .arg(StoredLength(memo->toPlainText()))
        .arg(AdditionalMemoWidth);
}

} // namespace

TForm6::TForm6(QWidget *parent) : QDialog(parent), ui(new Ui::TForm6) {
    ui->setupUi(this);
    setObjectName("Form6");
    setFixedSize(417, 587);
    for (const BoxField &pair : BoxFields)
        SetTypingLimit(findChild<QWidget *>(pair.box), pair.width);
    ConnectControls();
    FormCreate();
}

// The five captions were laid out for a smaller font than the desktop's: the
// tab font shrinks until all of them fit the fixed width in the current skin.
void TForm6::FitTabsToWidth() {
    QTabBar *tabs = ui->PageControl1->tabBar();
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
    for (QLabel *caption : AdditionalCaptions())
        caption->installEventFilter(this);
    ui->TabSheet4->installEventFilter(this);
    for (QPlainTextEdit *memo : {ui->Memo1, ui->Memo2, ui->Memo3, ui->Memo4, ui->Memo5, ui->Memo6})
        memo->viewport()->installEventFilter(this);
}

void TForm6::FormCreate() {
    IniFile ini;
    const QList<QLabel *> captions = AdditionalCaptions();
    for (int i = 0; i < captions.size(); ++i)
        captions[i]->setText(ini.Read(AdditionalCaptionSetting(i + 1)) + ':');
}

void TForm6::WriteDisplayNames() {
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
    for (const BoxField &pair : BoxFields)
        SetBoxText(findChild<QWidget *>(pair.box), QString());
    for (const char *box : AddressBoxes)
        SetBoxText(findChild<QWidget *>(box), QStringLiteral("http://"));
}

void TForm6::ShowProfile(const TStringprofile &profile) {
    for (const BoxField &pair : BoxFields)
        SetBoxText(findChild<QWidget *>(pair.box), profile.*pair.field);
}

TStringprofile TForm6::ProfileFromBoxes() const {
    TStringprofile profile;
    for (const BoxField &pair : BoxFields)
        profile.*pair.field = BoxText(findChild<QWidget *>(pair.box));
    return profile;
}

void TForm6::AdditionalCaptionClick(QLabel *caption) {
    caption->setText(AskVariableName(caption->text()));
    const int number = int(AdditionalCaptions().indexOf(caption)) + 1;
    if (Form5)
        Form5->SetAdditionalCaption(number, caption->text().chopped(1));
}

void TForm6::SetCaptionsBold(QLabel *hovered) {
    for (QLabel *caption : AdditionalCaptions()) {
        if (hovered && caption != hovered)
            continue;
        QFont font = caption->font();
        font.setBold(hovered != nullptr);
        caption->setFont(font);
    }
}

void TForm6::SetNameEditable(bool editable) {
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
    if (name.size() > StoredNameWidth) {
        Report(ReportKind::Error, QStringLiteral("Profile name is too long: at most %1 "
                                                 "characters are kept.")
                                      .arg(StoredNameWidth));
        ShowNameTab();
        return false;
    }
    if (!IsUsableLogName(name)) {
        Report(ReportKind::Error,
               QStringLiteral("Profile name cannot be \".\" or \"..\" or contain \"/\", \"\\\" or "
                              "control characters, because it also names the profile's log file."));
        ShowNameTab();
        return false;
    }
    return true;
}

void TForm6::ShowBox(QWidget *box) {
    for (int i = 0; i < ui->PageControl1->count(); ++i)
        if (ui->PageControl1->widget(i)->isAncestorOf(box))
            ui->PageControl1->setCurrentIndex(i);
    box->setFocus();
}

// A character the code page cannot hold would come back as "?" at the next
// start; in the name it would also give two profiles one log.
bool TForm6::FitsCodePage() {
    for (const BoxField &pair : BoxFields) {
        auto *box = findChild<QWidget *>(pair.box);
        const std::optional<char32_t> character = FirstUnencodable(BoxText(box));
        if (!character)
            continue;
        Report(ReportKind::Error, CannotHoldText(CaptionOf(this, box), *character));
        ShowBox(box);
        return false;
    }
    return true;
}

void TForm6::Button1Click() {
    if (ui->Edit19->text().isEmpty()) {
        Report(ReportKind::Warning, QStringLiteral("Empty Profile Name"));
        ShowNameTab();
        return;
    }
    if (!FitsCodePage())
        return;
    const TStringprofile profile = ProfileFromBoxes();
    if (windowTitle() == AddCaption) {
        if (!NameIsUsable(profile.profilename) || !AddProfile(profile))
            return;
    } else if (windowTitle() == EditCaption) {
        if (!ReplaceProfile(profile))
            return;
    }
    accept();
}

bool TForm6::AddProfile(const TStringprofile &profile) {
    if (ProfileExists(profile.profilename)) {
        Report(ReportKind::Error, QStringLiteral("Profile Name Already Exists"));
        ShowNameTab();
        return false;
    }
    Profiles.append(profile);
    Form1->AddProfileEntry(profile.profilename);
    CreateLog(LogPath(profile.profilename));
    Form1->ComboBox2Change();
    return true;
}

bool TForm6::ReplaceProfile(const TStringprofile &profile) {
    const int index = Form1->SelectedProfile();
    if (index < 0 || index >= Profiles.size()) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return false;
    }
    if (profile.profilename != Profiles[index].profilename) {
        if (ProfileExists(profile.profilename)) {
            Report(ReportKind::Error, QStringLiteral("Profile name Already Exists"));
            ShowNameTab();
            return false;
        }
        if (!NameIsUsable(profile.profilename))
            return false;
    }
    Profiles[index] = profile;
    Form1->RenameProfileEntry(index, profile.profilename);
    return true;
}

void TForm6::Button2Click() {
    reject();
}

void TForm6::showEvent(QShowEvent *event) {
    SetMainWindowEnabled(false);
    FitTabsToWidth();
    QDialog::showEvent(event);
}

void TForm6::done(int result) {
    QDialog::done(result);
    SetMainWindowEnabled(true);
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
        if (watched == ui->TabSheet4)
            SetCaptionsBold(nullptr);
        break;
    case QEvent::MouseButtonRelease:
        if (isCaption && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            AdditionalCaptionClick(caption);
            return true;
        }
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
