#pragma once
// The process of a benchmark of a pushed page with a small map (find detail, find editor): a
// private HOME, the application, the 100,000-find synthetic catalogue in the program's own file,
// and an AppContext whose map tiles come from a tile server on 127.0.0.1. Needs the tests' tile
// server in the target (bench/CMakeLists.txt).
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "map/tile_provider.h"
#include "support/bench_app.h"
#include "support/synthetic_catalogue.h"
#include "support/tile_server.h"
#include "utils/image_decode.h"
#include "widgets/desktop/app_context.h"

class ScreenBenchSession {
public:
    ScreenBenchSession(int &argc, char **argv)
        : app_((prepareBenchEnvironment(home_.path()), argc), argv) {
        setUpBenchApp(app_);
        ImageDecode::raiseAllocationLimit();
        databasePath_ = SyntheticCatalogue::generateCatalogueFile();
        if (!tiles_.start()) {
            std::fprintf(stderr, "no tile server\n");
            std::exit(1);
        }
        context_.setTileServices(MapTileServices::atAddress(tiles_.address()));
    }

    const QTemporaryDir &home() const { return home_; }
    QString databasePath() const { return databasePath_; }
    AppContext &context() { return context_; }
    AppDatabase &db() { return *context_.databaseProvider()->database(); }

private:
    QTemporaryDir home_;
    QApplication app_;
    QString databasePath_;
    TileServer tiles_;
    BenchPrefs prefs_;
    AppContext context_{&prefs_};
};
