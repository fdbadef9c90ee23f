#include "global/suggestions.h"

#include "global/recordfields.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// A variable's answer is the place of its field in ProfileFields; a name no
// variable has does not compile.
consteval quint8 VariableAnswer(std::string_view variable) {
    return quint8(ProfileFieldOfVariable(variable));
}

// What a rule answers: one of the variables, no variable, or a word that
// needs the neighbouring fields to decide.
enum Answer : quint8 {
    FirstName = VariableAnswer("First Name"),
    LastName = VariableAnswer("Last Name"),
    FullName = VariableAnswer("Full Name"),
    Email = VariableAnswer("Email"),
    Address1 = VariableAnswer("Address1"),
    Address2 = VariableAnswer("Address2"),
    City = VariableAnswer("City"),
    State = VariableAnswer("State"),
    Country = VariableAnswer("Country"),
    ZipCode = VariableAnswer("Zip Code"),
    Phone = VariableAnswer("Phone"),
    Organization = VariableAnswer("Organization"),
    Job = VariableAnswer("Job"),
    Url = VariableAnswer("URL"),
    Title = VariableAnswer("Title"),
    Subtitle = VariableAnswer("Subtitle"),
    Keyword = VariableAnswer("Keyword"),
    ShortDescription = VariableAnswer("Short Description"),
    LongDescription = VariableAnswer("Long Description"),
    Category = VariableAnswer("Category"),
    SubCategory = VariableAnswer("Sub Category"),
    PadUrl = VariableAnswer("PAD URL"),
    RegNow = VariableAnswer("RegNow"),
    ShareIt = VariableAnswer("Share IT"),
    Plimus = VariableAnswer("Plimus"),
    Reciprocal = VariableAnswer("Reciprocal"),
    Lisence = VariableAnswer("Lisence"),
    NoVariable = quint8(ProfileFields.size()), // the field wants something no variable holds
    BareName,        // "Name": first name before a last-name box, else full name
    BareTitle,       // "Title": a form of address among personal names
    BareDescription, // long in a text area, short in a box
    BareAddress,     // "Address": line 1, or line 2 right after line 1
    Undecided = 255, // nothing the rules know
};
static_assert(BareAddress < Undecided);

struct Rule {
    Answer answer;
    const char *phrases; // UTF-8, '|' between phrases
};

// Texts are folded to lower-case words without accents, one space between
// words and one at each end, so a leading or trailing space in a phrase
// asks for the start or end of a word. Rules are tried in this order: in a
// text that matches several, the earliest rule wins ("email address" is an
// e-mail, "billing address city" a city, "card holder name" no variable).
const Rule Rules[] = {
    // A street with its number is the first address line, not a part of it.
    {Address1, " strasse und hausnummer| straße und hausnummer| strasse mit hausnummer|"
               " straße mit hausnummer| street and number| street and house number|"
               " calle y numero| rua e numero| straat en huisnummer|"},
    {Phone, " with area code| incl area code| including area code|"},
    // Whole names and addresses written with the words of their parts.
    {FullName, " first and last name| name surname| nombre y apellido| adı soyadı| ad soyad|"},
    {BareAddress, " postal address| mailing address|"},
    {NoVariable,
     " password| passwd| pwd| passwort| kennwort| mot de passe| contrasena| senha| wachtwoord|"
     " captcha| verification code| verify code| security code| security question|"
     " secret question| secret answer| security answer| your answer| cvv| cvc| cvn| csc |"
     " cid | pin | pin number| one time| otp | sms code| coupon| promo| voucher| gift card|"
     " giftcard| gift cert| certificate| discount| redeem| search| suche| recherche|"
     " buscar| zoeken| quantity| qty | menge| quantite| cantidad| quantita| quantidade|"
     " aantal| amount| price| birth| dob | geburt| naissance| nacimiento| nascita|"
     " nascimento| geboorte| age | gender| sex | salutation| honorific| anrede| civilite|"
     " middle| initial| second surname| segundo apellido| apellido materno|"
     " apellidos materno| second last name| user name| username| user id| userid| login|"
     " log in| logon| log on| sign in| signin| member id| membership| member number|"
     " account number| account no| iban| bic | swift| bank| routing| ssn | social security|"
     " tax | vat | fax| telefax| ext | extension| durchwahl| area code| areacode| area |"
     " vorwahl| prefix| suffix| exchange| expir| exp |"
     " valid until| gultig bis| ablauf| vencimiento| caducidad| scadenza| validade|"
     " vervaldatum| card number| card no| card num| cardnumber| card holder| cardholder|"
     " card owner| name on card| name on the card| card name| card type| card brand|"
     " card nickname| karteninhaber| kartennummer| titulaire| numero de carte| titular|"
     " numero de tarjeta| numero tarjeta| numero carta| numero do cartao| kaarthouder|"
     " kaartnummer| cc number| cc num| ccnum| cc name| ccname| cc exp| ccexp| cc type|"
     " credit card number| credit card type| address line 3| address 3| addr 3| line 3|"
     " house number| housenumber| hausnummer| house no| street name| strassenname|"
     " straßenname| segunda apellido| segundo apellidos| segunda apellidos| last four|"
     " last 4| de tarjeta| titolare| do cartao| владельца карты| on your card| on the card|"
     " appears on| month| year| jour | mois | annee| monat| jahr| fecha| date | datum|"
     " reservation number| numero de reservation| booking number| booking reference|"
     " record locator| confirmation number| order number| tracking number| item number|"
     " district| neighborhood| neighbourhood| landmark| land mark| address type|"
     " addresstype| type of address| address name| address nickname| address title|"
     " nick name| nickname| domain| destination| origin| event name| file name| filename|"
     " display name| screen name| account name| phone type| type of phone| message|"
     " comment| note | notes | subject| answer | question | relationship| occasion| cert |"
     " holder| on card| on credit card| calling code| dialing code| dial code|"},
    {Email,
     " email| e mail| mail | mailadres| courriel| correo| eposta| e posta| электронной почты|"
     " ईमेल| ഇ മെയില്|電子郵件|电子邮件|"},
    {FirstName, " first name| firstname| fname| given name| givenname| forename| vorname| prenom|"
                " primer nombre| nome proprio| primeiro nome| voornaam| christian name| имя | ad |"
                " nama depan|"},
    {LastName, " last name| lastname| lname| surname| family name| familyname| nachname|"
               " familienname| nom de famille| nom | apellido| cognome| sobrenome| apelido|"
               " achternaam| фамилия| soyad| nama belakang| उपनाम| മറുപേര്|"},
    {FullName, " full name| fullname| your name| complete name| nombre completo|"
               " nom complet| nome completo| volledige naam| vollstandiger name| contact name|"
               " customer name| recipient name| nama lengkap| nama penerima|姓名|"},
    {Organization,
     " company| organization| organisation| organisatie| business name| firma| firmenname|"
     " unternehmen| societe| entreprise| empresa| azienda| ragione sociale| bedrijf|"
     " organizacion| organizzazione| organizacao| employer| компании| nama perusahaan|"
     " perusahaan| sirket|"},
    {Job, " job title| jobtitle| job | position| occupation | profession| beruf| fonction|"
          " puesto| cargo | professione| funcao| functie|"},
    {Address2,
     " address 2| address line 2| addr 2| addressline 2| line 2| street 2| apt| apartment|"
     " suite| unit | bldg| building| floor| adresszusatz| address addition| complemento|"
     " informacion adicional| indirizzo 2| direccion 2| endereco 2| adresse 2| piso |"
     " etage| appartement| toevoeging| care of|"},
    {City, " city| town| stadt| ort | wohnort| ville| ciudad| poblacion| localidad| localite|"
           " citta| cidade| localidade| comune| localita| plaats| woonplaats| municipio|"
           " gemeente| suburb| город| населенныи пункт| ilce| kota | kota kabupaten| शहर| നഗരം|"},
    {State, " state | states | province| provincia| region| county| bundesland| departement|"
            " estado| regione| provincie| canton| territory| область| provinsi| il | राज्य|"
            " സംസ്ഥാനം|"},
    {ZipCode, "zip| postal code| postalcode| postcode| post code| postleitzahl| plz | code postal|"
              " codigo postal| cep | cap | postnummer| postal | почтовый индекс| индекс| posta "
              "kodu| kode pos|"
              " पिन कोड| പിന്‍കോഡ്|"},
    {Country, " country| countries| land | pays| pais | paese| nazione| nation| страна| ulke|"},
    {Phone, " phone| telephone| tel | telefon| telefono| telefone| telefoon| mobile| cell|"
            " handy| handphone| mobil | portable| movil| celular| cellulare| telemovel| gsm |"
            " contact number| телефон| telepon| मोबाइल| മൊബൈല്|電話|电话|"},
    {PadUrl, " pad url| pad file| pad |"},
    {Reciprocal, " reciprocal| backlink| back link| link back| linkback|"},
    {RegNow, " regnow| reg now|"},
    {ShareIt, " shareit| share it |"},
    {Plimus, " plimus|"},
    {Lisence, " license| licence| lizenz| licencia| licenza|"},
    {Url, " url| website| web site| homepage| home page| webseite| site web| sitio web|"
          " sito web| web address| webadres|"},
    {SubCategory, " sub category| subcategory| unterkategorie| sous categorie| subcategoria|"
                  " sottocategoria|"},
    {Category, " category| kategorie| categorie| categoria|"},
    {Subtitle,
     " subtitle| sub title| tagline| slogan| untertitel| sous titre| subtitulo| sottotitolo|"},
    {ShortDescription,
     " short description| short desc| brief description| summary| kurzbeschreibung|"
     " description courte| descripcion corta| descrizione breve| descricao curta|"
     " korte beschrijving|"},
    {LongDescription, " long description| long desc| full description| detailed description|"
                      " langbeschreibung| description longue| descripcion larga| descrizione lunga|"
                      " descricao longa| lange beschrijving|"},
    {Keyword, " keyword| tags | schlagwort| schlusselwort| stichwort| mots cles| mot cle|"
              " palabras clave| parole chiave| palavras chave| trefwoord|"},
    {Title, " software title| program name| program title| software name| product name|"
            " application name| app name|"},
    {Address1,
     " address 1| address line 1| addr 1| addressline 1| line 1| street 1| street address|"
     " streetaddress| street line 1|"},
    {BareAddress,
     " address| addr | street| adresse| adres | direccion| indirizzo| endereco| morada|"
     " rua | calle| via | straat| rue | domicilio| anschrift| strasse| straße| адрес| alamat|"
     "地址|"},
    {BareName, " name | nombre | nome | naam | navn | नाम | പേര്|"},
    {BareTitle, " title | titel | titre | titulo | titolo |"},
    {BareDescription,
     " description| beschreibung| descripcion| descrizione| descricao| beschrijving|"},
};
constexpr int RuleCount = int(sizeof Rules / sizeof Rules[0]);
static_assert(RuleCount < Undecided);

// ---- folding ---------------------------------------------------------------

constexpr char16_t Separator = u' ';
constexpr char16_t Dropped = 0xFFFF; // combining marks vanish with their accents

// After a separator, lower case, upper case, digit, a letter without case.
enum CharKind : quint8 { Start, Lower, Upper, Digit, Caseless };

// Folded form and kind of every UTF-16 code unit, worked out once.
struct FoldTable {
    std::vector<char16_t> folded = std::vector<char16_t>(0x10000);
    std::vector<quint8> kind = std::vector<quint8>(0x10000);

    FoldTable() {
        for (int c = 0; c < 0x10000; ++c) {
            const QChar ch{char16_t(c)};
            if (ch.isMark()) {
                folded[c] = Dropped;
            } else if (ch.isLetterOrNumber()) {
                folded[c] = baseLetter(ch);
                kind[c] = ch.isDigit()   ? Digit
                          : ch.isUpper() ? Upper
                          : ch.isLower() ? Lower
                                         : Caseless;
            } else {
                folded[c] = Separator;
            }
        }
    }

    // Accents off first, then lower case: "İ" is "i" as "Í" is.
    static char16_t baseLetter(QChar ch) {
        while (ch.decompositionTag() == QChar::Canonical)
            ch = ch.decomposition().at(0);
        return ch.toLower().unicode();
    }
};

const FoldTable &Folding() {
    static const FoldTable table;
    return table;
}

// Feeds the folded words of `text` to `emit`, one code unit at a time:
// camelCase humps, letter/digit changes and changes between scripts with and
// without letter case split words ("billFirstName1" is "bill first name 1",
// "地址Address" is "地址 address"), and every run of other characters is one
// space.
template <typename Sink> void FoldWords(QStringView text, Sink &&out) {
    constexpr qsizetype MaxLength = 160; // long texts are notes, not labels
    const FoldTable &fold = Folding();
    const qsizetype length = std::min(text.size(), MaxLength);
    const char16_t *s = text.utf16();
    bool spaced = true; // the caller has just emitted a space
    quint8 previous = Start;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t f = fold.folded[s[i]];
        if (f == Dropped)
            continue;
        if (f == Separator) {
            if (!spaced)
                out(Separator);
            spaced = true;
            previous = Start;
            continue;
        }
        const quint8 kind = fold.kind[s[i]];
        const bool hump =
            (previous == Lower && kind == Upper) ||
            (previous == Upper && kind == Upper && i + 1 < length && fold.kind[s[i + 1]] == Lower);
        const bool edge = previous != Start && ((previous == Digit) != (kind == Digit) ||
                                                (previous == Caseless) != (kind == Caseless));
        if (!spaced && (hump || edge))
            out(Separator);
        out(f);
        spaced = false;
        previous = kind;
    }
    if (!spaced)
        out(Separator);
}

QString FoldPhrase(const QString &phrase) {
    QString folded;
    FoldWords(phrase, [&](char16_t c) { folded.append(QChar(c)); });
    if (folded.endsWith(Separator) && !phrase.endsWith(u' '))
        folded.chop(1);
    if (phrase.startsWith(u' '))
        folded.prepend(Separator);
    return folded;
}

// ---- matching --------------------------------------------------------------

// All phrases of all rules in one automaton (Aho-Corasick, as a full
// transition table), so that a text is read once whatever the number of
// rules; each state knows the earliest rule any phrase ending there belongs to.
class PhraseMatcher {
public:
    PhraseMatcher() {
        symbols_.assign(0x10000, 0);
        std::vector<std::vector<char16_t>> phrases;
        std::vector<quint8> ruleOf;
        for (int r = 0; r < RuleCount; ++r)
            for (const QString &phrase :
                 QString::fromUtf8(Rules[r].phrases).split(u'|', Qt::SkipEmptyParts)) {
                const QString folded = FoldPhrase(phrase);
                phrases.emplace_back(folded.utf16(), folded.utf16() + folded.size());
                ruleOf.push_back(quint8(r));
                for (QChar c : folded)
                    if (!symbols_[c.unicode()])
                        symbols_[c.unicode()] = ++symbolCount_;
            }
        ++symbolCount_; // symbol 0: any character no phrase uses
        build(phrases, ruleOf);
    }

    // The earliest rule with a phrase in `text`, or Undecided.
    quint8 firstRule(QStringView text) const {
        quint8 best = Undecided;
        int state = step(0, Separator);
        FoldWords(text, [&](char16_t c) {
            state = step(state, c);
            best = std::min(best, output_[state]);
        });
        return best;
    }

private:
    int step(int state, char16_t c) const { return next_[state * symbolCount_ + symbols_[c]]; }

    void build(const std::vector<std::vector<char16_t>> &phrases,
               const std::vector<quint8> &ruleOf) {
        // The trie, with -1 for a missing edge.
        std::vector<int> edges(symbolCount_, -1);
        output_.assign(1, Undecided);
        for (size_t p = 0; p < phrases.size(); ++p) {
            int state = 0;
            for (char16_t c : phrases[p]) {
                int &edge = edges[state * symbolCount_ + symbols_[c]];
                if (edge < 0) {
                    edge = int(output_.size());
                    output_.push_back(Undecided);
                    edges.resize(edges.size() + symbolCount_, -1);
                }
                state = edges[state * symbolCount_ + symbols_[c]];
            }
            output_[state] = std::min(output_[state], ruleOf[p]);
        }
        // Breadth first: missing edges borrow the edge of the longest proper
        // suffix state, and outputs merge along the suffix links.
        Q_ASSERT(output_.size() < 0x10000);
        next_.assign(edges.size(), 0);
        std::vector<int> suffix(output_.size(), 0);
        std::vector<int> queue;
        for (int s = 0; s < symbolCount_; ++s)
            if (edges[s] > 0) {
                next_[s] = quint16(edges[s]);
                queue.push_back(edges[s]);
            }
        for (size_t head = 0; head < queue.size(); ++head) {
            const int state = queue[head];
            output_[state] = std::min(output_[state], output_[suffix[state]]);
            for (int s = 0; s < symbolCount_; ++s) {
                const int child = edges[state * symbolCount_ + s];
                const int fallback = next_[suffix[state] * symbolCount_ + s];
                if (child < 0) {
                    next_[state * symbolCount_ + s] = fallback;
                } else {
                    next_[state * symbolCount_ + s] = quint16(child);
                    suffix[child] = fallback;
                    queue.push_back(child);
                }
            }
        }
    }

    std::vector<quint16> symbols_;
    int symbolCount_ = 0;
    std::vector<quint16> next_;
    std::vector<quint8> output_;
};

const PhraseMatcher &Matcher() {
    static const PhraseMatcher matcher;
    return matcher;
}

Answer AnswerOf(QStringView text) {
    const quint8 rule = text.isEmpty() ? quint8(Undecided) : Matcher().firstRule(text);
    return rule == Undecided ? Undecided : Rules[rule].answer;
}

// The answer of the first text that has one.
Answer FirstAnswer(std::initializer_list<const QString *> texts) {
    for (const QString *text : texts)
        if (const Answer a = AnswerOf(*text); a != Undecided)
            return a;
    return Undecided;
}

// The last part of a name made of paths ("billing.address.city",
// "ctl00$Main$Region$txtCity", "SignupForm[email]"): the part that names
// the field, where the others name the page's own structure.
QStringView LastNamePart(const QString &name) {
    static const QString Separators = QStringLiteral(".$/[]{}:<>");
    QStringView part(name);
    while (!part.isEmpty() && Separators.contains(part.back()))
        part.chop(1);
    for (qsizetype i = part.size(); i > 0; --i)
        if (Separators.contains(part[i - 1]))
            return part.mid(i);
    return part;
}

// What the markup says: the last part of the name, else the whole name,
// else the id.
Answer NameAnswer(const FieldFacts &field) {
    const QStringView last = LastNamePart(field.name);
    if (const Answer a = AnswerOf(last); a != Undecided)
        return a;
    if (last.size() < field.name.size())
        if (const Answer a = AnswerOf(field.name); a != Undecided)
            return a;
    return AnswerOf(field.id);
}

// ---- one field -------------------------------------------------------------

bool EqualsAscii(QStringView text, QLatin1StringView ascii) {
    return text.compare(ascii, Qt::CaseInsensitive) == 0;
}

bool IsSelect(const FieldFacts &field) {
    return EqualsAscii(field.tag, QLatin1StringView("select"));
}

bool IsTextArea(const FieldFacts &field) {
    return EqualsAscii(field.tag, QLatin1StringView("textarea"));
}

// Controls that can hold a variable's text: boxes, text areas, drop-downs.
// Search boxes, passwords, choices and buttons never do.
bool TakesText(const FieldFacts &field) {
    if (IsSelect(field) || IsTextArea(field))
        return true;
    if (!EqualsAscii(field.tag, QLatin1StringView("input")))
        return false;
    static const char *const TextTypes[] = {"", "text", "email", "tel", "url", "number"};
    return std::any_of(std::begin(TextTypes), std::end(TextTypes), [&](const char *type) {
        return EqualsAscii(field.type, QLatin1StringView(type));
    });
}

struct AutocompleteToken {
    const char *token;
    Answer answer;
};

// The autocomplete field names a variable holds, and those it does not.
const AutocompleteToken AutocompleteTokens[] = {
    {"given-name", FirstName},
    {"family-name", LastName},
    {"name", FullName},
    {"email", Email},
    {"street-address", Address1},
    {"address-line1", Address1},
    {"address-line2", Address2},
    {"address-level2", City},
    {"address-level1", State},
    {"country", Country},
    {"country-name", Country},
    {"postal-code", ZipCode},
    {"tel", Phone},
    {"tel-national", Phone},
    {"organization", Organization},
    {"organization-title", Job},
    {"url", Url},
    {"additional-name", NoVariable},
    {"honorific-prefix", NoVariable},
    {"honorific-suffix", NoVariable},
    {"nickname", NoVariable},
    {"username", NoVariable},
    {"new-password", NoVariable},
    {"current-password", NoVariable},
    {"one-time-code", NoVariable},
    {"address-line3", NoVariable},
    {"address-level3", NoVariable},
    {"address-level4", NoVariable},
    {"sex", NoVariable},
    {"tel-country-code", NoVariable},
    {"tel-area-code", NoVariable},
    {"tel-local", NoVariable},
    {"tel-local-prefix", NoVariable},
    {"tel-local-suffix", NoVariable},
    {"tel-extension", NoVariable},
    {"impp", NoVariable},
    {"photo", NoVariable},
    {"language", NoVariable},
    {"bday", NoVariable},
    {"bday-day", NoVariable},
    {"bday-month", NoVariable},
    {"bday-year", NoVariable},
};

// The answer of the attribute's field name (its last token); Undecided for
// "on", "off" and names no browser knows.
Answer AutocompleteAnswer(const QString &attribute) {
    if (attribute.isEmpty())
        return Undecided;
    const QList<QStringView> tokens = QStringView(attribute).split(u' ', Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return Undecided;
    QStringView last = tokens.last();
    if (EqualsAscii(last, QLatin1StringView("webauthn")) && tokens.size() > 1)
        last = tokens[tokens.size() - 2];
    if (last.startsWith(QLatin1StringView("cc-"), Qt::CaseInsensitive) ||
        last.startsWith(QLatin1StringView("transaction-"), Qt::CaseInsensitive))
        return NoVariable;
    for (const AutocompleteToken &known : AutocompleteTokens)
        if (EqualsAscii(last, QLatin1StringView(known.token)))
            return known.answer;
    return Undecided;
}

bool IsPersonalName(Answer answer) {
    return answer == FirstName || answer == LastName || answer == FullName || answer == BareName;
}

// Labels that often stand over several boxes, which the markup tells apart.
bool IsPlace(Answer answer) {
    return answer == City || answer == State || answer == ZipCode || answer == Country;
}

bool MarkupMayRefine(Answer shown) {
    return IsPersonalName(shown) || IsPlace(shown) || shown == Phone || shown == BareAddress;
}

bool MarkupRefines(Answer shown, Answer named) {
    switch (shown) {
    case BareName: // "Name" over firstName and lastName
        return named == FirstName || named == LastName || named == FullName || named == NoVariable;
    case FirstName: // "First name" over the card holder's firstNameOnCard
    case LastName:
    case FullName:
    case Phone: // "Phone" over the area code, the exchange and the extension
        return named == NoVariable;
    case BareAddress: // "Address" over address1 and address2
        return named == Address1 || named == Address2;
    case City: // "City / State / Zip" over city, state and zip
    case State:
    case ZipCode:
    case Country:
        return IsPlace(named);
    default:
        return false;
    }
}

// The field's own answer, before its neighbours are looked at. The sources
// are asked from the most to the least trustworthy: the autocomplete
// attribute, what the page shows as its label, its name, its input type, and
// last the text that happens to stand before it.
Answer OwnAnswer(const FieldFacts &field) {
    if (!TakesText(field))
        return NoVariable;
    if (Answer a = AutocompleteAnswer(field.autocomplete); a != Undecided)
        return a;
    if (EqualsAscii(field.type, QLatin1StringView("email")))
        return Email;
    const Answer shown = FirstAnswer({&field.label, &field.ariaLabel, &field.placeholder});
    if (shown != Undecided && !MarkupMayRefine(shown))
        return shown;
    const Answer named = NameAnswer(field);
    if (shown != Undecided)
        return MarkupRefines(shown, named) ? named : shown;
    if (named != Undecided)
        return named;
    if (const Answer before = AnswerOf(field.textBefore); before != Undecided)
        return before;
    if (EqualsAscii(field.type, QLatin1StringView("tel")))
        return Phone;
    if (EqualsAscii(field.type, QLatin1StringView("url")))
        return Url;
    return Undecided;
}

// A phone box that takes five characters or fewer holds a part of the
// number (area code, exchange, last four), not the number.
Answer WithoutPhoneParts(Answer answer, const FieldFacts &field) {
    if (answer == Phone && field.maxLength > 0 && field.maxLength <= 5)
        return NoVariable;
    return answer;
}

QStringView NameStem(const QString &name) {
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isDigit())
        --end;
    return QStringView(name).left(end);
}

// Boxes side by side whose names differ only in a trailing number (phone1,
// phone2, phone3) hold one number in parts.
bool IsSamePhone(const FieldFacts &first, const FieldFacts &second) {
    const QStringView stem = NameStem(first.name);
    return !stem.isEmpty() && stem.size() < first.name.size() && stem == NameStem(second.name);
}

bool IsAddressLine(Answer answer) {
    return answer == Address1 || answer == BareAddress;
}

// Neighbours settle what a field alone leaves open.
void SettleByNeighbours(QList<Answer> &answers, const QList<FieldFacts> &fields) {
    QList<qsizetype> boxes; // the fields that take text, in order
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (TakesText(fields[i]))
            boxes.append(i);
    const QList<Answer> own = answers;
    const bool personal = std::any_of(own.begin(), own.end(), IsPersonalName);
    for (qsizetype b = 0; b < boxes.size(); ++b) {
        const qsizetype i = boxes[b];
        const qsizetype next = b + 1 < boxes.size() ? boxes[b + 1] : -1;
        const Answer following = next < 0 ? Undecided : own[next];
        if (own[i] == BareName)
            answers[i] = following == LastName ? FirstName : FullName;
        else if (own[i] == BareTitle)
            answers[i] = personal || IsSelect(fields[i]) ? NoVariable : Title;
        else if (own[i] == BareAddress)
            answers[i] = b > 0 && IsAddressLine(own[boxes[b - 1]]) ? Address2 : Address1;
        else if (own[i] == Phone && following == Phone && IsSamePhone(fields[i], fields[next]))
            answers[i] = answers[next] = NoVariable;
    }
}

Answer Standalone(Answer answer, const FieldFacts &field) {
    switch (answer) {
    case BareName:
        return FullName;
    case BareTitle:
        return IsSelect(field) ? NoVariable : Title;
    case BareAddress:
        return Address1;
    case BareDescription:
        return IsTextArea(field) ? LongDescription : ShortDescription;
    default:
        return answer;
    }
}

QString VariableOf(Answer answer) {
    return answer < NoVariable ? QString::fromLatin1(ProfileFields[answer].variable) : QString();
}

} // namespace

QString SuggestVariable(const FieldFacts &field) {
    return VariableOf(Standalone(WithoutPhoneParts(OwnAnswer(field), field), field));
}

QStringList SuggestVariables(const QList<FieldFacts> &fields) {
    QList<Answer> answers;
    answers.reserve(fields.size());
    for (const FieldFacts &field : fields)
        answers.append(WithoutPhoneParts(OwnAnswer(field), field));
    SettleByNeighbours(answers, fields);
    QStringList variables;
    variables.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        variables.append(VariableOf(Standalone(answers[i], fields[i])));
    return variables;
}
