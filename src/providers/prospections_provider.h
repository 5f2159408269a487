#pragma once
#include "database/app_database.h"

#include <QList>
#include <QObject>

// The loaded prospection areas, newest first. Loads and changes pass failures on.
class ProspectionsProvider : public QObject {
    Q_OBJECT
public:
    explicit ProspectionsProvider(QObject *parent = nullptr);

    const QList<Prospection> &prospections() const { return m_prospections; }

    void loadProspections(AppDatabase &database);
    // Throws StateError "No element" when the id is not in the loaded list.
    void toggleVisibility(AppDatabase &database, qint64 id);
    void updateColor(AppDatabase &database, qint64 id, const QString &color);
    void deleteProspection(AppDatabase &database, qint64 id);

signals:
    void changed();

private:
    QList<Prospection> m_prospections;
};
