/*
 * Builds site, profile and setting values for a given generation number, with every text produced
 * by Stamp so it starts with a mark naming the generation, the record and the field. The same
 * arguments always give the same values. A reader can therefore rebuild the generation a file
 * claims to hold and compare it field by field.
 */
#include "generations.h"

#include "global/recordfields.h"

namespace {

// A text of exactly `length` characters that names the generation, the
// record and the field at both ends (a torn slot changes one of them).
QString Stamp(int generation, int index, int field, int length) {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString mark = QStringLiteral("g%1r%2f%3é").arg(generation).arg(index).arg(field);
    // The filler alphabet is rotated by generation plus record. For example, generation 1 and
    // record 2 start the filler at "c", so neighbouring records differ in their middle part as
    // well.
    const qsizetype turn = (generation + index) % alphabet.size();
    const QString filler = alphabet.mid(turn) + alphabet.left(turn);
    // The filler is repeated one more time than needed and then cut, so the text is exactly length
    // characters long; a length shorter than the mark cuts the mark itself.
    QString text = (mark + filler.repeated(length / filler.size() + 1)).left(length);
    // The mark is repeated at the end only when there is room for two copies; shorter texts carry
    // it only at the start.
    if (length >= 2 * mark.size())
        text.replace(length - mark.size(), mark.size(), mark);
    return text;
}

} // namespace

double GenerationDay(int generation, int index) {
    return double(generation) * DayStride + index;
}

TStringsite GenerationSite(int generation, int index) {
    TStringsite s;
    s.name = Stamp(generation, index, 0, 40);
    // The host stays the same across generations: a submission log keys on it.
    s.url = QStringLiteral("http://site%1.example/").arg(index) + Stamp(generation, index, 1, 380);
    // Category and login also change with each generation, so even the non-text fields of two
    // generations differ.
    s.category = (index + generation) % CategoryCount;
    s.submitted = GenerationDay(generation, index);
    s.period = generation;
    s.field = Stamp(generation, index, 2, 300);
    s.value = Stamp(generation, index, 3, 900);
    s.login = (index + generation) % 2 == 1;
    s.loginurl = Stamp(generation, index, 4, 300);
    s.userfield = Stamp(generation, index, 5, 50);
    s.passfield = Stamp(generation, index, 6, 50);
    s.username = Stamp(generation, index, 7, 30);
    s.password = Stamp(generation, index, 8, 30);
    return s;
}

TStringprofile GenerationProfile(int generation, int index) {
    TStringprofile p;
    int place = 0;
    // Each profile text member, reached through a pointer to member, gets a stamp of its own width
    // with its position in ProfileFields as the field number.
    for (const ProfileField &field : ProfileFields)
        p.*(field.text()) = Stamp(generation, index, place++, field.width);
    return p;
}

QList<TStringsite> GenerationSites(int generation, int count) {
    QList<TStringsite> sites;
    sites.reserve(count);
    for (int i = 0; i < count; ++i)
        sites.append(GenerationSite(generation, i));
    return sites;
}

QList<TStringprofile> GenerationProfiles(int generation, int count) {
    QList<TStringprofile> profiles;
    profiles.reserve(count);
    for (int i = 0; i < count; ++i)
        profiles.append(GenerationProfile(generation, i));
    return profiles;
}

QString SettingKey(int key) {
    return QStringLiteral("key%1").arg(key);
}

QString SettingValue(int generation, int key) {
    return Stamp(generation, key, 0, 1500);
}
