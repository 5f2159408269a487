// Stops that used to show no focus or had no name (or the wrong one): each shows a ring of at
// least 3:1 against what it covers when it takes the focus, and says what it is in the UI
// language. The discovery-date dialog speaks the UI language, greys the neighbouring months and
// is worked by keys. Text colours keep 4.5:1 in both themes.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAccessible>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <optional>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "map/tile_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_editor/category_field.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/find_editor/outlined_field.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "screens/desktop/help/contact_link.h"
#include "screens/desktop/settings/settings_desktop_screen.h"
#include "support/dialog_waits.h"
#include "support/focused_keys.h"
#include "support/image_files.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "utils/contrast.h"
#include "widgets/desktop/active_filter_chip.h"
#include "widgets/desktop/filter_pill.h"
#include "widgets/desktop/find_chip.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/shell_colors.h"

namespace {

// Pixels that changed between the two pictures and now stand out by at least 3:1 from what lay
// round them before (a ring drawn over a control's own border counts against the ground
// beside it).
int ringPixels(const QImage &before, const QImage &after) {
    if (before.size() != after.size())
        return 0;
    int n = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QColor now = after.pixelColor(x, y);
            if (Contrast::ratio(before.pixelColor(x, y), now) < 1.1)
                continue;
            double best = 1;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (before.valid(x + dx, y + dy))
                        best = std::max(best, Contrast::ratio(now, before.pixelColor(x + dx, y + dy)));
            if (best >= 3.0)
                ++n;
        }
    }
    return n;
}

// w's window at `area` out of focus, then with w given the focus by Tab (as a person reaches
// it); before, the window itself holds the focus, so no other ring is in the picture. None when
// w takes no focus.
std::optional<std::pair<QImage, QImage>> focusLooks(QWidget *w, const QRect &area) {
    QWidget *top = w->window();
    top->setFocus(Qt::OtherFocusReason);
    QTest::qWait(20);
    QImage before = top->grab(area).toImage();
    w->setFocus(Qt::TabFocusReason);
    if (!w->hasFocus())
        return std::nullopt;
    QTest::qWait(20);
    return std::pair{before, top->grab(area).toImage()};
}

// Pixels within w's extents whose colour changes by at least 3:1 when it takes the focus, as a
// screen reader's look at the same spot sees it (what w's parents draw there included): enough
// for a 1 px line round half of it. The focused look is saved for a person to see.
QString ringOverItsOwnPixels(QWidget *w) {
    QWidget *top = w->window();
    const QRect extents(w->mapTo(top, QPoint(0, 0)), w->size());
    const auto looks = focusLooks(w, extents);
    if (!looks)
        return QStringLiteral("takes no focus");
    const auto &[before, after] = *looks;
    static const QRegularExpression unsafe(QStringLiteral("[^\\w.-]+"));
    QString look = QStringLiteral("focus_%1_%2.png").arg(QString::fromLatin1(QTest::currentDataTag()), w->objectName());
    top->grab(extents.adjusted(-8, -8, 8, 8)).save(TestEnv::artifactPath(look.replace(unsafe, QStringLiteral("-"))));
    int n = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (Contrast::ratio(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0)
                ++n;
    if (n < w->width() + w->height())
        return QStringLiteral("%1 pixels changed by 3:1").arg(n);
    return {};
}

// The part of w's window round w (a field's outline is its parent's).
QRect surroundings(QWidget *w) {
    QWidget *top = w->window();
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size()).adjusted(-48, -24, 24, 24) & top->rect();
}

// Gives w the focus by Tab and tells whether a ring of 3:1 came with it: at least a line's worth
// of pixels round the widget changed that much.
QString focusShows(QWidget *w) {
    const auto looks = focusLooks(w, surroundings(w));
    if (!looks)
        return QStringLiteral("takes no focus");
    const int ring = ringPixels(looks->first, looks->second);
    if (ring < w->width() + w->height())
        return QStringLiteral("%1 pixels of 3:1 changed").arg(ring);
    return {};
}

QString describe(const QWidget *w) {
    return w ? w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className()) : QStringLiteral("nothing");
}

QString nameOf(QWidget *w);

// Tabs from start round the page; every stop must be named and show its focus. The faults, as
// "objectName/Class: what is wrong".
QStringList walk(QWidget *page, QWidget *start) {
    QStringList faults;
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> seen;
    for (int i = 0; i < 100; ++i) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *to = QApplication::focusWidget();
        if (!to || !(to == page || page->isAncestorOf(to)))
            return faults << QStringLiteral("Tab left the page at ") + describe(from);
        if (seen.contains(to))
            return faults;
        seen << to;
        if (nameOf(to).trimmed().isEmpty())
            faults << describe(to) + QStringLiteral(": no name");
        if (const QString fault = focusShows(to); !fault.isEmpty())
            faults << describe(to) + QStringLiteral(": ") + fault;
        to->setFocus(Qt::TabFocusReason);
    }
    return faults << QStringLiteral("the focus never came round");
}

QString nameOf(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QAccessible::Role roleOf(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->role() : QAccessible::NoRole;
}

}  // namespace

class FocusAndNamesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    Find seedFind(AppDatabase &db) {
        FindsCompanion f = sampleFind(QStringLiteral("Fibula"), 50.0, 14.4, QDateTime(QDate(2024, 9, 7), QTime(10, 0)));
        const qint64 id = db.insertFind(f);
        const QString path = dir_.filePath(QStringLiteral("field.jpg"));
        if (!ImageFiles::write(path, ImageFiles::jpeg(QSize(64, 48))))
            qWarning("cannot write %s", qPrintable(path));
        db.insertPhoto(PhotosCompanion::insert(id, QFileInfo(path).fileName(), path, {}, QStringLiteral("field")));
        return db.getFindById(id).value();
    }

    // A pushed detail of a find with a photo, its tiles from a port where nothing answers.
    FindDetailDesktopScreen *openDetail(ScreenHost &host) {
        AppContext *context = host.context();
        context->setTileServices(MapTileServices::atAddress(QStringLiteral("http://127.0.0.1:9")));
        registerDesktopPages(*context);
        if (!host.show())
            return nullptr;
        const Find find = seedFind(*context->databaseProvider()->database());
        context->openFindDetail(find, {find}, 0);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(host.stack()->top());
        if (!detail)
            return nullptr;
        QSignalSpy photos(detail, &FindDetailDesktopScreen::photosLoaded);
        if (!photos.wait(5000))
            return nullptr;
        QTest::qWait(400);  // the slide-up ends
        return detail;
    }

    // The editor pushed over that detail by its edit button.
    EditFindDesktopScreen *openEditor(ScreenHost &host) {
        FindDetailDesktopScreen *detail = openDetail(host);
        if (!detail)
            return nullptr;
        detail->findChild<QToolButton *>(QStringLiteral("editButton"))->click();
        QTest::qWait(400);  // the slide-up ends
        return qobject_cast<EditFindDesktopScreen *>(host.stack()->top());
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void looks_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::newRow("en-light") << QStringLiteral("en") << QStringLiteral("light");
        QTest::newRow("de-dark") << QStringLiteral("de") << QStringLiteral("dark");
    }

    // The detail: the page itself (where the focus lands when it opens), its left pane, the
    // photo area and the small map.
    void detailStops_data() { looks_data(); }
    void detailStops() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host({.size = {1280, 800}, .language = language, .theme = theme, .scriptedDialogs = true,
                         .pageStack = true});
        FindDetailDesktopScreen *detail = openDetail(host);
        QVERIFY(detail);
        const AppLocalizations &t = host.context()->l10n();
        QCOMPARE(QApplication::focusWidget(), detail);
        QCOMPARE(nameOf(detail), QStringLiteral("Fibula"));
        QCOMPARE(roleOf(detail), QAccessible::Pane);
        QVERIFY(!(detail->focusPolicy() & Qt::TabFocus));

        auto *back = detail->findChild<QWidget *>(QStringLiteral("backButton"));
        const struct {
            const char *object;
            QString name;
        } stops[] = {
            {"detailInfoScroll", t.desktopDetailBasicInfo()},
            {"photosGrid", t.desktopDetailPhotos()},
            {"detailMapView", t.desktopDetailLocation()},
        };
        for (const auto &stop : stops) {
            auto *w = detail->findChild<QWidget *>(QString::fromLatin1(stop.object));
            QVERIFY2(w && w->isVisible(), stop.object);
            QCOMPARE(nameOf(w), stop.name);
            const QString fault = focusShows(w);
            QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(stop.object) + QStringLiteral(": ") + fault));
        }
        // Every other stop of the page too.
        const QStringList faults = walk(detail, back);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // The page's own ring, when the focus is given back to it.
        const QString fault = focusShows(detail);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("detail: ") + fault));
    }

    // The editor: named by its title; the category field says what it is, its value is the
    // category; the date dialog's arrows and table have names in the UI language, each day its
    // full date.
    void editorNames_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("table");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Category") << QStringLiteral("Previous month")
                            << QStringLiteral("Days of September 2024");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("Kategorie")
                            << QStringLiteral("Vorheriger Monat") << QStringLiteral("Tage im September 2024");
        QTest::newRow("cs") << QStringLiteral("cs") << QStringLiteral("Kategorie")
                            << QStringLiteral("Předchozí měsíc") << QStringLiteral("Dny měsíce září 2024");
    }
    void editorNames() {
        QFETCH(QString, language);
        QFETCH(QString, category);
        QFETCH(QString, previous);
        QFETCH(QString, table);
        ScreenHost host({.size = {1280, 800}, .language = language, .scriptedDialogs = true, .pageStack = true});
        EditFindDesktopScreen *editor = openEditor(host);
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(nameOf(editor), host.context()->l10n().editFindTitle());
        QVERIFY(!(editor->focusPolicy() & Qt::TabFocus));

        const QStringList faults = walk(editor, editor->findChild<QWidget *>(QStringLiteral("backButton")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        auto *field = editor->findChild<QWidget *>(QStringLiteral("categoryField"));
        QVERIFY(field);
        QCOMPARE(nameOf(field), category);
        QCOMPARE(roleOf(field), QAccessible::ComboBox);
        QAccessibleInterface *fieldIface = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(fieldIface->text(QAccessible::Value), host.context()->l10n().editFindCategoryNone());

        editor->selectDate();
        QDialog *dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("discoveryDateCalendar"));
        auto *prev = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(prev && days);
        QCOMPARE(nameOf(prev), previous);
        QVERIFY(!nameOf(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"))).isEmpty());
        QCOMPARE(nameOf(days), table);
        // Every day of the table reads its full date in the calendar's language; the heads
        // their weekday.
        const QLocale locale(language);
        QAccessibleInterface *tableIface = QAccessible::queryAccessibleInterface(days);
        QVERIFY(tableIface->childCount() >= 7 * 7);
        QStringList dayNames;
        QStringList heads;
        for (int i = 0; i < tableIface->childCount(); ++i) {
            QAccessibleInterface *cell = tableIface->child(i);
            QVERIFY(cell);
            (cell->role() == QAccessible::ColumnHeader ? heads : dayNames) << cell->text(QAccessible::Name);
        }
        QVERIFY(dayNames.contains(locale.toString(QDate(2024, 9, 29), QLocale::LongFormat)));
        QVERIFY(dayNames.contains(locale.toString(QDate(2024, 10, 1), QLocale::LongFormat)));  // a neighbour
        QVERIFY(heads.contains(locale.dayName(Qt::Monday, QLocale::LongFormat)));
        QTRY_VERIFY(days->hasFocus());
        QAccessibleInterface *focused = tableIface->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), locale.toString(QDate(2024, 9, 7), QLocale::LongFormat));
    }

    // The dialog names months and weekdays in the UI language, greys the other months' days and
    // moves by keys: the arrows a day or a week, Page Up and Page Down a month.
    void dateDialog_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("cs")}) {
            const QByteArray l = language.toLatin1();
            QTest::addRow("%s right", l.constData()) << language << QStringLiteral("Right") << QDate(2024, 9, 8);
            QTest::addRow("%s left", l.constData()) << language << QStringLiteral("Left") << QDate(2024, 9, 6);
            QTest::addRow("%s down", l.constData()) << language << QStringLiteral("Down") << QDate(2024, 9, 14);
            QTest::addRow("%s up up", l.constData()) << language << QStringLiteral("Up Up") << QDate(2024, 8, 24);
            QTest::addRow("%s page down", l.constData()) << language << QStringLiteral("PageDown") << QDate(2024, 10, 7);
            QTest::addRow("%s page up", l.constData()) << language << QStringLiteral("PageUp") << QDate(2024, 8, 7);
        }
    }
    void dateDialog() {
        QFETCH(QString, language);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        ScreenHost host({.size = {1280, 800}, .language = language, .scriptedDialogs = true, .pageStack = true});
        EditFindDesktopScreen *editor = openEditor(host);
        QVERIFY(editor);
        editor->selectDate();
        QDialog *dialog = waitDialog(QStringLiteral("discoveryDateDialog"));
        QVERIFY(dialog);
        auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("discoveryDateCalendar"));
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        const QLocale locale(language);
        const auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), locale.standaloneMonthName(9, QLocale::LongFormat));
        // The heads (row 0) name the weekdays in the language; the week starts where it does there.
        const QAbstractItemModel *model = days->model();
        QStringList heads;
        for (int c = 0; c < model->columnCount(); ++c)
            heads << model->data(model->index(0, c), Qt::DisplayRole).toString();
        QVERIFY2(heads.contains(locale.dayName(Qt::Wednesday, QLocale::ShortFormat)), qPrintable(heads.join(u',')));
        QCOMPARE(heads.first(), locale.dayName(locale.firstDayOfWeek(), QLocale::ShortFormat));
        // 1 September 2024 is a Sunday: the first row holds August's last days, in grey.
        const ShellColors &colors = host.context()->colors();
        const QColor august = model->data(model->index(1, 0), Qt::ForegroundRole).value<QBrush>().color();
        const QColor september = model->data(model->index(3, 2), Qt::ForegroundRole).value<QBrush>().color();
        const QColor ground = days->palette().color(QPalette::Base);
        QCOMPARE(september, colors.onSurface);
        QVERIFY2(august != september, qPrintable(august.name()));
        QVERIFY2(Contrast::ratio(august, ground) >= 4.5, qPrintable(august.name() + ground.name()));
        QVERIFY(Contrast::ratio(september, ground) > Contrast::ratio(august, ground));

        QTRY_COMPARE(QApplication::focusWidget(), days);
        for (const QString &key : keys.split(u' '))
            press(key == QLatin1String("Left") ? Qt::Key_Left : key == QLatin1String("Right") ? Qt::Key_Right : keyNamed(key));
        QCOMPARE(calendar->selectedDate(), expected);
    }

    // Settings options: a ring instead of the faint tint.
    void settingsOptionsShowTheFocus_data() { looks_data(); }
    void settingsOptionsShowTheFocus() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host({.size = {1000, 800}, .language = language, .theme = theme});
        auto *screen = new SettingsDesktopScreen(host.context());
        host.layout()->addWidget(screen);
        QVERIFY(host.show());
        auto *english = screen->findChild<QWidget *>(QStringLiteral("languageOption_en"));
        auto *dark = screen->findChild<QWidget *>(QStringLiteral("themeModeOption_dark"));
        QVERIFY(english && dark);
        for (QWidget *w : {english, dark}) {
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (auto *scroll = qobject_cast<QScrollArea *>(p))
                    scroll->ensureWidgetVisible(w);
            const QString fault = focusShows(w);
            QVERIFY2(fault.isEmpty(), qPrintable(w->objectName() + QStringLiteral(": ") + fault));
        }
    }

    // On the finds list: the chip's close button says what it does, in the UI language, and
    // the screen (where the focus waits while a page loads) is named and no Tab stop.
    void filterChipCloseIsNamed_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Remove filter: Favorites");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("Filter entfernen: Favoriten");
    }
    void filterChipCloseIsNamed() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        ScreenHost host({.size = {1100, 820}, .language = language});
        host.context()->databaseProvider()->database()->insertFind(
            sampleFind(QStringLiteral("Fibula"), 50.0, 14.4, QDateTime(QDate(2024, 9, 7), QTime(10, 0))));
        auto *screen = new FindsListDesktopScreen(host.context());
        host.layout()->addWidget(screen);
        QSignalSpy loaded(screen, &FindsListDesktopScreen::findsLoaded);
        QVERIFY(host.show());
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        QCOMPARE(nameOf(screen), host.context()->l10n().desktopNavFinds());
        QVERIFY(!(screen->focusPolicy() & Qt::TabFocus));
        screen->findChild<QAbstractButton *>(QStringLiteral("favoritesButton"))->click();
        auto *chip = screen->findChild<ActiveFilterChip *>(QStringLiteral("favoritesFilterChip"));
        QTRY_VERIFY(chip && chip->isVisible());
        QTest::qWait(100);  // the filter row lays the chip out
        QCOMPARE(nameOf(chip->closeButton()), name);
        QCOMPARE(chip->closeButton()->toolTip(), name);
        const QString fault = focusShows(chip->closeButton());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The active filter's close button: a ring in the chip's text colour over every tint.
    void filterChipCloseShowsTheFocus_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("tint");
        QTest::newRow("light amber") << false << QColor(0xFF, 0xC1, 0x07);
        QTest::newRow("dark amber") << true << QColor(0xFF, 0xC1, 0x07);
        QTest::newRow("dark brown") << true << QColor(0x79, 0x55, 0x48);
    }
    void filterChipCloseShowsTheFocus() {
        QFETCH(bool, dark);
        QFETCH(QColor, tint);
        QWidget host;
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, dark ? QColor(0x11, 0x13, 0x18) : QColor(0xF9, 0xF9, 0xFF));
        host.setPalette(pal);
        host.setAutoFillBackground(true);
        auto *chip = new ActiveFilterChip(&host);
        const QColor ink = dark ? QColor(0xE2, 0xE2, 0xE9) : QColor(0x19, 0x1C, 0x20);
        chip->setLook(QStringLiteral("star"), tint, QStringLiteral("Silber"), QStringLiteral("Filter entfernen: Silber"),
                      tint, ink, dark);
        host.resize(300, 120);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(nameOf(chip->closeButton()), QStringLiteral("Filter entfernen: Silber"));
        const QString fault = focusShows(chip->closeButton());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // In every colour theme and mode, the ring changes the pixels of its stop by 3:1: the theme's
    // buttons, every variant on the page, a card and a section card (a filled button's ring lies
    // on its own fill); the gallery's type pills (each colour, chosen or not); a help contact
    // link; the editor's inputs with no text that the focus would select (a caret alone is no
    // focus).
    void stopsShowTheFocus_data() { textContrast_data(); }
    void stopsShowTheFocus() {
        QFETCH(QString, theme);
        QFETCH(QString, mode);
        ScreenHost host({.size = {1000, 900}, .theme = mode});
        QVERIFY(host.context()->themeProvider()->setSelectedTheme(theme));
        host.context()->applyTheme();
        const ShellColors &c = host.context()->colors();
        QList<QWidget *> stops;
        for (const QColor &ground : {c.surface, c.surfaceContainer, c.sectionCard()}) {
            auto *row = new QWidget(host.window());
            QPalette pal = row->palette();
            pal.setColor(QPalette::Window, ground);
            row->setPalette(pal);
            row->setAutoFillBackground(true);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(16, 16, 16, 16);
            for (const char *variant : {"filled", "tonal", "danger", "text", "outlined"}) {
                auto *b = new QPushButton(QStringLiteral("Zálohovat"), row);
                b->setObjectName(ground.name() + QLatin1Char('/') + QLatin1String(variant));
                b->setProperty("variant", QString::fromLatin1(variant));
                layout->addWidget(b);
                stops << b;
            }
            auto *icon = new QToolButton(row);
            icon->setObjectName(ground.name() + QStringLiteral("/icon"));
            icon->setProperty("variant", QStringLiteral("icon"));
            icon->setText(QStringLiteral("+"));
            layout->addWidget(icon);
            stops << icon;
            host.layout()->addWidget(row);
        }
        auto *pills = new QWidget(host.window());
        auto *pillRow = new QHBoxLayout(pills);
        for (const QColor &color : {c.primary, PhotoTypeBadge::colorFor(QStringLiteral("field")),
                                    PhotoTypeBadge::colorFor(QStringLiteral("cleaned")),
                                    PhotoTypeBadge::colorFor(QStringLiteral("home"))}) {
            for (const bool selected : {false, true}) {
                auto *pill = new FilterPill(QStringLiteral("Gereinigt"), color, pills);
                pill->setObjectName(QStringLiteral("pill %1%2").arg(color.name(), selected ? QStringLiteral(" chosen") : QString()));
                pill->setTextColors(c.onSurface, c.dark ? QColor(0x75, 0x75, 0x75) : QColor(0xBD, 0xBD, 0xBD), c.surface);
                pill->setSelected(selected);
                pillRow->addWidget(pill);
                stops << pill;
            }
        }
        host.layout()->addWidget(pills);
        auto *link = new ContactLink(host.context(), QStringLiteral("email_outlined"), QStringLiteral("podpora@example.org"));
        link->setObjectName(QStringLiteral("contact link"));
        link->setLabel(QStringLiteral("E-mail"));
        host.layout()->addWidget(link);
        stops << link;
        auto *category = new CategoryField();
        category->setCategories({}, std::nullopt);
        const std::pair<const char *, QWidget *> inputs[] = {{"line", new QLineEdit()},
                                                             {"notes", new QPlainTextEdit()},
                                                             {"date", new QPushButton(QStringLiteral("07.09.2024"))},
                                                             {"category", category}};
        for (const auto &[name, editor] : inputs) {
            auto *field = new OutlinedField(QStringLiteral("notes"), editor);
            field->setLabel(QStringLiteral("Lokalita"));
            field->setColors(c);
            editor->setObjectName(QString::fromLatin1(name));
            host.layout()->addWidget(field);
            stops << editor;
        }
        host.layout()->addStretch(1);
        QVERIFY(host.show());
        for (QWidget *w : std::as_const(stops)) {
            const QString fault = ringOverItsOwnPixels(w);
            QVERIFY2(fault.isEmpty(), qPrintable(w->objectName() + QStringLiteral(": ") + fault));
        }
    }

    // Text on the theme's grounds: the field suffix and labels in grey, the chips' and the
    // pills' labels on their tints, for every colour theme in both modes.
    void textContrast_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("mode");
        for (const char *theme : {"blue", "green", "purple", "amber", "teal", "red"})
            for (const char *mode : {"light", "dark"})
                QTest::addRow("%s-%s", theme, mode) << QString::fromLatin1(theme) << QString::fromLatin1(mode);
    }
    void textContrast() {
        QFETCH(QString, theme);
        QFETCH(QString, mode);
        ScreenHost host({.theme = mode});
        QVERIFY(host.context()->themeProvider()->setSelectedTheme(theme));
        host.context()->applyTheme();
        const ShellColors &c = host.context()->colors();
        QCOMPARE(c.dark, mode == QLatin1String("dark"));
        QVERIFY(Contrast::ratio(c.onSurfaceVariant, c.surface) >= 4.5);  // the "cm" suffix
        // Chips of every kind of colour on the lightest card of the theme.
        for (const QColor &color : {QColor(0x61, 0x61, 0x61), QColor(0x3F, 0x51, 0xB5), QColor(0x79, 0x55, 0x48),
                                    QColor(0xFF, 0xC1, 0x07), QColor(0x4C, 0xAF, 0x50)}) {
            FindChip chip;
            chip.setContent(QStringLiteral("material"), QString(), QStringLiteral("HHHH"), color, c.dark, 0.15, 0.4);
            chip.resize(chip.sizeHint());
            const QColor ground = c.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE);
            QImage picture(chip.size(), QImage::Format_RGB32);
            picture.fill(ground);
            chip.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            // The darkest (or lightest) pixel of the text against the tinted ground.
            const QColor tinted = picture.pixelColor(picture.width() - 3, picture.height() / 2);
            double best = 1;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 26; x < picture.width() - 8; ++x)
                    best = std::max(best, Contrast::ratio(picture.pixelColor(x, y), tinted));
            QVERIFY2(best >= 4.5, qPrintable(color.name() + QStringLiteral(": ") + QString::number(best)));
        }
        // The gallery's pills, unselected and selected, on the page's surface.
        for (const QColor &color : {c.primary, QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x98, 0x00)}) {
            for (const bool selected : {false, true}) {
                FilterPill pill(QStringLiteral("Feld"), color);
                pill.setTextColors(c.onSurface, c.outline, c.surface);
                pill.setSelected(selected);
                pill.resize(pill.sizeHint());
                QImage picture(pill.size(), QImage::Format_RGB32);
                picture.fill(c.surface);
                pill.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
                const QColor ground = picture.pixelColor(picture.width() / 2, 3);
                double best = 1;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 8; x < picture.width() - 8; ++x)
                        best = std::max(best, Contrast::ratio(picture.pixelColor(x, y), ground));
                QVERIFY2(best >= 4.5, qPrintable(color.name() + QString::number(best)));
            }
        }
    }
};

KELMORA_TEST_MAIN_WIDGETS(FocusAndNamesTest)
#include "test_focus_and_names_ui.moc"
