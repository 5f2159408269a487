// The editor's photos section in the editor's column: the tiles (one hovered, one file missing),
// the type dialog and the delete question.
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "screens/desktop/find_editor/edit_find_photo_delete_button.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "shots.h"
#include "support/dialog_waits.h"
#include "support/image_files.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/photo_type_badge.h"

namespace {

class EditorPhotosShots : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Writes a JPEG of the given size under "picked/" in the temporary folder and returns its
    // path.
    QString writeJpeg(const QString &name, QSize size) {
        const QString path = dir_.filePath(QStringLiteral("picked/") + name);
        ImageFiles::write(path, ImageFiles::jpeg(size));
        return path;
    }

private slots:
    void shots_data() { ScreenHost::addLookRows(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {848, 800}, .language = language, .theme = theme, .scriptedDialogs = true});
        AppContext *context = host.context();
        // The editor's form: a scrolling column at most 800 px wide.
        auto *form = new QWidget(host.window());
        host.layout()->addWidget(form);
        // The stretch added after this line pushes content up; the section inserted later at index
        // 0 sits above it, at the top of the column.
        QVBoxLayout *column = centredScrollColumn(form, QStringLiteral("form"), 800, 24);
        column->addStretch(1);
        QVERIFY(host.show());

        AppDatabase &db = *context->databaseProvider()->database();
        const qint64 findId =
            db.insertFind(sampleFind(QStringLiteral("Fibula"), 49.2, 16.6, QDateTime(QDate(2024, 9, 7), QTime(12, 0))));
        // Each row uses the file name of its path as the display name, with an optional photo
        // type.
        auto addRow = [&](const QString &path, const std::optional<QString> &type) {
            db.insertPhoto(PhotosCompanion::insert(findId, QFileInfo(path).fileName(), path, {}, type));
        };
        // The rows are, in order: untyped, "cleaned" portrait, "home" square, a file that is never
        // written, and an unrecognised type "foo" in a wide image.
        addRow(writeJpeg(QStringLiteral("s1.jpg"), QSize(800, 600)), std::nullopt);
        addRow(writeJpeg(QStringLiteral("s2.jpg"), QSize(600, 800)), QStringLiteral("cleaned"));
        addRow(writeJpeg(QStringLiteral("s3.jpg"), QSize(800, 800)), QStringLiteral("home"));
        addRow(dir_.filePath(QStringLiteral("missing.jpg")), QStringLiteral("field"));
        addRow(writeJpeg(QStringLiteral("s5.jpg"), QSize(1200, 600)), QStringLiteral("foo"));

        auto *section = new EditFindPhotosSection(context, findId);
        // The spy is created before the section goes into the column, so the load signal cannot be
        // missed.
        QSignalSpy loaded(section, &EditFindPhotosSection::photosLoaded);
        column->insertWidget(0, section);
        QVERIFY(loaded.wait(5000));
        auto tile = [section](int i) { return section->tiles().at(i); };
        QCOMPARE(section->tiles().size(), 5);
        // Tiles follow insertion order: index 3 is the missing file, which is expected to show a
        // placeholder while the others show images.
        QTRY_VERIFY(tile(0)->showsImage() && tile(1)->showsImage() && tile(2)->showsImage() &&
                    tile(3)->showsPlaceholder() && tile(4)->showsImage());
        // A synthetic enter event starts the hover animation without moving the real cursor; the
        // wait below lets it run until it reaches 1.0.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(tile(1), &enter);
        QTRY_COMPARE(tile(1)->hoverProgress(), 1.0);
        Shots::save(host.window(), QStringLiteral("editor-photos"));

        // Clicking the badge on tile 1 opens the type dialog; Escape then closes it without
        // changing the type.
        QTest::mouseClick(tile(1)->badge(), Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("photoTypeDialog"));
        Shots::save(dialog, QStringLiteral("editor-photo-type-dialog"));
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The delete question is also closed with Escape, so no photo is removed.
        QTest::mouseClick(tile(2)->deleteButton(), Qt::LeftButton);
        dialog = waitDialog(QStringLiteral("deletePhotoDialog"));
        Shots::save(dialog, QStringLiteral("editor-photo-delete"));
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    }
};

}  // namespace

std::unique_ptr<QObject> Shots::editorPhotos() { return std::make_unique<EditorPhotosShots>(); }

#include "editor_photos_shots.moc"
