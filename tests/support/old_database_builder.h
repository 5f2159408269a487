#pragma once
// Database files as older versions of the program left them, written with bare SQLite so the
// upgrade path can be tested from each of them. Each file holds a few rows to carry across.
#include <QString>
#include <QStringList>

namespace OldDatabase {

struct Contents {
    int finds = 2;       // finds named "Old find 1", "Old find 2", ...
    int photosPerFind = 1;
    int tracks = 1;      // only for versions that have the tracks table
    int categories = 0;  // rows already in `categories` (versions 3 and later)
};

// Version 1: finds and photos only (no category, area, favourite or UUID columns, no photo type).
void createV1(const QString &path, const Contents &contents = {});
// Version 6: tracks without time columns and line width, categories without parent_id.
void createV6(const QString &path, const Contents &contents = {});
// Version 10 whose tracks table lacks stroke_width (one track row with it missing).
void createV10WithoutStrokeWidth(const QString &path, const Contents &contents = {});
// Version 11, as a newer program might leave it: the full schema plus a column of its own.
void createV11(const QString &path, const Contents &contents = {});

// Runs statements on a file with bare SQLite (no upgrade, no settings). Throws std::runtime_error.
void exec(const QString &path, const QString &sql);
// PRAGMA user_version of a file, read with bare SQLite.
int userVersion(const QString &path);
// (name, type, notnull, default, pk) of each column of a table, as PRAGMA table_info lists them.
QStringList columnDescriptions(const QString &path, const QString &table);
// One column of the rows of a select, as text (NULL as "NULL").
QStringList queryColumn(const QString &path, const QString &sql);

}  // namespace OldDatabase
