#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A tiny HTTP/1.0 server on the loopback interface for browser tests. It
// serves files below a root folder, plus pages and redirects added by the
// test, and records every request whole. It runs on the caller's event loop.
class HttpServer : public QObject {
    Q_OBJECT
public:
    explicit HttpServer(QString root = QString(), QObject *parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1 on a free port; false when that fails.
    bool listen();
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" + path (path starts with "/").
    QString url(const QString &path) const;

    void addPage(const QString &path, const QByteArray &body,
                 const QByteArray &contentType = "text/html; charset=utf-8");
    // A page whose answer comes only after delayMs.
    void addSlowPage(const QString &path, const QByteArray &body, int delayMs);
    void addRedirect(const QString &path, const QString &target);
    // Serves the files below folder at prefix + their path ("/ckeditor").
    void addFolder(const QString &prefix, const QString &folder);

    // Request lines' paths (with query), in arrival order.
    QStringList requests;
    // Every request as it arrived: request line, headers and body.
    QList<QByteArray> received;
    // True when any request carried text, plain or URL-encoded.
    bool sawText(const QString &text) const;

private:
    struct Response {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArray location;
        int delayMs = 0;
    };

    void onConnection();
    void onReadable(class QTcpSocket *socket);
    Response respond(const QString &path) const;
    static Response fileBelow(const QString &folder, const QString &path);
    static QByteArray contentTypeOf(const QString &fileName);

    QString root_;
    QTcpServer server_;
    QHash<QString, Response> routes_;
    QHash<QString, QString> folders_; // prefix -> folder
    QHash<QTcpSocket *, QByteArray> pending_;
};
