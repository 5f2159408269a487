#include "database/database_provider.h"

#include "database/data_folder.h"

DatabaseProvider::DatabaseProvider(QObject *parent) : QObject(parent) {}

DatabaseProvider::DatabaseProvider(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath)) {}

// Closing is the restore's decision alone; others may still hold the database.
DatabaseProvider::~DatabaseProvider() = default;

QString DatabaseProvider::filePath() const {
    return m_filePath.isEmpty() ? DataFolder::databaseFilePathUncreated() : m_filePath;
}

std::shared_ptr<AppDatabase> DatabaseProvider::database() {
    if (!m_database)
        m_database = m_filePath.isEmpty() ? std::make_shared<AppDatabase>()
                                          : std::make_shared<AppDatabase>(m_filePath);
    return m_database;
}

void DatabaseProvider::close() {
    if (!m_database)
        return;
    m_database->close();
    m_database.reset();
}
