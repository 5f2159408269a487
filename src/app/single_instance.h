#pragma once
// One program per data folder. The first start takes a lock file in the folder (a stale lock of
// a killed program is taken over) and answers on the session bus; a second start finds the lock,
// asks the first over the bus to bring its window to the front, and ends.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.kelmora.desktop.Instance")
public:
    static constexpr const char *kLockFileName = ".kelmora-desktop.lock";
    static constexpr const char *kObjectPath = "/app/kelmora/desktop";

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the folder's lock.
    bool acquire();
    // For the holder: answers later starts on the session bus by calling `activate`. False when
    // there is no bus (the lock alone then keeps a second start out).
    bool listen(std::function<void()> activate);
    // For a second start: asks the running program to show its window, waiting up to timeoutMs
    // for it to appear on the bus. False when it could not be reached.
    bool activateRunning(int timeoutMs = 3000);

    // The bus name of the program running over this data folder.
    static QString serviceName(const QString &dataFolder);

public slots:
    Q_SCRIPTABLE void activate();

private:
    QString m_folder;
    QLockFile m_lock;
    std::function<void()> m_activate;
    bool m_registered = false;
};
