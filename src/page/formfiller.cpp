#include "page/formfiller.h"

#include "global/global.h"
#include "global/suggestions.h"

#include <exception>
#include <optional>

int FormCount(const HtmlDocument &document) {
    return int(document.forms.size());
}

HtmlForm *GetForm(HtmlDocument &document, int index) {
    if (index < 0 || index >= document.forms.size())
        return nullptr;
    return &document.forms[index];
}

QString FormName(const HtmlForm &form) {
    if (form.index == NoFormIndex)
        return QStringLiteral("<noform>");
    return form.name.isEmpty() ? QStringLiteral("<noname>") : form.name;
}

// Positions of the elements a field list names: the text fields and, with
// choices, drop-downs, check boxes and each radio group once, at its first
// button.
QList<qsizetype> ListedPositions(const HtmlForm &form) {
    QList<qsizetype> positions;
    QStringList radioGroups;
    for (qsizetype i = 0; i < form.elements.size(); ++i) {
        const HtmlElement &element = form.elements[i];
        if (!IsListed(element, form.listing))
            continue;
        if (IsRadio(element)) {
            if (radioGroups.contains(element.name))
                continue;
            radioGroups.append(element.name);
        }
        positions.append(i);
    }
    return positions;
}

QString FormFields(const HtmlForm &form) {
    QStringList names;
    for (qsizetype i : ListedPositions(form))
        names.append(form.elements[i].name);
    return JoinList(names);
}

static FieldFacts FactsOf(const HtmlElement &element) {
    return {element.tag,          element.type,        element.name,      element.id,
            element.autocomplete, element.placeholder, element.ariaLabel, element.label,
            element.textBefore,   element.maxLength};
}

QStringList ElementSuggestions(const HtmlForm &form) {
    QList<FieldFacts> facts;
    facts.reserve(form.elements.size());
    for (const HtmlElement &element : form.elements)
        facts.append(FactsOf(element));
    return SuggestVariables(facts);
}

QStringList FormSuggestions(const HtmlForm &form) {
    const QStringList all = ElementSuggestions(form);
    QStringList listed;
    for (qsizetype i : ListedPositions(form))
        listed.append(all[i]);
    return listed;
}

int FindElement(const HtmlForm &form, const QString &fieldName) {
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].name == fieldName)
            return int(i);
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].id == fieldName)
            return int(i);
    return -1;
}

namespace {

bool SameText(const QString &a, const QString &b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The option a value names: by value, else by shown text, else by the start
// of the shown text.
std::optional<ChoiceOption> OptionFor(const QList<ChoiceOption> &options, const QString &value) {
    for (const ChoiceOption &option : options)
        if (option.value == value)
            return option;
    for (const ChoiceOption &option : options)
        if (SameText(option.text, value))
            return option;
    const QString start = value.trimmed();
    if (start.isEmpty())
        return std::nullopt;
    for (const ChoiceOption &option : options)
        if (option.text.trimmed().startsWith(start, Qt::CaseInsensitive))
            return option;
    return std::nullopt;
}

// A multiple list takes one option for each item of the value.
bool PlanSelect(FieldWrite &write, const ChoiceFacts &list) {
    const QStringList items = list.multiple ? write.value.split(';') : QStringList{write.value};
    bool matchedAll = true;
    for (const QString &item : items) {
        if (list.multiple && item.trimmed().isEmpty())
            continue;
        if (std::optional<ChoiceOption> option = OptionFor(list.options, item))
            write.select.append(*option);
        else
            matchedAll = false;
    }
    return matchedAll;
}

std::optional<bool> CheckStateFor(const HtmlElement &box, const QString &value) {
    static const QStringList checkedWords{"1", "on", "yes", "true", "checked", "x"};
    static const QStringList clearedWords{"0", "off", "no", "false", "unchecked", ""};
    const QString word = value.trimmed();
    if (checkedWords.contains(word, Qt::CaseInsensitive))
        return true;
    if (clearedWords.contains(word, Qt::CaseInsensitive))
        return false;
    if (SameText(box.choice.value, word))
        return true;
    return std::nullopt;
}

// The button of the radio group that the value names: by its value, else by
// its label text; -1 when none does.
int RadioFor(const HtmlForm &form, const QString &value, const QString &group) {
    QList<int> buttons;
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (IsRadio(form.elements[i]) && form.elements[i].name == group)
            buttons.append(int(i));
    for (int i : buttons)
        if (form.elements[i].choice.value == value)
            return i;
    for (int i : buttons)
        if (SameText(form.elements[i].choice.label, value))
            return i;
    return -1;
}

// Plans the write that sets a choice to value. A value that matches nothing
// leaves the choice as it is and names it among the form's unmatched ones; a
// locked choice is neither written nor named.
void PlanChoice(HtmlForm &form, int position, const QString &fieldName, const QString &value) {
    const HtmlElement &element = form.elements[position];
    FieldWrite write{form.index, position, fieldName, value};
    bool matched = true;
    if (IsRadio(element)) {
        write.key = element.name;
        write.element = RadioFor(form, value, element.name);
        write.checked = true;
        matched = write.element >= 0;
    } else if (IsSelect(element)) {
        matched = PlanSelect(write, element.choice);
    } else {
        write.checked = CheckStateFor(element, value);
        matched = write.checked.has_value();
    }
    if (form.elements[write.element >= 0 ? write.element : position].choice.locked)
        return;
    if (!matched)
        form.unmatched.append(fieldName);
    if (write.element >= 0 && (write.checked || !write.select.isEmpty()))
        form.writes.append(write);
}

// Plans writing value into the element carrying fieldName: a text field, or
// with choices a choice too.
void PlanField(HtmlForm &form, const QString &fieldName, const QString &value, bool choices) {
    const int position = FindElement(form, fieldName);
    if (position < 0)
        return;
    const HtmlElement &element = form.elements[position];
    if (IsFillable(element))
        form.writes.append({form.index, position, fieldName, value});
    else if (choices && IsListed(element, form.listing))
        PlanChoice(form, position, fieldName, value);
}

} // namespace

void SetField(HtmlForm &form, const QString &fieldName, const QString &value) {
    PlanField(form, fieldName, value, true);
}

static void fillForm(HtmlForm &form, const TStringsite &site, int profileindex) {
    const QStringList fields = SplitList(site.field);
    const QStringList values = SplitList(site.value);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i >= values.size())
            return;
        // An empty item means nothing was chosen: the page keeps its own value.
        if (!values[i].isEmpty())
            SetField(form, fields[i], ResolveVariable(values[i], profileindex));
    }
}

// Runs `fill` on every form of the document, in order.
template <typename Fill> static void ForEachForm(HtmlDocument *document, Fill fill) {
    if (!document)
        return;
    for (int f = 0; f < FormCount(*document); ++f)
        if (HtmlForm *form = GetForm(*document, f))
            fill(*form);
}

void FillForms(HtmlDocument *document, int siteindex, int profileindex) {
    FillForms(document, Sites.at(siteindex), profileindex);
}

void FillForms(HtmlDocument *document, const TStringsite &site, int profileindex) {
    ForEachForm(document, [&](HtmlForm &form) {
        try {
            fillForm(form, site, profileindex);
        } catch (const std::exception &) {
            // A failing form is given up; the next one starts afresh.
        }
    });
}

void FillLoginWith(HtmlDocument *document, const QString &userfield, const QString &passfield,
                   const QString &username, const QString &password) {
    // Login data goes into text fields only.
    ForEachForm(document, [&](HtmlForm &form) {
        PlanField(form, userfield, username, false);
        PlanField(form, passfield, password, false);
    });
}

void FillLogin(HtmlDocument *document, const TStringsite &site) {
    FillLoginWith(document, site.userfield, site.passfield, site.username, site.password);
}

QString FillSummary(int written, const QStringList &unmatched) {
    QString text = written == 1 ? QStringLiteral("Filled 1 field")
                                : QStringLiteral("Filled %1 fields").arg(written);
    if (unmatched.isEmpty())
        return text;
    QStringList quoted;
    for (const QString &name : unmatched)
        quoted.append(u'\'' + name + u'\'');
    return text + QStringLiteral("; no option matched for ") + quoted.join(QStringLiteral(", "));
}
