// The find editor: the form, its photos with one hovered, the entry messages, the category
// menu, the date dialog and the save in progress.
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/category.h"
#include "map/tile_provider.h"
#include "screens/desktop/find_editor/category_field.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "screens/desktop/find_editor/outlined_field.h"
#include "shots.h"
#include "support/dialog_waits.h"
#include "support/sample_find.h"
#include "support/sample_photo.h"
#include "support/screen_host.h"
#include "support/tile_server.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/slide_up_route.h"

namespace {

// host_ points at the ScreenHost that lives on the stack inside shots(), and it is cleared at the
// end of that function, so db(), open() and grab() may only be used during a row.
class FindEditorShots : public QObject {
    Q_OBJECT

    TileServer tiles_;
    ScreenHost *host_ = nullptr;
    // The QPointer becomes null when the stack deletes the page, instead of dangling.
    QPointer<EditFindDesktopScreen> screen_;
    // Counts the answers the stack gives to pushed pages. It is reset for each row, and the end of
    // shots() waits for it to reach 1.
    int answers_ = 0;

    AppDatabase &db() { return *host_->context()->databaseProvider()->database(); }

    // Each call builds a new editor for the stored find and pushes it. The spy is set up before
    // the push, so the categories load is not missed.
    void open(qint64 id) {
        screen_ = new EditFindDesktopScreen(host_->context(), *db().getFindById(id));
        QSignalSpy loaded(screen_.data(), &EditFindDesktopScreen::categoriesLoaded);
        host_->stack()->push(screen_, [this](bool) { ++answers_; });
        QVERIFY(loaded.wait(5000));
    }

    template <typename T = QWidget>
    T *child(const QString &name) {
        return screen_->findChild<T *>(name);
    }
    void enter(const QString &stem, const QString &text) {
        // Fields are found by stem plus "Box", so "name" looks up "nameBox". Only line edits and
        // plain-text edits are filled; any other editor is left unchanged.
        QWidget *editor = child<OutlinedField>(stem + QStringLiteral("Box"))->editor();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        else if (auto *notes = qobject_cast<QPlainTextEdit *>(editor))
            notes->setPlainText(text);
    }
    // Clicks save; true when the entries passed and the write ended.
    bool save() {
        QSignalSpy finished(screen_.data(), &EditFindDesktopScreen::saveFinished);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);
        // If the entries fail, isSaving is false right after the click, and the && returns false
        // without waiting five seconds for a signal that will not come.
        return screen_->isSaving() && finished.wait(5000);
    }
    CategoryField *categoryField() { return child<CategoryField>(QStringLiteral("categoryField")); }

    // The page, with a menu or dialog (windows of their own) painted where it stands over it.
    void grab(const QString &name, QWidget *popup = nullptr) {
        // A menu is placed at its global offset from the stack. A dialog is centred instead: on a
        // 1280x800 shot a 400x300 dialog goes to (440, 250). A one-pixel translucent black border
        // is drawn around the popup as its edge.
        QTest::qWait(300);  // animations and pending layouts settle
        PageStack *stack = host_->stack();
        QPixmap shot = stack->grab();
        if (popup) {
            QPainter p(&shot);
            QPoint at = popup->mapToGlobal(QPoint()) - stack->mapToGlobal(QPoint());
            if (qobject_cast<QDialog *>(popup))
                at = QPoint((shot.width() - popup->width()) / 2, (shot.height() - popup->height()) / 2);
            p.fillRect(QRect(at, popup->size()).adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 60));
            p.drawPixmap(at, popup->grab());
        }
        QVERIFY(shot.save(Shots::file(name)));
    }

private slots:
    void initTestCase() { QVERIFY(tiles_.start()); }

    void shots_data() { Shots::addEveryLookRow(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {1280, 800}, .language = language, .theme = theme,
                                            .scriptedDialogs = true, .pageStack = true});
        host_ = &host;
        answers_ = 0;
        host.context()->setTileServices(MapTileServices::atAddress(tiles_.address()));
        QVERIFY(host.show());
        // The find is put in the second category of the list, so the category field shows a chosen
        // value.
        db().seedDefaultCategories();
        const QList<Category> all = db().getAllCategories();
        FindsCompanion c = findWithEveryField();
        c.name = QStringLiteral("Denár Vratislava II.");
        c.notes = QStringLiteral("Nalezeno u staré cesty.\nDruhý řádek.");
        c.categoryId = all.at(1).id;
        const qint64 id = db().insertFind(c);
        // Five stored photos with different types and shapes; addStoredPhoto returns an empty
        // string when it fails.
        QVERIFY(!addStoredPhoto(db(), id, QStringLiteral("s1.jpg"), std::nullopt, QSize(800, 600)).isEmpty());
        QVERIFY(!addStoredPhoto(db(), id, QStringLiteral("s2.jpg"), QStringLiteral("cleaned"), QSize(600, 800)).isEmpty());
        QVERIFY(!addStoredPhoto(db(), id, QStringLiteral("s3.jpg"), QStringLiteral("home"), QSize(800, 800)).isEmpty());
        QVERIFY(!addStoredPhoto(db(), id, QStringLiteral("s4.jpg"), QStringLiteral("foo"), QSize(1200, 600)).isEmpty());
        QVERIFY(!addStoredPhoto(db(), id, QStringLiteral("s5.jpg"), QStringLiteral("field"), QSize(640, 480)).isEmpty());
        open(id);
        grab(QStringLiteral("editor_form"));
        // The photos at the end of the form, one tile hovered.
        const QList<EditFindPhotoTile *> photoTiles = screen_->photosSection()->tiles();
        QTRY_COMPARE(photoTiles.size(), 5);
        for (EditFindPhotoTile *t : photoTiles)
            QTRY_VERIFY(t->showsImage());
        auto *scroll = child<QScrollArea>(QStringLiteral("editFindFormScroll"));
        // Scrolling to the end brings the photos into view. Afterwards the Leave event clears the
        // hover and the form is scrolled back to the top for the message shots.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QEnterEvent hover(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(photoTiles.at(1), &hover);
        grab(QStringLiteral("editor_photos"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(photoTiles.at(1), &leave);
        scroll->verticalScrollBar()->setValue(0);

        // These entries are made so that save is rejected and the form shows its messages; the
        // second pass gives a longitude beyond 180.
        enter(QStringLiteral("name"), QString());
        enter(QStringLiteral("material"), QStringLiteral(" "));
        enter(QStringLiteral("condition"), QString());
        enter(QStringLiteral("depth"), QStringLiteral("12.5"));
        enter(QStringLiteral("latitude"), QStringLiteral("50,5"));
        enter(QStringLiteral("longitude"), QString());
        QVERIFY(!save());
        grab(QStringLiteral("editor_messages"));
        enter(QStringLiteral("longitude"), QStringLiteral("181"));
        QVERIFY(!save());
        grab(QStringLiteral("editor_messages2"));

        // Clicking the field opens its category menu, which must include the item for no category
        // before it is captured.
        QTest::mouseClick(categoryField(), Qt::LeftButton);
        QVERIFY(categoryField()->menu() && categoryField()->menu()->isVisible());
        QVERIFY(categoryField()->menu()->findChild<MenuItemButton *>(QStringLiteral("categoryItemNone")));
        grab(QStringLiteral("editor_dropdown"), categoryField()->menu());
        categoryField()->menu()->close();

        // The date dialog is opened by calling the screen directly rather than by clicking.
        screen_->selectDate();
        QDialog *dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        grab(QStringLiteral("editor_date"), dialog);
        dialog->reject();

        // A new editor for the unchanged stored find is opened, so its save passes validation and
        // the saving state can be captured.
        open(id);
        QTest::qWait(400);  // the page has slid in
        QTest::mouseClick(child<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);
        QVERIFY(screen_->isSaving());
        // The page is grabbed before the write's turn of the event loop comes.
        QVERIFY(host.stack()->grab().save(Shots::file(QStringLiteral("editor_saving"))));
        // The wait ends once one pushed page has been answered through the callback set up in
        // open().
        QTRY_COMPARE(answers_, 1);
        // The host is destroyed when this function returns, so the pointer is cleared first.
        host_ = nullptr;
    }
};

}  // namespace

std::unique_ptr<QObject> Shots::findEditor() { return std::make_unique<FindEditorShots>(); }

#include "find_editor_shots.moc"
