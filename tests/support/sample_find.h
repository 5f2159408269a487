#pragma once
// The find tests, benchmarks and screenshots seed: bronze, in good condition, at a position and
// a date; callers set whatever else their case needs (id, notes, category...) on the result.
// Header-only, so the support library needs no database library of its own.
#include <QDateTime>
#include <QString>

#include "database/tables/find.h"

inline FindsCompanion sampleFind(const QString &name, double latitude, double longitude, const QDateTime &found) {
    FindsCompanion find;
    find.name = name;
    find.material = QStringLiteral("Bronz");
    find.condition = QStringLiteral("good");
    find.latitude = latitude;
    find.longitude = longitude;
    find.discoveryDate = found;
    return find;
}

// The list and query tests' row: a sample find at one position (49.2, 16.6), found at noon
// `day` days after 1 January 2024, so the day orders the rows.
inline FindsCompanion findRow(const QString &name, int day = 0, const QString &material = QStringLiteral("Bronz")) {
    FindsCompanion find = sampleFind(name, 49.2, 16.6, QDateTime(QDate(2024, 1, 1).addDays(day), QTime(12, 0)));
    find.material = material;
    return find;
}

// A find with every kind of field filled (depth, GPS fix, notes, locality, detector, favourite).
inline FindsCompanion findWithEveryField() {
    FindsCompanion c;
    c.name = QStringLiteral("Old");
    c.material = QStringLiteral("Bronz");
    c.condition = QStringLiteral("good");
    c.depth = 30;
    c.latitude = 50.0;
    c.longitude = 14.4378;
    c.gpsAccuracy = 3.5;
    c.gpsSource = QStringLiteral("internal");
    c.gpsSatellites = 9;
    c.discoveryDate = QDateTime(QDate(2024, 9, 7), QTime(14, 30, 5));
    c.notes = QStringLiteral("under the oak");
    c.localityType = QStringLiteral("field");
    c.detectorType = QStringLiteral("XP");
    c.isFavorite = true;
    return c;
}
