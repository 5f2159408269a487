/*
 * Gives every import test its own catalogue: reset drops the import service, the photo service and
 * the database, removes the data folder and builds all three afresh on an empty database, so init
 * must call it before each test. Archives are written into one temporary folder under a new number
 * each time, imported through the held service, and read back as counts, rows and the photo
 * folder's file names.
 */
#pragma once
// Shared by the import tests: a fresh catalogue per test, archive writing, row reading and
// capture of the import's debug lines.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "services/import_service_desktop.h"
#include "services/photo_service.h"
#include "support/archive_builder.h"
#include "support/test_main.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace ImportFixture {

// A function-local static, so every test of the process shares one list; only reset empties it.
inline QStringList &logLines() {
    static QStringList lines;
    return lines;
}

// Installed as the Qt message handler: debug lines are kept for checks, and anything else still
// reaches stderr.
inline void captureLog(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type == QtDebugMsg)
        logLines() << msg;
    else
        fprintf(stderr, "%s\n", qPrintable(msg));
}

inline QByteArray text(const Json &j) { return QByteArray::fromStdString(j.dump()); }

struct Catalogue {
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<PhotoService> photos;
    std::unique_ptr<ImportServiceDesktop> service;
    QTemporaryDir dir;
    int archives = 0;

    void reset() {
        // Released in the reverse of the order they are built from one another, since the service
        // and the photo service are built from the database.
        service.reset();
        photos.reset();
        // Closed first, so the database file is let go before its folder is removed.
        if (db)
            db->close();
        db.reset();
        QDir(DataFolder::path()).removeRecursively();
        db = std::make_unique<AppDatabase>(DataFolder::databaseFilePath());
        photos = std::make_unique<PhotoService>(*db);
        service = std::make_unique<ImportServiceDesktop>(*db, *photos);
        logLines().clear();
    }
    // The counter gives archive1.zip, archive2.zip and so on, so no write replaces an earlier
    // archive of the same test.
    QString write(const ArchiveBuilder &b) { return b.write(dir.filePath(QStringLiteral("archive%1.zip").arg(++archives))); }
    QString write(const Json &doc) { return write(ArchiveBuilder().addJson(text(doc))); }
    ImportResult import(const QString &path, bool finds = true, bool areas = true, bool tracks = true) {
        return service->importZipFile(path, finds, areas, tracks);
    }
    qint64 count(const char *table) {
        return db->querySql(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table)).first().readInt(QStringLiteral("n"));
    }
    QList<Row> rows(const QString &sql) { return db->querySql(sql); }
    // Only plain files, sorted by name; hidden entries and folders are left out, so a folder
    // standing in a photo's place does not show.
    QStringList photoFiles() {
        QDir d(DataFolder::path() + QStringLiteral("/photos"));
        return d.entryList(QDir::Files, QDir::Name);
    }
    // Every file under the temporary HOME and the archive folder, so a stray write shows.
    static QStringList allFiles(const QString &root) {
        QStringList out;
        QDir d(root);
        for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (fi.isDir())
                out += allFiles(fi.filePath());
            else
                out << fi.filePath();
        }
        return out;
    }
};

inline Json find(const QString &name, const QString &date, double lat, double lon) {
    return Json{{"nazev", name.toStdString()}, {"material", "Bronz"}, {"stav", "Dobrý"},
                {"latitude", lat}, {"longitude", lon}, {"datum_nalezeni", date.toStdString()}};
}

inline QMap<QString, QVariant> zipInfoMap(const ZipInfo &info) {
    QMap<QString, QVariant> m;
    for (const auto &kv : info.toOrderedMap())
        m.insert(kv.first, kv.second);
    return m;
}

}  // namespace ImportFixture
