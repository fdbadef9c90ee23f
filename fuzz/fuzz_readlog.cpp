// Submission logs of arbitrary text: read, remove a line and append one,
// with sites whose domains are the keys the log names.

#include "fuzzsupport.h"
#include "global/clock.h"
#include "global/global.h"

#include <cstdint>

namespace {

QList<TStringsite> SitesNamedBy(const QByteArray &log) {
    QList<TStringsite> sites;
    for (const QByteArray &line : log.split('\n')) {
        TStringsite site;
        site.url = "http://" + QString::fromLatin1(line.left(line.indexOf('='))) + "/";
        site.submitted = 7;
        sites.append(site);
        if (sites.size() == 64)
            break;
    }
    return sites;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    EnterFuzzFolder();
    const QByteArray log(reinterpret_cast<const char *>(data), qsizetype(size));
    QDir().mkpath("log");
    WriteFile("log/Fuzz.txt", log);
    Sites = SitesNamedBy(log);

    ReadLog("log/Fuzz");
    for (const TStringsite &site : Sites)
        FUZZ_CHECK(site.submitted == double(qint64(site.submitted)) && IsUsableDay(site.submitted));
    RemoveFromLog("log/Fuzz", Sites.first().url);
    AppendToLog("log/Fuzz", Sites.last().url);
    ReadLog("log/Fuzz");
    Sites.clear();
    return 0;
}
