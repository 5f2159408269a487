#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QThread>

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(dataFolder)),
      m_lock(m_folder + QLatin1Char('/') + QLatin1String(kLockFileName)) {
    // Never stale by age: a long-running program keeps its lock. A lock whose process is gone
    // is stale whatever its age, and QLockFile takes it over.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_registered)
        QDBusConnection::sessionBus().unregisterService(serviceName(m_folder));
}

QString SingleInstance::serviceName(const QString &dataFolder) {
    // A bus name element may not begin with a digit; the hash keeps it short and of valid letters.
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("app.kelmora.desktop.f") + QString::fromLatin1(hash);
}

bool SingleInstance::acquire() { return m_lock.tryLock(0); }

bool SingleInstance::listen(std::function<void()> activate) {
    m_activate = std::move(activate);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportScriptableSlots))
        return false;
    m_registered = bus.registerService(serviceName(m_folder));
    if (!m_registered)
        qWarning().noquote() << "Kelmora Desktop: the session bus name is taken:" << bus.lastError().message();
    return m_registered;
}

bool SingleInstance::activateRunning(int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QString service = serviceName(m_folder);
    // The first program takes the lock a moment before its name: a start in that moment waits.
    const QDeadlineTimer deadline(timeoutMs);
    while (!bus.interface()->isServiceRegistered(service).value()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(service, QLatin1String(kObjectPath),
                                                             QStringLiteral("app.kelmora.desktop.Instance"),
                                                             QStringLiteral("activate"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, int(qMax<qint64>(deadline.remainingTime(), 500)));
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::activate() {
    if (m_activate)
        m_activate();
}
