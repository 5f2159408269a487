#pragma once
// A provider's catalogue-sized read on a worker with its own connection: the rows reach the UI
// thread only while no later load has started (the provider's serial), else they are dropped.
#include "database/app_database.h"
#include "utils/errors.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>
#include <functional>
#include <optional>

template <typename Rows, typename Read, typename Apply>
void loadInBackground(QObject *owner, const quint64 *currentSerial, const QString &databasePath, Read read,
                      Apply apply, std::function<void(const QString &)> onFailed) {
    struct Outcome {
        Rows rows;
        std::optional<QString> error;
    };
    const quint64 serial = *currentSerial;
    auto *watcher = new QFutureWatcher<Outcome>(owner);
    QObject::connect(watcher, &QFutureWatcher<Outcome>::finished, owner,
                     [watcher, serial, currentSerial, apply, onFailed] {
                         watcher->deleteLater();
                         if (serial != *currentSerial)
                             return;
                         Outcome outcome = watcher->result();
                         if (outcome.error) {
                             if (onFailed)
                                 onFailed(*outcome.error);
                             return;
                         }
                         apply(std::move(outcome.rows));
                     });
    watcher->setFuture(QtConcurrent::run([databasePath, read]() {
        Outcome outcome;
        try {
            AppDatabase database(databasePath);
            outcome.rows = read(database);
            database.close();
        } catch (const KelmoraError &e) {
            outcome.error = e.text();
        } catch (const std::exception &e) {
            outcome.error = QString::fromUtf8(e.what());
        } catch (...) {
            outcome.error = QStringLiteral("Exception: unknown failure");
        }
        return outcome;
    }));
}
