// The statistics page on a small but varied catalogue, tall enough to show every section.
#include <QApplication>
#include <QSignalSpy>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "shots.h"
#include "support/screen_host.h"

namespace {

// Writes a track with raw SQL, with point_count always 2. A missing end is stored as NULL. The
// tracks below last 2 h 15 min (8100 s) and 26 h 5 min (94 200 s), and one has no end.
void addTrack(AppDatabase &db, const QString &name, const QString &points, qint64 start, std::optional<qint64> end) {
    db.executeSql(QStringLiteral("INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count, color, "
                                 "start_time, end_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {name, QStringLiteral("t.gpx"), QStringLiteral("/t.gpx"), points, qint64(2), QStringLiteral("#FF5722"),
                   SqlValue(start), end ? SqlValue(*end) : SqlValue()});
}

// Sixty finds over the default categories, two areas, three tracks.
void seedSample(AppDatabase &db) {
    // The finds take category ids from the default categories, read in id order.
    db.seedDefaultCategories();
    const QList<Row> cats = db.querySql(QStringLiteral("SELECT id FROM categories ORDER BY id"));
    const char *materials[] = {"Bronz", "Železo", "Stříbro", "Keramika", "Bronz", "Olovo", "Bronz", "Železo"};
    const char *conditions[] = {"dobrý", "poškozený", "fragment", "výborný"};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 60; ++i) {
        // The first forty finds are 9 days apart, back to 351 days ago. The last twenty are 30
        // days apart, from 1600 to 2170 days ago, so older years appear too.
        const QDateTime when = i < 40 ? now.addDays(-(i * 9)) : now.addDays(-(400 + i * 30));
        // Every fifth find has no depth; the others get (i * 7) % 65, e.g. i = 13 gives 26. Every
        // third has no category. Finds with i % 4 of 0 or 1 point at prospection 1 or 2, and the
        // rest at none.
        db.executeSql(QStringLiteral("INSERT INTO finds (nazev, material, stav, hloubka, latitude, longitude, datum_nalezeni, "
                                     "category_id, prospection_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("F%1").arg(i), QString::fromUtf8(materials[i % 8]), QString::fromUtf8(conditions[i % 4]),
                       i % 5 == 0 ? SqlValue() : SqlValue(qint64((i * 7) % 65)), 49.2, 16.6, when.toSecsSinceEpoch(),
                       i % 3 == 0 ? SqlValue() : SqlValue(cats[(i * 5) % cats.size()].readInt(QStringLiteral("id"))),
                       i % 4 == 0 ? SqlValue(qint64(1)) : i % 4 == 1 ? SqlValue(qint64(2)) : SqlValue()});
    }
    const QString ring = QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.0,\"lon\":16.01},{\"lat\":49.01,\"lon\":16.01},{\"lat\":49.01,\"lon\":16.0}]");
    const QString small = QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.0,\"lon\":16.001},{\"lat\":49.0005,\"lon\":16.001}]");
    // Both areas are inserted with a point count of 4 and the same colour.
    for (const auto &[name, points] : {std::pair{QStringLiteral("Pole u lesa"), ring}, std::pair{QStringLiteral("Humna"), small}})
        db.executeSql(QStringLiteral("INSERT INTO prospections (nazev_prospekce, points_json, point_count, color) VALUES (?, ?, ?, ?)"),
                      {name, points, qint64(4), QStringLiteral("#4CAF50")});
    // All three tracks start 20 days ago.
    const qint64 t0 = now.addDays(-20).toSecsSinceEpoch();
    addTrack(db, QStringLiteral("Ranní obchůzka"), ring, t0, t0 + 2 * 3600 + 15 * 60);
    addTrack(db, QStringLiteral("Krátká"), small, t0, std::nullopt);
    addTrack(db, QStringLiteral("Celý den"), QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.1,\"lon\":16.1}]"), t0,
             t0 + 26 * 3600 + 5 * 60);
}

// Makes one tall statistics picture per look. It uses all four language and theme pairs rather
// than ScreenHost's rows.
class StatisticsShots : public QObject {
    Q_OBJECT

private slots:
    void shots_data() { Shots::addEveryLookRow(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {1100, 3300}, .language = language, .theme = theme});
        // The data is seeded before the screen exists, so its first load already sees it.
        seedSample(*host.context()->databaseProvider()->database());
        auto *screen = new StatisticsDesktopScreen(host.context());
        host.layout()->addWidget(screen);
        QSignalSpy loaded(screen, &StatisticsDesktopScreen::loaded);
        QVERIFY(host.show());
        QVERIFY(loaded.wait(10000));
        // The first argument of loaded must be true; otherwise the picture would not show the
        // loaded page.
        QCOMPARE(loaded.first().first().toBool(), true);
        // Waits 30 ms after loading before grabbing.
        Shots::save(screen, QStringLiteral("stats"), 30);
    }
};

}  // namespace

// Gives main.cpp a fresh test object for the "statistics" entry.
std::unique_ptr<QObject> Shots::statistics() { return std::make_unique<StatisticsShots>(); }

#include "statistics_shots.moc"
