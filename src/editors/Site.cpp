/*
 * Implements the site editor dialog. The constructor caps each box's typing at the width the sites
 * file keeps, builds the value-token popup, wires the controls and reads the Additional captions
 * from the settings file. LoadForAdd or LoadForEdit fill the boxes. The Form Parser writes into
 * them through TakeAddress, TakeFields and TakeLogin, and the table view writes through
 * SetFieldLists. Save runs InputIsComplete, ReadPeriod and FitsDataFile in that order and emits
 * saveRequested only if all three pass; the owner may answer with Refuse. suggested_ is filled by
 * TakeFields, read by SuggestionsFor for the table view, and emptied by each load.
 */
#include "editors/Site.h"

#include "editors/editorforms.h"
#include "editors/parser.h"
#include "editors/typinglimit.h"
#include "editors/unit9.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/recordfields.h"
#include "global/report.h"
#include "global/storedtext.h"
#include "global/suggestions.h"
#include "page/sitedefinition.h"
#include "ui_Site.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <string_view>

namespace {

// A token menu entry: the object name given to its button, and the variable text that the button
// shows and inserts between bars.
struct TokenItem {
    const char *component;
    const char *variable;
};

// A menu item that inserts a variable; a name no variable has does not compile.
consteval TokenItem Token(const char *component, std::string_view variable) {
    // The inserted text is the one stored in ProfileFields, not the literal passed in, so the menu
    // always spells a variable the way that table does.
    return {component, ProfileFields[ProfileFieldOfVariable(variable)].variable};
}

// The value-token menu, column by column; the third column's captions are
// the Additional display names.
const QList<QList<TokenItem>> TokenColumns = {
    {
        Token("FirstName1", "First Name"),
        Token("LastName1", "Last Name"),
        Token("FullName1", "Full Name"),
        Token("Email1", "Email"),
        Token("Address11", "Address1"),
        Token("Address21", "Address2"),
        Token("City1", "City"),
        Token("State1", "State"),
        Token("Country1", "Country"),
        Token("ZipCode1", "Zip Code"),
        Token("Phone1", "Phone"),
        Token("Organization1", "Organization"),
        Token("Job1", "Job"),
    },
    {
        Token("URL1", "URL"),
        Token("Title1", "Title"),
        Token("Subtitle1", "Subtitle"),
        Token("Keyword1", "Keyword"),
        Token("ShortDescription1", "Short Description"),
        Token("LongDescription1", "Long Description"),
        Token("Optional11", "Category"),
        Token("Optional21", "Sub Category"),
    },
    {
        Token("additional1", "Additional1"),
        Token("Additional2", "Additional2"),
        Token("Additional3", "Additional3"),
        Token("Additional4", "Additional4"),
        Token("Additional5", "Additional5"),
    },
    {
        Token("PADURL1", "PAD URL"),
        Token("RegNow1", "RegNow"),
        Token("ShareIT1", "Share IT"),
        Token("Plimus1", "Plimus"),
        Token("Reciprocal1", "Reciprocal"),
        Token("Lisence1", "Lisence"),
    },
};
// Index into TokenColumns. BuildTokenMenu puts a separator before this column and each one after
// it, and stores this column's buttons in additionalItems_.
constexpr int AdditionalColumn = 2;

// Stored widths of the field and value lists, used as the limits shown by the two counters.
constexpr int FieldListWidth = StoredWidth<&TSiteFileRecord::field>;
constexpr int ValueListWidth = StoredWidth<&TSiteFileRecord::value>;

// The boxes' texts and the widths the sites data file keeps of each. The boxes
// hold typing to those widths, except the name and the two login field names,
// which stop at 30 characters though the record keeps 50.
struct BoxWidth {
    // Member of TStringsite that this box edits; FocusBoxOf uses it to find the box again from a
    // refused field.
    QString TStringsite::*field;
    int width;
    // Object name of the box in the form, looked up with findChild.
    const char *box;
    int typingLimit = 0; // 0: the stored width

    // Name box: a typingLimit of 30 gives 30; URL box: a typingLimit of 0 gives the stored width
    // from SiteFields.
    int typed() const { return typingLimit > 0 ? typingLimit : width; }
};
constexpr int ShortTypingLimit = 30;

// The width is read from the SiteFields entry for the member while compiling, so the limits follow
// that table.
consteval BoxWidth Box(QString TStringsite::*member, const char *box, int typingLimit = 0) {
    const SiteField &field = FieldOf(SiteFields, member);
    return {member, field.width, box, typingLimit};
}

// Each TStringsite text member appears once, so FocusBoxOf finds at most one box per field.
const BoxWidth BoxWidths[] = {
    Box(&TStringsite::name, "Edit1", ShortTypingLimit),
    Box(&TStringsite::url, "Edit2"),
    Box(&TStringsite::field, "Memo1"),
    Box(&TStringsite::value, "Memo2"),
    Box(&TStringsite::loginurl, "Edit7"),
    Box(&TStringsite::userfield, "Edit5", ShortTypingLimit),
    Box(&TStringsite::passfield, "Edit6", ShortTypingLimit),
    Box(&TStringsite::username, "Edit3"),
    Box(&TStringsite::password, "Edit4"),
};

bool IsBareScheme(const QString &url) {
    return url == u"http://" || url == u"https://" || url == u"ftp://";
}

// Gives "(n/limit chars)", where n comes from StoredLength and not from the QString length.
QString Counter(const QString &text, int limit) {
    return QStringLiteral("(%1/%2 chars)").arg(StoredLength(text)).arg(limit);
}

} // namespace

// The counters grow as the lists fill: keep room for the widest from the start,
// so the layout does not cut them when a skin or a long list comes.
void TForm5::ReserveCounterRoom() {
    // Both labels are sized for the value counter at its fullest: ValueListWidth 'x' characters
    // out of ValueListWidth, plus 4 pixels.
    for (QLabel *counter : {ui->Label11, ui->Label12})
        counter->setMinimumWidth(counter->fontMetrics().horizontalAdvance(
                                     Counter(QString(ValueListWidth, u'x'), ValueListWidth)) +
                                 4);
}

TForm5::TForm5(QWidget *parent) : QDialog(parent), ui(new Ui::TForm5) {
    ui->setupUi(this);
    setObjectName("Form5");
    setFixedSize(338, 606);
    ui->ComboBox1->addItems(CategoryNames());
    // The period box accepts only digits or nothing; ReadPeriod reads nothing as 0.
    ui->Edit8->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ui->Edit8));
    // Each box is found by the object name in BoxWidths and capped at its typed() length.
    for (const BoxWidth &limit : BoxWidths)
        SetTypingLimit(findChild<QWidget *>(limit.box), limit.typed());
    ReserveCounterRoom();
    // Must come before ConnectControls, which binds Memo2's context menu to PopupMenu1, and before
    // FormCreate, which writes captions into additionalItems_.
    BuildTokenMenu();
    ConnectControls();
    FormCreate();
}

TForm5::~TForm5() {
    delete ui;
}

void TForm5::ConnectControls() {
    connect(ui->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm5::Button3Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm5::TableView);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TForm5::CheckBox1Click);
    connect(ui->Memo1, &QPlainTextEdit::textChanged, this, &TForm5::Memo1Change);
    connect(ui->Memo2, &QPlainTextEdit::textChanged, this, &TForm5::Memo2Change);
    // The position arrives relative to Memo2 and is mapped to screen coordinates for popup.
    connect(ui->Memo2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ShowTokenMenu(ui->Memo2->mapToGlobal(at)); });
    // Mouse double-clicks on a QPlainTextEdit reach its viewport, not the edit itself, so the
    // filter goes there.
    ui->Memo1->viewport()->installEventFilter(this);
    ui->Memo2->viewport()->installEventFilter(this);
}

void TForm5::FormCreate() {
    IniFile ini;
    for (int i = 1; i <= AdditionalCount; ++i)
        SetAdditionalCaption(i, ini.Read(AdditionalCaptionSetting(i)));
}

void TForm5::BuildTokenMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // One widget inside a QWidgetAction lets the menu show side-by-side columns of buttons instead
    // of a single list.
    auto *grid = new QWidget(PopupMenu1);
    auto *columns = new QHBoxLayout(grid);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(2);
    for (int c = 0; c < TokenColumns.size(); ++c) {
        if (c >= AdditionalColumn) {
            auto *bar = new QFrame(grid);
            bar->setFrameShape(QFrame::VLine);
            bar->setFrameShadow(QFrame::Sunken);
            columns->addWidget(bar);
        }
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        // tokenItems_ mirrors the grid, column by column, so TokenMenuKey can move by row and
        // column.
        tokenItems_.append(QList<QToolButton *>());
        for (int r = 0; r < TokenColumns[c].size(); ++r) {
            const TokenItem &item = TokenColumns[c][r];
            auto *button = new QToolButton(grid);
            button->setObjectName(item.component);
            button->setText(item.variable);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setFocusPolicy(Qt::StrongFocus);
            // The dialog filters each button, giving it the raised look on focus and arrow-key
            // movement in eventFilter.
            button->installEventFilter(this);
            tokenItems_.last().append(button);
            const QString variable = item.variable;
            connect(button, &QToolButton::clicked, this, [this, variable] {
                // The menu closes before the insert, so Memo2's text changes after the popup is
                // gone.
                PopupMenu1->close();
                InsertToken(variable);
            });
            column->addWidget(button);
            // The Additional column has five entries, so r runs 0 to 4 and fills every
            // additionalItems_ slot.
            if (c == AdditionalColumn)
                additionalItems_[r] = button;
        }
        column->addStretch();
        columns->addLayout(column);
    }
    auto *action = new QWidgetAction(PopupMenu1);
    action->setDefaultWidget(grid);
    PopupMenu1->addAction(action);
}

void TForm5::ShowTokenMenu(const QPoint &at) {
    PopupMenu1->popup(at);
    // Focus starts on the first item so the arrow keys work at once.
    tokenItems_.first().first()->setFocus();
}

// Arrow keys move through the value-token menu, round at its edges, and
// Enter inserts the item; the item with the focus shows raised.
bool TForm5::TokenMenuKey(QToolButton *item, int key) {
    // Finds the column holding the item, then its row within that column.
    int column = 0;
    while (!tokenItems_[column].contains(item))
        ++column;
    int row = int(tokenItems_[column].indexOf(item));
    const int columns = int(tokenItems_.size());
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        item->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int rows = int(tokenItems_[column].size());
        // Wraps around: with 13 rows, Up from row 0 gives (0 + 12) % 13 = 12, the last row.
        row = (row + (key == Qt::Key_Down ? 1 : rows - 1)) % rows;
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        column = (column + (key == Qt::Key_Right ? 1 : columns - 1)) % columns;
        // Columns differ in length, so the row is clamped: Right from row 12 of the first column
        // lands on row 7 of the second, which has 8 items.
        row = std::min(row, int(tokenItems_[column].size()) - 1);
        break;
    default:
        // Other keys return false and go on to the button's normal handling.
        return false;
    }
    tokenItems_[column][row]->setFocus();
    return true;
}

void TForm5::SetAdditionalCaption(int number, const QString &caption) {
    // Numbers outside 1 to 5 are ignored; AdditionalCaption returns an empty string for them.
    if (number >= 1 && number <= AdditionalCount)
        additionalItems_[number - 1]->setText(caption);
}

QString TForm5::AdditionalCaption(int number) const {
    if (number < 1 || number > AdditionalCount)
        return {};
    return additionalItems_[number - 1]->text();
}

void TForm5::InsertToken(const QString &variable) {
    const QString token = QLatin1Char('|') + variable + QLatin1Char('|');
    const QString text = ui->Memo2->toPlainText();
    // Tokens are joined with commas: inserting Email into "|City|" gives "|City|,|Email|". The
    // text change also updates the value counter.
    ui->Memo2->setPlainText(text.isEmpty() ? token : text + QLatin1Char(',') + token);
}

void TForm5::Memo1Change() {
    ui->Label11->setText(Counter(ui->Memo1->toPlainText(), FieldListWidth));
}

void TForm5::Memo2Change() {
    ui->Label12->setText(Counter(ui->Memo2->toPlainText(), ValueListWidth));
}

void TForm5::SetLoginBoxesEnabled(bool enabled) {
    for (QWidget *w : {static_cast<QWidget *>(ui->Label8), static_cast<QWidget *>(ui->Label9),
                       static_cast<QWidget *>(ui->Label10), static_cast<QWidget *>(ui->Label13),
                       static_cast<QWidget *>(ui->Label14)})
        w->setEnabled(enabled);
    for (QLineEdit *box : {ui->Edit7, ui->Edit5, ui->Edit6, ui->Edit3, ui->Edit4})
        box->setEnabled(enabled);
}

void TForm5::CheckBox1Click() {
    const bool checked = ui->CheckBox1->isChecked();
    SetLoginBoxesEnabled(checked);
    if (checked) {
        ui->Edit7->setText(QStringLiteral("http://"));
        return;
    }
    for (QLineEdit *box : {ui->Edit7, ui->Edit5, ui->Edit6, ui->Edit3, ui->Edit4})
        box->clear();
}

// Each field's suggested value: the Form Parser's, else a guess from the
// field's name alone.
QStringList TForm5::SuggestionsFor(const QStringList &fields) const {
    // Each name is passed as a bare INPUT element, so SuggestVariables can only guess from the
    // name.
    QList<FieldFacts> named;
    for (const QString &field : fields) {
        FieldFacts facts;
        facts.tag = QStringLiteral("INPUT");
        facts.name = field;
        named.append(facts);
    }
    QStringList suggestions = SuggestVariables(named);
    // A value the Form Parser suggested for that field name replaces the guess at the same
    // position.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (const auto known = suggested_.constFind(fields[i]); known != suggested_.cend())
            suggestions[i] = *known;
    return suggestions;
}

void TForm5::TableView() {
    const QString fields = ui->Memo1->toPlainText();
    Form9->Fill(fields, ui->Memo2->toPlainText(), SuggestionsFor(SplitList(fields)));
    Form9->show();
    Form9->raise();
    Form9->activateWindow();
}

void TForm5::Button3Click() {
    // Form2 can be null; when it exists, the site's URL goes into its address row before it is
    // shown.
    if (auto *address = Form2 ? Form2->findChild<QLineEdit *>("Edit1") : nullptr)
        address->setText(ui->Edit2->text());
    if (Form2) {
        Form2->show();
        Form2->raise();
    }
}

void TForm5::Button2Click() {
    reject();
}

// Checks run in order and stop at the first failure, which is reported; name and URL failures also
// focus their box, a list mismatch focuses nothing.
bool TForm5::InputIsComplete() {
    if (ui->Edit1->text().isEmpty()) {
        Report(ReportKind::Warning, QStringLiteral("Empty Name"));
        ui->Edit1->setFocus();
        return false;
    }
    const QString url = ui->Edit2->text();
    if (url.isEmpty() || IsBareScheme(url)) {
        Report(ReportKind::Warning, QStringLiteral("Empty URL"));
        ui->Edit2->setFocus();
        return false;
    }
    if (!ListsMatch(ui->Memo1->toPlainText(), ui->Memo2->toPlainText())) {
        Report(ReportKind::Error, QStringLiteral("Invalid Format For Field And Value"));
        return false;
    }
    return true;
}

// A text the sites file would not give back whole (cut, or a character the
// code page turns into "?", which would also part the site from its log
// lines) is refused, naming the box.
bool TForm5::FitsDataFile(const TStringsite &site) {
    const auto unkept = FirstUnkeptText(
        site, [](const SiteField &field) { return QString::fromLatin1(field.caption); });
    // An empty result means every text comes back whole from the file.
    if (!unkept)
        return true;
    Report(ReportKind::Error, unkept->why + u'.');
    FocusBoxOf(unkept->field->text());
    return false;
}

void TForm5::FocusBoxOf(QString TStringsite::*field) {
    for (const BoxWidth &limit : BoxWidths)
        if (limit.field == field)
            if (auto *box = findChild<QWidget *>(limit.box); box && box->isEnabled())
                box->setFocus();
}

bool TForm5::ReadPeriod(qint32 &period) {
    const QString text = ui->Edit8->text();
    if (text.isEmpty()) {
        period = 0;
        return true;
    }
    bool ok = false;
    // Digits alone can still fail here: a number too large for an int makes toInt fail, and it is
    // reported.
    period = text.toInt(&ok);
    if (!ok) {
        Report(ReportKind::Error, QStringLiteral("'%1' is not a valid integer value").arg(text));
        ui->Edit8->setFocus();
    }
    return ok;
}

TStringsite TForm5::SiteFromBoxes(qint32 period) const {
    TStringsite site;
    site.name = ui->Edit1->text();
    site.url = ui->Edit2->text();
    site.category = ui->ComboBox1->currentIndex();
    site.period = period;
    site.submitted = 0;
    site.field = ui->Memo1->toPlainText();
    site.value = ui->Memo2->toPlainText();
    site.login = ui->CheckBox1->isChecked();
    site.loginurl = ui->Edit7->text();
    site.userfield = ui->Edit5->text();
    site.passfield = ui->Edit6->text();
    site.username = ui->Edit3->text();
    site.password = ui->Edit4->text();
    return site;
}

// Nothing is stored here. The owner applies the site and closes the editor, or calls Refuse.
void TForm5::Button1Click() {
    if (!InputIsComplete())
        return;
    qint32 period = 0;
    if (!ReadPeriod(period))
        return;
    const TStringsite site = SiteFromBoxes(period);
    if (FitsDataFile(site))
        emit saveRequested(mode_, site);
}

void TForm5::Refuse(const SiteChange &change) {
    Report(change.kind, change.message);
    // A change with no field only reports its message.
    if (change.field)
        FocusBoxOf(change.field);
}

void TForm5::LoadForAdd(int category) {
    mode_ = EditMode::Add;
    setWindowTitle(QStringLiteral("Add Site"));
    // Suggestions of the previous site are dropped so they cannot reach this site's table view.
    suggested_.clear();
    ui->Edit1->clear();
    ui->Edit2->setText(QStringLiteral("http://"));
    ui->Edit8->setText(QStringLiteral("0"));
    ui->Memo1->clear();
    ui->Memo2->clear();
    ui->ComboBox1->setCurrentIndex(category);
    // Unchecking runs CheckBox1Click, which disables and clears the login boxes.
    ui->CheckBox1->setChecked(false);
}

void TForm5::LoadForEdit(const TStringsite &site) {
    mode_ = EditMode::Edit;
    setWindowTitle(QStringLiteral("Edit Site"));
    suggested_.clear();
    ui->Edit1->setText(site.name);
    ui->Edit2->setText(site.url);
    ui->ComboBox1->setCurrentIndex(site.category);
    ui->Edit8->setText(QString::number(site.period));
    ui->Memo1->setPlainText(site.field);
    ui->Memo2->setPlainText(site.value);
    // The check box first: checking it puts "http://" into Login URL.
    ui->CheckBox1->setChecked(site.login);
    // With login off, the login boxes stay as the unchecked check box left them.
    if (site.login) {
        ui->Edit5->setText(site.userfield);
        ui->Edit6->setText(site.passfield);
        ui->Edit3->setText(site.username);
        ui->Edit4->setText(site.password);
        ui->Edit7->setText(site.loginurl);
    }
}

void TForm5::TakeAddress(const QString &name, const QString &url) {
    ui->Edit1->setText(name);
    ui->Edit2->setText(url);
}

void TForm5::TakeFields(const QString &fields, const QStringList &suggestions) {
    const QString existing = ui->Memo1->toPlainText();
    const QString values = ui->Memo2->toPlainText();
    const QStringList before = SplitList(existing);
    const QStringList valuesBefore = SplitList(values);
    const QStringList parsed = SplitList(fields);
    // Each field name keeps its first suggestion. Pairing stops at the shorter of the two lists.
    for (qsizetype i = 0; i < parsed.size() && i < suggestions.size(); ++i)
        if (!suggested_.contains(parsed[i]))
            suggested_.insert(parsed[i], suggestions[i]);

    const QString merged = MergeFields(existing, fields);
    ui->Memo1->setPlainText(merged);
    // The counts are compared before the merge, on the lists as the user left them.
    if (before.size() != valuesBefore.size())
        return; // the lists no longer match; the user sees that as before
    QStringList added;
    // Example: Field "a,b", Value "x,y", and a merge giving "a,b,c" with c suggested as s. Only c
    // is new, so Value becomes "x,y,s". A new field with no suggestion adds an empty item.
    for (const QString &field : SplitList(merged))
        if (!IsInList(before, field))
            added.append(suggested_.value(field));
    if (added.isEmpty())
        return;
    const QString addedText = JoinList(added);
    // With no earlier values, no leading comma is written.
    ui->Memo2->setPlainText(valuesBefore.isEmpty() ? addedText
                                                   : values + QLatin1Char(',') + addedText);
}

void TForm5::TakeLogin(const QString &loginurl, const QString &userfield,
                       const QString &passfield) {
    ui->CheckBox1->setChecked(true);
    ui->Edit7->setText(loginurl);
    // Without field names, the user and password field boxes keep their text.
    if (userfield.isEmpty() && passfield.isEmpty())
        return;
    ui->Edit5->setText(userfield);
    ui->Edit6->setText(passfield);
}

void TForm5::SetFieldLists(const QString &fields, const QString &values) {
    ui->Memo1->setPlainText(fields);
    ui->Memo2->setPlainText(values);
}

bool TForm5::eventFilter(QObject *watched, QEvent *event) {
    if (auto *item = qobject_cast<QToolButton *>(watched)) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            item->setAutoRaise(event->type() == QEvent::FocusOut);
        if (event->type() == QEvent::KeyPress)
            return TokenMenuKey(item, static_cast<QKeyEvent *>(event)->key());
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui->Memo1->viewport()) {
            ui->Memo1->selectAll();
            // Returning true stops the edit's own double-click word selection. In Memo2 a
            // double-click opens the table view instead.
            return true;
        }
        if (watched == ui->Memo2->viewport()) {
            TableView();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
