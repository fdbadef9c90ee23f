#include "support/mainfixture.h"

#include "global/clock.h"
#include "global/inifile.h"
#include "main/forms.h"
#include "main/main.h"
#include "ui/opener.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

WindowTest::WindowTest() {
    SetSettingsPath(dir.file("kelvane.ini"));
    SetToday(Day);
    SetExternalOpener([this](const QUrl &url) {
        opened.append(url);
        return !refusedEndings.contains(QFileInfo(url.path()).suffix());
    });
}

WindowTest::~WindowTest() {
    DestroyForms();
    Sites.clear();
    Profiles.clear();
    CategoryView.clear();
    qApp->setStyleSheet(QString());
    SetExternalOpener({});
    SetToday(std::nullopt);
    SetSettingsPath(QString());
}

TStringsite WindowTest::Site(const QString &name, int category, double submitted, int period) {
    TStringsite site;
    site.name = name;
    site.url = QStringLiteral("http://%1.example/submit").arg(name.toLower());
    site.category = category;
    site.submitted = submitted;
    site.period = period;
    site.field = "|name|";
    site.value = "|First Name|";
    return site;
}

TStringprofile WindowTest::Profile(const QString &name) {
    TStringprofile profile;
    profile.profilename = name;
    profile.firstname = name;
    return profile;
}

void WindowTest::WriteData(const QList<TStringsite> &sites, const QList<TStringprofile> &profiles) {
    Sites = sites;
    Profiles = profiles;
    SaveSites();
    SaveProfiles();
    Sites.clear();
    Profiles.clear();
    ASSERT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

void WindowTest::WriteLog(const QString &profile, const QList<TStringsite> &sites) {
    QDir().mkpath("log");
    Sites = sites;
    ::WriteLog("log/" + profile);
    Sites.clear();
    ASSERT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

void WindowTest::WriteSetting(const QString &section, const QString &key, int value) {
    IniFile().WriteInteger(section, key, value);
}

void WindowTest::CopyShippedSkins() {
    const QDir source(QStringLiteral(KELVANE_SOURCE_DIR "/Skins"));
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = dir.file("Skins/" + source.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
}

TForm1 *WindowTest::OpenMainWindow() {
    CreateForms();
    window_ = Form1;
    Form1->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form1));
    return Form1;
}

QColor PaintedRowColour(TForm1 *window, int row) {
    auto *list = window->findChild<QListWidget *>("ListBox1");
    const QRect rect = list->visualItemRect(list->item(row));
    const QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(rect.right() - 3, rect.center().y());
}

bool Shows(QWidget *widget, const QColor &colour) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (qAbs(seen.red() - colour.red()) < 40 && qAbs(seen.green() - colour.green()) < 40 &&
                qAbs(seen.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}
