#pragma once
// A tiny HTTP tile server on 127.0.0.1 for map tests: it records every request's path and
// User-Agent and answers with a generated PNG tile, a 404 or 500 page, a 200 page that is no
// image, or nothing at all (the connection is dropped). It can be stopped and started again.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class TileServer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Tile, NotFound, ServerError, NotAnImage, NoAnswer };

    explicit TileServer(QObject *parent = nullptr);
    ~TileServer() override;

    bool start(quint16 port = 0);  // port 0: any free port; again after stop() the same one
    void stop();                   // closes the listener and every open connection
    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return port_; }
    QString address() const;  // "http://127.0.0.1:<port>"

    void setMode(Mode mode) { mode_ = mode; }
    // A fixed body for 200 answers instead of the generated tile.
    void setTileBody(const QByteArray &body) { body_ = body; }
    // The answer for one path, over the mode.
    void setPathMode(const QString &path, Mode mode) { pathModes_.insert(path, mode); }

    QStringList paths() const { return paths_; }
    QStringList userAgents() const { return agents_; }
    int requestCount() const { return int(paths_.size()); }
    void clearLog() {
        paths_.clear();
        agents_.clear();
    }

    // A 256 x 256 PNG, a colour and a grid from the tile numbers, its path written on it.
    static QByteArray tilePng(const QString &path);

signals:
    void requestServed(const QString &path);

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer server_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Tile;
    QByteArray body_;
    QHash<QString, Mode> pathModes_;
    QHash<QTcpSocket *, QByteArray> buffers_;
    QStringList paths_;
    QStringList agents_;
};
