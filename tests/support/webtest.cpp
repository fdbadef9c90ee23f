#include "support/webtest.h"
#include "support/waiting.h"

#include "web/pageloader.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A corpus page can take long on a busy machine; the loader's own limit.
constexpr int PageTimeoutMs = 60000;

} // namespace

bool loadAndWait(Browser &browser, const std::function<void()> &start, int timeoutMs) {
    auto done = std::make_shared<bool>(false);
    const QMetaObject::Connection connection = QObject::connect(
        &browser, &Browser::documentComplete, [done](bool topLevel, const QString &, bool) {
            if (topLevel)
                *done = true;
        });
    start();
    const bool finished = WaitFor([&] { return *done; }, timeoutMs);
    QObject::disconnect(connection);
    return finished;
}

QVariant evalInPage(QWebEngineView *view, const QString &script, quint32 world) {
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, world,
                                [result](const QVariant &value) { *result = value; });
    // No answer within the time reads as an invalid value.
    (void)WaitFor([&] { return result->has_value(); }, 20000);
    return result->value_or(QVariant());
}

void ReadPages(const QStringList &addresses,
               const std::function<void(qsizetype index, Browser &browser)> &read) {
    std::vector<std::unique_ptr<PageLoader>> loaders;
    while (qsizetype(loaders.size()) < std::min<qsizetype>(PagesAtOnce, addresses.size()))
        loaders.push_back(std::make_unique<PageLoader>());
    // Read as soon as the load ends, as a test reading one page does.
    const PageWait wait{PageTimeoutMs, 0};
    const SideBySideLoads loads{
        [&](int slot, qsizetype item) { loaders[slot]->start(addresses[item], wait); },
        [&](int slot) { return !loaders[slot]->busy(); },
        [&](int slot, qsizetype item) {
            const PageLoad page = loaders[slot]->take();
            if (page.loaded)
                read(item, loaders[slot]->browser());
            else
                ADD_FAILURE() << addresses[item].toStdString() << ": "
                              << page.failure.toStdString();
        }};
    // The loader bounds each page itself; this only guards against a hang.
    EXPECT_TRUE(LoadSideBySide(addresses.size(), int(loaders.size()), loads, 2 * PageTimeoutMs));
}
