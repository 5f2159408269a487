#pragma once
#include "database/app_database.h"

#include <QList>
#include <QObject>
#include <functional>

// The loaded prospection areas, newest first. Loads and changes pass failures on.
class ProspectionsProvider : public QObject {
    Q_OBJECT
public:
    explicit ProspectionsProvider(QObject *parent = nullptr);

    const QList<Prospection> &prospections() const { return m_prospections; }

    void loadProspections(AppDatabase &database);
    // The same on a worker with its own connection to the file; returns at once. The rows are
    // applied on this object's thread unless another load or change started meanwhile; a
    // failure leaves the list as it is and goes to onFailed with its text.
    void loadProspectionsInBackground(const QString &databasePath, std::function<void(const QString &error)> onFailed = {});
    // Throws StateError "No element" when the id is not in the loaded list.
    void toggleVisibility(AppDatabase &database, qint64 id);
    void updateColor(AppDatabase &database, qint64 id, const QString &color);
    void deleteProspection(AppDatabase &database, qint64 id);

signals:
    void changed();

private:
    QList<Prospection> m_prospections;
    quint64 m_loadSerial = 0;
};
