// The find editor opened from the find detail on the 100,000-find synthetic catalogue, offscreen
// at 1280 x 800, the detail's map tiles from 127.0.0.1, for a find with 20 distinct 4000 x 3000
// JPEGs (every opening makes a new editor, so its thumbnails are cold).
//  editor-open-20-photos:    from the edit button's click to all 20 tiles showing their images,
//                            against getPhotosForFind plus the 20 files decoded at width 300 one
//                            after the other, in the same round.
//  editor-open-first-frame:  from the click to the window's first frame after it (the slide-up
//                            transition's first step, which still shows the detail under the
//                            transparent page), against a repaint of the window without the editor.
//  editor-open-first-paint:  from the click to the editor's own first paint (the transition's
//                            next step), against the same repaint.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "support/bench_app.h"
#include "support/screen_bench_session.h"
#include "support/bench_photos.h"
#include "support/synthetic_catalogue.h"
#include "support/tile_server.h"
#include "utils/image_decode.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/slide_up_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPhotos = 20;
constexpr int kRounds = 5;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void report(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

void settle(int millis) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < millis)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Notes the window's first paint once the editor is pushed, and the editor's own first paint.
struct FirstPaint : QObject {
    QElapsedTimer *clock = nullptr;
    bool pushed = false;
    double frame = -1;
    double editor = -1;
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::Paint || !pushed)
            return false;
        if (frame < 0)
            frame = ms(*clock);
        if (editor < 0) {
            for (QObject *o = watched; o; o = o->parent()) {
                if (qobject_cast<EditFindDesktopScreen *>(o)) {
                    editor = ms(*clock);
                    break;
                }
            }
        }
        return false;
    }
};

bool allShowing(EditFindDesktopScreen *editor) {
    EditFindPhotosSection *section = editor->photosSection();
    if (!section || section->isLoading())
        return false;
    const QList<EditFindPhotoTile *> tiles = section->tiles();
    return tiles.size() == kPhotos &&
           std::all_of(tiles.begin(), tiles.end(), [](EditFindPhotoTile *t) { return t->showsImage(); });
}

}  // namespace

int main(int argc, char **argv) {
    ScreenBenchSession session(argc, argv);
    const QTemporaryDir &home = session.home();
    const QString dbPath = session.databasePath();
    AppContext &context = session.context();
    AppDatabase &db = session.db();

    std::fprintf(stderr, "writing photos...\n");
    const QString pictures = home.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    const Find find = db.getAllFinds(1).constFirst();
    db.executeSql(QStringLiteral("DELETE FROM photos WHERE find_id = ?"), {find.id});
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = pictures + QStringLiteral("/e%1.jpg").arg(i);
        BenchPhotos::writePhoto(path, i);
        db.insertPhoto(PhotosCompanion::insert(find.id, QFileInfo(path).fileName(), path, {}, QStringLiteral("field")));
    }

    PageStack window;
    window.setHome(new QWidget);
    window.resize(1280, 800);
    context.setPageStack(&window);
    registerDesktopPages(context);
    window.show();
    auto *detail = new FindDetailDesktopScreen(&context, find, {find}, 0);
    window.push(detail);
    settle(1500);  // its loads, thumbnails and map tiles
    auto *edit = detail->findChild<QAbstractButton *>(QStringLiteral("editButton"));

    std::vector<double> ours, baseline, frames, first, unchanged;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer r;
        r.start();
        detail->repaint();
        unchanged.push_back(ms(r));

        QElapsedTimer t;
        FirstPaint painted;
        painted.clock = &t;
        qApp->installEventFilter(&painted);
        t.start();
        edit->click();
        painted.pushed = true;
        QPointer<EditFindDesktopScreen> editor = qobject_cast<EditFindDesktopScreen *>(window.top());
        if (!editor) {
            std::fprintf(stderr, "the edit button opened no editor\n");
            return 1;
        }
        while (!allShowing(editor)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (t.elapsed() > 60000) {
                std::fprintf(stderr, "warning: round %d timed out\n", round);
                break;
            }
        }
        ours.push_back(ms(t));
        qApp->removeEventFilter(&painted);
        frames.push_back(painted.frame);
        first.push_back(painted.editor);

        AppDatabase bare(dbPath);
        QElapsedTimer b;
        b.start();
        const QList<Photo> photos = bare.getPhotosForFind(find.id);
        for (const Photo &p : photos)
            ImageDecode::decodeAtWidth(p.localPath, EditFindPhotosSection::kThumbnailWidth);
        baseline.push_back(ms(b));

        // Back to the detail; the next round opens a new editor with cold thumbnails.
        editor->findChild<QAbstractButton *>(QStringLiteral("backButton"))->click();
        while (editor)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        settle(300);
    }
    report("editor-open-20-photos", median(ours), median(baseline));
    report("editor-open-first-frame", median(frames), median(unchanged));
    report("editor-open-first-paint", median(first), median(unchanged));
    return 0;
}
