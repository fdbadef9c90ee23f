// kelvane-demo FOLDER [PROGRAM]: fills an empty Kelvane working folder with
// the demo. A folder that already holds a sites or profiles file is left
// alone. The demo's choices go to the settings file of PROGRAM (the kelvane
// that will run there; an installed one keeps its settings per user), by
// default FOLDER/kelvane.ini.

#include "app/demo.h"
#include "global/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2 || args.first().startsWith('-')) {
        std::fprintf(stderr, "Usage: kelvane-demo FOLDER [PROGRAM]\n"
                             "Seeds FOLDER with Kelvane's offline demo unless it holds data.\n");
        return 2;
    }
    const QString folder = QDir(args.first()).absolutePath();
    const QString program =
        QFileInfo(args.size() > 1 ? args[1] : folder + "/kelvane").absoluteFilePath();
    if (HoldsKelvaneData(folder)) {
        std::printf("%s already holds Kelvane data: no demo added.\n", qPrintable(folder));
        return 0;
    }
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
        std::fprintf(stderr, "kelvane-demo: cannot use the folder %s\n", qPrintable(folder));
        return 1;
    }
    const QString settings = SettingsPathFor(program);
    SetSettingsPath(settings);
    if (!SeedDemo())
        return 1;
    std::printf("Demo added to %s\n", qPrintable(folder));
    return 0;
}
