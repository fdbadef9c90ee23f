#include "support/webtest.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

bool loadAndWait(Browser &browser, const std::function<void()> &start, int timeoutMs) {
    auto done = std::make_shared<bool>(false);
    const QMetaObject::Connection connection = QObject::connect(
        &browser, &Browser::documentComplete, [done](bool topLevel, const QString &, bool) {
            if (topLevel)
                *done = true;
        });
    start();
    const bool finished = QTest::qWaitFor([&] { return *done; }, timeoutMs);
    QObject::disconnect(connection);
    return finished;
}

QVariant evalInPage(QWebEngineView *view, const QString &script, quint32 world) {
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, world,
                                [result](const QVariant &value) { *result = value; });
    // No answer within the time reads as an invalid value.
    (void)QTest::qWaitFor([&] { return result->has_value(); }, 20000);
    return result->value_or(QVariant());
}
