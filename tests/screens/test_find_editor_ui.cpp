// The find editor on the test's own catalogue: the entry checks through the real form (also in
// a Czech interface with a Czech default locale), what a save writes and how it fails, the
// category choice before, after and without its load, the discovery date dialog, the way back
// (also after a photo was deleted), and the detail's edit button with its refresh.
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/category.h"
#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_editor/category_field.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_photo_delete_button.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "screens/desktop/find_editor/outlined_field.h"
#include "screens/desktop/find_editor/saving_button.h"
#include "services/photo_service.h"
#include "support/dialog_waits.h"
#include "support/focused_keys.h"
#include "support/sample_find.h"
#include "support/sample_photo.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/spinner.h"

namespace {
using Message = QString (AppLocalizations::*)() const;

// Turns a message key from the entry table into the text the current language gives, by calling
// the matching getter through its member pointer on t. Every non-empty key the table uses is
// listed here, and an empty key stands for "no message".
QString messageText(const AppLocalizations &t, const QString &key) {
    // Built once, but it holds getters and not texts, so each call reads the language t holds at
    // that moment. This is why the Czech rows compare against Czech text.
    static const QHash<QString, Message> keys = {
        {QStringLiteral("nameRequired"), &AppLocalizations::editFindNameRequired},
        {QStringLiteral("materialRequired"), &AppLocalizations::editFindMaterialRequired},
        {QStringLiteral("conditionRequired"), &AppLocalizations::editFindConditionRequired},
        {QStringLiteral("depthInvalid"), &AppLocalizations::editFindDepthInvalid},
        {QStringLiteral("latitudeRequired"), &AppLocalizations::editFindLatitudeRequired},
        {QStringLiteral("latitudeInvalid"), &AppLocalizations::editFindLatitudeInvalid},
        {QStringLiteral("longitudeRequired"), &AppLocalizations::editFindLongitudeRequired},
        {QStringLiteral("longitudeInvalid"), &AppLocalizations::editFindLongitudeInvalid},
    };
    // An empty key gives a null QString, which compares equal to the empty error of a field that
    // passed.
    return key.isEmpty() ? QString() : (t.*keys.value(key))();
}

// The stored value of one field, as the table below names it (none: an invalid QVariant).
QVariant storedValue(const Find &f, const QString &field) {
    if (field == QLatin1String("name")) return f.name;
    if (field == QLatin1String("material")) return f.material;
    if (field == QLatin1String("condition")) return f.condition;
    // An unset depth gives an invalid QVariant, so the "depth empty clears" row, whose expected
    // value is QVariant(), matches only when the save really cleared it.
    if (field == QLatin1String("depth")) return f.depth ? QVariant(*f.depth) : QVariant();
    if (field == QLatin1String("latitude")) return f.latitude;
    if (field == QLatin1String("longitude")) return f.longitude;
    // Only the six names above appear in the entry table, so any other name falls through to an
    // invalid QVariant.
    return QVariant();
}

// Object names of the ten labelled boxes, in form order. fieldsAreNamedByTheirLabels pairs them
// index by index with its label list, so both lists must keep the same order.
// entriesAreCheckedOnSave skips the one equal to the tested stem plus "Box".
const QStringList kBoxes = {"nameBox",         "materialBox",     "conditionBox", "categoryBox",
                            "depthBox",        "discoveryDateBox", "localityTypeBox", "latitudeBox",
                            "longitudeBox",    "notesBox"};
}  // namespace

// Each test gets a fresh host, context and page stack from init(). The editor is pushed onto that
// stack, and the stack's result callback records what the editor answered.
class FindEditorUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Started once for the whole run. Every new context has its tile services pointed at this
    // address, so tile requests stay on the test's own server.
    TileServer tiles_;
    // The process-wide default locale as it was at start. useCzech changes it, so cleanup puts it
    // back after every test.
    QLocale startLocale_;
    // Owns the window, context, stack and bar. Resetting it in cleanup tears down the screens it
    // holds.
    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    PageStack *stack_ = nullptr;
    MessageBar *bar_ = nullptr;
    // A guarded pointer, so a test can check with QTRY_VERIFY(!screen_) that a successful save
    // popped and destroyed the editor.
    QPointer<EditFindDesktopScreen> screen_;
    // answer_ keeps the last value the stack's callback received: true after a successful save,
    // false after the back button. answers_ counts the calls, so a test can prove there was
    // exactly one answer or none.
    std::optional<bool> answer_;
    int answers_ = 0;

    // Reached through the context's provider. The dereference assumes the provider already holds
    // an open database.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }

    // A find with every kind of field filled; changes replace what they name.
    qint64 addFind(const FindsCompanion &changes = {}) {
        // Returns the new row's id. copyWith overlays only the columns set in changes, so for
        // example {.categoryId = metal} keeps every other sample value.
        return db().insertFind(findWithEveryField().copyWith(changes));
    }

    // Dereferences the lookup without a check, so it may only be called for a row that still
    // exists.
    Find stored(qint64 id) { return *db().getFindById(id); }

    // Builds the editor from the row as it is stored now, pushes it with the recording callback,
    // then waits up to five seconds for the category load to end.
    void open(qint64 id) {
        screen_ = new EditFindDesktopScreen(context_, stored(id));
        // The spy exists before the push, so it cannot miss a categoriesLoaded that comes later.
        QSignalSpy loaded(screen_.data(), &EditFindDesktopScreen::categoriesLoaded);
        // The callback runs when the stack takes the editor off. It stores the answer and counts
        // it.
        stack_->push(screen_, [this](bool r) {
            answer_ = r;
            ++answers_;
        });
        // The signal also comes after a failed load, which
        // failedCategoryLoadOffersOnlyTheEmptyChoice relies on.
        QVERIFY(loaded.wait(5000));
    }

    // Looks a widget up by object name anywhere under the editor. A miss logs the name before
    // returning null, so a failed lookup shows which name was wrong.
    template <typename T = QWidget>
    T *child(const QString &name) {
        T *w = screen_->findChild<T *>(name);
        if (!w)
            qWarning("no child %s", qPrintable(name));
        return w;
    }
    // Appends "Box" to the stem, so "latitude" finds "latitudeBox".
    OutlinedField *box(const QString &stem) { return child<OutlinedField>(stem + QStringLiteral("Box")); }
    // Sets the text straight on the box's editor, without key events. A QLineEdit gets setText and
    // the notes get setPlainText. Editors of any other type, such as the category drop-down or the
    // date button, are left untouched.
    void enter(const QString &stem, const QString &text) {
        QWidget *editor = box(stem)->editor();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        else if (auto *notes = qobject_cast<QPlainTextEdit *>(editor))
            notes->setPlainText(text);
    }
    // Only for boxes whose editor is a QLineEdit; the cast is not checked.
    QString shown(const QString &stem) { return qobject_cast<QLineEdit *>(box(stem)->editor())->text(); }

    // Clicks the save button; true when the entries passed and the write has ended.
    bool save() {
        // Set up before the click, so the end signal of a write that finishes quickly is still
        // caught.
        QSignalSpy finished(screen_.data(), &EditFindDesktopScreen::saveFinished);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);
        // The saving state starts during the click itself, and the write runs later. So if the
        // screen is not saving right after the click, the entry checks refused the save and there
        // is nothing to wait for.
        if (!screen_->isSaving())
            return false;
        // True once the write has ended, whether it succeeded or failed;
        // failedSavesKeepTheEditorOpen depends on this. False only if nothing ends within five
        // seconds.
        return finished.wait(5000);
    }

    CategoryField *categoryField() { return child<CategoryField>(QStringLiteral("categoryField")); }

    // Clicks the field to open its list. Returns null when no visible menu appears, otherwise the
    // row with the given object name ("categoryItem_<id>" or "categoryItemNone").
    MenuItemButton *openCategoryMenu(const QString &item) {
        QTest::mouseClick(categoryField(), Qt::LeftButton);
        QMenu *menu = categoryField()->menu();
        if (!menu || !menu->isVisible())
            return nullptr;
        return menu->findChild<MenuItemButton *>(item);
    }

    // Changes both Qt's default locale, which affects number and date formatting, and the app's
    // own language. applyLanguage then retranslates widgets that are already open.
    void useCzech() {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QVERIFY(context_->localeProvider()->setLocale(QStringLiteral("cs")));
        context_->applyLanguage();
    }

private slots:
    // Runs once before all tests. A temporary directory that is not valid or a tile server that
    // fails to start stops the whole run here.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(tiles_.start());
        // Captured before any test can change it.
        startLocale_ = QLocale();
    }

    // The host for each test is 1280×800 with the light theme. Dialogs are scripted so tests can
    // wait for them and click them, and a page stack receives the editor.
    void init() {
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{
            .size = {1280, 800}, .theme = QStringLiteral("light"), .scriptedDialogs = true, .pageStack = true});
        context_ = host_->context();
        stack_ = host_->stack();
        bar_ = host_->bar();
        context_->setTileServices(MapTileServices::atAddress(tiles_.address()));
        QVERIFY(host_->show());
        // Results from the previous test must not leak into this one.
        answer_.reset();
        answers_ = 0;
        // The tables are emptied in this order: photos, then finds, then categories. Each test
        // then starts with no rows, and inserted ids refer only to its own data.
        db().executeSql(QStringLiteral("DELETE FROM photos"));
        db().executeSql(QStringLiteral("DELETE FROM finds"));
        db().executeSql(QStringLiteral("DELETE FROM categories"));
        // Also removes the photo files, so a path from an earlier test cannot make a file check
        // pass.
        QDir(PhotoService::getPhotosDirectory()).removeRecursively();
    }

    void cleanup() {
        // The host goes first, so its screens are destroyed before the locale they were built
        // under is restored.
        host_.reset();
        QLocale::setDefault(startLocale_);
    }

    // ------------------------------------------------------------ entry checks

    void entriesAreCheckedOnSave_data() {
        QTest::addColumn<bool>("czech");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        // Read only for rows whose message is empty. A failing row compares the whole stored find
        // with its state before the save instead.
        QTest::addColumn<QVariant>("saved");  // the stored value when the save goes through
        // message holds a key for messageText; an empty key means the save must pass.
        struct Case {
            const char *tag;
            const char *field;
            const char *input;
            const char *message;
            QVariant saved;
        };
        // Worked rows: "+7" stores 7, " 45.5 " is trimmed to 45.5, "1e1" is taken as 10.0, and 90
        // and -90 are accepted exactly. "50,5" is refused in both languages, even though Czech
        // writes decimals with a comma.
        const QList<Case> cases = {
            {"name of spaces", "name", "  ", "nameRequired", {}},
            {"name trimmed", "name", " Mince ", "", QStringLiteral("Mince")},
            {"material empty", "material", "", "materialRequired", {}},
            {"condition of spaces", "condition", " \t ", "conditionRequired", {}},
            {"depth 12", "depth", "12", "", qint64(12)},
            {"depth empty clears", "depth", "", "", QVariant()},
            {"depth 12.5", "depth", "12.5", "depthInvalid", {}},
            {"depth of spaces", "depth", "  ", "depthInvalid", {}},
            {"depth +7", "depth", "+7", "", qint64(7)},
            {"depth past 64 bits", "depth", "99999999999999999999", "depthInvalid", {}},
            {"depth hexadecimal", "depth", "0x10", "depthInvalid", {}},
            {"latitude -90", "latitude", "-90", "", -90.0},
            {"latitude 90", "latitude", "90", "", 90.0},
            {"latitude 90.0001", "latitude", "90.0001", "latitudeInvalid", {}},
            {"latitude comma", "latitude", "50,5", "latitudeInvalid", {}},
            {"latitude nan", "latitude", "nan", "latitudeInvalid", {}},
            {"latitude inf", "latitude", "inf", "latitudeInvalid", {}},
            {"latitude -inf", "latitude", "-inf", "latitudeInvalid", {}},
            {"latitude exponent", "latitude", "1e1", "", 10.0},
            {"latitude padded", "latitude", " 45.5 ", "", 45.5},
            {"latitude of spaces", "latitude", "   ", "latitudeRequired", {}},
            {"longitude empty", "longitude", "", "longitudeRequired", {}},
            {"longitude -180", "longitude", "-180", "", -180.0},
            {"longitude 180.5", "longitude", "180.5", "longitudeInvalid", {}},
        };
        // Every case runs once in English and once in Czech: 24 cases give 48 rows, tagged for
        // example "cs depth +7".
        for (bool czech : {false, true}) {
            for (const Case &c : cases) {
                QTest::addRow("%s %s", czech ? "cs" : "en", c.tag)
                    << czech << QString::fromUtf8(c.field) << QString::fromUtf8(c.input)
                    << QString::fromUtf8(c.message) << c.saved;
            }
        }
    }

    void entriesAreCheckedOnSave() {
        QFETCH(bool, czech);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, message);
        QFETCH(QVariant, saved);
        // Switched before the find is opened, so the form is built under the Czech default locale.
        if (czech)
            useCzech();
        // Each row edits a fresh copy of the sample find, so the other nine fields carry valid
        // values.
        const qint64 id = addFind();
        const Find before = stored(id);
        open(id);
        // Coordinates are written with a point whatever the language ("50.0", never "50,0").
        QCOMPARE(shown(QStringLiteral("latitude")), QStringLiteral("50.0"));
        QCOMPARE(shown(QStringLiteral("longitude")), QStringLiteral("14.4378"));

        // Only the field under test is changed.
        enter(field, input);
        QVERIFY(!box(field)->hasError());  // nothing is checked while typing
        // False here means the entry checks refused the save and no write started.
        const bool wrote = save();
        // For a row with an empty key, this is an empty string.
        const QString expected = messageText(context_->l10n(), message);
        // The visible message and the editor's accessible description must both match, so a screen
        // reader hears the same text.
        QCOMPARE(box(field)->error(), expected);
        QCOMPARE(box(field)->editor()->accessibleDescription(), expected);
        // No other box may show a message, which proves that the failure comes from this field
        // alone.
        for (const QString &other : kBoxes)
            if (other != field + QStringLiteral("Box"))
                QVERIFY2(child<OutlinedField>(other)->error().isEmpty(), qPrintable(other));
        // A refused save leaves the row byte for byte as before, keeps the editor alive and never
        // calls the stack's callback.
        if (!message.isEmpty()) {
            QVERIFY(!wrote);
            QCOMPARE(stored(id), before);
            QVERIFY(screen_);
            QCOMPARE(answers_, 0);
            return;
        }
        // A passing save writes the expected value, and the editor is then taken off with exactly
        // one answer, true.
        QVERIFY(wrote);
        QCOMPARE(storedValue(stored(id), field), saved);
        QTRY_COMPARE(answers_, 1);
        QCOMPARE(answer_, std::optional<bool>(true));
    }

    // Covers two wrong fields at once, and what a later save does with their messages.
    void messagesStayUntilTheNextTry() {
        const qint64 id = addFind();
        open(id);
        enter(QStringLiteral("name"), QString());
        enter(QStringLiteral("latitude"), QStringLiteral("91"));
        // Both the empty name and latitude 91 fail, so nothing is written.
        QVERIFY(!save());
        const AppLocalizations &t = context_->l10n();
        QCOMPARE(box(QStringLiteral("name"))->error(), t.editFindNameRequired());
        QCOMPARE(box(QStringLiteral("latitude"))->error(), t.editFindLatitudeInvalid());
        // Mending an entry does not clear its message; the next save checks again.
        enter(QStringLiteral("name"), QStringLiteral("Fixed"));
        QCOMPARE(box(QStringLiteral("name"))->error(), t.editFindNameRequired());
        // Refused again, because latitude 91 is still wrong. The name now passes, so its message
        // is gone.
        QVERIFY(!save());
        QVERIFY(!box(QStringLiteral("name"))->hasError());
        QCOMPARE(box(QStringLiteral("latitude"))->error(), t.editFindLatitudeInvalid());
        // Neither try wrote anything. The sample find is stored with the name "Old".
        QCOMPARE(stored(id).name, QStringLiteral("Old"));
    }

    // Saved from the form's foot, a failed save takes the focus up to the first wrong field, in
    // view; the next failed save to the next one.
    void failedSaveTakesTheFocusToTheFirstWrongField() {
        open(addFind());
        // Two fields fail the checks: "x" is not a whole depth, and "abc" is not a latitude.
        enter(QStringLiteral("depth"), QStringLiteral("x"));
        enter(QStringLiteral("latitude"), QStringLiteral("abc"));
        auto *form = child<QScrollArea>(QStringLiteral("editFindFormScroll"));
        auto *saveButton = child<QPushButton>(QStringLiteral("saveButton"));
        QVERIFY(form && saveButton);
        // True only when the widget's whole rectangle, mapped into the scroll area's viewport,
        // lies inside the viewport.
        auto inView = [&](QWidget *w) {
            const QRect r(w->mapTo(form->viewport(), QPoint(0, 0)), w->size());
            return form->viewport()->rect().contains(r);
        };
        // Round one: depth and latitude are both wrong, so the focus goes to depth. Depth is then
        // set to "12". Round two: only latitude is wrong, so the focus goes there.
        for (const QString &stem : {QStringLiteral("depth"), QStringLiteral("latitude")}) {
            // Each round starts at the foot of the form with the save button focused, so a jump up
            // to the wrong field can be seen.
            saveButton->setFocus();
            form->ensureWidgetVisible(saveButton);
            QVERIFY(!inView(box(QStringLiteral("name"))));  // the form is scrolled to its foot
            // Space on the focused button triggers the save as a click would.
            press(Qt::Key_Space);
            QVERIFY(!screen_->isSaving());
            QCOMPARE(QApplication::focusWidget(), box(stem)->editor());
            QVERIFY(inView(box(stem)));
            // The focused editor carries the message as its accessible description, so it is
            // announced when the focus arrives.
            QCOMPARE(QApplication::focusWidget()->accessibleDescription(), box(stem)->error());
            // Mends the current field, so the next round's first wrong field is the next stem.
            // "12" is also a valid latitude.
            enter(stem, QStringLiteral("12"));
        }
    }

    // The drop-down gives its value as its description, which follows a pick.
    void categoryFieldDescribesItsValue() {
        const qint64 metal = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Metal")});
        const qint64 coins = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        open(addFind(FindsCompanion{.categoryId = metal}));
        // The accessible name is the field's label, and the description is the name of the chosen
        // category.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(categoryField());
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), context_->l10n().editFindCategory());
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Metal"));
        MenuItemButton *item = openCategoryMenu(QStringLiteral("categoryItem_%1").arg(coins));
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton);
        // The description follows the pick at once, with no save in between.
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Coins"));
    }

    void fieldsAreNamedByTheirLabels() {
        open(addFind());
        const AppLocalizations &t = context_->l10n();
        // In the same order as kBoxes, so entry i of this list is the label of box i.
        const QStringList labels = {t.editFindName(),     t.editFindMaterial(),      t.editFindCondition(),
                                    t.editFindCategory(), t.editFindDepth(),         t.editFindDiscoveryDate(),
                                    t.editFindLocalityType(), t.editFindLatitude(), t.editFindLongitude(),
                                    t.editFindNotes()};
        for (int i = 0; i < kBoxes.size(); ++i) {
            OutlinedField *field = child<OutlinedField>(kBoxes[i]);
            QCOMPARE(field->label(), labels[i]);
            QCOMPARE(field->editor()->accessibleName(), labels[i]);
            // Masked, because the policy may also include click focus. Only the Tab bit matters
            // here.
            QCOMPARE(field->editor()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        }
        // Compared against a literal, which becomes "Zpět" after the switch to Czech below.
        QCOMPARE(child<QToolButton>(QStringLiteral("backButton"))->accessibleName(), QStringLiteral("Back"));
        QCOMPARE(child<QToolButton>(QStringLiteral("titleSaveButton"))->accessibleName(), t.editFindSave());
        // Tab leaves the notes instead of typing a tab into them.
        QVERIFY(child<QPlainTextEdit>(QStringLiteral("notesField"))->tabChangesFocus());
        // A language change while the page is open renames everything.
        useCzech();
        // The context now answers in Czech, and the open page must already show these texts.
        const AppLocalizations &cs = context_->l10n();
        QCOMPARE(box(QStringLiteral("latitude"))->editor()->accessibleName(), cs.editFindLatitude());
        QCOMPARE(child<QLabel>(QStringLiteral("editFindTitle"))->text(), cs.editFindTitle());
        QCOMPARE(child<QPushButton>(QStringLiteral("saveButton"))->text(), cs.editFindSave());
        QCOMPARE(child<QToolButton>(QStringLiteral("backButton"))->accessibleName(), QStringLiteral("Zpět"));
    }

    // ------------------------------------------------------------ saving

    void unchangedSaveRewritesTheSameRow() {
        // A stored category and a day after today, which the date picker itself could never
        // choose.
        const qint64 category = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Mince")});
        // Forty days ahead, with a time of day that has seconds, so any truncation or clamping on
        // save would show.
        const QDateTime later(QDate::currentDate().addDays(40), QTime(15, 45, 12));
        const qint64 id = addFind(FindsCompanion{.discoveryDate = later, .categoryId = category});
        const Find before = stored(id);
        open(id);
        QVERIFY(save());
        QCOMPARE(stored(id), before);  // 50.0, the category and a date after today unchanged
        // A successful save also shows the success message in the bar.
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        QCOMPARE(bar_->text(), context_->l10n().editFindSuccess());
        QTRY_COMPARE(answers_, 1);
        QCOMPARE(answer_, std::optional<bool>(true));
        // After the pop the editor is destroyed, and the guarded pointer becomes null.
        QTRY_VERIFY(!screen_);
    }

    void blankOptionalTextsAreStoredAsNone() {
        const qint64 id = addFind();
        open(id);
        // Whitespace only, spaces and a tab, in both optional texts.
        enter(QStringLiteral("notes"), QStringLiteral("   "));
        enter(QStringLiteral("localityType"), QStringLiteral(" \t"));
        // A required text keeps its inner content and its non-ASCII letter; only the outer spaces
        // are trimmed.
        enter(QStringLiteral("material"), QStringLiteral("  Železo "));
        QVERIFY(save());
        const Find after = stored(id);
        QCOMPARE(after.notes, std::nullopt);
        QCOMPARE(after.localityType, std::nullopt);
        QCOMPARE(after.material, QStringLiteral("Železo"));
        // Everything the form does not show stays as it was.
        QCOMPARE(after.detectorType, std::optional<QString>(QStringLiteral("XP")));
        // These values are the ones the sample find was created with.
        QCOMPARE(after.gpsSatellites, std::optional<qint64>(9));
        QVERIFY(after.isFavorite);
    }

    void savingShowsUntilTheWriteEnds() {
        const qint64 id = addFind();
        open(id);
        auto *button = child<SavingButton>(QStringLiteral("saveButton"));
        // The save is started with a plain click and no spy, so the state right after the click
        // can be checked.
        QTest::mouseClick(button, Qt::LeftButton);
        // The write waits for the next turn of the event loop; the saving state shows first.
        QVERIFY(screen_->isSaving());
        // While saving, the button keeps its fixed height and is disabled. It shows the saving
        // text and its spinner. In the title bar, a spinner replaces the save button.
        QCOMPARE(button->height(), SavingButton::kHeight);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), context_->l10n().editFindSaving());
        QVERIFY(button->spinner()->isVisibleTo(screen_));
        QVERIFY(!child(QStringLiteral("titleSaveButton"))->isVisibleTo(screen_));
        QVERIFY(child(QStringLiteral("titleSavingSpinner"))->isVisibleTo(screen_));
        // A second click meanwhile writes nothing more.
        screen_->saveChanges();
        QTRY_COMPARE(answers_, 1);
    }

    void failedSavesKeepTheEditorOpen_data() {
        // deleteRow picks the failure route: remove the row under the open editor, or enter a name
        // the database refuses.
        QTest::addColumn<bool>("deleteRow");
        QTest::addColumn<QString>("text");  // what the bar shows after "Error saving: "
        // Only the start of the error text is fixed for this case. The test then checks the part
        // that names the length limit separately.
        QTest::newRow("name past 200 characters") << false << QStringLiteral("Sorry, Find(");
        // The whole text is fixed when the row has disappeared before the write.
        QTest::newRow("row deleted meanwhile") << true << QStringLiteral("Bad state: No element");
    }

    void failedSavesKeepTheEditorOpen() {
        QFETCH(bool, deleteRow);
        QFETCH(QString, text);
        const qint64 id = addFind();
        open(id);
        // 201 characters, one past the 200 named in the expected error.
        const QString longName(201, QChar(u'x'));
        if (deleteRow)
            QCOMPARE(db().deleteFind(id), 1);
        else
            enter(QStringLiteral("name"), longName);
        // Returns true, because the entries passed and the write ended, even though the write
        // failed.
        QVERIFY(save());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        // The bar text is the localized error title, then ": ", then the error's own text.
        const QString prefix = context_->l10n().editFindError() + QStringLiteral(": ");
        if (deleteRow) {
            QCOMPARE(bar_->text(), prefix + text);
        } else {
            QVERIFY2(bar_->text().startsWith(prefix + text), qPrintable(bar_->text()));
            QVERIFY(bar_->text().contains(QStringLiteral("name: Must at most be 200 characters long.")));
            QCOMPARE(stored(id).name, QStringLiteral("Old"));
            QCOMPARE(shown(QStringLiteral("name")), longName);  // the entries stay
        }
        // After a failure the saving state is over: the save buttons are back and enabled, ready
        // for another try.
        QVERIFY(!screen_->isSaving());
        QVERIFY(child(QStringLiteral("saveButton"))->isEnabled());
        QVERIFY(child(QStringLiteral("titleSaveButton"))->isVisibleTo(screen_));
        // A short wait gives any late pop a chance to happen. The callback must still not have
        // run, and the editor must stay on top of the stack.
        QTest::qWait(50);
        QCOMPARE(answers_, 0);
        QCOMPARE(stack_->top(), screen_.data());
    }

    void backAnswersNothingAndWritesNothing() {
        const qint64 id = addFind();
        const Find before = stored(id);
        open(id);
        // Changed but never saved, so the back button must discard it.
        enter(QStringLiteral("name"), QStringLiteral("Changed"));
        QTest::mouseClick(child(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(answers_, 1);
        // The back button answers false, and the stored row is unchanged.
        QCOMPARE(answer_, std::optional<bool>(false));
        QCOMPARE(stored(id), before);
    }

    void backAfterAPhotoDeleteAnswersNothing() {
        const qint64 id = addFind();
        // Stores a photo row for the find together with its file. An empty path would mean nothing
        // was written.
        const QString path = addStoredPhoto(db(), id, QStringLiteral("a.jpg"), QStringLiteral("field"), {320, 240});
        QVERIFY(!path.isEmpty());
        open(id);
        EditFindPhotosSection *photos = screen_->photosSection();
        // The tile appears only after the photos have loaded, so the test waits for it.
        QTRY_COMPARE(photos->tiles().size(), 1);
        QTest::mouseClick(photos->tiles().first()->deleteButton(), Qt::LeftButton);
        // Deleting asks for confirmation in a named dialog, and nothing is removed until it is
        // confirmed.
        QDialog *confirm = waitDialog(QStringLiteral("deletePhotoDialog"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QTRY_VERIFY(photos->tiles().isEmpty());
        QCOMPARE(bar_->text(), context_->l10n().editFindPhotoDeleted());
        QVERIFY(db().getPhotosForFind(id).isEmpty());
        // Both the photo row and its file on disk are gone.
        QVERIFY(!QFile::exists(path));
        QTest::mouseClick(child(QStringLiteral("backButton")), Qt::LeftButton);
        // A photo deletion is not a save: going back still answers false.
        QTRY_COMPARE(answers_, 1);
        QCOMPARE(answer_, std::optional<bool>(false));
    }

    // ------------------------------------------------------------ categories

    void categoryIsKeptUntilAPick() {
        const qint64 metal = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Metal")});
        const qint64 fibula =
            db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Fibula"), .parentId = metal});
        const qint64 id = addFind(FindsCompanion{.categoryId = fibula});
        // Before the load the list shows the empty choice; a save then still keeps the category.
        screen_ = new EditFindDesktopScreen(context_, stored(id));
        stack_->push(screen_, [this](bool r) { answer_ = r; ++answers_; });
        // Checked straight after the push, so the load must not have completed inside the
        // constructor or the push.
        QVERIFY(!screen_->hasLoadedCategories());
        // Index 0 is the empty choice, shown while the list has no categories yet.
        QCOMPARE(categoryField()->currentIndex(), 0);
        QSignalSpy finished(screen_.data(), &EditFindDesktopScreen::saveFinished);
        // Saving before the load must not turn the empty choice into "no category". The stored
        // category stays.
        screen_->saveChanges();
        QVERIFY(finished.wait(5000));
        QCOMPARE(stored(id).categoryId, std::optional<qint64>(fibula));
    }

    void loadedCategoriesShowTheFindsChoice() {
        const qint64 metal = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Metal")});
        const qint64 fibula =
            db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Fibula"), .parentId = metal});
        const qint64 coins = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        const qint64 id = addFind(FindsCompanion{.categoryId = fibula});
        open(id);
        QVERIFY(screen_->hasLoadedCategories());
        CategoryField *field = categoryField();
        // Tree order after the empty choice: Coins, Metal, Fibula.
        QCOMPARE(field->count(), 4);
        QCOMPARE(field->idAt(1), std::optional<qint64>(coins));
        QCOMPARE(field->idAt(3), std::optional<qint64>(fibula));
        QCOMPARE(field->currentIndex(), 3);
        QCOMPARE(screen_->selectedCategoryId(), std::optional<qint64>(fibula));

        // A pick from the list, with the mouse.
        MenuItemButton *item = openCategoryMenu(QStringLiteral("categoryItem_%1").arg(coins));
        QVERIFY(item);
        // The row of the current category is marked in the open list.
        QVERIFY(field->menu()->findChild<MenuItemButton *>(QStringLiteral("categoryItem_%1").arg(fibula))->isMarked());
        QTest::mouseClick(item, Qt::LeftButton);
        // A pick closes the list and moves the current index to the picked row.
        QVERIFY(!field->menu()->isVisible());
        QCOMPARE(screen_->selectedCategoryId(), std::optional<qint64>(coins));
        QCOMPARE(field->currentIndex(), 1);
        // With the keyboard: Down on the closed field moves to the next category.
        field->setFocus();
        // On the closed field, Down goes from index 1 (Coins) to index 2 (Metal).
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(screen_->selectedCategoryId(), std::optional<qint64>(metal));
        // The list opens from the keyboard too; Enter picks the focused row (the current one).
        QTest::keyClick(field, Qt::Key_Space);
        QTRY_VERIFY(field->menu()->isVisible());
        // The list opens with the focus on Metal. Down moves it to Fibula, and Return picks that
        // row.
        QTest::keyClick(field->menu(), Qt::Key_Down);
        QTest::keyClick(field->menu(), Qt::Key_Return);
        QCOMPARE(screen_->selectedCategoryId(), std::optional<qint64>(fibula));
        QVERIFY(save());
        QCOMPARE(stored(id).categoryId, std::optional<qint64>(fibula));
    }

    void removedCategoryShowsUnknownAndIsKept() {
        db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Metal")});
        // 9999 matches no category row, as if the category had been removed.
        const qint64 id = addFind(FindsCompanion{.categoryId = 9999});
        open(id);
        // No row matches, so the index is -1 and the placeholder is shown, yet the id is still the
        // one stored.
        QCOMPARE(categoryField()->currentIndex(), -1);  // shown as "?"
        QCOMPARE(categoryField()->placeholderText(), QStringLiteral("?"));
        QCOMPARE(screen_->selectedCategoryId(), std::optional<qint64>(9999));
        enter(QStringLiteral("name"), QStringLiteral("Renamed"));
        QVERIFY(save());
        // A save that does not touch the category writes back the unknown id unchanged.
        QCOMPARE(stored(id).categoryId, std::optional<qint64>(9999));
        QCOMPARE(stored(id).name, QStringLiteral("Renamed"));

        // The empty choice clears it.
        open(id);
        // Returns null if the list does not open, so the next check catches that.
        MenuItemButton *none = openCategoryMenu(QStringLiteral("categoryItemNone"));
        QVERIFY(none);
        QCOMPARE(none->text(), context_->l10n().editFindCategoryNone());
        QTest::mouseClick(none, Qt::LeftButton);
        // The empty choice is the only way to clear the category.
        QCOMPARE(screen_->selectedCategoryId(), std::nullopt);
        QCOMPARE(categoryField()->currentIndex(), 0);
        QVERIFY(save());
        QCOMPARE(stored(id).categoryId, std::nullopt);
    }

    void failedCategoryLoadOffersOnlyTheEmptyChoice() {
        const qint64 metal = db().insertCategory(CategoriesCompanion{.name = QStringLiteral("Metal")});
        const qint64 id = addFind(FindsCompanion{.categoryId = metal});
        // Renaming the table makes the category query fail while the editor loads.
        db().executeSql(QStringLiteral("ALTER TABLE categories RENAME TO categories_away"));
        // Declares the load's warning as expected output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("categories for the editor: .*")));
        // open still returns, because the finished signal also comes after a failed load.
        open(id);
        // The table is restored before the save, so only the load failed, never the write.
        db().executeSql(QStringLiteral("ALTER TABLE categories_away RENAME TO categories"));
        QVERIFY(!screen_->hasLoadedCategories());
        // Only the empty choice is offered, and it is shown selected.
        QCOMPARE(categoryField()->count(), 1);
        QCOMPARE(categoryField()->currentIndex(), 0);
        QVERIFY(save());
        // The shown empty choice is not written: the find keeps its category.
        QCOMPARE(stored(id).categoryId, std::optional<qint64>(metal));
    }

    // ------------------------------------------------------------ discovery date

    void pickedDayIsStoredAtMidnight() {
        const qint64 id = addFind();
        open(id);
        auto *button = child<QPushButton>(QStringLiteral("discoveryDateButton"));
        // The button shows the stored day as dd.MM.yyyy.
        QCOMPARE(button->text(), QStringLiteral("07.09.2024"));
        QTest::mouseClick(button, Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("discoveryDateCalendar"));
        QCOMPARE(calendar->selectedDate(), QDate(2024, 9, 7));
        // The calendar goes from its fixed lower bound up to today.
        QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate::currentDate());
        // Cancel changes nothing.
        calendar->setSelectedDate(QDate(2020, 1, 1));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!findDialog(QStringLiteral("discoveryDateDialog")));
        // Cancel keeps the stored day and also its time of day.
        QCOMPARE(screen_->discoveryDate(), QDateTime(QDate(2024, 9, 7), QTime(14, 30, 5)));

        // The last Sunday of March, when Prague's clocks go forward: the day still starts at 00:00.
        screen_->selectDate();
        dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        dialog->findChild<QCalendarWidget *>(QStringLiteral("discoveryDateCalendar"))->setSelectedDate(QDate(2023, 3, 26));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        // A confirmed pick keeps only the day and drops the stored time of day, so the result
        // starts at 00:00.
        QCOMPARE(screen_->discoveryDate(), QDateTime(QDate(2023, 3, 26), QTime(0, 0)));
        QCOMPARE(button->text(), QStringLiteral("26.03.2023"));
        // The button's text and accessible description both follow the pick.
        QCOMPARE(button->accessibleDescription(), QStringLiteral("26.03.2023"));
        // By keyboard: the next day, then Enter picks it.
        QTest::keyClick(button, Qt::Key_Space);
        dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        // The calendar's focus proxy is its grid of days, which holds the focus once the dialog
        // opens.
        QWidget *days = dialog->findChild<QCalendarWidget *>()->focusProxy();
        QVERIFY(days);
        QTRY_COMPARE(QApplication::focusWidget(), days);
        // Right moves the selection one day forward, and Return confirms it as the confirm button
        // would.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QTRY_VERIFY(!findDialog(QStringLiteral("discoveryDateDialog")));
        QCOMPARE(screen_->discoveryDate(), QDateTime(QDate(2023, 3, 27), QTime(0, 0)));
        QVERIFY(save());
        // The saved value is exactly the picked day at midnight.
        QCOMPARE(stored(id).discoveryDate, QDateTime(QDate(2023, 3, 27), QTime(0, 0)));
    }

    void storedDayOutsideTheRangeOpensAtTheNearestBound_data() {
        QTest::addColumn<QDateTime>("storedDate");
        QTest::addColumn<QDate>("opensAt");
        // A stored day after today opens the calendar at today, its upper bound.
        QTest::newRow("after today") << QDateTime(QDate::currentDate().addYears(2), QTime(9, 0)) << QDate::currentDate();
        // A stored day before the lower bound opens the calendar at that bound.
        QTest::newRow("before 1900") << QDateTime(QDate(1850, 5, 1), QTime(9, 0)) << QDate(1900, 1, 1);
    }

    void storedDayOutsideTheRangeOpensAtTheNearestBound() {
        QFETCH(QDateTime, storedDate);
        QFETCH(QDate, opensAt);
        const qint64 id = addFind(FindsCompanion{.discoveryDate = storedDate});
        open(id);
        screen_->selectDate();
        QDialog *dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QCalendarWidget *>()->selectedDate(), opensAt);
        // Escape closes the dialog as cancel does.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!findDialog(QStringLiteral("discoveryDateDialog")));
        // Opening the calendar is no pick: the stored date survives a save.
        QVERIFY(save());
        // The value the calendar opened at was never written, and the day outside the range is
        // stored as it was.
        QCOMPARE(stored(id).discoveryDate, storedDate);
    }

    // ------------------------------------------------------------ the detail's edit button

    void editButtonOpensTheEditorAndASaveRefreshesTheDetail() {
        const qint64 id = addFind();
        const Find find = stored(id);
        // Registers the pages the detail opens, so its edit button can push the editor.
        registerDesktopPages(*context_);
        // A detail over a list of one find, showing index 0.
        auto *detail = new FindDetailDesktopScreen(context_, find, {find}, 0);
        // The edit button is clicked only after the detail has finished loading.
        QSignalSpy loaded(detail, &FindDetailDesktopScreen::prospectionLoaded);
        stack_->push(detail);
        QVERIFY(loaded.wait(5000));

        QTest::mouseClick(detail->findChild<QToolButton *>(QStringLiteral("editButton")), Qt::LeftButton);
        // The click pushes the editor, which is now on top of the stack, built from the find the
        // detail shows.
        screen_ = qobject_cast<EditFindDesktopScreen *>(stack_->top());
        QVERIFY(screen_);
        QCOMPARE(screen_->originalFind(), find);
        // Left by the back button: the detail keeps what it shows.
        db().executeSql(QStringLiteral("UPDATE finds SET nazev = ? WHERE id = ?"),
                        {QStringLiteral("Behind"), id});
        QTest::mouseClick(child(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(stack_->top(), static_cast<QWidget *>(detail));
        // Going back does not reload the detail: it still shows the old name, even though the row
        // now differs.
        QCOMPARE(detail->currentFind().name, QStringLiteral("Old"));

        QTest::mouseClick(detail->findChild<QToolButton *>(QStringLiteral("editButton")), Qt::LeftButton);
        screen_ = qobject_cast<EditFindDesktopScreen *>(stack_->top());
        QVERIFY(screen_);
        enter(QStringLiteral("name"), QStringLiteral("New name"));
        // The save pops the editor, and the detail then shows the saved row.
        QVERIFY(save());
        QTRY_COMPARE(stack_->top(), static_cast<QWidget *>(detail));
        // Retried, because the refresh may arrive after the pop. The heading shows the new name
        // too.
        QTRY_COMPARE(detail->currentFind().name, QStringLiteral("New name"));
        QCOMPARE(detail->findChild<QLabel *>(QStringLiteral("detailHeading"))->text(), QStringLiteral("New name"));
    }
};

KELMORA_TEST_MAIN_WIDGETS(FindEditorUiTest)
#include "test_find_editor_ui.moc"
