// The settings portal path of SystemTheme against a fake portal on a private session bus.
#include <QDBusConnection>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include "support/test_main.h"
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <csignal>
#endif
#include "utils/system_theme.h"

// Stands in for the desktop's settings portal. It answers ReadOne for the colour scheme and
// announces changes through SettingChanged, both exported over the private bus.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The value is atomic because the main thread sets it while ReadOne reads it on the portal
    // thread. It starts at 1, which means dark.
    std::atomic<uint> scheme{1};

public slots:
    // Only the appearance namespace's color-scheme key gets the current value. Every other key
    // gets 0, which means no preference.
    QDBusVariant ReadOne(const QString &nameSpace, const QString &key) {
        if (nameSpace == "org.freedesktop.appearance" && key == "color-scheme")
            return QDBusVariant(QVariant(uint(scheme)));
        return QDBusVariant(QVariant(uint(0)));
    }
    void announce(uint value) {
        // The stored value is updated before the signal, so a ReadOne that follows the
        // announcement agrees with it.
        scheme = value;
        emit SettingChanged("org.freedesktop.appearance", "color-scheme", QDBusVariant(QVariant(value)));
    }

signals:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);
};

class TestSystemThemePortal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
#ifndef Q_OS_LINUX
        QSKIP("the settings portal is read on Linux only");
#endif
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
#ifdef Q_OS_LINUX
        // The private bus ends with the test, also when the test crashes.
        m_bus.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        // --nofork keeps the daemon as the child that QProcess ends in cleanup. --print-address=1
        // writes the bus address to standard output, where the next lines read it.
        m_bus.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted(5000));
        // This waits until a whole line has arrived, since the address may come in pieces.
        while (!m_bus.canReadLine())
            QVERIFY(m_bus.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // The variable is set before any SystemTheme exists, so the theme's session-bus connection
        // reaches the private daemon and not the desktop's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

        // The portal answers from its own thread: SystemTheme's call blocks the main thread.
        m_portalThread.start();
        // The portal is created without a parent, because moveToThread does not move an object
        // that has one.
        m_portal = new FakePortal;
        m_portal->moveToThread(&m_portalThread);
        bool registered = false;
        // Exporting makes children of the object, so it happens in the object's thread.
        QMetaObject::invokeMethod(
            m_portal,
            [&] {
                // A separately named connection makes the portal its own peer on the bus.
                // cleanupTestCase disconnects it by the same name.
                QDBusConnection portalBus = QDBusConnection::connectToBus(address, "fake-portal");
                registered = portalBus.isConnected() &&
                             portalBus.registerObject("/org/freedesktop/portal/desktop", m_portal,
                                                      QDBusConnection::ExportAllSlots |
                                                          QDBusConnection::ExportAllSignals) &&
                             portalBus.registerService("org.freedesktop.portal.Desktop");
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(registered);
    }

    void readsAndFollowsPortal() {
        // The scheme is set before the theme is built, so the theme's first read finds dark.
        m_portal->scheme = 1;
        SystemTheme theme(nullptr, 2000);
        QVERIFY(theme.isDark());

        QSignalSpy changed(&theme, &SystemTheme::changed);
        // A queued call runs announce on the portal's thread, so the signal goes out over the bus
        // rather than as a direct call.
        QMetaObject::invokeMethod(m_portal, "announce", Qt::QueuedConnection, Q_ARG(uint, 2));
        QVERIFY(changed.wait(5000));
        // The first argument of changed carries the new dark state.
        QCOMPARE(changed.takeFirst().at(0).toBool(), false);
        QVERIFY(!theme.isDark());

        QMetaObject::invokeMethod(m_portal, "announce", Qt::QueuedConnection, Q_ARG(uint, 1));
        QVERIFY(changed.wait(5000));
        QVERIFY(theme.isDark());

        // "No preference" falls back to the platform palette (light under the offscreen platform).
        if (SystemTheme::isDarkPalette(QGuiApplication::palette()))
            QSKIP("the platform palette is dark");
        // Earlier emissions are dropped so that wait() looks only for the change caused by value
        // 0.
        changed.clear();
        QMetaObject::invokeMethod(m_portal, "announce", Qt::QueuedConnection, Q_ARG(uint, 0));
        QVERIFY(changed.wait(5000));
        QVERIFY(!theme.isDark());
    }

    void cleanupTestCase() {
        // The bus connection is dropped before the portal is handed to deleteLater.
        QDBusConnection::disconnectFromBus("fake-portal");
        if (m_portal)
            QMetaObject::invokeMethod(m_portal, "deleteLater", Qt::QueuedConnection);
        m_portalThread.quit();
        m_portalThread.wait(5000);
        // The daemon is first asked to end, and killed only if it is still running after 5 s.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            if (!m_bus.waitForFinished(5000))
                m_bus.kill();
        }
    }

private:
    // This is the private dbus-daemon process, started in initTestCase.
    QProcess m_bus;
    QThread m_portalThread;
    // This stays null when initTestCase skips early, which the check in cleanup allows for.
    FakePortal *m_portal = nullptr;
};

KELMORA_TEST_MAIN_GUI(TestSystemThemePortal)
#include "test_system_theme_portal.moc"
