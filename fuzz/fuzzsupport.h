#pragma once

// Shared pieces of the fuzz targets: a quiet reporter and a private working
// folder for targets that go through files.

#include "global/report.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

class QuietReporter : public Reporter {
public:
    bool report(ReportKind, const QString &) override { return false; }
    std::optional<QString> prompt(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    QString pickFile(FilePick, const QString &, const QString &) override { return {}; }
};

// Installs the quiet reporter and moves into a fresh folder, once.
inline void EnterFuzzFolder() {
    static QuietReporter quiet;
    // In memory where there is such a folder: every save syncs to disk.
    static QTemporaryDir folder(QDir("/dev/shm").exists()
                                    ? QStringLiteral("/dev/shm/kelvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + "/kelvane-fuzz-XXXXXX");
    SetReporter(&quiet);
    QDir::setCurrent(folder.path());
}

inline void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// A property that must hold for every input: a failure is a finding.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
