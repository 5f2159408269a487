// Backup and restore of a synthetic catalogue (100,000 finds, 2,000 incompressible 100 KB
// photos) against bare libzip on the same files, same run: deflating the database file and the
// photos into an archive, and extracting that archive. Both sides make what they wrote durable
// (the program flushes before it reports a backup done or commits a restore), so the ratio is what
// the program adds to zipping and unzipping, not the disk's flush.
#include "database/database_provider.h"
#include "services/backup_service.h"
#include "support/synthetic_catalogue.h"
#include "utils/file_sync.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <zip.h>

namespace {

// Runs prepare, when given, before the clock starts, so set-up such as deleting a folder stays out
// of the time. It returns the fastest of the runs passes in milliseconds, or 1e100 when runs is
// zero.
double best(int runs, const std::function<void()> &prepare, const std::function<void()> &work) {
    double fastest = 1e100;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    return fastest;
}

void report(const char *name, double ours, double baseline) {
    // A ratio above 1 means ours took longer: ours 300 ms against a baseline of 200 ms prints
    // 1.50. The flush makes each line appear at once when stdout is a pipe.
    std::printf("bench %s: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

// Peak resident memory since the last reset, in MiB (Linux).
void resetPeak() {
    // Resets the high-water mark that peakMiB reads from VmHWM, so each timed restore reports its
    // own peak. If the file cannot be opened, nothing is reset and the value covers the process so
    // far.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double peakMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmHWM:   204800 kB". After the six-character tag is cut and the rest
    // trimmed, the first field 204800 divided by 1024 gives 200.0 MiB. It returns -1 when the file
    // or the line is missing.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void bareBackup(const QString &dbFile, const QString &photos, const QString &archive) {
    // libzip reads and deflates the added sources when the archive is closed, so the compression
    // time is spent inside zip_close below, not in add.
    zip_t *z = zip_open(archive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    auto add = [&](const QString &name, const QString &file) {
        // Offset 0 and length 0 take the whole file.
        zip_source_t *s = zip_source_file(z, file.toUtf8().constData(), 0, 0);
        const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        // The backup's level: the ratio is what the backup adds to deflating the files.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, BackupService::kDeflateLevel);
    };
    add(QStringLiteral("database.db"), dbFile);
    QDirIterator it(photos, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Entry names are database.db and photos/ followed by the path inside the photo folder,
        // e.g. photos/find_3/photo_83.jpg.
        add(QStringLiteral("photos/") + QDir(photos).relativeFilePath(path), path);
    }
    if (zip_close(z) != 0)
        std::fprintf(stderr, "bare backup failed\n");
    // The archive's data is flushed first, then its folder, so the new directory entry is durable
    // too.
    FileSync::syncFile(archive);
    FileSync::syncFolder(QFileInfo(archive).absolutePath());
}

void bareExtract(const QString &archive, const QString &into) {
    zip_t *z = zip_open(archive.toUtf8().constData(), ZIP_RDONLY, nullptr);
    // One 1 MiB buffer is reused for every entry.
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    QStringList files;
    QSet<QString> folders;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
        // Entries ending in a slash are folders. The folders that are needed are made below from
        // each file's own path instead.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        const QString target = into + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        // zip_fread returns 0 at the end of the entry and a negative value on error; either one
        // ends the copy.
        for (zip_int64_t got; (got = zip_fread(f, buffer.get(), 1 << 20)) > 0;)
            out.write(buffer.get(), got);
        zip_fclose(f);
        out.close();
        files.append(target);
        // Files and their distinct folders are gathered so the flushes happen only after every
        // file is written, and each folder is flushed once however many files it holds.
        folders.insert(QFileInfo(target).absolutePath());
    }
    // The archive was opened read-only, so it is closed without writing.
    zip_discard(z);
    FileSync::syncContents(files);
    for (const QString &folder : std::as_const(folders))
        FileSync::syncFolder(folder);
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("Kelmora"));
    const QString photos = data + QStringLiteral("/photos");
    const QString dbFile = data + QStringLiteral("/archaeological_finds.db");
    QDir().mkpath(photos);
    SyntheticCatalogue::Options options;
    options.photos = 2000;
    SyntheticCatalogue::generate(dbFile, options);
    QRandomGenerator random(42);
    // 100 KB of random bytes per photo keeps the files incompressible. The fixed seed 42 gives the
    // same files on every run of the benchmark.
    QByteArray bytes(100 * 1024, Qt::Uninitialized);
    for (int i = 0; i < 2000; ++i) {
        // fillRange writes 32-bit words, so 102,400 bytes take 25,600 of them.
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // i % 40 spreads the 2,000 photos over 40 folders of 50 each: photo 83 goes to
        // find_3/photo_83.jpg.
        const QString path = photos + QStringLiteral("/find_%1/photo_%2.jpg").arg(i % 40).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    const QString ours = root.filePath(QStringLiteral("ours.zip"));
    const QString bare = root.filePath(QStringLiteral("bare.zip"));

    const int runs = 2;
    // The provider is opened inside the timed work, so opening it counts toward the backup.
    const double backupOurs = best(runs, {}, [&] {
        DatabaseProvider provider(dbFile);
        BackupService().createBackup(provider, ours);
    });
    const double backupBare = best(runs, {}, [&] { bareBackup(dbFile, photos, bare); });
    report("backup-100k", backupOurs, backupBare);

    double peak = 0;
    // resetPeak runs before each timed restore, and the larger of the two peaks is kept.
    const double restoreOurs = best(runs, resetPeak, [&] {
        DatabaseProvider provider(dbFile);
        // restoreBackup runs between beginRestore and endRestore(true), and every run restores
        // into the same database file.
        provider.beginRestore();
        BackupService().restoreBackup(provider, ours);
        provider.endRestore(true);
        peak = std::max(peak, peakMiB());
    });
    const QString extracted = root.filePath(QStringLiteral("extracted"));
    const double restoreBare = best(
        runs, [&] { QDir(extracted).removeRecursively(); }, [&] { bareExtract(ours, extracted); });
    report("restore-100k", restoreOurs, restoreBare);
    // The archive's size in MiB (bytes / 1,048,576) is printed beside the peak for scale.
    std::printf("bench restore-100k: peak RSS %.1f MiB (archive %.1f MiB)\n", peak,
                QFileInfo(ours).size() / 1048576.0);
    return 0;
}
