#pragma once
#include "database/app_database.h"

#include <QObject>
#include <memory>

// Owns the one AppDatabase of the user-interface thread. database() returns the same object
// until close(); the next request after a close makes a new AppDatabase over the same file.
// Holders of a closed database get StateError from its operations, never a crash.
class DatabaseProvider : public QObject {
    Q_OBJECT
public:
    // An empty path means the catalogue's file in the data folder.
    explicit DatabaseProvider(QObject *parent = nullptr);
    explicit DatabaseProvider(QString filePath, QObject *parent = nullptr);
    ~DatabaseProvider() override;

    std::shared_ptr<AppDatabase> database();
    bool isInitialized() const { return m_database != nullptr; }
    // The file every AppDatabase of this provider opens; worker threads open their own
    // AppDatabase(filePath()) on it.
    QString filePath() const;
    // Closes the database (if one was made); a failure to close is passed on and the provider
    // stays initialised.
    void close();

signals:
    // Declared for symmetry with the other providers; the provider never emits it.
    void changed();

private:
    QString m_filePath;
    std::shared_ptr<AppDatabase> m_database;
};
