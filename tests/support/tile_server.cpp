/*
 * Serves map tiles over HTTP for tests. The constructor gives each accepted socket a receive
 * buffer in buffers_. onReadyRead waits for a whole request head, logs its path and User-Agent,
 * and answers according to the path's own mode or the default mode. Every answer closes the
 * connection, so each request uses one socket. The disconnected handler drops the buffer and
 * deletes the socket. stop() tears down every socket still tracked in buffers_, and start() can
 * listen again on the remembered port.
 */
#include "support/tile_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>

TileServer::TileServer(QObject *parent) : QObject(parent) {
    // One newConnection signal can stand for several queued sockets, so all pending ones are taken
    // in a loop.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            // The entry is also how stop() finds the connections that are still open.
            buffers_.insert(s, {});
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                buffers_.remove(s);
                s->deleteLater();
            });
        }
    });
}

TileServer::~TileServer() { stop(); }

bool TileServer::start(quint16 port) {
    // Zero means the remembered port. On the first start port_ is still 0, so listen picks any
    // free port.
    if (port == 0)
        port = port_;
    if (!server_.listen(QHostAddress::LocalHost, port))
        return false;
    // The real port is kept, so a later start(0) after stop() listens on the same address the test
    // already uses.
    port_ = server_.serverPort();
    return true;
}

void TileServer::stop() {
    server_.close();
    const auto sockets = buffers_.keys();
    buffers_.clear();
    for (QTcpSocket *s : sockets) {
        // The socket is cut off from this object first, so the disconnected handler does not run
        // for it after buffers_ was cleared.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

QString TileServer::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QByteArray TileServer::tilePng(const QString &path) {
    QImage img(256, 256, QImage::Format_RGB32);
    // The hue comes from the path's hash, so within a run the same tile path always gets the same
    // colour.
    const size_t h = qHash(path);
    QColor base = QColor::fromHsv(int(h % 360), 40, 235);
    img.fill(base);
    QPainter p(&img);
    p.setPen(QColor(0, 0, 0, 60));
    // The lines are 32 px apart, from 0 through 256: nine vertical and nine horizontal lines.
    for (int i = 0; i <= 256; i += 32) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    p.setPen(QColor(60, 60, 60));
    p.drawRect(0, 0, 255, 255);
    p.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter, path);
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

void TileServer::onReadyRead(QTcpSocket *socket) {
    // operator[] creates an empty buffer for a socket that has none.
    QByteArray &buf = buffers_[socket];
    buf += socket->readAll();
    // The blank line ends the request head; until it arrives, the bytes just accumulate. A request
    // body is never read.
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    buf.clear();
    // "GET /12/2210/1387.png HTTP/1.1" splits on spaces into three parts, and the second part is
    // the path. value() gives an empty path for a malformed line instead of failing.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromLatin1(requestLine.value(1));
    QString agent;
    // Header lines begin after the request line, and trimmed() drops their trailing \r. The name
    // is matched case-insensitively, and the last User-Agent line wins.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "user-agent")
            agent = QString::fromLatin1(line.mid(colon + 1).trimmed());
    }
    // The request is logged before it is answered, so dropped NoAnswer requests count too.
    paths_.append(path);
    agents_.append(agent);

    const Mode mode = pathModes_.value(path, mode_);
    // The connection is dropped without any response, and requestServed is still emitted so tests
    // can wait for it.
    if (mode == Mode::NoAnswer) {
        socket->abort();
        emit requestServed(path);
        return;
    }
    int status = 200;
    QByteArray reason = "OK", type = "image/png", body;
    switch (mode) {
    case Mode::Tile: body = body_.isEmpty() ? tilePng(path) : body_; break;
    case Mode::NotFound:
        status = 404, reason = "Not Found", type = "text/html";
        body = "<html><body>Tile not found</body></html>";
        break;
    case Mode::ServerError:
        status = 500, reason = "Internal Server Error", type = "text/html";
        body = "<html><body>Server error</body></html>";
        break;
    // The status stays 200, but the body is HTML, so only the content decides that this is not a
    // tile.
    case Mode::NotAnImage:
        type = "text/html";
        body = "<html><body>Service temporarily unavailable</body></html>";
        break;
    case Mode::NoAnswer: break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Connection: close matches the disconnect after every answer.
    head += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->flush();
    // The connection closes after the written bytes are sent, and the disconnected handler then
    // frees the socket.
    socket->disconnectFromHost();
    emit requestServed(path);
}
