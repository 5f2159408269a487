#pragma once
// A synthetic catalogue for benchmarks: realistic Czech/English find names, materials, dates
// over ten years, positions over the Czech Republic, categories, favourites and photo rows.
// The schema comes from the program's own opening; the rows go in through bare SQLite in one
// transaction, so 100,000 finds take about a second.
#include <QList>
#include <QString>

namespace SyntheticCatalogue {

struct Options {
    int finds = 100000;
    int photos = 100000;
    int tracks = 20;
    int prospections = 10;
    bool defaultCategories = true;  // the 36 default categories, assigned to ~60 % of finds
    double favouriteShare = 0.05;
    unsigned seed = 20240501;
    // The folder the photo rows' local paths name (files are not written); empty: a made-up
    // documents folder.
    QString photosFolder = {};
};

struct Summary {
    QList<qint64> rootCategoryIds;  // in insertion order ("Mince" first)
    QList<qint64> childCategoryIds;
    qint64 finds = 0;
    qint64 photos = 0;
};

// Creates the file at `path` (which must not exist yet) and fills it.
Summary generate(const QString &path, const Options &options = {});

// The same in the program's own catalogue file (under the bench's HOME), its folder made first,
// saying on stderr what it generates; returns the file's path.
QString generateCatalogueFile(const Options &options = {});

// Some of the find names the generator uses, for search cases ("mince", "spona", ...).
QStringList nameWords();

}  // namespace SyntheticCatalogue
