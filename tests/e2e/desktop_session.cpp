/*
 * Starts and ends the private desktop's children: DesktopTools finds each tool, GroupProcess runs
 * one child in its own process group and reads its output line by line, and DesktopSession chains
 * three of them. startDisplay runs Xvfb and reads the display number it prints; startBuses then
 * makes the runtime folder, starts dbus-daemon in it and reads its address, then the AT-SPI
 * launcher. Each child gets environment(), built from the fields set so far, so the display must
 * be started first. stop() ends the children in the reverse order and clears every field.
 */
#include "e2e/desktop_session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace DesktopTools {

// PATH comes first; only a tool not found there is looked for in the fixed AT-SPI daemon folders.
QString find(const QString &name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core"),
                                                 QStringLiteral("/usr/libexec/at-spi2-core")});
}

// The tools are checked in this fixed order, so only the first one absent is named.
QString missing() {
    for (const char *tool : {"Xvfb", "dbus-daemon", "at-spi-bus-launcher", "at-spi2-registryd"})
        if (find(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    return QString();
}

}  // namespace DesktopTools

bool GroupProcess::start(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                         QString *error, bool forwardErrors) {
    // Ends any child this object still runs, and drops its buffered output, before a new one
    // replaces it.
    stop();
    process_ = std::make_unique<QProcess>();
    if (forwardErrors)
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setProcessEnvironment(env);
    process_->setProgram(program);
    process_->setArguments(args);
    // Its own group, so stop() reaches what it starts in turn; and it dies with the test.
    process_->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    process_->start();
    if (!process_->waitForStarted(5000)) {
        *error = program + QStringLiteral(": ") + process_->errorString();
        // After a failed start nothing is kept, so isRunning() is false and pid() is 0.
        process_.reset();
        return false;
    }
    return true;
}

// Output accumulates in out_, so bytes after the first newline stay for the next call. For
// example, with "99\nabc" read, this call returns "99" and "abc" waits for its newline. A line
// with no newline when the child stops or the deadline passes yields an empty string.
QString GroupProcess::readLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (process_) {
        out_ += process_->readAllStandardOutput();
        const qsizetype end = out_.indexOf('\n');
        if (end >= 0) {
            const QString line = QString::fromLocal8Bit(out_.left(end)).trimmed();
            out_.remove(0, end + 1);
            return line;
        }
        if (deadline.hasExpired() || process_->state() != QProcess::Running)
            break;
        // At least 1 ms, so the wait is never given 0 or a negative time.
        process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString();
}

QString GroupProcess::standardError() {
    return process_ ? QString::fromLocal8Bit(process_->readAllStandardError()) : QString();
}

void GroupProcess::stop() {
    if (!process_)
        return;
    const qint64 pid = process_->processId();
    if (pid > 0 && process_->state() == QProcess::Running) {
        ::kill(-pid_t(pid), SIGTERM);
        if (!process_->waitForFinished(2000)) {
            ::kill(-pid_t(pid), SIGKILL);
            process_->waitForFinished(2000);
        }
    }
    // What the child left in its group (a bus it launched) goes too.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process_.reset();
    out_.clear();
}

bool DesktopSession::startDisplay(QString *error) {
    // Xvfb picks a free display itself and writes its number to the descriptor.
    QProcessEnvironment env;
    // Only PATH is passed on, so Xvfb sees nothing of the caller's desktop.
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    if (!xvfb_.start(DesktopTools::find(QStringLiteral("Xvfb")),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      QStringLiteral("-noreset")},
                     env, error))
        return false;
    const QString number = xvfb_.readLine(10000);
    bool ok = false;
    // An empty or non-numeric line counts as no display, and Xvfb is stopped.
    number.toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb gave no display: ") + xvfb_.standardError();
        xvfb_.stop();
        return false;
    }
    display_ = QLatin1Char(':') + number;
    return true;
}

bool DesktopSession::startBuses(QString *error) {
    // The buses' sockets; the folder is the owner's only, as a runtime folder must be.
    runtime_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelmora-e2e-XXXXXX"));
    QFile::setPermissions(runtime_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    runtimeDir_ = runtime_->path();
    if (!sessionDaemon_.start(DesktopTools::find(QStringLiteral("dbus-daemon")),
                              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1"),
                               QStringLiteral("--address=unix:dir=") + runtimeDir_},
                              environment(), error))
        return false;
    // --print-address=1 makes the daemon write its address to standard output as its first line.
    sessionBus_ = sessionDaemon_.readLine(10000);
    if (sessionBus_.isEmpty()) {
        *error = QStringLiteral("dbus-daemon gave no address: ") + sessionDaemon_.standardError();
        return false;
    }
    // environment() now holds the session bus address, so the launcher joins this session's bus.
    return atspi_.start(DesktopTools::find(QStringLiteral("at-spi-bus-launcher")),
                        {QStringLiteral("--launch-immediately")}, environment(), error);
}

void DesktopSession::stop() {
    // The AT-SPI bus goes before the session bus it runs on, and the runtime folder only after the
    // daemons using its sockets.
    atspi_.stop();
    sessionDaemon_.stop();
    xvfb_.stop();
    runtime_.reset();
    runtimeDir_.clear();
    sessionBus_.clear();
    display_.clear();
}

QProcessEnvironment DesktopSession::environment() const {
    // Built from empty; DISPLAY, the bus address and the runtime folder appear only once the step
    // that sets each has run.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    if (!display_.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display_);
    if (!sessionBus_.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus_);
    if (!runtimeDir_.isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
    return env;
}
