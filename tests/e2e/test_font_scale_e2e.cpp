// Text follows the desktop's font DPI: every page of the window is laid out at 96 DPI and at
// 144 DPI (QT_FONT_DPI alone, without scaling the window, as a desktop's larger text setting
// does), each in a child run of this program. At 144 DPI, in every language, no visible text
// may be clipped by its own widget; in English every text is about 1.5 times as high as at 96.
// Pictures of each page go to the artifacts for a person to look at.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>

#include "app/desktop_app.h"
#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "map/tile_provider.h"
#include "screens/desktop/home/context_help_dialog.h"
#include "screens/desktop/map/map_info_card.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "support/image_files.h"
#include "support/memory_preferences_store.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"

namespace {

// measureRun's loop visits tab indices 0 to 8 and records each under the key page<i>. Both runs
// must produce the same set of keys for the English comparison to pass.
constexpr int kRailPages = 9;

// A small catalogue: finds with photos, notes and a category, an area and a track, so the lists,
// the map's panel, the gallery, the statistics and the detail have text to show.
void seedCatalogue() {
    AppDatabase db;
    // This category's id becomes the parent of the second category and the category of every
    // seeded find. That gives the lists and statistics a category tree to show.
    const qint64 coins = db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Mince")});
    db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Denáry"), .parentId = coins});
    db.insertProspection(ProspectionsCompanion{
        .name = QStringLiteral("Severní pole"),
        .pointsJson = QStringLiteral(R"([{"lat":49.20,"lon":16.60},{"lat":49.21,"lon":16.60},{"lat":49.21,"lon":16.62}])"),
        .pointCount = qint64(3), .color = QStringLiteral("#3F51B5")});
    db.insertTrack({.name = QStringLiteral("Cesta k poli"), .filename = QStringLiteral("cesta.gpx"), .localPath = QString(),
                    .pointsJson = QStringLiteral(R"([{"lat":49.19,"lon":16.59},{"lat":49.205,"lon":16.61}])"),
                    .pointCount = qint64(2), .color = QStringLiteral("#E91E63"), .strokeWidth = 3.0, .isVisible = true});
    // The loop bound of 4 matches the length of this array; adding a name means raising the bound
    // too.
    const char *names[] = {"Spona", "Denár", "Střep", "Přezka"};
    for (int i = 0; i < 4; ++i) {
        // Each find is offset from the previous one. For example, i = 3 gives latitude 49.207,
        // longitude 16.614, a date of 10 June 2024 at 10:30 and a depth of 25.
        FindsCompanion c = sampleFind(QString::fromUtf8(names[i]), 49.201 + i * 0.002, 16.605 + i * 0.003,
                                      QDateTime(QDate(2024, 3 + i, 10), QTime(10, 30)));
        c.categoryId = coins;
        c.depth = 10 + i * 5;
        c.notes = QStringLiteral("U staré lípy");
        c.localityType = QStringLiteral("field");
        c.detectorType = QStringLiteral("XP Deus");
        const qint64 id = db.insertFind(c);
        // The photo file is named after the find's id, so each find's photo lands at a distinct
        // path under the data folder.
        const QString file = TestEnv::dataFolder() + QStringLiteral("/photos/%1_foto.jpg").arg(id);
        // The JPEG is written before the photo row is inserted, so the row always points at a file
        // that already exists.
        ImageFiles::write(file, ImageFiles::jpeg(QSize(640, 480)));
        db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("foto.jpg"), file));
    }
}

// measure skips widgets that use either icon family, because their glyphs are symbols rather than
// text that should scale.
bool isIconFont(const QFont &f) {
    return f.family() == IconFont::family() || f.family() == IconFont::outlinedFamily();
}

// The widget's place in the window, the same in every run: object names, or class and index.
QString pathOf(const QWidget *w, const QWidget *root) {
    // Parts are collected from w upward and prepended, so the result reads from the outermost part
    // to w. The walk stops below root, or at the top if w is not under root.
    QStringList parts;
    for (const QWidget *at = w; at && at != root; at = at->parentWidget()) {
        QString part = at->objectName();
        // An unnamed widget is identified by its class and the count of earlier siblings with
        // exactly the same meta-object. For example, the third unnamed QLabel child of a widget
        // named card becomes card/QLabel#2. The path stays stable across runs only while widgets
        // are created in the same order.
        if (part.isEmpty()) {
            int index = 0;
            if (const QWidget *parent = at->parentWidget())
                for (const QObject *sibling : parent->children()) {
                    if (sibling == at)
                        break;
                    if (sibling->metaObject() == at->metaObject())
                        ++index;
                }
            part = QString::fromLatin1(at->metaObject()->className()) + QLatin1Char('#') + QString::number(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

QString textOf(const QWidget *w) {
    // A label that shows a pixmap yields no text, so measure drops it.
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    // An empty line edit falls back to its placeholder, which is what the user sees.
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    return QString();
}

// Why the widget cuts its own text; empty when it shows it whole.
QString clipping(const QWidget *w) {
    // Plain labels are judged by font metrics against their contents rect. Wrapped or rich-text
    // labels are judged only by their height-for-width, and listed controls only by their height.
    const QFontMetrics fm = w->fontMetrics();
    const QRect inside = w->contentsRect();
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (label->wordWrap() || rich) {
            // A wrapped or rich label counts as clipped only when it is shorter than the height
            // its text needs at its current width; its width is never checked.
            if (label->hasHeightForWidth() && label->height() < label->heightForWidth(label->width()))
                return QStringLiteral("%1 px high, its text needs %2").arg(label->height()).arg(label->heightForWidth(label->width()));
            return QString();
        }
        // The line count comes from newlines, with a tolerance of 1 px. For example, with a font
        // height of 17 and text A\nB, the label needs 34 px: an inside height of 33 passes and 32
        // is reported.
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        // TextShowMnemonic treats an ampersand as a mnemonic marker, so it does not add to the
        // measured width.
        const QSize need = fm.size(Qt::TextShowMnemonic, text);
        if (inside.height() < fm.height() * lines - 1)
            return QStringLiteral("%1 px high inside, its font is %2").arg(inside.height()).arg(fm.height() * lines);
        if (inside.width() + 1 < need.width())
            return QStringLiteral("%1 px wide inside, its text is %2").arg(inside.width()).arg(need.width());
        return QString();
    }
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QCheckBox *>(w) ||
        qobject_cast<const QRadioButton *>(w) || qobject_cast<const QToolButton *>(w) ||
        qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)) {
        // The needed height is the larger of the minimum and preferred heights. Only height is
        // compared, so a control narrower than its text is not reported here.
        const QSize hint = w->minimumSizeHint().expandedTo(QSize(0, w->sizeHint().height()));
        if (w->height() < hint.height())
            return QStringLiteral("%1 px high, it needs %2").arg(w->height()).arg(hint.height());
        return QString();
    }
    return QString();  // a painted control draws with fonts of its own: the pictures show it
}

// Every visible text under root: its path, its font's line height and what cuts it.
QJsonArray measure(const QWidget *root) {
    // Each entry's path is taken relative to root's window rather than to root. A widget therefore
    // has the same path whether it is measured from the whole window, a card or a dialog.
    QJsonArray out;
    // The search is recursive, and root itself is not among the results.
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        // isVisible is false when any ancestor is hidden, so widgets on pages that are not shown
        // are skipped.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || isIconFont(w->font()))
            continue;
        if (qobject_cast<const QLineEdit *>(w->parentWidget()))
            continue;  // a line edit's own icon buttons, named by their action
        if (!qobject_cast<const QLabel *>(w) && !qobject_cast<const QAbstractButton *>(w) &&
            !qobject_cast<const QLineEdit *>(w) && !qobject_cast<const QComboBox *>(w))
            continue;
        const QString text = textOf(w);
        if (text.trimmed().isEmpty())
            continue;
        QJsonObject o;
        o[QStringLiteral("path")] = pathOf(w, root->window());
        // The text is cut to 60 characters because it only labels the report; widgets are matched
        // by path.
        o[QStringLiteral("text")] = text.left(60);
        // This line height is the value the parent compares between the 96 and 144 DPI runs.
        o[QStringLiteral("line")] = w->fontMetrics().height();
        const QString cut = clipping(w);
        if (!cut.isEmpty())
            o[QStringLiteral("clipped")] = cut;
        out.append(o);
    }
    return out;
}

void settle(int ms) {
    // After the wait, pending events are flushed once more; settle(0) only flushes them.
    QTest::qWait(ms);
    QApplication::processEvents();
}

// The child run: every page in each language at the font DPI it was started with, as JSON
// {language: {page: [texts]}} in outFile.
int measureRun(const QString &outFile, const QStringList &languages) {
    // The fonts are registered before any widget exists, so the first page already lays out with
    // them.
    registerAppFonts();
    seedCatalogue();
    TileServer tiles;
    // Each failure has its own exit code: 2 is the tile server, 3 an unexposed window, 4 no finds,
    // 5 the output file and 6 a pushed page that never filled the stack. The parent reports the
    // code.
    if (!tiles.start())
        return 2;
    // The DPI is read back from the screen, so the picture names show what QT_FONT_DPI produced.
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    QJsonObject all;
    for (const QString &language : languages) {
        // A fresh store and app are built for each language, so every language starts with the
        // same light theme and no state left from the previous one.
        MemoryPreferencesStore store;
        store.values.insert(QStringLiteral("language"), language);
        store.values.insert(QStringLiteral("theme"), QStringLiteral("light"));
        DesktopApp app(&store);
        app.context()->setTileServices(MapTileServices::atAddress(tiles.address()));
        app.window()->resize(1280, 800);
        app.show();
        if (!QTest::qWaitForWindowExposed(app.window()))
            return 3;
        QJsonObject pages;
        const auto shot = [&](const QString &page, QWidget *w) {
            // Pictures are named font_scale_<dpi>_<language>_<page>.png.
            w->grab().save(TestEnv::artifactPath(QStringLiteral("font_scale_%1_%2_%3.png").arg(dpi).arg(language, page)));
        };
        // The measured root and the picture can differ. The map card and the message bar are
        // measured alone but pictured with the whole window around them.
        const auto take = [&](const QString &page, const QWidget *root, QWidget *picture) {
            pages[page] = measure(root);
            shot(page, picture);
        };
        for (int i = 0; i < kRailPages; ++i) {
            app.home()->navigateToTab(i);
            // findChild returns null when no fade is present, and deleting null does nothing.
            delete app.window()->findChild<QWidget *>(QStringLiteral("pageFade"));  // skip the fade
            settle(i == 0 ? 400 : 150);  // the first page also waits for the catalogue's load
            take(QStringLiteral("page%1").arg(i), app.window(), app.window());
            if (auto *card = app.home()->currentPage()->findChild<MapInfoCard *>()) {
                // The map's card of a find, where a marker's click puts it.
                const QList<Find> all = app.context()->databaseProvider()->database()->getFindsForMap();
                if (all.isEmpty())
                    return 4;
                card->showFind(all.first(), app.context()->l10n(), app.context()->colors());
                card->show();
                card->adjustSize();
                // The card sits 16 px from the top and right edges of its parent. For example, a
                // parent 1280 wide and a card 320 wide give x = 944.
                card->move(card->parentWidget()->width() - 16 - card->width(), 16);
                card->raise();
                settle(50);
                take(QStringLiteral("mapInfoCard"), card, app.window());
                card->hide();
            }
            // The message bar is shown and measured only while tab 4 is current.
            if (i == 4) {
                // The message bar over the page, as a changed setting shows it.
                app.context()->messageBar()->success(app.context()->l10n().settingsThemeChanged(), 5000);
                settle(50);
                take(QStringLiteral("messageBar"), app.context()->messageBar(), app.window());
                app.context()->messageBar()->dismiss();
            }
            if (auto *add = app.home()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("categoriesAdd"))) {
                // The category dialog, as its Add button opens it.
                add->click();
                settle(100);
                // Every visible top-level dialog is measured and rejected. If more than one is
                // open, later ones overwrite the same categoryDialog entry.
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible()) {
                        take(QStringLiteral("categoryDialog"), dialog, dialog);
                        dialog->reject();
                    }
                settle(50);
            }
            // Long pages: also the pictures of their middle and end.
            if (auto *scroll = app.home()->currentPage()->findChild<QScrollArea *>()) {
                QScrollBar *bar = scroll->verticalScrollBar();
                // The scroll positions are taken only as pictures and are never measured. For a
                // maximum of 900 the bar goes to 450 and then 900; a page that does not scroll is
                // skipped.
                for (int part = 1; part <= 2 && bar->maximum() > 0; ++part) {
                    bar->setValue(bar->maximum() * part / 2);
                    settle(0);
                    shot(QStringLiteral("page%1_%2").arg(i).arg(part), app.window());
                }
                // The bar is returned to the top so the page is left as it was first measured.
                bar->setValue(0);
            }
        }
        // Context help opens over whichever tab the loop left current, which is index 8.
        app.home()->showContextHelp();
        settle(50);
        if (QWidget *help = app.home()->contextHelpDialog()) {
            take(QStringLiteral("contextHelp"), help, help);
            help->close();
        }
        AppDatabase &db = *app.context()->databaseProvider()->database();
        const QList<Find> finds = db.getFindsForMap();
        if (finds.isEmpty())
            return 4;
        // pushed waits up to 2 seconds for the top page to cover the whole stack, that is, for its
        // slide-up to end. It then waits another 300 ms before measuring.
        const auto pushed = [&](const QString &page) {
            PageStack *stack = app.window()->pageStack();
            if (!QTest::qWaitFor([&] { return stack->top() && stack->top()->geometry() == stack->rect(); }, 2000))
                return false;
            settle(300);
            take(page, stack->top(), app.window());
            if (auto *scroll = stack->top()->findChild<QScrollArea *>()) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                settle(0);
                shot(page + QStringLiteral("_end"), app.window());
            }
            return true;
        };
        app.context()->openFindDetail(finds.first(), finds, 0);
        if (!pushed(QStringLiteral("detail")))
            return 6;
        // The editor is pushed over the detail, so the detail is still on the stack beneath it.
        app.context()->openFindEditor(finds.first());
        if (!pushed(QStringLiteral("editor")))
            return 6;
        all[language] = pages;
    }
    // The file is written only after every language has finished. Any early return leaves no file,
    // and the parent then fails on the exit code.
    QFile out(outFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(all).toJson(QJsonDocument::Compact)) < 0)
        return 5;
    return 0;
}

}  // namespace

// Runs the two child measurements and compares them. dir_ holds their JSON output for the life of
// the test.
class FontScaleTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // This program again at the font DPI over the languages; their pages, or why not.
    QJsonObject run(int dpi, const QStringList &languages) {
        const QString out = dir_.filePath(QStringLiteral("dpi%1.json").arg(dpi));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Turning window scaling off means only the font DPI differs between runs, so the ratio of
        // line heights reflects text scaling alone.
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
        env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // The child's error output goes to this process's, so its warnings appear in the test log.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The same executable is started with --measure, the output path and a comma-joined
        // language list, which main sends to measureRun.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), out, languages.join(QLatin1Char(','))});
        // The child gets 4 minutes. On a timeout, crash or nonzero code it is killed and the test
        // is failed with the exit code. The empty result is then caught by the caller's
        // currentTestFailed check.
        if (!child.waitForFinished(240000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            child.kill();
            QTest::qFail(qPrintable(QStringLiteral("the run at %1 DPI failed (%2)").arg(dpi).arg(child.exitCode())),
                         __FILE__, __LINE__);
            return {};
        }
        QFile file(out);
        // An unreadable file yields an empty object, which fails the later check that every
        // language is present.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void textFollowsFontDpi() {
        QVERIFY(dir_.isValid());
        const QStringList languages = AppLocalizations::supportedLanguageCodes();
        // The 96 DPI baseline runs only in English, while the 144 DPI run covers every supported
        // language.
        const QJsonObject small = run(96, {QStringLiteral("en")});
        if (QTest::currentTestFailed())
            return;
        const QJsonObject large = run(144, languages);
        if (QTest::currentTestFailed())
            return;

        QStringList faults;
        // Faults are collected instead of failing at the first one, so a single run reports every
        // clipped text.
        const auto checkClipping = [&faults](const QJsonObject &runPages, const QString &where) {
            for (auto page = runPages.begin(); page != runPages.end(); ++page)
                for (const QJsonValue &v : page.value().toArray()) {
                    const QJsonObject o = v.toObject();
                    if (o.contains(QStringLiteral("clipped")))
                        faults << QStringLiteral("%1 %2: %3 \"%4\": %5")
                                      .arg(where, page.key(), o[QStringLiteral("path")].toString(),
                                           o[QStringLiteral("text")].toString(), o[QStringLiteral("clipped")].toString());
                }
        };
        checkClipping(small.value(QStringLiteral("en")).toObject(), QStringLiteral("96 DPI en"));
        for (const QString &language : languages) {
            QVERIFY2(large.contains(language), qPrintable(language));
            checkClipping(large.value(language).toObject(), QStringLiteral("144 DPI ") + language);
        }

        // In English, every text of the 96 DPI run grew by the font DPI's ratio.
        const QJsonObject smallPages = small.value(QStringLiteral("en")).toObject();
        const QJsonObject largePages = large.value(QStringLiteral("en")).toObject();
        // Both English runs must have captured the same pages, including the optional card, bar,
        // dialog and help entries.
        QCOMPARE(largePages.keys(), smallPages.keys());
        int compared = 0;
        for (auto page = smallPages.begin(); page != smallPages.end(); ++page) {
            QHash<QString, int> largeLines;
            for (const QJsonValue &v : largePages.value(page.key()).toArray())
                largeLines.insert(v.toObject()[QStringLiteral("path")].toString(), v.toObject()[QStringLiteral("line")].toInt());
            QVERIFY2(!page.value().toArray().isEmpty(), qPrintable(page.key() + QStringLiteral(" shows no text")));
            for (const QJsonValue &v : page.value().toArray()) {
                const QJsonObject o = v.toObject();
                const QString path = o[QStringLiteral("path")].toString();
                // A path missing at 144 DPI is skipped rather than reported, since the ratio needs
                // both heights.
                if (!largeLines.contains(path))
                    continue;
                ++compared;
                // The ratio must fall within 1.35 to 1.65 of the expected 1.5. For example, 16 px
                // growing to 24 gives 1.5 and passes, while 16 growing to 21 gives 1.31 and is
                // reported.
                const double ratio = double(largeLines.value(path)) / o[QStringLiteral("line")].toInt();
                if (ratio < 1.35 || ratio > 1.65)
                    faults << QStringLiteral("en %1: %2 \"%3\": its line is %4 px at 96 DPI and %5 px at 144")
                                  .arg(page.key(), path, o[QStringLiteral("text")].toString())
                                  .arg(o[QStringLiteral("line")].toInt())
                                  .arg(largeLines.value(path));
            }
        }
        // Requiring more than 100 matched texts stops the test from passing when paths stop
        // matching between runs.
        QVERIFY(compared > 100);
        // Each fault is logged before the single verify, so the failure lists them all.
        for (const QString &fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts clipped or not scaled").arg(faults.size())));
    }
};

int main(int argc, char *argv[]) {
    // The test environment is prepared before QApplication is built, in the child run as well as
    // the parent.
    TestEnv::prepare();
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kelmora"));
    app.setApplicationName(QStringLiteral("Kelmora Desktop"));
    // Exactly three arguments starting with --measure select the child run; any other command line
    // runs the test.
    if (argc == 4 && qstrcmp(argv[1], "--measure") == 0)
        return measureRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).split(QLatin1Char(',')));
    FontScaleTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_font_scale_e2e.moc"
