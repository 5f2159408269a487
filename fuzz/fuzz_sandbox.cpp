/*
 * Gives each fuzz target a private sandbox and the rules every input must keep. start() builds a
 * temporary root holding HOME, TMPDIR, a runtime folder, a scratch input folder and a template
 * catalogue, points the environment at them and creates the QCoreApplication. For each input a
 * target can reset the catalogue from the template, write scratch files, pack the input into a ZIP
 * and run preview and import. Afterwards it checks that no stray files appeared and that the
 * database is intact. Every helper shares the one State from state(), so start() must run first,
 * and any broken rule goes through fail(), which aborts.
 */
#include "fuzz_sandbox.h"

#include "database/app_database.h"
#include "services/import_service_desktop.h"
#include "services/photo_service.h"
#include "support/archive_builder.h"
#include "utils/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>

namespace FuzzSandbox {
namespace {

// The paths are filled in once by start(); the two sets grow across inputs and are never cleared.
struct State {
    QTemporaryDir *root = nullptr;
    QString home, tmp, input, fixed, runtime, templateDb;
    QSet<QString> inputs;       // names in the scratch folder
    // Seeded at the end of start() and extended by checkNothingOutside, so each new name beside
    // the root is judged only once.
    QSet<QString> besideRoot;   // names in the root's parent seen so far
};
// The function-local static gives every caller the same State, built on first use.
State &state() {
    static State s;
    return s;
}

// Requires start() to have run; before that root is null.
QString rootPath() { return state().root->path(); }

// Debug lines cost more than the work they describe; only real trouble is printed.
void quietLog(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    // Warnings, info and debug messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

QStringList entriesOf(const QString &folder) {
    // Hidden and System are included so dotfiles and special files also count in the checks.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Fails on any name in folder but the allowed ones.
void expectOnly(const QString &folder, const QSet<QString> &allowed) {
    for (const QString &name : entriesOf(folder))
        if (!allowed.contains(name))
            fail(QStringLiteral("a file appeared outside the data folder: %1/%2").arg(folder, name));
}

}  // namespace

void start() {
    State &s = state();
    // A repeated call returns at once, so a target may call start() for every input.
    if (s.root)
        return;
    s.root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kelmora-fuzz-XXXXXX"));
    if (!s.root->isValid())
        fail(QStringLiteral("cannot make the temporary root"));
    // Deleting the QTemporaryDir at exit removes the whole root with it.
    std::atexit([] {
        delete state().root;
        state().root = nullptr;
    });
    const QString root = rootPath();
    s.home = root + QStringLiteral("/home");
    s.tmp = root + QStringLiteral("/tmp");
    s.input = root + QStringLiteral("/input");
    s.fixed = root + QStringLiteral("/fixed");
    s.runtime = root + QStringLiteral("/runtime");
    // mkpath also creates home itself, since Documents lies under it.
    for (const QString &dir : {s.home + QStringLiteral("/Documents"), s.tmp, s.input, s.fixed, s.runtime})
        QDir().mkpath(dir);
    // Owner-only access, the mode a runtime folder is expected to have.
    QFile::setPermissions(s.runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(s.home));
    qputenv("TMPDIR", QFile::encodeName(s.tmp));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(s.runtime));
    // With these unset, the standard locations derive from the new HOME.
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
        qunsetenv(var);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "kelmora-fuzz";
    static char *argv[] = {name, nullptr};
    auto *app = new QCoreApplication(argc, argv);  // lives as long as the process
    app->setOrganizationName(QStringLiteral("Kelmora"));
    app->setApplicationName(QStringLiteral("Kelmora Desktop"));
    qInstallMessageHandler(quietLog);

    s.templateDb = s.fixed + QStringLiteral("/catalogue.db");
    {
        // The scope destroys the AppDatabase before the file serves as the template.
        AppDatabase db(s.templateDb);
        db.querySql(QStringLiteral("SELECT 1"));  // creates the schema
        db.close();
    }
    // Whatever already sits in the root's parent now is never blamed on an input.
    for (const QString &name : entriesOf(QFileInfo(root).absolutePath()))
        s.besideRoot.insert(name);
}

QString dataFolder() { return state().home + QStringLiteral("/Documents/Kelmora"); }
QString databaseFile() { return dataFolder() + QStringLiteral("/archaeological_finds.db"); }
QString photosFolder() { return dataFolder() + QStringLiteral("/photos"); }

void resetCatalogue() {
    // QFile::copy does not overwrite, so the folder must be gone first; this also clears photos
    // left by the previous input.
    QDir(dataFolder()).removeRecursively();
    QDir().mkpath(dataFolder());
    if (!QFile::copy(state().templateDb, databaseFile()))
        fail(QStringLiteral("cannot copy the empty catalogue"));
}

QString writeInput(const QString &name, const QByteArray &bytes) {
    const QString path = state().input + QLatin1Char('/') + name;
    QFile f(path);
    // A short write counts as a failure just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write the input file %1").arg(path));
    // Recorded so checkNothingOutside accepts the file in the scratch folder.
    state().inputs.insert(name);
    return path;
}

QVector<Entry> splitEntries(const QByteArray &input, const QByteArray &defaultName) {
    static const QByteArray mark("@@ ");
    // Without a leading mark, even an empty input becomes one entry.
    if (!input.startsWith(mark))
        return {{defaultName, input}};
    QVector<Entry> out;
    qsizetype at = 0;
    while (at < input.size()) {
        const qsizetype lineEnd = input.indexOf('\n', at);
        const qsizetype nameEnd = lineEnd < 0 ? input.size() : lineEnd;
        const qsizetype contentAt = lineEnd < 0 ? input.size() : lineEnd + 1;
        // Searching from the header's own newline finds a header that follows directly. In "@@
        // a\n@@ b", lineEnd is 4 and contentAt is 5, and the search from 4 hits 4, so "a" gets
        // empty content.
        const qsizetype next = input.indexOf("\n" + mark, contentAt - 1);
        const qsizetype contentEnd = next < 0 ? input.size() : next;
        Entry e;
        // In "@@ a\nxy\n@@ b/\n": at=0, nameEnd=4, contentAt=5, next=7, so the entry is named "a"
        // with content "xy". The next pass starts at 8, and "b/" has no content because contentEnd
        // 14 equals contentAt 14.
        e.name = input.mid(at + mark.size(), nameEnd - at - mark.size());
        e.content = contentEnd > contentAt ? input.mid(contentAt, contentEnd - contentAt) : QByteArray();
        out.push_back(std::move(e));
        // Steps past the newline so the next pass starts on the '@' of the mark.
        at = next < 0 ? input.size() : next + 1;
    }
    return out;
}

QByteArray zipOf(const QVector<Entry> &all) {
    ArchiveBuilder zip;
    // The ZIP entry count and name length are 16-bit fields, so entries beyond 65535 are dropped
    // and longer names are cut.
    for (const Entry &e : all.first(std::min<qsizetype>(all.size(), 0xFFFF))) {
        // A name ending in '/' that has content is still packed as a file.
        if (e.name.endsWith('/') && e.content.isEmpty())
            zip.addFolder(e.name);
        else
            zip.addFile(e.name.left(0xFFFF), e.content, /*stored=*/true);
    }
    return zip.bytes();
}

QByteArray archiveOf(const QByteArray &input, const QByteArray &defaultName) {
    // A local file header or an end-of-central-directory record (an empty archive) passes through
    // unchanged.
    if (input.startsWith("PK\x03\x04") || input.startsWith("PK\x05\x06"))
        return input;
    return zipOf(splitEntries(input, defaultName));
}

void checkNothingOutside(const QByteArray &input) {
    State &s = state();
    // The root may hold only the five folders start() made.
    expectOnly(rootPath(), {QStringLiteral("home"), QStringLiteral("tmp"), QStringLiteral("input"),
                            QStringLiteral("fixed"), QStringLiteral("runtime")});
    expectOnly(s.home, {QStringLiteral("Documents")});
    expectOnly(s.home + QStringLiteral("/Documents"), {QStringLiteral("Kelmora")});
    // Whatever an input leaves in TMPDIR breaks the rule.
    expectOnly(s.tmp, {});
    expectOnly(s.input, s.inputs);
    expectOnly(s.fixed, {QFileInfo(s.templateDb).fileName()});
    // Beside the root other programs come and go: only a name the input spelt out counts.
    const QString parent = QFileInfo(rootPath()).absolutePath();
    for (const QString &name : entriesOf(parent)) {
        if (s.besideRoot.contains(name))
            continue;
        // Names under three characters are skipped because they would match input bytes by chance;
        // the name is compared as encoded bytes.
        if (name.size() >= 3 && input.contains(QFile::encodeName(name)))
            fail(QStringLiteral("a file named in the input appeared beside the data: %1/%2").arg(parent, name));
        // A new name the input did not spell out is remembered and ignored from then on.
        s.besideRoot.insert(name);
    }
}

void checkCatalogue(PhotoRows rule) {
    sqlite3 *raw = nullptr;
    const QByteArray file = QFile::encodeName(databaseFile());
    // Opened read-only and without the create flag, so a missing file fails here instead of being
    // created. raw may be set even on failure, hence the close.
    if (sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString why = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString();
        sqlite3_close(raw);
        fail(QStringLiteral("the catalogue cannot be opened: %1").arg(why));
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    // Runs sql and hands column 0 of each row to onRow as text. A prepare error, or a step that
    // ends in anything but SQLITE_DONE, fails with SQLite's message.
    auto each = [&](const char *sql, const auto &onRow) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("%1: %2").arg(QLatin1String(sql), QString::fromUtf8(sqlite3_errmsg(db.get()))));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            onRow(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("%1: %2").arg(QLatin1String(sql), QString::fromUtf8(sqlite3_errmsg(db.get()))));
    };
    QStringList verdict;
    each("PRAGMA integrity_check", [&](const QString &line) { verdict << line; });
    // A sound file yields exactly one row, "ok"; otherwise the rows describe the problems.
    if (verdict != QStringList{QStringLiteral("ok")})
        fail(QStringLiteral("integrity_check: %1").arg(verdict.join(QLatin1Char('\n'))));
    bool hasPhotos = false;
    each("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'photos'", [&](const QString &) { hasPhotos = true; });
    // Without a photos table, AllHaveFiles fails and InsideHaveFiles accepts.
    if (!hasPhotos) {
        if (rule == PhotoRows::AllHaveFiles)
            fail(QStringLiteral("the catalogue has no photos table"));
        return;
    }
    // canonicalFilePath is empty when the folder does not exist, leaving just "/". The size check
    // below then fails every checked row.
    const QString inside = QFileInfo(photosFolder()).canonicalFilePath() + QLatin1Char('/');
    each("SELECT local_path FROM photos", [&](const QString &path) {
        // InsideHaveFiles checks only rows whose stored text starts with the photos folder.
        if (rule == PhotoRows::InsideHaveFiles && !path.startsWith(photosFolder() + QLatin1Char('/')))
            return;
        const QFileInfo fi(path);
        if (!fi.isFile())
            fail(QStringLiteral("a photo row without its file: %1").arg(path));
        // Comparing resolved paths catches ".." segments and symlinks that lead out of the folder.
        if (inside.size() < 2 || !fi.canonicalFilePath().startsWith(inside))
            fail(QStringLiteral("a photo row outside the photos folder: %1").arg(path));
    });
}

void previewAndImport(const QString &path, int imports) {
    // Each call opens its own database and services over the current catalogue file and closes it
    // at the end.
    AppDatabase db(databaseFile());
    PhotoService photos(db);
    ImportServiceDesktop service(db, photos);
    FUZZ_EXPECT_ERRORS("getZipInfo", service.getZipInfo(path));
    for (int i = 0; i < imports; ++i) {
        // Even passes set all three flags and odd passes clear them; for imports=3 that gives set,
        // clear, set.
        const bool skip = i % 2 == 0;
        const ImportResult result = service.importZipFile(path, skip, skip, skip);
        // A failure must carry a real message, and a success must have no negative counts.
        if (!result.success)
            checkErrorText(result.message.value_or(QString()), "importZipFile");
        else if (result.importedCount < 0 || result.duplicatesSkipped < 0)
            fail(QStringLiteral("importZipFile: counts below zero"));
    }
    db.close();
}

void checkErrorText(const QString &text, const char *where) {
    const QString t = text.trimmed();
    // After trimming, an empty text or a bare prefix counts as no text at all.
    if (t.isEmpty() || t == QLatin1String("Exception:") || t == QLatin1String("FormatException") ||
        t == QLatin1String("Bad state:"))
        fail(QStringLiteral("%1: a failure without a text (\"%2\")").arg(QLatin1String(where), text));
}

void fail(const QString &what) {
    fprintf(stderr, "fuzz rule broken: %s\n", qPrintable(what));
    // Flushed so the line is out before abort ends the process without flushing.
    fflush(stderr);
    std::abort();
}

}  // namespace FuzzSandbox
