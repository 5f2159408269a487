// The find editor's photos section on the 100,000-find synthetic catalogue, offscreen at
// 1280 x 800, for a find with 20 distinct 4000 x 3000 JPEGs (each round a new section, so its
// thumbnails are cold).
//  editor-photos-all-tiles:   from creating the section to all 20 tiles showing their images,
//                             against getPhotosForFind plus the 20 files decoded at width 300
//                             one after the other.
//  editor-photos-first-frame: from creating the section to the window's first repaint with it,
//                             against a repaint of the window without it.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "support/bench_app.h"
#include "support/bench_photos.h"
#include "support/synthetic_catalogue.h"
#include "utils/image_decode.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Converts the timer's nanoseconds to milliseconds as a double, so sub-millisecond times survive.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A ratio above 1 means our code is slower: ours 30 ms against a baseline of 20 ms prints ratio
// 1.50. Flushing makes each result line appear as soon as it is printed.
void report(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

// True only when loading has ended, there are exactly count tiles, and every tile shows its image;
// a section with fewer tiles stays false even if all of them show images.
bool allShowing(EditFindPhotosSection *section, int count) {
    const QList<EditFindPhotoTile *> tiles = section->tiles();
    return !section->isLoading() && tiles.size() == count &&
           std::all_of(tiles.begin(), tiles.end(), [](EditFindPhotoTile *t) { return t->showsImage(); });
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);
    ImageDecode::raiseAllocationLimit();

    const QString dbPath = DataFolder::databaseFilePath();
    // Creates the database's folder so the catalogue generator can write the file there.
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    std::fprintf(stderr, "generating 100000 finds...\n");
    SyntheticCatalogue::generate(dbPath);

    BenchPrefs prefs;
    AppContext context(&prefs);
    AppDatabase &db = *context.databaseProvider()->database();
    const qint64 findId = db.getAllFinds(1).first().id;
    // Removes the find's existing photos so the section holds exactly the kPhotos inserted below,
    // which allShowing requires.
    db.executeSql(QStringLiteral("DELETE FROM photos WHERE find_id = ?"), {findId});
    std::fprintf(stderr, "writing photos...\n");
    const QString pictures = home.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    constexpr int kPhotos = 20;
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = pictures + QStringLiteral("/p%1.jpg").arg(i);
        BenchPhotos::writePhoto(path, i);
        PhotosCompanion c;
        c.findId = findId;
        c.filename = QFileInfo(path).fileName();
        c.localPath = path;
        // Indices 0, 3, …, 18 make 7 cleaned photos; the other 13 are field photos.
        c.photoType = i % 3 == 0 ? QStringLiteral("cleaned") : QStringLiteral("field");
        c.createdAt = QDateTime::currentDateTime();
        db.insertPhoto(c);
    }

    QWidget window;
    window.resize(1280, 800);
    auto *column = new QVBoxLayout(&window);
    // The 240-pixel side margins leave the section 800 pixels wide, and the stretch below it keeps
    // the section at the top.
    column->setContentsMargins(240, 24, 240, 24);
    column->addStretch(1);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> ours, baseline, first, bare;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        // The timer starts before construction, so both first and ours include building the
        // section.
        auto *section = new EditFindPhotosSection(&context, findId);
        column->insertWidget(0, section);
        // The frame as it shows: laid out first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.repaint();
        first.push_back(ms(t));
        // Polls in 5 ms slices; after 60 s the round is still recorded, with the timed-out value.
        while (!allShowing(section, kPhotos)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (t.elapsed() > 60000) {
                std::fprintf(stderr, "warning: round %d timed out\n", round);
                break;
            }
        }
        // A final synchronous repaint, so ours includes painting the tiles with their images.
        window.repaint();
        ours.push_back(ms(t));
        delete section;
        // Lets the layout settle without the section, so the bare repaint measures the window as
        // it was before.
        QCoreApplication::processEvents();

        QElapsedTimer r;
        r.start();
        window.repaint();
        bare.push_back(ms(r));

        // A fresh database connection opened outside the timer; the baseline times only the query
        // and the decodes, one after another on this thread.
        AppDatabase plain(dbPath);
        QElapsedTimer b;
        b.start();
        const QList<Photo> photos = plain.getPhotosForFind(findId);
        for (const Photo &p : photos)
            ImageDecode::decodeAtWidth(p.localPath, EditFindPhotosSection::kThumbnailWidth);
        baseline.push_back(ms(b));
    }
    // Both results are medians over the seven rounds.
    report("editor-photos-all-tiles", median(ours), median(baseline));
    report("editor-photos-first-frame", median(first), median(bare));
    return 0;
}
