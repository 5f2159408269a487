// The restore of a backup into the private data folder: the input is a ZIP, or entries written
// as "@@ <name>" lines (the database first) packed into one with correct CRCs. A refused backup
// leaves the live catalogue byte for byte as it was.
#include "fuzz_sandbox.h"

#include "database/app_database.h"
#include "database/database_provider.h"
#include "services/backup_service.h"
#include "utils/errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <cstdint>

namespace {

// The live catalogue every restore replaces: one find with one photo file.
void fillLiveCatalogue() {
    static QByteArray database;
    const QString photo = FuzzSandbox::photosFolder() + QStringLiteral("/live.jpg");
    if (database.isEmpty()) {
        FuzzSandbox::resetCatalogue();
        {
            AppDatabase db(FuzzSandbox::databaseFile());
            const qint64 id = db.insertFind(FindsCompanion{.name = QStringLiteral("Live"), .material = QStringLiteral("Bronz"),
                                                           .condition = QStringLiteral("ok"), .latitude = 50.0, .longitude = 14.0,
                                                           .discoveryDate = QDateTime::fromSecsSinceEpoch(86400)});
            db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("live.jpg"), photo));
            db.close();
        }
        QFile f(FuzzSandbox::databaseFile());
        if (!f.open(QIODevice::ReadOnly) || (database = f.readAll()).isEmpty())
            FuzzSandbox::fail(QStringLiteral("cannot read the live catalogue"));
    }
    FuzzSandbox::resetCatalogue();
    QDir().mkpath(FuzzSandbox::photosFolder());
    for (const auto &[path, bytes] : {std::pair{FuzzSandbox::databaseFile(), database}, std::pair{photo, QByteArray("live photo")}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            FuzzSandbox::fail(QStringLiteral("cannot write %1").arg(path));
    }
}

// Every file and folder of the data folder with its content hash.
QMap<QString, QByteArray> hashes() {
    QMap<QString, QByteArray> out;
    const QString root = FuzzSandbox::dataFolder();
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel.endsWith(QLatin1String("-wal")) || rel.endsWith(QLatin1String("-shm")))
            continue;
        QFile f(path);
        out.insert(rel, it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly)
                            ? QByteArray("<folder>")
                            : QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSandbox::start();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fillLiveCatalogue();
    const QMap<QString, QByteArray> before = hashes();
    const QString path = FuzzSandbox::writeInput(QStringLiteral("fuzz_backup.zip"),
                                                 FuzzSandbox::archiveOf(input, BackupService::kDatabaseEntry));
    bool restored = false;
    {
        DatabaseProvider provider(FuzzSandbox::databaseFile());
        provider.beginRestore();
        FUZZ_EXPECT_ERRORS("restoreBackup", {
            BackupService().restoreBackup(provider, path);
            restored = true;
        });
        provider.endRestore(restored);
        // The replaced catalogue is deleted on a thread of its own.
        provider.waitForTrashRemoval();
    }
    if (restored) {
        if (!QDir(FuzzSandbox::dataFolder()).entryList({QStringLiteral(".restore-trash-*")}, QDir::Dirs | QDir::Hidden).isEmpty())
            FuzzSandbox::fail(QStringLiteral("the replaced catalogue was not deleted"));
        FuzzSandbox::checkCatalogue(FuzzSandbox::PhotoRows::InsideHaveFiles);
    } else {
        if (hashes() != before)
            FuzzSandbox::fail(QStringLiteral("a refused backup changed the live catalogue"));
        FuzzSandbox::checkCatalogue();
    }
    FuzzSandbox::checkNothingOutside(input);
    return 0;
}
