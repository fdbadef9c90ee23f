/*
 * Tests the text-list rules and lookups on the global Profiles and Sites tables. Lists are written
 * as items in bars separated by commas, split back by a rule that also accepts unquoted words, and
 * compared, merged and counted in that form. Field captions are matched against a fixed set of
 * names to fetch a profile field. Two domain-key rules, one on raw text and one reading the
 * address as a URL, are checked case by case, and a site lookup is checked against the raw-text
 * rule. Renaming a caption is driven through a recording reporter or a prompt passed in, to check
 * its retry and cancel rules.
 */
#include "global/domainkey.h"
#include "global/global.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *text;
    QStringList items;
};

class SplitListTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListTest, SplitsByTheListRule) {
    EXPECT_EQ(SplitList(QString::fromUtf8(GetParam().text)), GetParam().items) << GetParam().text;
}

// A bar opens a quoted item in which a doubled bar stands for one bar, so "|a||b|" gives "a|b",
// and an unclosed quote runs to the end; unquoted text splits at spaces or commas; a trailing
// comma adds an empty item, but a comma followed only by blanks does not; empty or blank-only text
// gives no items.
INSTANTIATE_TEST_SUITE_P(
    Examples, SplitListTest,
    ::testing::Values(SplitCase{"|a|,|b|", {"a", "b"}}, SplitCase{"|a||b|", {"a|b"}},
                      SplitCase{"|a|b", {"a", "b"}}, SplitCase{"a b", {"a", "b"}},
                      SplitCase{"|a|, |b|", {"a", "b"}}, SplitCase{"|a|,", {"a", ""}},
                      SplitCase{"|a|, ", {"a"}}, SplitCase{",,", {"", "", ""}},
                      SplitCase{"||", {""}}, SplitCase{"", {}}, SplitCase{" \t\r\n ", {}},
                      SplitCase{"|First Name", {"First Name"}},
                      SplitCase{"  |x| ,\t|y|", {"x", "y"}}, SplitCase{"a,b", {"a", "b"}},
                      SplitCase{"|a|||", {"a|"}}, SplitCase{"|a||", {"a|"}},
                      SplitCase{"|Zip Code|,|Long Description|",
                                {"Zip Code", "Long Description"}}));

TEST(SplitList, StopsAtNulCharacter) {
    // Text after a NUL character is dropped, leaving only the empty item that the comma opened.
    const QString text = QString("|a|,") + QChar(0) + "|b|";
    EXPECT_EQ(SplitList(text), QStringList({"a", ""}));
}

TEST(JoinList, WritesTheListForm) {
    EXPECT_EQ(JoinList({}), "");
    EXPECT_EQ(JoinList({"a"}), "|a|");
    EXPECT_EQ(JoinList({"First Name", "", "x"}), "|First Name|,||,|x|");
    // Every item is put in bars, so items holding spaces or commas split back to the same list.
    EXPECT_EQ(SplitList(JoinList({"one", "two words", "x,y"})),
              QStringList({"one", "two words", "x,y"}));
}

TEST(IsInList, ComparesExactly) {
    const QStringList items{"name", "Email"};
    EXPECT_TRUE(IsInList(items, "name"));
    // Items are compared whole and case-sensitively: a different case or a trailing blank is not a
    // match.
    EXPECT_FALSE(IsInList(items, "email"));
    EXPECT_FALSE(IsInList(items, "name "));
}

TEST(MergeFieldList, KeepsFirstOccurrences) {
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"|name|,|email|,|name|", "|name|,|email|"},
                 {"|Name|,|name|", "|Name|,|name|"},
                 {"", ""},
                 {"||", "||"},
                 {"|a|,|b|,|b|,|c|", "|a|,|b|,|c|"}};
    // Duplicates are dropped after their first appearance and order is kept; the comparison is
    // case-sensitive, so Name and name both stay.
    for (const auto &c : cases)
        EXPECT_EQ(MergeFieldList(c.in), c.out) << c.in;
}

TEST(ListsMatch, ComparesItemCounts) {
    EXPECT_TRUE(ListsMatch("|a|,|b|", "|First Name|,|x|"));
    EXPECT_FALSE(ListsMatch("|a|,|b|", "|First Name|"));
    EXPECT_TRUE(ListsMatch("", ""));
    // Only the number of items counts: "|a|," holds two items, "|a|" one.
    EXPECT_FALSE(ListsMatch("|a|,", "|a|"));
}

class ResolveVariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        TStringprofile p;
        p.profilename = "Me";
        p.firstname = "Ann";
        p.backlink = "https://back.example/";
        p.optional3 = "third";
        p.lisence = "KEY-1";
        p.zip = "12345";
        // Profile 1 holds the values and profile 0 stays empty, so the index passed in decides
        // which profile is read.
        Profiles = {TStringprofile{}, p};
    }
    void TearDown() override { Profiles.clear(); }
};

TEST_F(ResolveVariableTest, MatchesFoldedNamesOnly) {
    const struct {
        const char *item;
        const char *result;
    } cases[] = {{"First Name", "Ann"},           {"FIRST NAME", "Ann"},
                 {"first name", "Ann"},           {" First Name", " First Name"},
                 {"FirstName", "FirstName"},      {"Reciprocal", "https://back.example/"},
                 {"Additional3", "third"},        {"LISENCE", "KEY-1"},
                 {"zip code", "12345"},           {"Profile Name", "Profile Name"},
                 {"literal text", "literal text"}};
    // Captions match without regard to ASCII case but not to spaces: a leading or missing space,
    // "Profile Name" and plain text all come back unchanged, while Reciprocal gives backlink,
    // Additional3 gives optional3 and zip code gives zip.
    for (const auto &c : cases)
        EXPECT_EQ(ResolveVariable(c.item, 1), c.result) << c.item;
    // Profile 0's first name is empty, so the result is empty text rather than the caption.
    EXPECT_EQ(ResolveVariable("First Name", 0), "");
}

TEST_F(ResolveVariableTest, FoldsOnlyAsciiCapitals) {
    // U+0130 lower-cases to "i" in Unicode rules; here it must not match.
    EXPECT_EQ(ResolveVariable(QString::fromUtf8("C\u0130TY"), 1), QString::fromUtf8("C\u0130TY"));
}

TEST_F(ResolveVariableTest, EveryListedNameResolvesToItsOwnField) {
    TStringprofile &p = Profiles[1];
    QStringList distinct;
    for (int i = 0; i < VariableNames().size(); ++i)
        distinct.append(QString("value%1").arg(i));
    // The fields are listed in the order of VariableNames(), so each of the 32 distinct values
    // exposes a name that reads a field other than its own.
    QString *fields[] = {&p.firstname,   &p.lastname,     &p.fullname,  &p.email,     &p.address1,
                         &p.address2,    &p.city,         &p.state,     &p.country,   &p.zip,
                         &p.phone,       &p.organization, &p.job,       &p.url,       &p.title,
                         &p.subtitle,    &p.keyword,      &p.shortdesc, &p.longdesc,  &p.category,
                         &p.subcategory, &p.optional1,    &p.optional2, &p.optional3, &p.optional4,
                         &p.optional5,   &p.padurl,       &p.regnow,    &p.shareit,   &p.plimus,
                         &p.backlink,    &p.lisence};
    ASSERT_EQ(VariableNames().size(), 32);
    for (int i = 0; i < 32; ++i)
        *fields[i] = distinct[i];
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(ResolveVariable(VariableNames()[i], 1), distinct[i])
            << VariableNames()[i].toStdString();
}

TEST(GetDomain, AppliesTheKeyRule) {
    const struct {
        const char *address;
        const char *domain;
    } cases[] = {{"https://www.example.com/submit/form.php", "example.com"},
                 {"ftp://files.example.org", "files.example.org"},
                 {"example.net", "example.net"},
                 {"HTTP://Example.com/x", "HTTP:"},
                 {"http://Host.Example:8080?q=1/path", "Host.Example:8080?q=1"},
                 {"see http://example.com/", "p:"},
                 {"http://mywww.example.com/", "w.example.com"},
                 {"https://", ""},
                 {"", ""}};
    // The raw-text rule is fixed case by case, including results that are not host names such as
    // "HTTP:" and "p:"; uppercase schemes and leading text are not normalised.
    for (const auto &c : cases)
        EXPECT_EQ(GetDomain(c.address), c.domain) << c.address;
}

// Read as a URL, the key cannot be steered by the text after the host.
TEST(HostKeyOf, TakesTheHostWhateverFollowsIt) {
    const struct {
        const char *address;
        const char *key;
    } cases[] = {{"https://www.example.com/submit/form.php", "example.com"},
                 {"HTTP://WWW.Example.com:8080/x", "example.com:8080"},
                 {"http://127.0.0.1:4321/a.html", "127.0.0.1:4321"},
                 {"example.net/form", "example.net"},
                 {"http://xxxxa.example/?www.", "xxxxa.example"},
                 {"http://xa.example/?https://", "xa.example"},
                 {"http://a.example@b.example/", "b.example"},
                 {"http://mywww.example.com/", "mywww.example.com"},
                 {"kelvane-demo:classifieds/classified.html", "kelvane-demo:classifieds"},
                 {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(HostKeyOf(c.address), c.key) << c.address;
}

TEST(DomainExists, ComparesDomainKeys) {
    TStringsite site;
    site.url = "http://www.example.com/add";
    Sites = {TStringsite{}, site};
    EXPECT_TRUE(DomainExists("https://example.com/other/page"));
    EXPECT_TRUE(DomainExists("example.com"));
    EXPECT_FALSE(DomainExists("http://Example.com/add"));
    EXPECT_FALSE(DomainExists("http://example.org/add"));
    Sites.clear();
    // With no sites, nothing matches.
    EXPECT_FALSE(DomainExists("example.com"));
}

TEST(GetLink, GivesTheTwoAddresses) {
    EXPECT_EQ(GetLink("home"), "https://kelvane.example/");
    EXPECT_EQ(GetLink("affiliate"), "https://kelvane.example/affiliate");
    // Only the exact lower-case names give an address; any other name, including an empty one,
    // gives empty text.
    EXPECT_EQ(GetLink("Home"), "");
    EXPECT_EQ(GetLink(""), "");
}

TEST(AskVariableName, CancelKeepsTheName) {
    RecordingReporter recorder;
    // With no answers queued the prompt cancels, so the label comes back unchanged with no
    // warning, and the prompt shows the label without its colon.
    EXPECT_EQ(AskVariableName("Additional1:"), "Additional1:");
    EXPECT_EQ(recorder.prompts,
              QStringList({"Change Variable Name|New Variable Name|Additional1"}));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST(AskVariableName, RefusesEmptyAndLongNamesAndAsksAgain) {
    RecordingReporter recorder;
    const QString twenty(20, 'x');
    recorder.promptAnswers = {QString(21, 'y'), QString(), twenty};
    // A 21-character answer and an empty one each draw the same warning and another prompt; the
    // 20-character answer is taken and gets the colon back.
    EXPECT_EQ(AskVariableName("Additional1:"), twenty + ":");
    EXPECT_EQ(recorder.prompts.size(), 3);
    for (const QString &shown : recorder.prompts)
        EXPECT_EQ(shown, "Change Variable Name|New Variable Name|Additional1");
    ASSERT_EQ(recorder.entries.size(), 2);
    for (const auto &entry : recorder.entries) {
        EXPECT_EQ(entry.kind, ReportKind::Warning);
        EXPECT_EQ(entry.text, "Empty name not allowed. Max length is 20 characters.");
    }
}

TEST(AskVariableName, CancelOnAnOverlongLabelEndsTheLoop) {
    const QString label = QString(25, 'z') + ":";
    int asked = 0;
    // The label is over 20 characters, yet a cancel still returns it as given after one prompt, so
    // an over-long current name cannot keep the loop asking.
    EXPECT_EQ(AskVariableName(label,
                              [&](const QString &) -> std::optional<QString> {
                                  ++asked;
                                  return std::nullopt;
                              }),
              label);
    EXPECT_EQ(asked, 1);
}

} // namespace
