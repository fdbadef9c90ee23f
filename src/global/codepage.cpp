/*
 * Holds the one code page in use behind the CodePage interface, and every free function goes
 * through it. MakeCodePage turns a name into an iconv name and refuses pages that do not keep
 * ASCII as single bytes. It builds windows-1252 from a fixed table, probes other pages through
 * iconv for a single-byte table, and otherwise converts each call through iconv. Current() starts
 * on the default page and SetCodePage swaps it only when the new page could be built. Anything
 * that cannot be converted, in either direction, becomes Unmappable.
 */
#include "global/codepage.h"

#include "global/inifile.h"
#include "global/report.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

namespace {

constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char Unmappable = '?';

// Owns one iconv descriptor. iconv_open signals failure with (iconv_t)-1, which valid() tests.
// Copying is deleted so the descriptor is closed exactly once.
class Iconv {
public:
    Iconv(const char *to, const char *from) : handle_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid())
            iconv_close(handle_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// One code page: single-byte ones run from two tables, others through iconv.
class CodePage {
public:
    virtual ~CodePage() = default;
    virtual QString name() const = 0;
    virtual qsizetype encodeInto(QStringView text, char *dest, qsizetype capacity) const = 0;
    virtual QByteArray encode(QStringView text) const = 0;
    virtual QString decode(const char *bytes, qsizetype length) const = 0;
    virtual void append(QByteArray &out, QStringView text) const { out += encode(text); }
    // keeps() builds on this: a character counts as held only when encoding then decoding gives it
    // back unchanged, not merely when encoding succeeds.
    virtual bool equals(QStringView text, QByteArrayView bytes) const {
        return decode(bytes.data(), bytes.size()) == text;
    }
    bool keeps(QStringView text) const {
        const QByteArray bytes = encode(text);
        return equals(text, bytes);
    }
};

class SingleByteCodePage : public CodePage {
public:
    // encode_ has one slot per UTF-16 unit, and -1 means no byte. Filling from byte 255 down lets
    // the lowest byte win when two bytes decode to the same unit: if 0x41 and 0xC1 both gave
    // U+0041, 0x41 is written last.
    SingleByteCodePage(QString name, const std::array<char16_t, 256> &decode) : name_(name) {
        decode_ = decode;
        encode_.assign(0x10000, -1);
        for (int b = 255; b >= 0; --b)
            encode_[decode_[b]] = static_cast<short>(b);
    }
    QString name() const override { return name_; }

    // Each unit gives one byte, and a valid surrogate pair gives a single Unmappable for both
    // units, so the output never exceeds the input length. Writing stops once capacity is reached.
    qsizetype encodeInto(QStringView text, char *dest, qsizetype capacity) const override {
        const char16_t *in = text.utf16();
        const qsizetype n = text.size();
        qsizetype out = 0;
        for (qsizetype i = 0; i < n && out < capacity; ++i) {
            const char16_t c = in[i];
            const short b = encode_[c];
            if (b >= 0) {
                dest[out++] = static_cast<char>(b);
                continue;
            }
            dest[out++] = Unmappable;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
                ++i;
        }
        return out;
    }

    QByteArray encode(QStringView text) const override {
        // text.size() bytes always suffice, since encodeInto writes at most one byte per unit; the
        // unused tail is cut off.
        QByteArray out(text.size(), Qt::Uninitialized);
        out.truncate(encodeInto(text, out.data(), out.size()));
        return out;
    }

    // Every byte has an entry, so each byte yields exactly one unit and decoding never produces
    // Unmappable.
    QString decode(const char *bytes, qsizetype length) const override {
        QString out(length, Qt::Uninitialized);
        char16_t *o = reinterpret_cast<char16_t *>(out.data());
        for (qsizetype i = 0; i < length; ++i)
            o[i] = decode_[static_cast<unsigned char>(bytes[i])];
        return out;
    }

private:
    QString name_;
    std::array<char16_t, 256> decode_{};
    std::vector<short> encode_;
};

// Every byte starts as its own code point; then the 32 bytes from 0x80 take Cp1252High in order.
std::array<char16_t, 256> Cp1252Table() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<char16_t>(b);
    for (int b = 0; b < 32; ++b)
        table[0x80 + b] = Cp1252High[b];
    return table;
}

// Any code page iconv knows, converted a call at a time.
class IconvCodePage : public CodePage {
public:
    explicit IconvCodePage(QString name) : name_(std::move(name)), iconvName_(name_.toLatin1()) {}
    QString name() const override { return name_; }

    qsizetype encodeInto(QStringView text, char *dest, qsizetype capacity) const override {
        const QByteArray bytes = encode(text);
        const qsizetype n = std::min(capacity, bytes.size());
        std::copy_n(bytes.constData(), n, dest);
        return n;
    }

    // A fresh descriptor per call means no shift state carries over between calls. E2BIG only
    // means the 64-byte buffer filled, so the loop drains it and resumes where iconv stopped. Any
    // other error appends Unmappable, skips the offending unit or surrogate pair, and resets the
    // descriptor before going on.
    QByteArray encode(QStringView text) const override {
        Iconv cd(iconvName_.constData(), "UTF-16LE");
        QByteArray out;
        const char16_t *p = text.utf16();
        const char16_t *end = p + text.size();
        std::array<char, 64> buffer;
        while (p < end) {
            char *in = const_cast<char *>(reinterpret_cast<const char *>(p));
            size_t inLeft = (end - p) * sizeof(char16_t);
            char *o = buffer.data();
            size_t outLeft = buffer.size();
            const size_t rc = iconv(cd.get(), &in, &inLeft, &o, &outLeft);
            out.append(buffer.data(), o - buffer.data());
            p = reinterpret_cast<const char16_t *>(in);
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                out.append(Unmappable);
                const bool pair =
                    QChar::isHighSurrogate(*p) && p + 1 < end && QChar::isLowSurrogate(p[1]);
                p += pair ? 2 : 1;
                iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

    // Works like encode in the other direction, except that each failing step skips a single byte,
    // so a bad sequence of n bytes can give up to n Unmappable characters.
    QString decode(const char *bytes, qsizetype length) const override {
        Iconv cd("UTF-16LE", iconvName_.constData());
        QString out;
        const char *p = bytes;
        const char *end = bytes + length;
        std::array<char16_t, 64> buffer;
        while (p < end) {
            char *in = const_cast<char *>(p);
            size_t inLeft = end - p;
            char *o = reinterpret_cast<char *>(buffer.data());
            size_t outLeft = sizeof(buffer);
            const size_t rc = iconv(cd.get(), &in, &inLeft, &o, &outLeft);
            out.append(QStringView(buffer.data(), (o - reinterpret_cast<char *>(buffer.data())) /
                                                      qsizetype(sizeof(char16_t))));
            p = in;
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                out.append(QChar(Unmappable));
                ++p;
                iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    QString name_;
    QByteArray iconvName_;
};

// A name that parses as an integer gets a CP prefix: " 1251 " gives "CP1251". Any other name is
// only trimmed.
QString IconvName(const QString &name) {
    const QString trimmed = name.trimmed();
    bool numeric = false;
    trimmed.toInt(&numeric);
    return numeric ? QStringLiteral("CP") + trimmed : trimmed;
}

// Case-insensitive, so "CP1252" and "Windows-1252" both get the built-in table, which is named
// DefaultCodePage whatever was typed.
bool IsCp1252(const QString &iconvName) {
    const QString n = iconvName.toLower();
    return n == "cp1252" || n == "windows-1252";
}

// Builds the byte table of a single-byte code page; nullopt when some byte
// starts a multi-byte sequence.
std::optional<std::array<char16_t, 256>> SingleByteTable(const QByteArray &iconvName) {
    // Each byte is converted alone on a fresh descriptor. EINVAL means the byte opens a longer
    // sequence, so the page is not single-byte. A byte that gives exactly one UTF-16 unit maps to
    // it; a byte that iconv rejects, or that gives more units, maps to the unit with its own
    // value.
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        Iconv cd("UTF-16LE", iconvName.constData());
        char byte = static_cast<char>(b);
        char16_t unit[2] = {};
        char *in = &byte;
        size_t inLeft = 1;
        char *out = reinterpret_cast<char *>(unit);
        size_t outLeft = sizeof(unit);
        const size_t rc = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        if (rc == static_cast<size_t>(-1) && errno == EINVAL)
            return std::nullopt;
        const bool one = rc != static_cast<size_t>(-1) && outLeft == sizeof(char16_t);
        table[b] = one ? unit[0] : static_cast<char16_t>(b);
    }
    return table;
}

// The files' structure (the settings' brackets and "=", the logs' line ends,
// "|" and "," in the lists) is ASCII: only code pages that keep ASCII as
// single bytes will do.
bool IsAsciiCompatible(const QString &iconvName) {
    // Anchored and matched against the name after IconvName. "cp1251", "ISO-8859-5", "iso_8859-15"
    // and "utf8" pass; "UTF-16" and "koi8-r" do not.
    static const QRegularExpression accepted(
        QStringLiteral("^(?:(?:windows-|cp)125[0-8]|iso[-_]?8859-(?:1[0-6]|[1-9])|"
                       "(?:windows-|cp)(?:932|936|949|950)|utf-?8)$"),
        QRegularExpression::CaseInsensitiveOption);
    return accepted.match(iconvName).hasMatch();
}

// The ASCII check runs before any iconv call, and windows-1252 never needs iconv. Both directions
// must open before a page is accepted. Only pages that fail the single-byte probe are converted
// per call. A null result means the name cannot be used.
std::unique_ptr<CodePage> MakeCodePage(const QString &name) {
    const QString iconvName = IconvName(name);
    if (!IsAsciiCompatible(iconvName))
        return nullptr;
    if (IsCp1252(iconvName))
        return std::make_unique<SingleByteCodePage>(DefaultCodePage, Cp1252Table());
    const QByteArray latin = iconvName.toLatin1();
    if (!Iconv(latin.constData(), "UTF-16LE").valid() ||
        !Iconv("UTF-16LE", latin.constData()).valid())
        return nullptr;
    if (auto table = SingleByteTable(latin))
        return std::make_unique<SingleByteCodePage>(iconvName, *table);
    return std::make_unique<IconvCodePage>(iconvName);
}

// Built from DefaultCodePage on first call. SetCodePage replaces it in place, so every later
// conversion uses the new page.
std::unique_ptr<CodePage> &Current() {
    static std::unique_ptr<CodePage> current = MakeCodePage(DefaultCodePage);
    return current;
}

} // namespace

bool SetCodePage(const QString &name) {
    auto page = MakeCodePage(name);
    if (!page)
        return false;
    Current() = std::move(page);
    return true;
}

QString CodePageName() {
    return Current()->name();
}

QByteArray ToCodePage(QStringView text) {
    return Current()->encode(text);
}

QString FromCodePage(const char *bytes, qsizetype length) {
    return Current()->decode(bytes, length);
}

void AppendInCodePage(QByteArray &out, QStringView text) {
    Current()->append(out, text);
}

// Tests the whole text first, so a text that round-trips costs one check. Otherwise it checks one
// character at a time, treating a surrogate pair as one, and returns the first that does not
// survive as a code point.
std::optional<char32_t> FirstUnencodable(QStringView text) {
    const CodePage &page = *Current();
    if (page.keeps(text))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text[i + 1].unicode());
        const QStringView one = text.sliced(i, pair ? 2 : 1);
        if (!page.keeps(one))
            return pair ? QChar::surrogateToUcs4(one[0], one[1]) : char32_t(one[0].unicode());
        i += one.size();
    }
    return std::nullopt;
}

bool EqualsInCodePage(QStringView text, QByteArrayView bytes) {
    return Current()->equals(text, bytes);
}

qsizetype EncodeInto(QStringView text, char *dest, qsizetype capacity) {
    return Current()->encodeInto(text, dest, capacity);
}

// A blank setting means the default. A name that fails leads to an explicit switch to the default,
// because a failed SetCodePage keeps whatever page was current. The warning quotes the setting as
// written and gives the settings file's absolute path.
void ApplyCodePageSetting() {
    const IniFile settings;
    const QString name = settings.ReadString("option", "codepage", DefaultCodePage);
    if (SetCodePage(name.trimmed().isEmpty() ? DefaultCodePage : name))
        return;
    SetCodePage(DefaultCodePage);
    Report(ReportKind::Warning,
           QStringLiteral("The code page \"%1\" set in %2 cannot hold the data files; "
                          "windows-1252 is used. Use an ASCII-compatible code page: "
                          "windows-1250 to windows-1258, ISO-8859-1 to ISO-8859-16, CP932, "
                          "CP936, CP949, CP950 or UTF-8.")
               .arg(name, QFileInfo(settings.path()).absoluteFilePath()));
}
