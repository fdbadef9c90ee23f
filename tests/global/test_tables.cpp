/*
 * Tests the site and profile tables: ShowCategory fills a list control with the names of one
 * category's sites and records their indices in CategoryView, ShrinkCategoryView drops one view
 * entry, ProfileExists matches names exactly, and CategoryNames gives the seven category titles.
 * The fixture fills eight sites before each test and clears the global tables afterwards, because
 * they outlive a single test.
 */
#include "global/global.h"

#include <gtest/gtest.h>

namespace {

// A list control that keeps its rows and counts batch updates.
class FakeList : public SiteListControl {
public:
    // depth counts open batches, and deleteAt and append expect it above zero, so any row change
    // outside beginUpdate and endUpdate fails the test.
    void beginUpdate() override { ++depth; }
    void endUpdate() override {
        --depth;
        // batches counts finished batches, which lets a test check that all row changes of one
        // call came in a single batch.
        ++batches;
    }
    int count() const override { return int(rows.size()); }
    void deleteAt(int row) override {
        EXPECT_GT(depth, 0) << "rows changed outside a batch update";
        rows.removeAt(row);
    }
    void append(const QString &text) override {
        EXPECT_GT(depth, 0) << "rows changed outside a batch update";
        rows.append(text);
    }
    QStringList rows;
    int depth = 0;
    int batches = 0;
};

TStringsite Site(const QString &name, int category) {
    TStringsite s;
    s.name = name;
    s.category = category;
    return s;
}

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Category 2 at indices 1, 4 and 7.
        const int categories[] = {0, 2, 1, 0, 2, 6, 0, 2};
        Sites.clear();
        for (int i = 0; i < 8; ++i)
            Sites.append(Site(QString("s%1").arg(i), categories[i]));
        // A leftover row proves ShowCategory clears the list first; otherwise the expected rows
        // would start with "stale row".
        list.rows = {"stale row"};
    }
    // Sites, Profiles and CategoryView are globals, so clearing them keeps one test's data out of
    // the next.
    void TearDown() override {
        Sites.clear();
        Profiles.clear();
        CategoryView.clear();
    }
    FakeList list;
};

TEST_F(TablesTest, ShowCategoryBuildsRowsAndView) {
    ShowCategory(2, list);
    EXPECT_EQ(CategoryView, QList<qint32>({1, 4, 7}));
    EXPECT_EQ(list.rows, QStringList({"s1", "s4", "s7"}));
    EXPECT_EQ(list.depth, 0);
    EXPECT_EQ(list.batches, 1);

    // No site has category 3 or 7, and -1 is no category at all; each call must still empty both
    // the view and the list rows left by the call before.
    for (int empty : {3, -1, 7}) {
        ShowCategory(empty, list);
        EXPECT_TRUE(CategoryView.isEmpty()) << empty;
        EXPECT_TRUE(list.rows.isEmpty()) << empty;
    }
}

TEST_F(TablesTest, ShrinkForEditKeepsIndices) {
    ShowCategory(2, list);
    // Site 1 leaves category 2, and Edit at view position 0 removes its entry and keeps 4 and 7 as
    // they were; Delete at position 1 then removes 7.
    Sites[1].category = 5;
    ShrinkCategoryView(0, ShrinkMode::Edit);
    EXPECT_EQ(CategoryView, QList<qint32>({4, 7}));
    ShrinkCategoryView(1, ShrinkMode::Delete);
    EXPECT_EQ(CategoryView, QList<qint32>({4}));
}

TEST_F(TablesTest, ProfilesExistByTheirExactName) {
    TStringprofile p;
    p.profilename = "Alice";
    Profiles = {p};
    EXPECT_TRUE(ProfileExists("Alice"));
    EXPECT_FALSE(ProfileExists("alice"));
    EXPECT_FALSE(ProfileExists("Alice "));
    Profiles.clear();
    EXPECT_FALSE(ProfileExists("Alice"));
}

TEST(CategoryNames, AreTheSevenCategories) {
    EXPECT_EQ(CategoryNames(),
              QStringList({"Iklan Baris Indonesia", "Classified Ads", "Website Directory",
                           "Article Directory", "Ping Server", "Software (PAD Sites)", "Others"}));
    // CategoryCount must agree with the number of names.
    EXPECT_EQ(CategoryNames().size(), CategoryCount);
}

} // namespace
