#pragma once
// The tests' tile server in a child process of the benchmark itself, so that its work does not
// count as the page's. Needs the tests' tile server in the target (bench/CMakeLists.txt).
//
//   if (const int code = TileServerProcess::serveIfAsked(argc, argv); code >= 0) return code;
//   QProcess server;
//   const QString address = TileServerProcess::start(server);   // empty when it did not start
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <cstdio>

#include "support/tile_server.h"

namespace TileServerProcess {

// In the child (started with --serve-tiles): serves until killed and returns its exit code;
// -1 in the benchmark itself.
inline int serveIfAsked(int argc, char **argv) {
    if (argc < 2 || QByteArray(argv[1]) != "--serve-tiles")
        return -1;
    QCoreApplication app(argc, argv);
    TileServer server;
    if (!server.start())
        return 1;
    std::printf("%d\n", int(server.port()));
    std::fflush(stdout);
    return app.exec();
}

// Starts the child and returns its address ("http://127.0.0.1:<port>").
inline QString start(QProcess &process) {
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve-tiles")});
    if (!process.waitForReadyRead(10000)) {
        std::fprintf(stderr, "tile server did not start\n");
        return {};
    }
    return QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(process.readLine().trimmed());
}

}  // namespace TileServerProcess
