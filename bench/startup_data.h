// The data set of the start-up benchmarks: a temporary working folder holding
// 10,000 sites and 1,000 profiles, with a settings file (kelvane.ini) that
// lists every site at start-up and selects a row and a profile.
#pragma once

#include "global/global.h"
#include "global/inifile.h"

#include <QDir>
#include <QTemporaryDir>

namespace startup {
constexpr int SiteCount = 10000;
constexpr int ProfileCount = 1000;
constexpr int ListedCategory = 1;

class StartUpData {
public:
    StartUpData() : previous_(QDir::currentPath()) {
        QDir::setCurrent(folder_.path());
        SetSettingsPath(folder_.filePath("kelvane.ini"));
        for (int i = 0; i < SiteCount; ++i) {
            TStringsite site;
            site.name = QStringLiteral("Site %1").arg(i);
            site.url = QStringLiteral("https://site%1.example/submit").arg(i);
            site.category = ListedCategory;
            site.submitted = i % 3 == 0 ? 0 : 45000 - i % 20;
            site.period = i % 10;
            site.field = "|name|,|email|";
            site.value = "|First Name|,|Email|";
            Sites.append(site);
        }
        for (int i = 0; i < ProfileCount; ++i) {
            TStringprofile profile;
            profile.profilename = QStringLiteral("Profile %1").arg(i);
            profile.email = QStringLiteral("p%1@kelvane.example").arg(i);
            Profiles.append(profile);
        }
        SaveSites();
        SaveProfiles();
        Sites.clear();
        Profiles.clear();
        IniFile ini;
        ini.WriteInteger("log", "category", ListedCategory);
        ini.WriteInteger("log", "sitenumber", SiteCount / 2);
        ini.WriteInteger("log", "profile", ProfileCount / 2);
    }
    ~StartUpData() {
        SetSettingsPath(QString());
        QDir::setCurrent(previous_);
    }
    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QString previous_;
};
} // namespace startup
