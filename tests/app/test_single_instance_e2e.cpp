// Two starts of the program over one data folder, as child processes on a private session bus:
// the second hands over to the first and ends; a killed program's lock is taken over; without
// the bus the second start says, in the interface's language, that the program is running; the
// holder's activation runs when a second start asks.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/single_instance.h"
#include "l10n/app_localizations.h"
#include "support/test_main.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_bus;
    QString m_address;
    std::unique_ptr<QProcess> m_running;

    QString dataFolder() const { return m_home.path() + QStringLiteral("/Documents/Kelmora"); }

    std::unique_ptr<QProcess> start(const QString &busAddress, const QString &home = QString()) {
        const QString h = home.isEmpty() ? m_home.path() : home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), h);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelmora-desktop"), {});
        return process;
    }

    bool answersOnTheBus() {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("test"));
        return bus.isConnected() && bus.interface()->isServiceRegistered(SingleInstance::serviceName(dataFolder())).value();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(m_bus.waitForStarted(10000), "dbus-daemon is missing (tools/install-deps.sh)");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // This process's own session bus is the private one too (it is connected at first use).
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }

    void cleanupTestCase() {
        if (m_running) {
            m_running->kill();
            m_running->waitForFinished();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("test"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void aSecondStartBringsTheFirstToTheFront() {
        m_running = start(m_address);
        QVERIFY(m_running->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(answersOnTheBus(), 30000);
        QVERIFY(QFileInfo::exists(dataFolder() + QLatin1Char('/') + QLatin1String(SingleInstance::kLockFileName)));

        const auto second = start(m_address);
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);  // 0 only when the first answered the call
        QCOMPARE(m_running->state(), QProcess::Running);
    }

    void aKilledProgramsLockIsTakenOver() {
        QVERIFY(m_running);
        m_running->kill();
        QVERIFY(m_running->waitForFinished(10000));
        // The lock file stays behind, naming a process that is gone.
        QVERIFY(QFileInfo::exists(dataFolder() + QLatin1Char('/') + QLatin1String(SingleInstance::kLockFileName)));
        QTRY_VERIFY_WITH_TIMEOUT(!answersOnTheBus(), 10000);

        m_running = start(m_address);
        QTRY_VERIFY_WITH_TIMEOUT(answersOnTheBus(), 30000);
        QCOMPARE(m_running->state(), QProcess::Running);
    }

    void withoutTheBusASecondStartSaysSoInItsLanguage() {
        QVERIFY(m_running && m_running->state() == QProcess::Running);
        {
            QSettings prefs(m_home.path() + QStringLiteral("/.config/Kelmora/Kelmora Desktop.conf"), QSettings::IniFormat);
            prefs.setValue(QStringLiteral("language"), QStringLiteral("de"));
        }
        const QString expected = lookupAppLocalizations(QLocale(QStringLiteral("de")))->appAlreadyRunning();
        const auto second = start(QStringLiteral("unix:path=") + m_home.path() + QStringLiteral("/no-bus"));
        QVERIFY(second->waitForStarted(10000));
        QString said;
        QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(second->readAllStandardError())).contains(expected), 30000);
        // It waits for the message to be closed, then ends; a person would close it.
        QCOMPARE(second->state(), QProcess::Running);
        second->kill();
        second->waitForFinished();
        QCOMPARE(m_running->state(), QProcess::Running);
    }

    // The holder's side of the hand-over: this test holds a data folder, and the program started
    // over it asks the holder to show its window, which runs the holder's activation.
    void aSecondStartRunsTheHoldersActivation() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.path() + QStringLiteral("/Documents/Kelmora");
        QVERIFY(QDir().mkpath(folder));
        SingleInstance holder(folder);
        QVERIFY(holder.acquire());
        int activations = 0;
        QVERIFY(holder.listen([&activations] { ++activations; }));

        const auto second = start(m_address, home.path());
        QVERIFY(second->waitForStarted(10000));
        // The call is answered from this event loop, which the wait keeps turning.
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 30000);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(activations, 1);
    }
};

KELMORA_TEST_MAIN_CORE(SingleInstanceTest)
#include "test_single_instance_e2e.moc"
