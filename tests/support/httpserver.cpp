/*
 * Serves HTTP/1.0 answers on the loopback interface. onConnection wires each new socket, and
 * onReadable buffers that socket's bytes in pending_ until the headers and the Content-Length body
 * are in; it then records the request and sends one answer, after which the connection is closed.
 * respond tries the exact routes first, then the folder prefixes, then files below the root, and
 * fileBelow with contentTypeOf turns a file into an answer. Routes and folders only take effect
 * for requests that arrive after they are added.
 */
#include "httpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

HttpServer::HttpServer(QString root, QObject *parent) : QObject(parent), root_(std::move(root)) {
    connect(&server_, &QTcpServer::newConnection, this, &HttpServer::onConnection);
}

bool HttpServer::listen() {
    // Port 0 lets the system choose a free port, which port() then reads back.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString HttpServer::url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::addPage(const QString &path, const QByteArray &body,
                         const QByteArray &contentType) {
    // Adding the same path again replaces the earlier answer; keys are compared with the request's
    // path without its query.
    routes_.insert(path, Response{200, contentType, body, {}});
}

void HttpServer::addSlowPage(const QString &path, const QByteArray &body, int delayMs) {
    routes_.insert(path, Response{200, "text/html; charset=utf-8", body, {}, delayMs});
}

bool HttpServer::sawText(const QString &text) const {
    const QByteArray plain = text.toUtf8();
    // "a b" is found as "a b" or as "a%20b".
    const QByteArray encoded = QUrl::toPercentEncoding(text);
    for (const QByteArray &request : received)
        if (request.contains(plain) || request.contains(encoded))
            return true;
    return false;
}

// A socket still open when the server goes says "disconnected" from its own
// destructor, after this object's members are gone: nothing here may hear it.
HttpServer::~HttpServer() {
    // Accepted sockets are children of the QTcpServer, so they are found here.
    for (QTcpSocket *socket : server_.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

void HttpServer::addRedirect(const QString &path, const QString &target) {
    // The target goes out as the Location header, with "moved" as the body.
    routes_.insert(path, Response{302, "text/plain", "moved", target.toUtf8()});
}

void HttpServer::onConnection() {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer goes with the socket, so a later socket at the same address cannot
            // inherit a partial request.
            pending_.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::onReadable(QTcpSocket *socket) {
    // The first chunk creates an empty buffer for this socket.
    QByteArray &buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    qsizetype contentLength = 0;
    // Splitting on '\n' leaves a '\r' at each line's end, which trimmed() drops; 15 is the length
    // of "content-length:". Without the header the body counts as empty.
    for (const QByteArray &line : buffer.left(headerEnd).split('\n'))
        if (line.toLower().startsWith("content-length:"))
            contentLength = line.mid(15).trimmed().toLongLong();
    // With the headers ending at 100 and a length of 20, the answer waits for 124 bytes.
    if (buffer.size() < headerEnd + 4 + contentLength)
        return;

    // "GET /a?b=1 HTTP/1.1" gives "/a?b=1"; a line without a target gives "/".
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() > 1 ? QString::fromUtf8(requestLine[1]) : "/";
    received.append(buffer.left(headerEnd + 4 + contentLength));
    pending_.remove(socket);
    requests.append(target);

    // Routes and folders match on the path alone, so "/a?b=1" is served as "/a".
    const Response response = respond(QUrl(target).path());
    // Statuses other than 200 and 302 are named " Not Found".
    QByteArray reply = "HTTP/1.0 " + QByteArray::number(response.status) +
                       (response.status == 200   ? " OK"
                        : response.status == 302 ? " Found"
                                                 : " Not Found") +
                       "\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    if (!response.location.isEmpty())
        reply += "Location: " + response.location + "\r\n";
    // The lambda holds its own copy of the bytes so it can run later; closing after the write lets
    // the written bytes go out first.
    const auto answer = [socket, bytes = reply + "\r\n" + response.body] {
        socket->write(bytes);
        socket->disconnectFromHost();
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, answer);
    else
        answer();
}

void HttpServer::addFolder(const QString &prefix, const QString &folder) {
    folders_.insert(prefix, folder);
}

HttpServer::Response HttpServer::respond(const QString &path) const {
    if (routes_.contains(path))
        return routes_.value(path);
    // The '/' after the prefix keeps "/ckeditorx" from matching "/ckeditor".
    for (auto folder = folders_.begin(); folder != folders_.end(); ++folder)
        if (path.startsWith(folder.key() + '/'))
            return fileBelow(folder.value(), path.mid(folder.key().size()));
    return fileBelow(root_, path);
}

HttpServer::Response HttpServer::fileBelow(const QString &folder, const QString &path) {
    // cleanPath folds "." and ".." segments, and mid(1) drops the leading "/".
    const QString relative = QDir::cleanPath(path).mid(1);
    QFile file(QDir(folder).filePath(relative));
    // A server made without a root answers 404 for every path that is neither routed nor in a
    // folder.
    if (folder.isEmpty() || relative.startsWith("..") || !file.open(QIODevice::ReadOnly))
        return Response{404, "text/plain", "not found", {}};
    return Response{200, contentTypeOf(relative), file.readAll(), {}};
}

QByteArray HttpServer::contentTypeOf(const QString &fileName) {
    // Lower-casing makes "PAGE.HTML" html; any unlisted suffix is served as UTF-8 plain text.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == "html" || suffix == "htm")
        return "text/html; charset=utf-8";
    if (suffix == "png")
        return "image/png";
    if (suffix == "pdf")
        return "application/pdf";
    if (suffix == "js")
        return "text/javascript";
    if (suffix == "css")
        return "text/css";
    if (suffix == "svg")
        return "image/svg+xml";
    return "text/plain; charset=utf-8";
}
