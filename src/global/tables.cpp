/*
 * Keeps the global site, profile and category-view tables and the helpers that keep the shown site
 * list and CategoryView in step. ShowCategory rebuilds both from Sites, and afterwards
 * CategoryView[row] gives the Sites index of each list row until the next rebuild or shrink.
 */
#include "global/global.h"

QList<TStringsite> Sites;
QList<TStringprofile> Profiles;
QList<qint32> CategoryView;

const QStringList &CategoryNames() {
    static const QStringList names = {"Iklan Baris Indonesia",
                                      "Classified Ads",
                                      "Website Directory",
                                      "Article Directory",
                                      "Ping Server",
                                      "Software (PAD Sites)",
                                      "Others"};
    return names;
}

void ShowCategory(int category, SiteListControl &list) {
    list.beginUpdate();
    for (int row = list.count() - 1; row >= 0; --row)
        list.deleteAt(row);
    CategoryView.clear();
    // Rows follow Sites order, and a category that no site carries leaves both the list and
    // CategoryView empty.
    for (qint32 j = 0; j < Sites.size(); ++j) {
        if (Sites[j].category != category)
            continue;
        CategoryView.append(j);
        list.append(Sites[j].name);
    }
    list.endUpdate();
}

void ShrinkCategoryView(int row, ShrinkMode mode) {
    if (row < 0 || row >= CategoryView.size())
        return;
    const qint32 shift = mode == ShrinkMode::Delete ? 1 : 0;
    // Example: CategoryView [2,5,9] with row 1 removed gives [2,8] in Delete mode, because Sites
    // entries after the deleted one move down by one. The other mode gives [2,9].
    for (qsizetype i = row; i + 1 < CategoryView.size(); ++i)
        CategoryView[i] = CategoryView[i + 1] - shift;
    CategoryView.removeLast();
}

bool ProfileExists(const QString &name) {
    for (const TStringprofile &profile : Profiles)
        if (profile.profilename == name)
            return true;
    return false;
}

bool IsLoginPageOf(const TStringsite &site, const QString &address) {
    return address == site.loginurl;
}
