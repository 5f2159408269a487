/*
 * Exercises the maintenance side of the database administration page: the duplicate and orphan
 * check with its status text and colour, removal after confirmation, the orphaned-file scan and
 * its deletion, the duplicate review dialog with per-group choice, merge and single deletion, note
 * cutting, and the disabled state while work runs. Each case gets a fresh host in init with real
 * (not scripted) dialogs. Fixtures are written straight into the database and photos folder, and
 * openPage then builds a page whose first check reads them. waitIdle and waitBar poll until worker
 * results show, because the page does its work off the UI thread.
 */
#include <QApplication>
#include <QAccessible>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "screens/desktop/database_admin/database_admin_screen.h"
#include "screens/desktop/database_admin/duplicate_group_card.h"
#include "screens/desktop/database_admin/duplicate_review_dialog.h"
#include "support/screen_host.h"
#include "support/dialog_waits.h"
#include "support/test_main.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"

namespace {

constexpr qint64 kDay = 1720000000;  // 3.7.2024, 11:46 in Prague

// QVERIFY returns only from this helper. A missing dialog or button is recorded as a failure, but
// the calling case keeps running.
void answer(QDialog *dialog, bool confirm) {
    QVERIFY(dialog);
    auto *b = dialog->findChild<QPushButton *>(confirm ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The status colour is read from the label's WindowText palette role.
QColor textColor(QLabel *l) { return l->palette().color(QPalette::WindowText); }

// The two colours the status labels are expected to use: green when nothing is found, orange when
// something is.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);

}  // namespace

class DatabaseAdminScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    QWidget *window_ = nullptr;
    QPointer<DatabaseAdminScreen> screen_;
    MessageBar *bar_ = nullptr;

    AppDatabase &db() { return *context_->databaseProvider()->database(); }
    // Returns the new id. Every find gets the same longitude, so finds with equal latitude and
    // date share a position.
    qint64 find(const QString &name, double lat = 50.0, qint64 secs = kDay, const std::optional<QString> &notes = {}) {
        return db().insertFind(FindsCompanion{.name = name, .material = QString("Bronz"), .condition = QString("ok"),
                                              .latitude = lat, .longitude = 14.4378,
                                              .discoveryDate = QDateTime::fromSecsSinceEpoch(secs), .notes = notes});
    }
    void photo(qint64 findId, const QString &name) {
        // Adds only the database row pointing into the photos folder. No file is written.
        db().insertPhoto(PhotosCompanion::insert(findId, name, DataFolder::photosPath() + QLatin1Char('/') + name));
    }
    void orphanPhoto(const QString &path) {
        // Foreign keys are switched off so the row can reference find 9999, which doesn't exist,
        // then switched back on. The path lies outside the photos folder.
        db().executeSql(QStringLiteral("PRAGMA foreign_keys = OFF"));
        db().executeSql(QStringLiteral("INSERT INTO photos (find_id, filename, local_path) VALUES (9999, 'x.jpg', ?)"), {path});
        db().executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    void writePhotoFile(const QString &name) {
        // Writes a small file with no database row, which makes it an orphaned file unless a test
        // also adds a row for it.
        QFile f(DataFolder::photosPath() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("img");
    }
    QList<qint64> findIds() {
        QList<qint64> ids;
        for (const Row &r : db().querySql(QStringLiteral("SELECT id FROM finds ORDER BY id")))
            ids << r.readInt(QStringLiteral("id"));
        return ids;
    }
    QPushButton *button(const char *name) { return screen_->findChild<QPushButton *>(QString::fromLatin1(name)); }
    QLabel *label(const char *name) { return screen_->findChild<QLabel *>(QString::fromLatin1(name)); }
    QWidget *widget(const char *name) { return screen_->findChild<QWidget *>(QString::fromLatin1(name)); }
    bool waitIdle(int timeoutMs = 5000) {
        QElapsedTimer t;
        t.start();
        while ((screen_->isProcessing() || !screen_->statusMessage()) && t.elapsed() < timeoutMs)
            QTest::qWait(10);
        QTest::qWait(20);
        return !screen_->isProcessing();
    }
    // A new page over the current catalogue, as when the rail shows it again.
    void openPage() {
        // Deleting the null QPointer on the first call does nothing. On later calls the old page
        // goes before the new one runs its own check.
        delete screen_.data();
        screen_ = new DatabaseAdminScreen(context_, window_);
        window_->layout()->addWidget(screen_);
        screen_->show();
        QVERIFY(waitIdle());
    }
    void grab(const QString &name, QWidget *w = nullptr) {
        QTest::qWait(30);
        QVERIFY((w ? w : window_)->grab().save(TestEnv::artifactPath(name)));
    }
    DuplicateReviewDialog *openReview(const char *buttonName) {
        QTest::mouseClick(button(buttonName), Qt::LeftButton);
        return qobject_cast<DuplicateReviewDialog *>(waitDialog(QStringLiteral("duplicateReviewDialog")));
    }
    bool waitBar(const QString &text) {
        QElapsedTimer t;
        t.start();
        // Polls for up to 5 s until the bar shows exactly this text. The result is re-checked
        // after the loop, so a timeout returns false.
        while (t.elapsed() < 5000 && !(bar_->isShowing() && bar_->text() == text))
            QTest::qWait(10);
        return bar_->isShowing() && bar_->text() == text;
    }

private slots:
    void init() {
        // No scriptedDialogs here, so the page's confirmations are real dialogs found by object
        // name.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1000, 900}});
        context_ = host_->context();
        window_ = host_->window();
        bar_ = host_->bar();
        QVERIFY(host_->show());
    }
    void cleanup() { host_.reset(); }

    void cleanCatalogue() {
        find(QStringLiteral("Mince"));
        openPage();
        QCOMPARE(*screen_->statusMessage(), QStringLiteral("No duplicates or orphaned photos found!"));
        QCOMPARE(textColor(label("statusText")), kGreen);
        QVERIFY(button("checkAgainButton")->isVisible());
        QVERIFY(!button("removeButton")->isVisible());
        QVERIFY(!widget("smartDuplicatesCard")->isVisible());
        QVERIFY(!widget("gpsDuplicatesCard")->isVisible());
        QVERIFY(!label("orphanedFilesFound")->isVisible());
        QVERIFY(!button("deleteOrphanedFilesButton")->isVisible());
        QVERIFY(button("createBackupButton")->isEnabled());
        // The content column must not grow past the page's fixed column width.
        QVERIFY(label("duplicatesHeading")->parentWidget()->width() <= DatabaseAdminScreen::kColumnWidth);
        grab(QStringLiteral("db_admin_clean.png"));
    }

    void nameGroupsOnlyStayGreen() {
        // The names differ only by case or a leading space, and every latitude differs. This gives
        // two name groups (two Mince, three Prsten) but no exact duplicates, and the status stays
        // green.
        find(QStringLiteral("Mince"), 49.0);
        find(QStringLiteral(" mince"), 49.5);
        find(QStringLiteral("Prsten"), 48.0);
        find(QStringLiteral("prsten"), 48.5);
        find(QStringLiteral("Prsten"), 48.7);
        openPage();
        QCOMPARE(*screen_->statusMessage(), QStringLiteral("No duplicates or orphaned photos found!"));
        QCOMPARE(textColor(label("statusText")), kGreen);
        QVERIFY(widget("smartDuplicatesCard")->isVisible());
        // The number of groups, as the text says (three finds beyond the first of each).
        QCOMPARE(label("smartLine")->text(), QStringLiteral("Found 2 groups of similar finds"));
        QVERIFY(!widget("gpsDuplicatesCard")->isVisible());
    }

    void orphanedRowsAreOrangeAndRemoved() {
        const qint64 a = find(QStringLiteral("Mince"));
        // Same name, place and date as a: one duplicate find. Adding the same photo to a twice
        // makes one duplicate photo, and the orphaned row makes the third count.
        find(QStringLiteral("Mince"));
        photo(a, QStringLiteral("1_a.jpg"));
        photo(a, QStringLiteral("1_a.jpg"));
        orphanPhoto(QStringLiteral("/elsewhere/9_x.jpg"));
        openPage();
        QCOMPARE(*screen_->statusMessage(), QStringLiteral("Found: 1 duplicate finds, 1 duplicate photos, 1 orphaned photos"));
        QCOMPARE(textColor(label("statusText")), kOrange);
        QVERIFY(button("removeButton")->isVisible());

        // Cancel changes nothing.
        QTest::mouseClick(button("removeButton"), Qt::LeftButton);
        QDialog *confirm = waitDialog(QStringLiteral("removeDuplicatesDialog"));
        QVERIFY(confirm);
        QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("dialogMessage"))->text().split(QLatin1Char('\n')).mid(1, 3),
                 QStringList({"- 1 duplicate finds", "- 1 duplicate photos", "- 1 orphaned photos"}));
        // Escape declines, and both finds must still exist.
        QTest::keyClick(confirm, Qt::Key_Escape);
        QTest::qWait(20);
        QCOMPARE(findIds().size(), 2);

        QTest::mouseClick(button("removeButton"), Qt::LeftButton);
        answer(waitDialog(QStringLiteral("removeDuplicatesDialog")), true);
        const QString success = QStringLiteral("Successfully removed 1 finds, 1 duplicate photos and 1 orphaned photos!");
        QVERIFY(waitBar(success));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        QCOMPARE(*screen_->statusMessage(), success);
        QCOMPARE(textColor(label("statusText")), kGreen);
        QVERIFY(!button("removeButton")->isVisible());
        // The find that owns the photos is kept. One photo row remains after the duplicate row and
        // the orphaned row are removed.
        QCOMPARE(findIds(), QList<qint64>({a}));
        QCOMPARE(db().countPhotos(), 1);
    }

    void everyCardAndTheFilesConfirmation() {
        find(QStringLiteral("Mince"));
        find(QStringLiteral("Mince"));
        // Coin and Münze share a position and are a minute apart, which puts them in a position
        // group alongside the exact Mince pair. Only the leading count of the position line is
        // checked.
        find(QStringLiteral("Coin"), 50.0);
        find(QStringLiteral("Münze"), 50.0, kDay + 60);
        // notes.txt is written but not counted, so the scan finds three image files. Examples and
        // list entries come in name order.
        for (const char *name : {"7_a.jpg", "8_b.JPG", "9_c.png", "notes.txt"})
            writePhotoFile(QString::fromLatin1(name));
        openPage();
        QVERIFY(widget("smartDuplicatesCard")->isVisible());
        QVERIFY(widget("gpsDuplicatesCard")->isVisible());
        QCOMPARE(label("gpsLine")->text().left(8), QStringLiteral("Found 3 "));

        QTest::mouseClick(button("scanOrphanedFilesButton"), Qt::LeftButton);
        QVERIFY(waitIdle());
        QCOMPARE(*screen_->statusMessage(), QStringLiteral("Found 3 orphaned files"));
        QCOMPARE(label("orphanedFilesFound")->text(), QStringLiteral("Files found: 3"));
        QCOMPARE(textColor(label("orphanedFilesFound")), kOrange);
        QCOMPARE(label("orphanedFilesExamples")->text(), QStringLiteral("Examples: 7_a.jpg, 8_b.JPG, 9_c.png"));
        QVERIFY(button("deleteOrphanedFilesButton")->isVisible());
        grab(QStringLiteral("db_admin_cards.png"));

        QTest::mouseClick(button("deleteOrphanedFilesButton"), Qt::LeftButton);
        QDialog *confirm = waitDialog(QStringLiteral("deleteOrphanedFilesDialog"));
        QVERIFY(confirm);
        // The files confirmation has a fixed size and lists each file in its own list widget.
        QCOMPARE(confirm->size(), QSize(500, 400));
        QLabel *line = confirm->findChild<QLabel *>(QStringLiteral("dialogMessage"));
        QCOMPARE(line->text(), QStringLiteral("Will delete 3 files not in the database:"));
        QVERIFY(line->font().bold());
        auto *list = confirm->findChild<QListWidget *>(QStringLiteral("orphanedFileList"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), QStringLiteral("8_b.JPG"));
        grab(QStringLiteral("db_admin_files_confirmation.png"), confirm);
        answer(confirm, true);
        // The deletion's own status gives way to the new scan's.
        QVERIFY(waitIdle());
        // The deletion's status comes first, so the loop waits up to 5 s for the rescan's status
        // before checking.
        QElapsedTimer t;
        t.start();
        while (screen_->statusMessage() != QStringLiteral("No orphaned files found") && t.elapsed() < 5000)
            QTest::qWait(10);
        QCOMPARE(*screen_->statusMessage(), QStringLiteral("No orphaned files found"));
        QCOMPARE(label("orphanedFilesFound")->text(), QStringLiteral("Files found: 0"));
        QCOMPARE(textColor(label("orphanedFilesFound")), kGreen);
        QVERIFY(!button("deleteOrphanedFilesButton")->isVisible());
        // The non-image file survives the deletion, and the listed images are gone.
        QVERIFY(QFile::exists(DataFolder::photosPath() + QStringLiteral("/notes.txt")));
        QVERIFY(!QFile::exists(DataFolder::photosPath() + QStringLiteral("/7_a.jpg")));
    }

    void positionGroupsOfOneKeyChooseApart() {
        // Two days at one place: two groups with the same key.
        const qint64 a1 = find(QStringLiteral("Mince"), 50.0755, kDay);
        const qint64 b1 = find(QStringLiteral("Coin"), 50.0755, kDay + 60);
        const qint64 a2 = find(QStringLiteral("Mince"), 50.0755, kDay + 86400);
        const qint64 b2 = find(QStringLiteral("Coin"), 50.0755, kDay + 86460);
        openPage();
        DuplicateReviewDialog *review = openReview("reviewGpsButton");
        QVERIFY(review);
        QCOMPARE(review->cards().size(), 2);
        DuplicateGroupCard *first = review->cards()[0];
        DuplicateGroupCard *second = review->cards()[1];
        QCOMPARE(first->group().groupKey, second->group().groupKey);
        // The key is built from latitude and longitude at four decimals. Both days give the same
        // text, yet they form separate cards.
        QCOMPARE(first->group().groupKey, QStringLiteral("GPS: 50.0755,14.4378"));
        // Cards open by keyboard.
        first->header()->setFocus();
        QTest::keyClick(first->header(), Qt::Key_Space);
        QVERIFY(first->isExpanded());
        QVERIFY(!second->isExpanded());
        grab(QStringLiteral("db_admin_review.png"), review);

        // chosenId is optional. Comparing it with a1 picks whichever find of the first pair is not
        // chosen.
        const qint64 firstOther = first->chosenId() == a1 ? b1 : a1;
        const qint64 secondChosen = *second->chosenId();
        QRadioButton *radio = nullptr;
        // With two finds per card there is exactly one unchecked radio button, which is the one
        // picked.
        for (QRadioButton *r : first->findChildren<QRadioButton *>())
            if (!r->isChecked())
                radio = r;
        QVERIFY(radio);
        QTest::mouseClick(radio, Qt::LeftButton);
        QCOMPARE(*first->chosenId(), firstOther);
        // Choosing in one card must not change the other card's choice, even though both share a
        // key.
        QCOMPARE(*second->chosenId(), secondChosen);
        QVERIFY(radio->font().bold());
        QVERIFY(radio->parentWidget()->findChild<QLabel *>(QStringLiteral("keepBadge"))->isVisible());

        QTest::mouseClick(review->findChild<QPushButton *>(QStringLiteral("mergeAllButton")), Qt::LeftButton);
        QDialog *confirm = waitDialog(QStringLiteral("mergeAllDialog"));
        QVERIFY(confirm);
        QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("dialogMessage"))->text(),
                 QStringLiteral("Merge 2 groups? Photos will be reassigned to kept finds."));
        answer(confirm, true);
        QVERIFY(waitBar(QStringLiteral("Merged 2 duplicate groups, 2 finds removed")));
        QVERIFY(waitIdle());
        // Merging keeps each card's chosen find and removes the other. The ids are sorted to match
        // findIds' id order.
        QList<qint64> expected{firstOther, secondChosen};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(findIds(), expected);
        // a2 and b2 only create the second day's group.
        Q_UNUSED(a2);
        Q_UNUSED(b2);
        QVERIFY(!widget("gpsDuplicatesCard")->isVisible());
    }

    void notesCut_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shown");
        const QString forty(40, QLatin1Char('n'));
        QTest::newRow("40 whole") << forty << forty;
        // 40 characters stay whole. At 41 the text is cut to 40 characters plus "...".
        QTest::newRow("41 cut") << forty + QStringLiteral("x") << forty + QStringLiteral("...");
        // An emoji across the cut goes whole to the next part, never half.
        const QString emoji = QString(39, QLatin1Char('n')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
        QTest::newRow("surrogate pair") << emoji << QString(39, QLatin1Char('n')) + QStringLiteral("...");
    }
    void notesCut() {
        QFETCH(QString, notes);
        QFETCH(QString, shown);
        QCOMPARE(DuplicateGroupCard::cutNotes(notes), shown);
    }

    void detailLineAndDeletingToTheLast() {
        // a has 41 characters of notes, b has none, and c has empty notes. The latitude 50.07551
        // shows as 50.0755 with four decimals.
        const qint64 a = find(QStringLiteral("Mince"), 50.07551, kDay, QString(41, QLatin1Char('x')));
        const qint64 b = find(QStringLiteral("mince"), 49.1);
        const qint64 c = find(QStringLiteral("MINCE"), 49.2, kDay, QString());
        photo(c, QStringLiteral("3_a.jpg"));
        writePhotoFile(QStringLiteral("3_a.jpg"));
        openPage();
        DuplicateReviewDialog *review = openReview("reviewSmartButton");
        QVERIFY(review);
        DuplicateGroupCard *card = review->cards().at(0);
        card->setExpanded(true);
        // Most photos first.
        QCOMPARE(*card->chosenId(), c);
        QStringList lines;
        for (QLabel *l : card->findChildren<QLabel *>(QStringLiteral("findDetailLine")))
            lines << l->text();
        QCOMPARE(lines.at(0), QStringLiteral("Bronz | 3.7.2024 | GPS: 49.2000, 14.4378 | 1 photos"));
        QCOMPARE(lines.at(1), QStringLiteral("Bronz | 3.7.2024 | GPS: 50.0755, 14.4378 | 0 photos | ") +
                                  QString(40, QLatin1Char('x')) + QStringLiteral("..."));

        auto visibleDeletes = [card] {
            int n = 0;
            for (QToolButton *t : card->findChildren<QToolButton *>(QStringLiteral("deleteFindButton")))
                n += t->isVisible() ? 1 : 0;
            return n;
        };
        // The chosen find's row shows no delete button, so 2 of 3 are visible.
        QCOMPARE(visibleDeletes(), 2);
        auto deleteRowOf = [&](qint64 id) {
            QWidget *row = card->findChild<QWidget *>(QStringLiteral("findRow_%1").arg(id));
            QVERIFY(row);
            auto *del = row->findChild<QToolButton *>(QStringLiteral("deleteFindButton"));
            QCOMPARE(del->toolTip(), QStringLiteral("Delete find"));
            QTest::mouseClick(del, Qt::LeftButton);
            answer(waitDialog(QStringLiteral("deleteFindDialog")), true);
            QVERIFY(waitBar(QStringLiteral("Find deleted")));
            // Dismissing the bar matters because each deletion shows the same text. Without it,
            // the next waitBar would match the old bar at once.
            bar_->dismiss();
        };
        deleteRowOf(a);
        QCOMPARE(card->details().size(), 2);
        // Each deletion removes one detail row and one delete button. With one find left, no
        // delete button remains.
        QCOMPARE(visibleDeletes(), 1);
        deleteRowOf(b);
        QCOMPARE(card->details().size(), 1);
        QCOMPARE(visibleDeletes(), 0);
        // The count badge keeps the group's original size even though its find list has shrunk to
        // the kept find.
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("groupCountBadge"))->text(), QStringLiteral("3"));
        QCOMPARE(card->group().findIds, QList<qint64>({c}));
        QCOMPARE(findIds(), QList<qint64>({c}));
        // The kept find's photo file stays.
        QVERIFY(QFile::exists(DataFolder::photosPath() + QStringLiteral("/3_a.jpg")));
        QTest::mouseClick(review->findChild<QToolButton *>(QStringLiteral("reviewCloseButton")), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!screen_->reviewDialog());
    }

    void failingSingleDeleteKeepsTheFind() {
        find(QStringLiteral("Kov & kámen"), 49.0);
        const qint64 b = find(QStringLiteral("kov & kámen"), 49.5);
        openPage();
        // The trigger is created after the page's check, so only the later deletion hits it. It
        // aborts every delete on finds with the text "refused".
        db().executeSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON finds BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        DuplicateReviewDialog *review = openReview("reviewSmartButton");
        QVERIFY(review);
        DuplicateGroupCard *card = review->cards().at(0);
        card->setExpanded(true);
        QWidget *row = card->findChild<QWidget *>(QStringLiteral("findRow_%1").arg(b));
        // A name is shown as written: its "&" marks no shortcut.
        QAccessibleInterface *radio = QAccessible::queryAccessibleInterface(row->findChild<QRadioButton *>());
        // The accessible name must keep the "&" as written.
        QCOMPARE(radio->text(QAccessible::Name), QStringLiteral("kov & kámen"));
        auto *del = row->findChild<QToolButton *>(QStringLiteral("deleteFindButton"));
        QTest::mouseClick(del, Qt::LeftButton);
        answer(waitDialog(QStringLiteral("deleteFindDialog")), true);
        QElapsedTimer t;
        t.start();
        while (!bar_->isShowing() && t.elapsed() < 5000)
            QTest::qWait(10);
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY2(bar_->text().startsWith(QStringLiteral("Error: ")), qPrintable(bar_->text()));
        QVERIFY(bar_->text().contains(QStringLiteral("refused")));
        // After the refused delete, the row, its button and both finds remain.
        QCOMPARE(card->details().size(), 2);
        QVERIFY(del->isEnabled());
        QCOMPARE(findIds().size(), 2);
    }

    void emptyGroupListOpensNothing() {
        const qint64 a = find(QStringLiteral("Mince"), 49.0);
        find(QStringLiteral("Mince"), 49.5);
        openPage();
        QVERIFY(widget("smartDuplicatesCard")->isVisible());
        // Deleting a after the page is shown leaves one Mince, so the review reload finds no
        // groups.
        db().deleteFind(a);
        QTest::mouseClick(button("reviewSmartButton"), Qt::LeftButton);
        // Waits for the pool's work to finish, then lets its queued result reach the page before
        // checking that no dialog opened.
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);
        QVERIFY(!findDialog(QStringLiteral("duplicateReviewDialog")));
        QVERIFY(button("reviewSmartButton")->isEnabled());
    }

    void buttonsOffWhileProcessing() {
        find(QStringLiteral("Mince"));
        find(QStringLiteral("Mince"));
        writePhotoFile(QStringLiteral("1_a.jpg"));
        openPage();
        QTest::mouseClick(button("scanOrphanedFilesButton"), Qt::LeftButton);
        // The scan comes first, so the orphaned file makes the delete-files button available to
        // check below.
        QVERIFY(waitIdle());
        // Another connection holds the write lock: the removal waits for it.
        AppDatabase other(context_->databaseProvider()->filePath());
        // BEGIN IMMEDIATE takes SQLite's write lock on the shared file. The page's removal then
        // has to wait until COMMIT.
        other.executeSql(QStringLiteral("BEGIN IMMEDIATE"));
        QTest::mouseClick(button("removeButton"), Qt::LeftButton);
        answer(waitDialog(QStringLiteral("removeDuplicatesDialog")), true);
        QTest::qWait(50);
        QVERIFY(screen_->isProcessing());
        // While processing, the spinner takes the place of the status text and the check-again
        // button.
        QVERIFY(widget("dbAdminSpinner")->isVisible());
        QVERIFY(!button("checkAgainButton")->isVisible());
        QVERIFY(!label("statusText")->isVisible());
        for (const char *name : {"scanOrphanedFilesButton", "deleteOrphanedFilesButton", "createBackupButton", "restoreBackupButton"})
            QVERIFY2(!button(name)->isEnabled(), name);
        other.executeSql(QStringLiteral("COMMIT"));
        // The longer timeout covers the time the removal spent waiting for the lock.
        QVERIFY(waitIdle(8000));
        // One of the two identical finds remains, and all four buttons are usable again.
        QCOMPARE(findIds().size(), 1);
        for (const char *name : {"scanOrphanedFilesButton", "deleteOrphanedFilesButton", "createBackupButton", "restoreBackupButton"})
            QVERIFY2(button(name)->isEnabled(), name);
    }
};

KELMORA_TEST_MAIN_WIDGETS(DatabaseAdminScreenTest)
#include "test_database_admin_screen_ui.moc"
