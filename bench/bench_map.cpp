// Map benchmarks:
//  cluster-build-100k: the marker cluster index over 100,000 finds spread over the Czech
//    Republic (radius 80 px, zooms 0..19), against the npm package supercluster run by Node.js
//    on the identical points in the same run (bench/map, installed by bench/run).
//  map-paint-100k: one offscreen paint of the map view at zoom 13 with those finds loaded.
#include "map/map_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kPoints = 100000;
constexpr int kRuns = 5;

// Finds gather around sites (fields walked with a detector) with a thin scatter in between.
QVector<LatLng> czechFinds() {
    QRandomGenerator rng(20240907);
    QVector<LatLng> pts;
    pts.reserve(kPoints);
    QVector<LatLng> sites;
    for (int i = 0; i < 400; ++i)
        sites.push_back({48.6 + rng.generateDouble() * 2.4, 12.2 + rng.generateDouble() * 6.5});
    while (pts.size() < kPoints) {
        if (rng.bounded(10) < 2) {
            pts.push_back({48.55 + rng.generateDouble() * 2.5, 12.09 + rng.generateDouble() * 6.77});
        } else {
            const LatLng s = sites[rng.bounded(sites.size())];
            const double r = 0.02 * std::sqrt(rng.generateDouble());
            const double a = rng.generateDouble() * 6.283185307179586;
            pts.push_back({s.lat + r * std::sin(a), s.lon + 1.5 * r * std::cos(a)});
        }
    }
    return pts;
}

QString baselineScript() {
    const QString env = qEnvironmentVariable("KELMORA_BENCH_MAP_DIR");
    const QString dir = env.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/map") : env;
    return dir + QStringLiteral("/cluster_baseline.mjs");
}

// Tiles from memory at once, so the paint draws a full base map without a network.
class MemoryTiles : public TileProvider {
public:
    MemoryTiles() : tile_(256, 256, QImage::Format_RGB32) { tile_.fill(QColor(0xF2, 0xEF, 0xE9)); }
    void fetch(const QString &, QObject *context, Callback done) override {
        QTimer::singleShot(0, context, [this, done] { done({true, tile_, true}); });
    }
    QString userAgent() const override { return QStringLiteral("bench"); }
    void setUserAgent(const QString &) override {}

private:
    QImage tile_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QVector<LatLng> pts = czechFinds();

    // ---- cluster index build ----
    // Best of five for both sides; the first build also pays for fresh memory pages.
    double ours = 1e300, first = 0;
    ClusterIndex index;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        t.start();
        index.build(pts, 80.0);
        const double ms = t.nsecsElapsed() / 1e6;
        if (r == 0)
            first = ms;
        ours = std::min(ours, ms);
    }
    std::fprintf(stderr, "bench_map: first cluster build %.1f ms\n", first);

    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("points.json"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray out = "[";
        char buf[64];
        for (int i = 0; i < pts.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s[%.17g,%.17g]", i ? "," : "", pts[i].lon, pts[i].lat);
            out += buf;
        }
        out += "]";
        f.write(out);
    }
    const QString script = baselineScript();
    double baseline = -1;
    QJsonArray sizes;
    if (QFileInfo::exists(QFileInfo(script).absolutePath() + QStringLiteral("/node_modules/supercluster"))) {
        QProcess node;
        node.setWorkingDirectory(QFileInfo(script).absolutePath());
        node.start(QStringLiteral("node"), {script, file, QString::number(kRuns)});
        if (node.waitForFinished(300000) && node.exitCode() == 0) {
            const QJsonObject o = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
            baseline = o.value(QStringLiteral("ms")).toDouble(-1);
            sizes = o.value(QStringLiteral("sizes")).toArray();
        } else {
            std::fprintf(stderr, "bench_map: node failed: %s\n", node.readAllStandardError().constData());
        }
    } else {
        std::fprintf(stderr, "bench_map: supercluster not installed (npm install in bench/map)\n");
    }
    if (baseline > 0) {
        std::printf("bench cluster-build-100k: ratio %.3f (ours %.1f ms, baseline %.1f ms)\n", ours / baseline, ours,
                    baseline);
        // Same rule, so the same clusters up to rounding: the reference keeps positions as 32-bit
        // floats, which moves points by up to a few pixels at the highest zooms.
        double worst = 0;
        for (int z = 0; z <= 20 && z < sizes.size(); ++z) {
            const int theirs = sizes[z].toInt();
            worst = std::max(worst, std::abs(theirs - index.levelSize(z)) / double(std::max(1, theirs)));
            if (qEnvironmentVariableIsSet("KELMORA_BENCH_VERBOSE"))
                std::fprintf(stderr, "  zoom %d: ours %d, reference %d\n", z, index.levelSize(z), theirs);
        }
        std::fprintf(stderr, "bench_map: cluster counts per zoom within %.3f %% of the reference\n", worst * 100);
    } else {
        std::printf("bench cluster-build-100k: ratio n/a (ours %.1f ms, baseline unavailable)\n", ours);
    }
    std::fflush(stdout);

    // ---- one paint at zoom 13 ----
    const QColor colours[] = {QColor(0xFF, 0xC1, 0x07), QColor(0x79, 0x55, 0x48), QColor(0x9E, 0x9E, 0x9E),
                              QColor(0xFF, 0x57, 0x22), QColor(0x21, 0x96, 0xF3), QColor(0x4C, 0xAF, 0x50)};
    QVector<MapMarker> markers;
    markers.reserve(pts.size());
    for (int i = 0; i < pts.size(); ++i)
        markers.push_back({QStringLiteral("find_%1").arg(i + 1), pts[i], colours[i % 6], MarkerLook::circle, false});
    MapViewOptions options;
    options.initialCenter = pts[1];  // inside a site: a busy view
    options.initialZoom = 13;
    MapView view(options);
    view.resize(1280, 800);
    view.show();
    view.setMarkers(markers);
    auto tileOptions = TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(QStringLiteral("memory:")));
    tileOptions.fadeInMs = 0;
    view.setTileLayer(tileOptions, std::make_shared<MemoryTiles>());
    QElapsedTimer wait;
    wait.start();
    while (!view.tileLayer()->isSettled() && wait.elapsed() < 5000)
        QCoreApplication::processEvents();
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&target);  // warms the symbol caches
    std::vector<double> paints;
    for (int r = 0; r < 30; ++r) {
        QElapsedTimer t;
        t.start();
        view.render(&target);
        paints.push_back(t.nsecsElapsed() / 1e6);
    }
    int clusters = view.drawnClusters().size();
    std::printf("bench map-paint-100k: %.2f ms (median of %zu paints, 1280 x 800, zoom 13, %d tiles, %d clusters drawn)\n",
                median(paints), paints.size(), view.tileLayer()->loadedCount(), clusters);
    return 0;
}
