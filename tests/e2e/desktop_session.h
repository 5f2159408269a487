#pragma once
// A private desktop for end-to-end tests: an Xvfb display, a session bus and the AT-SPI bus
// (at-spi-bus-launcher with its registry), each a child in its own process group that is ended
// with the session, and that dies with the test if the test dies.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace DesktopTools {
// The first of Xvfb, dbus-daemon, at-spi-bus-launcher and at-spi2-registryd that is not
// installed; empty when all are.
QString missing();
// The full path of a tool: PATH, then the folders Debian keeps the AT-SPI daemons in.
QString find(const QString &name);
}  // namespace DesktopTools

// A child process in its own process group; the group is ended when the object goes.
class GroupProcess {
public:
    GroupProcess() = default;
    GroupProcess(const GroupProcess &) = delete;
    GroupProcess &operator=(const GroupProcess &) = delete;
    ~GroupProcess() { stop(); }

    // Starts the program; false (and why in *error) when it could not be started. With
    // forwardErrors its standard error goes to the test's.
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env, QString *error,
               bool forwardErrors = false);
    // The first line the child writes to standard output, within timeoutMs; empty when none.
    QString readLine(int timeoutMs);
    // SIGTERM to the group, SIGKILL after a short grace; waits for the child.
    void stop();
    bool isRunning() const { return process_ && process_->state() == QProcess::Running; }
    qint64 pid() const { return process_ ? process_->processId() : 0; }
    QString standardError();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray out_;
};

class DesktopSession {
public:
    DesktopSession() = default;
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;
    ~DesktopSession() { stop(); }

    // Xvfb on a free display. Call before the test's QGuiApplication exists, which then opens it.
    bool startDisplay(QString *error);
    // The session bus and the AT-SPI bus on it; needs the display.
    bool startBuses(QString *error);
    void stop();

    QString display() const { return display_; }
    QString sessionBusAddress() const { return sessionBus_; }
    // The environment a program on this desktop gets: the display, the session bus, a runtime
    // folder, nothing of the caller's desktop.
    QProcessEnvironment environment() const;

private:
    GroupProcess xvfb_, sessionDaemon_, atspi_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QString display_, sessionBus_, runtimeDir_;
};
