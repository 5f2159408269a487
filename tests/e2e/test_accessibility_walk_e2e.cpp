// The keyboard walk of the running program as a screen-reader user meets it: the real
// executable on a private X display, its accessibility tree read over the AT-SPI bus. Each page
// is opened by its rail item's accessibility action (the pushed detail and editor by their
// opener's), then Tab goes round its cycle; every stop must have a name, show its focus (its
// pixels change by at least 3:1 between focused and not) and lie inside the window, in the page
// or the shell. The German run must leave no English text in a name.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>

#include "database/app_database.h"
#include "e2e/atspi_client.h"
#include "e2e/catalogue_texts.h"
#include "e2e/desktop_session.h"
#include "support/archive_builder.h"
#include "support/image_files.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "utils/implementation_settings.h"

namespace {

constexpr int kMaxStops = 70;      // a longer Tab cycle does not close
constexpr int kFocusMs = 1500;     // for the focus to move after a key
constexpr int kPageSettleMs = 150;  // a page is open when its pixels keep still this long (its fade is 200 ms)
constexpr quint32 kTabKey = 0xff09;  // X key symbols
constexpr quint32 kEscapeKey = 0xff1b;
constexpr quint32 kBacktabKey = 0xfe20;  // ISO_Left_Tab, Shift+Tab
constexpr quint32 kReturnKey = 0xff0d;
constexpr quint32 kSpaceKey = 0x20;
constexpr quint32 kLeftKey = 0xff51;
constexpr quint32 kRightKey = 0xff53;
constexpr quint32 kDownKey = 0xff54;
constexpr quint32 kPlusKey = 0x2b;
constexpr quint32 kMinusKey = 0x2d;
constexpr quint32 kUpKey = 0xff52;
constexpr int kActiveState = 1, kSelectedState = 23;  // AT-SPI state bits

struct Stop {
    AtspiRef ref;
    QString name, role;
    QRect extents;
    QImage focusedLook, unfocusedLook;
    bool visible = false;
    QString outside;  // where it lies when not in the page or the shell
};

// The walk's checks, each passed or failed on its own.
enum Check { Cycle, Named, Visible, Inside, German, kChecks };
const char *const kCheckNames[kChecks] = {
    "The Tab cycle:", "Stops without a name:", "Stops whose focus does not show (3:1):",
    "Stops outside the window or not in the page or the shell:", "German names with English text left:"};

// What the walk still finds wrong, page by page in both languages. Remove a line once its check
// passes: an unexpected pass fails the test.
struct KnownFault {
    const char *page;
    Check check;
    const char *reason;
};
// None left; a new one goes in as {page, check, reason} with the array's size.
const std::array<KnownFault, 0> kKnownFaults{};

const char *knownFault(const QString &page, Check check) {
    for (const KnownFault &k : kKnownFaults)
        if (check == k.check && page == QLatin1String(k.page))
            return k.reason;
    return nullptr;
}

double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Pixels of the stop that differ by 3:1 or more between its focused and unfocused looks.
int focusPixels(const QImage &focused, const QImage &unfocused) {
    if (focused.size() != unfocused.size())
        return 0;
    int count = 0;
    for (int y = 0; y < focused.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(focused.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(unfocused.constScanLine(y));
        for (int x = 0; x < focused.width(); ++x) {
            if (a[x] == b[x])
                continue;
            const double la = luminance(a[x]), lb = luminance(b[x]);
            if ((qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05) >= 3.0)
                ++count;
        }
    }
    return count;
}

QImage grab(const QRect &r) {
    if (r.isEmpty())
        return QImage();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The regions once they have stopped changing (a fade, a scroll, a frame being painted): two
// grabs `intervalMs` apart alike, within about a second.
QList<QImage> settledGrabs(const QList<QRect> &regions, int intervalMs = 40) {
    auto grabAll = [&] {
        QList<QImage> looks;
        for (const QRect &r : regions)
            looks << grab(r);
        return looks;
    };
    QList<QImage> last = grabAll();
    for (int waited = 0; waited < 1000; waited += intervalMs) {
        QTest::qWait(intervalMs);
        QList<QImage> now = grabAll();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The stop in focus beside the stop out of focus, for a person to look at.
void saveLooks(const Stop &stop, const QString &fileName) {
    const QImage &a = stop.focusedLook, &b = stop.unfocusedLook;
    if (a.isNull())
        return;
    QImage pair(a.width() + 8 + b.width(), qMax(a.height(), b.height()), QImage::Format_RGB32);
    pair.fill(Qt::magenta);
    QPainter p(&pair);
    p.drawImage(0, 0, a);
    p.drawImage(a.width() + 8, 0, b);
    p.end();
    pair.save(TestEnv::artifactPath(fileName));
}

}  // namespace

class AccessibilityWalkTest : public QObject {
    Q_OBJECT

public:
    AccessibilityWalkTest(DesktopSession *session, QString missingTool, QString displayError)
        : session_(session), missingTool_(std::move(missingTool)), displayError_(std::move(displayError)) {}

private:
    DesktopSession *session_;
    QString missingTool_, displayError_;
    AtspiClient atspi_;
    CatalogueTexts texts_;
    QString programPath_;
    GroupProcess program_;
    QString language_;  // of the running program
    QString opened_;    // the page open in it
    AtspiRef app_, window_, stack_, home_, pageArea_;
    QList<AtspiRef> rail_;
    quint16 closedPort_ = 0;
    QStringList userData_;
    QHash<QString, QSet<QString>> englishNames_;  // page: the names of its stops in English

    static const QStringList &railPages() {
        static const QStringList pages = {QStringLiteral("finds"),      QStringLiteral("map"),
                                          QStringLiteral("gallery"),    QStringLiteral("import"),
                                          QStringLiteral("settings"),   QStringLiteral("categories"),
                                          QStringLiteral("statistics"), QStringLiteral("admin"),
                                          QStringLiteral("help")};
        return pages;
    }
    static QString railKey(int index) {
        static const char *keys[] = {"desktopNavFinds",      "desktopNavMap",        "desktopNavGallery",
                                     "desktopNavImport",     "desktopNavSettings",   "desktopNavCategories",
                                     "desktopNavStats",      "desktopNavAdmin",      "desktopNavHelp"};
        return QString::fromLatin1(keys[index]);
    }
    QString text(const QString &key) const { return texts_.text(key, language_); }

    // A small catalogue: four finds (three with photos) in a category tree, an area and a track.
    void seedCatalogue() {
        AppDatabase db;
        const qint64 coins = db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Mince")});
        const qint64 denars = db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Denáry"), .parentId = coins});
        const QString square = QStringLiteral(
            "[{\"lat\":49.20,\"lon\":16.60},{\"lat\":49.21,\"lon\":16.60},{\"lat\":49.21,\"lon\":16.62},"
            "{\"lat\":49.20,\"lon\":16.62}]");
        const qint64 area = db.insertProspection(ProspectionsCompanion{
            .name = QStringLiteral("Severní pole"), .pointsJson = square, .pointCount = qint64(4),
            .color = QStringLiteral("#3F51B5")});
        db.insertTrack({.name = QStringLiteral("Cesta k poli"), .filename = QStringLiteral("cesta.gpx"),
                        .localPath = QString(),
                        .pointsJson = QStringLiteral("[{\"lat\":49.19,\"lon\":16.59},{\"lat\":49.205,\"lon\":16.61}]"),
                        .pointCount = qint64(2), .color = QStringLiteral("#E91E63"), .strokeWidth = 3.0,
                        .isVisible = true});
        const char *names[] = {"Spona", "Denár", "Střep", "Přezka"};
        const char *materials[] = {"Bronz", "Stříbro", "Keramika", "Železo"};
        for (int i = 0; i < 4; ++i) {
            FindsCompanion c = sampleFind(QString::fromUtf8(names[i]), 49.201 + i * 0.002, 16.605 + i * 0.003,
                                          QDateTime(QDate(2024, 3 + i, 10), QTime(10, 30)));
            c.material = QString::fromUtf8(materials[i]);
            c.categoryId = i == 1 ? denars : coins;
            c.prospectionId = area;
            c.depth = 10 + i * 5;
            c.notes = QStringLiteral("U staré lípy");
            const qint64 id = db.insertFind(c);
            userData_ << c.name.value();
            if (i == 3)
                continue;
            const QString file = TestEnv::dataFolder() + QStringLiteral("/photos/%1_foto.jpg").arg(id);
            QVERIFY(ImageFiles::write(file, ImageFiles::jpeg(QSize(640, 480), i == 1)));
            db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("foto.jpg"), file));
        }
        userData_ << QStringLiteral("Mince") << QStringLiteral("Denáry") << QStringLiteral("Severní pole")
                  << QStringLiteral("Cesta k poli") << QStringLiteral("U staré lípy") << QStringLiteral("foto.jpg");
    }

    void startProgram(const QString &language) {
        program_.stop();
        opened_.clear();
        rail_.clear();
        language_ = language;
        {
            QSettings prefs;
            prefs.setValue(QStringLiteral("language"), language);
            prefs.sync();
            QCOMPARE(prefs.status(), QSettings::NoError);
        }
        QProcessEnvironment env = session_->environment();
        env.insert(QStringLiteral("HOME"), TestEnv::home());
        env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Prague"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // The map's tiles go to a closed port on this machine: nothing public is asked.
        const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(closedPort_);
        for (const char *var : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy"})
            env.insert(QString::fromLatin1(var), proxy);
        QString error;
        // Its warnings go to the test's output, where a failed walk is read.
        QVERIFY2(program_.start(programPath_, {}, env, &error, true), qPrintable(error));
        const AtspiRef app = atspi_.applicationOf(program_.pid(), 20000);
        QVERIFY2(!app.isNull(), "the program never joined the accessibility bus");
        atspi_.followApplication(app.service);
        app_ = app;
        QVERIFY(QTest::qWaitFor([&] { return !atspi_.children(app).isEmpty(); }, 10000));
        window_ = atspi_.children(app).first();
        for (int i = 0; i < railPages().size(); ++i) {
            const QString label = text(railKey(i));
            const AtspiRef item = atspi_.findDescendant(
                window_, [&](const AtspiRef &r) { return atspi_.name(r) == label && !atspi_.actionNames(r).isEmpty(); },
                400);
            QVERIFY2(!item.isNull(), qPrintable(QStringLiteral("no rail item ") + quoted(label)));
            rail_ << item;
        }
        // A rail item sits in the rail, the rail in the home screen, that in the page stack.
        home_ = atspi_.parent(atspi_.parent(rail_.first()));
        stack_ = atspi_.parent(home_);
        // The page area: the home screen's largest part besides the rail.
        const AtspiRef railBox = atspi_.parent(rail_.first());
        qint64 largest = -1;
        for (const AtspiRef &child : atspi_.children(home_)) {
            const QRect r = atspi_.extents(child);
            if (child != railBox && qint64(r.width()) * r.height() > largest) {
                largest = qint64(r.width()) * r.height();
                pageArea_ = child;
            }
        }
        QVERIFY(!pageArea_.isNull());
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
    }

    // The topmost showing child of parent, other than `besides`, that covers at least half of it
    // (a shadow strip and the fading picture of the old page, a label, aside); null when none.
    AtspiRef showingChild(const AtspiRef &parent, const AtspiRef &besides = {}) {
        const QRect whole = atspi_.extents(parent);
        const QList<AtspiRef> children = atspi_.children(parent);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const QRect r = atspi_.extents(*it);
            if (*it != besides && 2 * qint64(r.width()) * r.height() >= qint64(whole.width()) * whole.height() &&
                atspi_.hasState(*it, AtspiState::Showing) && atspi_.roleName(*it) != QLatin1String("label") &&
                atspi_.roleName(*it) != QLatin1String("graphic"))
                return *it;
        }
        return {};
    }

    // The pressing action of a button-like object (not "SetFocus").
    QString pressAction(const AtspiRef &ref) {
        for (const QString &a : atspi_.actionNames(ref))
            if (a != QLatin1String("SetFocus"))
                return a;
        return QString();
    }

    // Opens the page and returns its root object; null (and the reason) when it cannot.
    AtspiRef openPage(const QString &page, QString *error) {
        const qsizetype railIndex = railPages().indexOf(page);
        if (railIndex >= 0) {
            if (opened_ == QLatin1String("detail") || opened_ == QLatin1String("editor")) {
                startProgram(language_);  // a pushed page covers the rail
                if (QTest::currentTestFailed())
                    return {};
            }
            const AtspiRef item = rail_[railIndex];
            if (!atspi_.doAction(item, pressAction(item))) {
                *error = QStringLiteral("the rail item's action failed");
                return {};
            }
            opened_ = page;
            settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
            AtspiRef root;
            if (!QTest::qWaitFor([&] { return !(root = showingChild(pageArea_)).isNull(); }, 3000))
                *error = QStringLiteral("no page showed");
            return root;
        }
        if (page == QLatin1String("finds-return")) {
            // Back from the detail by Escape, as a keyboard user leaves it.
            const AtspiRef detail =
                opened_ == QLatin1String("detail") ? showingChild(stack_, home_) : openPage(QStringLiteral("detail"), error);
            if (detail.isNull())
                return {};
            if (!atspi_.pressKey(kEscapeKey) ||
                !QTest::qWaitFor([&] { return showingChild(stack_, home_).isNull(); }, 5000)) {
                *error = QStringLiteral("Escape did not close the detail");
                return {};
            }
            opened_ = QStringLiteral("finds");
            settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
            return showingChild(pageArea_);
        }
        AtspiRef opener;
        if (page == QLatin1String("detail")) {
            const AtspiRef list = openPage(QStringLiteral("finds"), error);
            if (list.isNull())
                return {};
            const QString find = userData_.first();
            const bool found = QTest::qWaitFor(
                [&] {
                    opener = atspi_.findDescendant(
                        list, [&](const AtspiRef &r) { return atspi_.name(r) == find && !pressAction(r).isEmpty(); });
                    return !opener.isNull();
                },
                5000);
            if (!found)
                *error = QStringLiteral("no card ") + quoted(find);
        } else {
            AtspiRef detail = opened_ == QLatin1String("detail") ? showingChild(stack_, home_) : AtspiRef();
            if (detail.isNull())
                detail = openPage(QStringLiteral("detail"), error);
            if (detail.isNull())
                return {};
            const QString edit = text(QStringLiteral("desktopDetailEdit"));
            opener = atspi_.findDescendant(detail, [&](const AtspiRef &r) { return atspi_.name(r) == edit; });
            if (opener.isNull())
                *error = QStringLiteral("no button ") + quoted(edit);
        }
        if (opener.isNull())
            return {};
        const AtspiRef below = showingChild(stack_, home_);
        if (!atspi_.doAction(opener, pressAction(opener))) {
            *error = QStringLiteral("the opener's action failed");
            return {};
        }
        opened_ = page;
        AtspiRef root;
        const bool pushed = QTest::qWaitFor(
            [&] {
                root = showingChild(stack_, home_);
                return !root.isNull() && root != below;
            },
            5000);
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
        if (!pushed) {
            *error = QStringLiteral("no page was pushed");
            return {};
        }
        return root;
    }

    // Where the stop lies when it is not inside the window in the page or the shell; empty when it is.
    QString outsideOf(const AtspiRef &ref, const QRect &extents, const AtspiRef &page, bool pushed) {
        const QRect window = atspi_.extents(window_);
        if (extents.isEmpty())
            return QStringLiteral("no extents");
        if (!window.adjusted(-1, -1, 1, 1).contains(extents))
            return QStringLiteral("outside the window");
        bool underStack = false, underHome = false, underArea = false, underWindow = false;
        AtspiRef at = ref;
        for (int depth = 0; depth < 64 && !at.isNull(); ++depth, at = atspi_.parent(at)) {
            if (at == page)
                return QString();
            underStack |= at == stack_;
            underHome |= at == home_;
            underArea |= at == pageArea_;
            underWindow |= at == window_;
        }
        if (!underWindow)
            return QStringLiteral("in another window");
        if (!underStack || (!pushed && underHome && !underArea))
            return QString();  // the shell: message bar, rail, header
        return pushed ? QStringLiteral("in the page under the pushed one") : QStringLiteral("in another page");
    }

    // The stop's look out of focus (now at `extents`) decides whether its focus shows.
    static void judgeVisibility(Stop &stop, const QRect &extents, const QImage &look) {
        if (stop.extents.isEmpty() || extents.size() != stop.extents.size()) {
            stop.visible = !stop.extents.isEmpty() && !extents.isEmpty();  // it changed its size with the focus
            return;
        }
        stop.unfocusedLook = look;
        // The focus shows when that many pixels change as a quarter of a 1 px ring round the
        // stop holds: a 2 px ring or a thick underline does, a text caret alone does not.
        const int perimeter = 2 * (extents.width() + extents.height());
        stop.visible = focusPixels(stop.focusedLook, look) >= qMax(8, perimeter / 4);
    }

    // Tab round the cycle from wherever the focus is: each stop once, until the first comes back.
    QList<Stop> walkCycle(const AtspiRef &page, bool pushed, QStringList *problems) {
        QList<Stop> stops;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (int i = 0; i <= kMaxStops; ++i) {
            const int moves = atspi_.focusMoves();
            if (!atspi_.pressKey(kTabKey)) {
                *problems << QStringLiteral("the registry could not send Tab");
                return stops;
            }
            if (!atspi_.waitForFocusMove(moves, kFocusMs)) {
                *problems << QStringLiteral("Tab after stop %1 moved the focus nowhere").arg(stops.size());
                return stops;
            }
            // The focus may pass on (a container to its child); take it where it rests. The stop
            // before is grabbed out of focus at the same time.
            AtspiRef now;
            QRect extents, before;
            QList<QImage> looks;
            for (int settle = 0; settle < 5; ++settle) {
                now = atspi_.focused();
                extents = atspi_.extents(now) & screen;
                before = stops.isEmpty() ? QRect() : atspi_.extents(stops.last().ref) & screen;
                looks = settledGrabs({extents, before});
                if (atspi_.focused() == now)
                    break;
            }
            if (!stops.isEmpty())
                judgeVisibility(stops.last(), before, looks[1]);
            if (!stops.isEmpty() && now == stops.first().ref)
                return stops;
            if (std::any_of(stops.begin(), stops.end(), [&](const Stop &s) { return s.ref == now; })) {
                *problems << QStringLiteral("the Tab cycle returns to stop %1 %2 without reaching the first again")
                                 .arg(stops.size())
                                 .arg(quoted(atspi_.name(now)));
                return stops;
            }
            stops << Stop{now, atspi_.name(now), atspi_.roleName(now), extents, looks[0], QImage(), false,
                          outsideOf(now, extents, page, pushed)};
        }
        *problems << QStringLiteral("the Tab cycle did not close within %1 stops").arg(kMaxStops);
        return stops;
    }

    // A German name that reads as the English one, once user data, the texts both languages
    // share and the timeline's month names (the C locale's) are taken out.
    bool englishLeft(const QString &name, const QSet<QString> &english) const {
        if (!english.contains(name))
            return false;
        static QStringList removable;
        if (removable.isEmpty()) {
            removable = texts_.sharedByEnglishAndGerman();
            // The languages' own names, the program's name and its addresses.
            removable << QStringLiteral("Čeština") << QStringLiteral("English") << QStringLiteral("Deutsch")
                      << QStringLiteral("Français") << QStringLiteral("Polski") << QStringLiteral("Українська")
                      << QString::fromLatin1(ImplementationSettings::kOrganizationName)
                      << QString::fromLatin1(ImplementationSettings::kWebSiteHost)
                      << QString::fromLatin1(ImplementationSettings::kSupportEmail);
            for (int m = 1; m <= 12; ++m)
                removable << QLocale::c().monthName(m, QLocale::LongFormat)
                          << QLocale::c().monthName(m, QLocale::ShortFormat);
            removable += userData_;
            std::sort(removable.begin(), removable.end(),
                      [](const QString &a, const QString &b) { return a.size() > b.size(); });
        }
        QString rest = name;
        for (const QString &piece : removable)
            rest.remove(piece);
        static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
        return rest.contains(word);
    }


    // The program in that language with nothing pushed over its home screen's pages.
    void useLanguage(const QString &language) {
        if (language != language_ || !program_.isRunning())
            startProgram(language);
    }

    bool isUnder(const AtspiRef &ref, const AtspiRef &ancestor) {
        AtspiRef at = ref;
        for (int depth = 0; depth < 64 && !at.isNull(); ++depth, at = atspi_.parent(at))
            if (at == ancestor)
                return true;
        return false;
    }

    // The first of root's descendants with that name which takes the focus or can be pressed.
    AtspiRef control(const AtspiRef &root, const QString &name) {
        return atspi_.findDescendant(root, [&](const AtspiRef &r) {
            return atspi_.name(r) == name &&
                   (atspi_.hasState(r, AtspiState::Focusable) || !pressAction(r).isEmpty());
        });
    }

    // Waits for the focus to rest on an object that matches.
    bool waitForFocus(const std::function<bool(const AtspiRef &)> &match, int timeoutMs = 3000) {
        return QTest::qWaitFor([&] { return !atspi_.focused().isNull() && match(atspi_.focused()); }, timeoutMs);
    }
    bool focusOn(const AtspiRef &ref) {
        return atspi_.doAction(ref, QStringLiteral("SetFocus")) && waitForFocus([&](const AtspiRef &f) { return f == ref; });
    }

    QString described(const AtspiRef &ref) {
        return QStringLiteral("%1 %2").arg(atspi_.roleName(ref), quoted(atspi_.name(ref)));
    }

    // Whether the object shows whole inside every one of its ancestors up to root (a scrolled
    // view's viewport among them).
    bool inView(const AtspiRef &ref, const AtspiRef &root) {
        const QRect at = atspi_.extents(ref);
        QRect area = atspi_.extents(root);
        for (AtspiRef up = atspi_.parent(ref); !up.isNull() && up != root; up = atspi_.parent(up))
            area &= atspi_.extents(up);
        return !at.isEmpty() && area.contains(at);
    }

    // A window of the program that is not among `before`, with that role; null when none came.
    AtspiRef newWindow(const QList<AtspiRef> &before, const QString &role, int timeoutMs = 5000) {
        AtspiRef found;
        (void)QTest::qWaitFor(
            [&] {
                for (const AtspiRef &w : atspi_.children(app_))
                    if (!before.contains(w) && atspi_.roleName(w) == role && atspi_.hasState(w, AtspiState::Showing)) {
                        found = w;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }

    // The region's look once it keeps still, a moment after a key.
    QImage lookAfterKey(const QRect &region) {
        QTest::qWait(150);
        return settledGrabs({region}, 80).first();
    }

    // '+' zooms the focused map in, '-' out again: its picture changes with each.
    QString zoomProblem(const AtspiRef &map) {
        const QRect region = atspi_.extents(map);
        if (region.isEmpty())
            return QStringLiteral("the map has no extents");
        const QImage before = lookAfterKey(region);
        if (!atspi_.pressKey(kPlusKey))
            return QStringLiteral("the registry could not send +");
        const QImage in = lookAfterKey(region);
        if (!atspi_.pressKey(kMinusKey))
            return QStringLiteral("the registry could not send -");
        const QImage out = lookAfterKey(region);
        if (in == before)
            return QStringLiteral("+ did not zoom the map in");
        if (out == in)
            return QStringLiteral("- did not zoom the map out");
        return QString();
    }

private slots:
    void initTestCase() {
        if (!missingTool_.isEmpty())
            QSKIP(qPrintable(missingTool_ + QStringLiteral(" is not installed (tools/install-deps.sh installs it)")));
        QVERIFY2(displayError_.isEmpty(), qPrintable(displayError_));
        // The build puts the program beside its tests.
        programPath_ = QCoreApplication::applicationDirPath() + QStringLiteral("/kelmora-desktop");
        QVERIFY2(QFileInfo(programPath_).isExecutable(), qPrintable(programPath_));
        QVERIFY(texts_.load(TestEnv::testDataPath(QStringLiteral("../../src/l10n/messages.catalogue"))));
        {
            QTcpServer probe;  // a port nothing listens on
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort_ = probe.serverPort();
        }
        QString error;
        QVERIFY2(session_->startBuses(&error), qPrintable(error));
        QVERIFY2(atspi_.connectTo(session_->sessionBusAddress(), 15000, &error), qPrintable(error));
        seedCatalogue();
    }

    void cleanupTestCase() {
        program_.stop();
        session_->stop();
    }

    void walk_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        // The list again after the detail: the focus it comes back to counts too.
        QStringList pages = railPages();
        pages << QStringLiteral("detail") << QStringLiteral("finds-return") << QStringLiteral("editor");
        for (const char *language : {"en", "de"})
            for (const QString &page : pages)
                QTest::addRow("%s/%s", language, qPrintable(page)) << QString::fromLatin1(language) << page;
    }

    void walk() {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QElapsedTimer clock;
        clock.start();
        if (language != language_ || !program_.isRunning())
            startProgram(language);
        if (QTest::currentTestFailed())
            return;
        QString error;
        const int movesBefore = atspi_.focusMoves();
        const AtspiRef root = openPage(page, &error);
        QVERIFY2(!root.isNull(), qPrintable(error));
        QStringList found[kChecks];
        // Where a pushed page, or the list back from one, puts the focus is read first, Tab stop
        // or not. (A rail page leaves the focus where it was.)
        QString arrival;
        if (!railPages().contains(page) && atspi_.focusMoves() > movesBefore) {
            const AtspiRef first = atspi_.focused();
            arrival = QStringLiteral("first focus: %1 %2\n").arg(atspi_.roleName(first), quoted(atspi_.name(first)));
            if (atspi_.name(first).trimmed().isEmpty())
                found[Named] << arrival.trimmed();
        }
        const bool pushed = page == QLatin1String("detail") || page == QLatin1String("editor");
        const QList<Stop> stops = walkCycle(root, pushed, &found[Cycle]);
        // What a pushed page covers is not there for assistive tools either.
        if (pushed)
            for (const AtspiRef &covered : atspi_.children(stack_))
                if (covered != root && atspi_.hasState(covered, AtspiState::Showing))
                    found[Inside] << QStringLiteral("a page under it is still showing");

        const bool german = language == QLatin1String("de");
        const QSet<QString> english = englishNames_.value(page);
        if (german && english.isEmpty())
            qInfo("no English walk of this page ran: its German names are not compared");
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QSet<QString> names;
        QStringList table;
        for (int i = 0; i < stops.size(); ++i) {
            const Stop &s = stops[i];
            names.insert(s.name);
            QList<QPair<Check, QString>> faults;
            if (s.name.trimmed().isEmpty())
                faults.append({Named, QStringLiteral("no name")});
            if (!s.visible)
                faults.append({Visible, QStringLiteral("focus not visible")});
            if (!s.outside.isEmpty())
                faults.append({Inside, s.outside});
            if (german && englishLeft(s.name, english))
                faults.append({German, QStringLiteral("English name")});
            QStringList said;
            for (const auto &f : faults)
                said << f.second;
            const QString row = QStringLiteral("%1 %2 %3 [%4,%5 %6x%7]%8")
                                    .arg(i, 2)
                                    .arg(s.role, quoted(s.name))
                                    .arg(s.extents.x())
                                    .arg(s.extents.y())
                                    .arg(s.extents.width())
                                    .arg(s.extents.height())
                                    .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said.join(QStringLiteral(", ")));
            table << row;
            for (const auto &f : faults)
                found[f.first] << row;
            if (!s.visible)
                saveLooks(s, QStringLiteral("walk_%1_%2.png").arg(QString(tag).replace(QLatin1Char('/'), QLatin1Char('_'))).arg(i));
        }
        if (!german)
            englishNames_.insert(page, names);
        qInfo("%s: %d stops in %lld ms\n%s%s", qPrintable(tag), int(stops.size()), clock.elapsed(), qPrintable(arrival),
              qPrintable(table.join(QLatin1Char('\n'))));
        // Known faults each pass or fail on their own; every other fault is reported at once.
        QString unexpected;
        for (int c = 0; c < kChecks; ++c) {
            const QString report = QLatin1Char('\n') + QString::fromLatin1(kCheckNames[c]) + QLatin1Char('\n') +
                                   found[c].join(QLatin1Char('\n'));
            if (const char *reason = knownFault(page, Check(c))) {
                QEXPECT_FAIL("", reason, Continue);
                QVERIFY2(found[c].isEmpty(), qPrintable(report));
            } else if (!found[c].isEmpty()) {
                unexpected += report;
            }
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }

    // While the full-screen map covers the detail, Tab goes round the map and the app bar only,
    // the map zooms by keys, and Escape gives the focus back to the button that opened it.
    void detailFullScreenMap() {
        useLanguage(QStringLiteral("en"));
        QString error;
        const AtspiRef detail = openPage(QStringLiteral("detail"), &error);
        QVERIFY2(!detail.isNull(), qPrintable(error));
        const AtspiRef open = control(detail, text(QStringLiteral("desktopDetailMapFullScreen")));
        const AtspiRef edit = control(detail, text(QStringLiteral("desktopDetailEdit")));
        QVERIFY(!open.isNull() && !edit.isNull());
        const AtspiRef appBar = atspi_.parent(edit);
        QVERIFY(atspi_.doAction(open, pressAction(open)));
        const QString closeName = text(QStringLiteral("desktopDetailMapClose"));
        QVERIFY2(waitForFocus([&](const AtspiRef &f) { return atspi_.name(f) == closeName; }),
                 qPrintable(QStringLiteral("the focus is on ") + described(atspi_.focused())));
        const AtspiRef closeButton = atspi_.focused();
        const AtspiRef overlay = atspi_.parent(atspi_.parent(closeButton));
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);

        QStringList faults;
        const QList<Stop> stops = walkCycle(detail, true, &faults);
        QStringList covered;
        AtspiRef map;
        for (const Stop &s : stops) {
            if (isUnder(s.ref, overlay)) {
                if (s.ref != closeButton)
                    map = s.ref;
                if (!s.visible)
                    faults << QStringLiteral("its focus does not show: ") + described(s.ref);
            } else if (!isUnder(s.ref, appBar)) {
                covered << described(s.ref);
            }
        }
        if (!covered.isEmpty())
            faults << QStringLiteral("Tab reaches what the map covers: ") + covered.join(QStringLiteral(", "));
        if (map.isNull()) {
            faults << QStringLiteral("the full-screen map is no Tab stop");
        } else {
            if (atspi_.name(map).trimmed().isEmpty())
                faults << QStringLiteral("the full-screen map has no name");
            if (!focusOn(map))
                faults << QStringLiteral("the full-screen map does not take the focus");
            else if (const QString zoom = zoomProblem(map); !zoom.isEmpty())
                faults << QStringLiteral("full-screen map: ") + zoom;
        }
        QVERIFY(atspi_.pressKey(kEscapeKey));
        if (!waitForFocus([&](const AtspiRef &f) { return f == open; }))
            faults << QStringLiteral("after Escape the focus is on ") + described(atspi_.focused());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The small map zooms by keys while Left and Right still step between finds; Escape then
    // puts the focus on the list's card of the find shown last.
    void detailSmallMapAndReturn() {
        useLanguage(QStringLiteral("en"));
        QString error;
        const AtspiRef detail = openPage(QStringLiteral("detail"), &error);
        QVERIFY2(!detail.isNull(), qPrintable(error));
        const QString location = text(QStringLiteral("desktopDetailLocation"));
        const AtspiRef map = atspi_.findDescendant(detail, [&](const AtspiRef &r) {
            return atspi_.name(r) == location && atspi_.hasState(r, AtspiState::Focusable);
        });
        QVERIFY(!map.isNull());
        QVERIFY(focusOn(map));
        QStringList faults;
        if (const QString zoom = zoomProblem(map); !zoom.isEmpty())
            faults << QStringLiteral("small map: ") + zoom;

        const QString first = atspi_.name(detail);
        QVERIFY(userData_.contains(first));
        // The first card's find may stand at either end of the list: one way steps.
        for (quint32 key : {kRightKey, kLeftKey}) {
            QVERIFY(atspi_.pressKey(key));
            if (QTest::qWaitFor([&] { return atspi_.name(detail) != first; }, 2000))
                break;
        }
        const QString shown = atspi_.name(detail);
        QVERIFY2(shown != first, "neither Left nor Right stepped to another find from the map");
        QVERIFY(userData_.contains(shown));

        const int moves = atspi_.focusMoves();
        QVERIFY(atspi_.pressKey(kEscapeKey));
        QVERIFY2(QTest::qWaitFor([&] { return showingChild(stack_, home_).isNull(); }, 5000),
                 "Escape did not close the detail");
        opened_ = QStringLiteral("finds");
        QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
        if (atspi_.name(atspi_.focused()) != shown)
            faults << QStringLiteral("back in the list the focus is on %1, not the card of %2")
                          .arg(described(atspi_.focused()), quoted(shown));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The category drop-down says its value, its open list reports the focus; a failed save
    // takes the focus to the first wrong field, in view, which says what is wrong.
    void editorCategoryAndFailedSave() {
        useLanguage(QStringLiteral("en"));
        QString error;
        const AtspiRef editor = openPage(QStringLiteral("editor"), &error);
        QVERIFY2(!editor.isNull(), qPrintable(error));
        const QString label = text(QStringLiteral("editFindCategory"));
        const AtspiRef combo = atspi_.findDescendant(editor, [&](const AtspiRef &r) {
            return atspi_.roleName(r) == QLatin1String("combo box") && atspi_.name(r).contains(label);
        });
        QVERIFY(!combo.isNull());
        QStringList faults;
        auto spoken = [&] { return atspi_.name(combo) + QLatin1Char(' ') + atspi_.description(combo); };
        // The first find lies in the root category.
        if (!QTest::qWaitFor([&] { return spoken().contains(QStringLiteral("Mince")); }, 3000))
            faults << QStringLiteral("the drop-down says ") + quoted(spoken());

        QVERIFY(focusOn(combo));
        QVERIFY(atspi_.pressKey(kSpaceKey));
        if (!waitForFocus([&](const AtspiRef &f) { return atspi_.name(f) == QLatin1String("Mince"); }))
            faults << QStringLiteral("in the open list the focus is on ") + described(atspi_.focused());
        QVERIFY(atspi_.pressKey(kDownKey));
        if (!waitForFocus([&](const AtspiRef &f) { return atspi_.name(f) == QStringLiteral("Denáry"); }))
            faults << QStringLiteral("after Down in the open list the focus is on ") + described(atspi_.focused());
        QVERIFY(atspi_.pressKey(kReturnKey));
        QVERIFY(waitForFocus([&](const AtspiRef &f) { return f == combo; }));
        if (!QTest::qWaitFor([&] { return spoken().contains(QStringLiteral("Denáry")); }, 3000))
            faults << QStringLiteral("after the pick the drop-down says ") + quoted(spoken());

        auto field = [&](const QString &key) {
            const QString name = text(key);
            return atspi_.findDescendant(editor, [&](const AtspiRef &r) {
                return atspi_.name(r) == name && atspi_.roleName(r) == QLatin1String("text");
            });
        };
        const AtspiRef nameField = field(QStringLiteral("editFindName"));
        const AtspiRef latitude = field(QStringLiteral("editFindLatitude"));
        QVERIFY(!nameField.isNull() && !latitude.isNull());
        QVERIFY(atspi_.setText(nameField, QString()));
        QVERIFY(atspi_.setText(latitude, QStringLiteral("abc")));
        // The form's own save button, at its foot.
        const QString saveName = text(QStringLiteral("editFindSave"));
        AtspiRef save;
        int lowest = -1;
        atspi_.findDescendant(editor, [&](const AtspiRef &r) {
            if (atspi_.name(r) == saveName && atspi_.extents(r).y() > lowest) {
                lowest = atspi_.extents(r).y();
                save = r;
            }
            return false;
        });
        QVERIFY(!save.isNull());
        // Tab scrolls the form down to it, as a keyboard user gets there.
        QVERIFY(focusOn(latitude));
        for (int i = 0; i < kMaxStops && atspi_.focused() != save; ++i) {
            const int moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kTabKey));
            QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        }
        QVERIFY(atspi_.focused() == save);
        QVERIFY(atspi_.pressKey(kSpaceKey));
        if (!waitForFocus([&](const AtspiRef &f) { return f == nameField; }))
            faults << QStringLiteral("after the failed save the focus is on ") + described(atspi_.focused());
        if (atspi_.description(nameField) != text(QStringLiteral("editFindNameRequired")))
            faults << QStringLiteral("the Name field's description: ") + quoted(atspi_.description(nameField));
        if (atspi_.description(latitude) != text(QStringLiteral("editFindLatitudeInvalid")))
            faults << QStringLiteral("the latitude's description: ") + quoted(atspi_.description(latitude));
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
        if (!inView(nameField, editor))
            faults << QStringLiteral("the Name field is out of view");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every option of the settings says whether it is the one in force; a language picked by
    // keys keeps its option in view and in focus.
    void settingsOptionsChecked() {
        useLanguage(QStringLiteral("en"));
        QString error;
        const AtspiRef page = openPage(QStringLiteral("settings"), &error);
        QVERIFY2(!page.isNull(), qPrintable(error));
        struct Group {
            QStringList names;
            QString inForce;
        };
        const QList<Group> groups = {
            {{QStringLiteral("Čeština"), QStringLiteral("English"), QStringLiteral("Deutsch"),
              QStringLiteral("Français"), QStringLiteral("Polski"), QStringLiteral("Українська")},
             QStringLiteral("English")},
            {{text(QStringLiteral("settingsThemeSystem")), text(QStringLiteral("settingsThemeLight")),
              text(QStringLiteral("settingsThemeDark"))},
             text(QStringLiteral("settingsThemeSystem"))},
            {{text(QStringLiteral("settingsColorBlue")), text(QStringLiteral("settingsColorGreen")),
              text(QStringLiteral("settingsColorPurple")), text(QStringLiteral("settingsColorAmber")),
              text(QStringLiteral("settingsColorTeal")), text(QStringLiteral("settingsColorRed"))},
             text(QStringLiteral("settingsColorBlue"))},
        };
        QStringList faults;
        for (const Group &g : groups) {
            for (const QString &name : g.names) {
                const AtspiRef option = control(page, name);
                if (option.isNull()) {
                    faults << quoted(name) + QStringLiteral(": not found");
                    continue;
                }
                const bool checked = atspi_.hasState(option, AtspiState::Checked);
                // Qt 6.4's bridge sends no checkable state; a radio button is checkable by its role.
                static const QStringList checkableRoles = {QStringLiteral("radio button"), QStringLiteral("check box"),
                                                           QStringLiteral("toggle button")};
                if (!atspi_.hasState(option, AtspiState::Checkable) && !checkableRoles.contains(atspi_.roleName(option)))
                    faults << quoted(name) + QStringLiteral(": not checkable");
                if (checked != (name == g.inForce))
                    faults << quoted(name) + (checked ? QStringLiteral(": checked") : QStringLiteral(": not checked"));
            }
        }

        // Tab on down the page until it scrolls, then Backtab up to the last language: it stands
        // at the top of the view.
        const AtspiRef czech = control(page, QStringLiteral("Čeština"));
        const AtspiRef ukrainian = control(page, QStringLiteral("Українська"));
        QVERIFY(focusOn(czech));
        for (int i = 0; i < kMaxStops && inView(czech, page); ++i) {
            const int moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kTabKey));
            QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        }
        for (int i = 0; i < kMaxStops && atspi_.focused() != ukrainian; ++i) {
            const int moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kBacktabKey));
            QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        }
        QVERIFY2(atspi_.focused() == ukrainian, qPrintable(described(atspi_.focused())));
        QVERIFY(atspi_.pressKey(kSpaceKey));
        language_ = QStringLiteral("uk");
        if (!QTest::qWaitFor([&] { return atspi_.hasState(ukrainian, AtspiState::Checked); }, 3000))
            faults << QStringLiteral("the picked language does not report checked");
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
        if (atspi_.focused() != ukrainian)
            faults << QStringLiteral("after the pick the focus went to ") + described(atspi_.focused());
        if (!inView(ukrainian, page))
            faults << QStringLiteral("after the pick the option is out of view");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A root tile says whether it is expanded; the page's dialogs are windows that take the
    // focus.
    void categoryTilesAndDialogs() {
        useLanguage(QStringLiteral("en"));
        QString error;
        const AtspiRef page = openPage(QStringLiteral("categories"), &error);
        QVERIFY2(!page.isNull(), qPrintable(error));
        const AtspiRef header = control(page, QStringLiteral("Mince"));
        const AtspiRef toggle = control(page, text(QStringLiteral("categoryCollapse")));
        QVERIFY(!header.isNull() && !toggle.isNull());
        QStringList faults;
        for (const AtspiRef &r : {header, toggle}) {
            if (!atspi_.hasState(r, AtspiState::Expandable) || !atspi_.hasState(r, AtspiState::Expanded))
                faults << described(r) + QStringLiteral(" does not report expandable and expanded");
        }
        QVERIFY(atspi_.doAction(header, pressAction(header)));
        if (!QTest::qWaitFor([&] { return !atspi_.hasState(header, AtspiState::Expanded); }, 2000) ||
            !atspi_.hasState(header, AtspiState::Expandable))
            faults << QStringLiteral("the collapsed tile does not report expandable and collapsed");
        QVERIFY(atspi_.doAction(header, pressAction(header)));
        QTest::qWait(300);

        const AtspiRef add = control(page, text(QStringLiteral("categoryAdd")));
        const AtspiRef edit = atspi_.findDescendant(page, [&](const AtspiRef &r) {
            return atspi_.name(r) == text(QStringLiteral("categoryEdit")) && atspi_.description(r) == QLatin1String("Mince");
        });
        const AtspiRef remove = atspi_.findDescendant(page, [&](const AtspiRef &r) {
            return atspi_.name(r) == text(QStringLiteral("categoryDelete")) && atspi_.description(r) == QLatin1String("Mince");
        });
        for (const AtspiRef &opener : {add, edit, remove}) {
            QVERIFY(!opener.isNull());
            const QString what = described(opener);
            const QList<AtspiRef> before = atspi_.children(app_);
            QVERIFY(focusOn(opener));
            const int moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kSpaceKey));
            const AtspiRef dialog = newWindow(before, QStringLiteral("dialog"));
            if (dialog.isNull()) {
                faults << what + QStringLiteral(": no dialog window in the tree");
                // Whatever opened takes the Escape.
                QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
                QVERIFY(atspi_.pressKey(kEscapeKey));
                QTest::qWait(300);
                continue;
            }
            if (!QTest::qWaitFor([&] { return atspi_.hasState(dialog, AtspiState::Active); }, 3000))
                faults << what + QStringLiteral(": its dialog was not activated");
            if (!waitForFocus([&](const AtspiRef &f) { return isUnder(f, dialog); }))
                faults << what + QStringLiteral(": the focus is on ") + described(atspi_.focused());
            QVERIFY(atspi_.pressKey(kEscapeKey));
            QVERIFY2(QTest::qWaitFor([&] { return !atspi_.children(app_).contains(dialog); }, 3000),
                     qPrintable(what + QStringLiteral(": Escape left its dialog open")));
            if (!waitForFocus([&](const AtspiRef &f) { return f == opener; }))
                faults << what + QStringLiteral(": after its dialog the focus is on ") + described(atspi_.focused());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The import's confirmation opens on a named control and goes round named controls only,
    // Cancel before Import.
    void importConfirmation() {
        useLanguage(QStringLiteral("en"));
        const QString archive = ArchiveBuilder()
                                    .addJson(QByteArrayLiteral(
                                        "{\"app\":\"Kelmora\",\"version\":\"2.1.0\",\"export_date\":\"2024-05-01T10:00:00\","
                                        "\"prospections\":[],\"tracks\":[],\"finds\":[{\"nazev\":\"Kroužek\","
                                        "\"material\":\"Bronz\",\"stav\":\"Dobrý\",\"latitude\":49.3,\"longitude\":16.7,"
                                        "\"datum_nalezeni\":\"2024-04-01T10:00:00\"}]}"))
                                    .write(TestEnv::home() + QStringLiteral("/export.zip"));
        QVERIFY(QFileInfo::exists(archive));
        QString error;
        const AtspiRef page = openPage(QStringLiteral("import"), &error);
        QVERIFY2(!page.isNull(), qPrintable(error));
        const AtspiRef select = control(page, text(QStringLiteral("desktopImportSelectButton")));
        QVERIFY(!select.isNull());
        QList<AtspiRef> before = atspi_.children(app_);
        QVERIFY(atspi_.doAction(select, pressAction(select)));
        const AtspiRef files = newWindow(before, QStringLiteral("dialog"));
        QVERIFY2(!files.isNull(), "no file dialog");
        QVERIFY(waitForFocus([&](const AtspiRef &f) {
            return isUnder(f, files) && atspi_.roleName(f) == QLatin1String("text");
        }));
        QVERIFY(atspi_.setText(atspi_.focused(), archive));
        QVERIFY(atspi_.pressKey(kReturnKey));
        QVERIFY2(QTest::qWaitFor([&] { return !atspi_.children(app_).contains(files); }, 3000), "the file dialog stayed");
        const QString startName = text(QStringLiteral("desktopImportStartButton"));
        AtspiRef start;
        QVERIFY(QTest::qWaitFor([&] { return !(start = control(page, startName)).isNull(); }, 3000));
        before = atspi_.children(app_);
        QVERIFY(atspi_.doAction(start, pressAction(start)));
        const AtspiRef dialog = newWindow(before, QStringLiteral("dialog"), 10000);
        QVERIFY2(!dialog.isNull(), "no confirmation dialog");
        QVERIFY2(waitForFocus([&](const AtspiRef &f) { return isUnder(f, dialog); }),
                 qPrintable(QStringLiteral("the focus is on ") + described(atspi_.focused())));
        settledGrabs({atspi_.extents(dialog)}, kPageSettleMs);
        const QStringList fillers = {QStringLiteral("filler"), QStringLiteral("panel"), QStringLiteral("scroll pane")};
        QStringList order, faults;
        const AtspiRef first = atspi_.focused();
        AtspiRef at = first;
        for (int i = 0; i < 12; ++i) {
            order << described(at);
            if (atspi_.name(at).trimmed().isEmpty() || fillers.contains(atspi_.roleName(at)))
                faults << QStringLiteral("an unnamed or filler stop: ") + described(at);
            const int moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kTabKey));
            QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
            at = atspi_.focused();
            if (at == first)
                break;
        }
        const QString cancel = quoted(text(QStringLiteral("importCancel")));
        const QString confirm = quoted(text(QStringLiteral("desktopImportConfirmButton")));
        auto indexOf = [&](const QString &name) {
            for (int i = 0; i < order.size(); ++i)
                if (order[i].endsWith(QLatin1Char(' ') + name))
                    return i;
            return -1;
        };
        const int c = indexOf(cancel), k = indexOf(confirm);
        if (c < 0 || k < 0 || !(k == c + 1 || (c == order.size() - 1 && k == 0)))
            faults << QStringLiteral("Cancel is not followed by Import");
        QVERIFY(atspi_.pressKey(kEscapeKey));
        QVERIFY(QTest::qWaitFor([&] { return !atspi_.children(app_).contains(dialog); }, 3000));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(faults.join(QLatin1Char('\n')) + QStringLiteral("\nthe Tab order: ") + order.join(QStringLiteral(", "))));
    }

    void mainWindowIsAFrame() {
        useLanguage(QStringLiteral("en"));
        QCOMPARE(atspi_.roleName(window_), QStringLiteral("frame"));
    }

    // The map's side panel by keys: its tabs report the focus only while they have it, the track
    // row comes in the Tab cycle where it sits (after the search field, before the style menus
    // and the zoom buttons), and its colour dot opens the style dialog as an active window whose
    // swatches are named by their colours.
    void mapPanelByKeys() {
        if (language_ != QLatin1String("en") || !program_.isRunning())
            startProgram(QStringLiteral("en"));
        if (QTest::currentTestFailed())
            return;
        QString error;
        const AtspiRef root = openPage(QStringLiteral("map"), &error);
        QVERIFY2(!root.isNull(), qPrintable(error));
        QStringList problems;
        const QList<Stop> stops = walkCycle(root, false, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        auto stopNamed = [&](const QString &name) {
            for (int i = 0; i < stops.size(); ++i)
                if (stops[i].name == name)
                    return i;
            return -1;
        };
        QStringList table;
        for (const Stop &s : stops)
            table << s.role + QLatin1Char(' ') + quoted(s.name);
        const QString said = table.join(QLatin1Char('\n'));
        const int tabs = int(std::find_if(stops.begin(), stops.end(), [](const Stop &s) {
                                 return s.role == QLatin1String("page tab list") || s.role == QLatin1String("page tab");
                             }) - stops.begin());
        const int search = stopNamed(text(QStringLiteral("mapSidePanelSearch")));
        const int row = stopNamed(QStringLiteral("Cesta k poli"));
        const int tileMenu = stopNamed(text(QStringLiteral("mapTileStyle")));
        const int zoomIn = stopNamed(text(QStringLiteral("desktopMapZoomIn")));
        QVERIFY2(tabs < stops.size() && search > tabs && row > search && tileMenu > row && zoomIn > tileMenu,
                 qPrintable(said));

        // The focus is back where the cycle began: no page tab may still report it.
        QVERIFY(atspi_.focused() != stops[tabs].ref);
        const AtspiRef bar = stops[tabs].role == QLatin1String("page tab") ? atspi_.parent(stops[tabs].ref) : stops[tabs].ref;
        const QList<AtspiRef> pageTabs = atspi_.children(bar);
        QCOMPARE(pageTabs.size(), 2);
        for (const AtspiRef &tab : pageTabs) {
            QCOMPARE(atspi_.roleName(tab), QStringLiteral("page tab"));
            QVERIFY2(!atspi_.hasState(tab, AtspiState::Focused), qPrintable(atspi_.name(tab)));
        }
        QVERIFY(atspi_.hasState(pageTabs.first(), kSelectedState));

        // The style dialog, opened by the dot's action.
        const QString hint = text(QStringLiteral("mapTrackStyleHint"));
        const AtspiRef dot = atspi_.findDescendant(
            root, [&](const AtspiRef &r) { return atspi_.name(r) == hint && !pressAction(r).isEmpty(); });
        QVERIFY2(!dot.isNull(), qPrintable(hint));
        const AtspiRef app = atspi_.parent(window_);
        const int moves = atspi_.focusMoves();
        QVERIFY(atspi_.doAction(dot, pressAction(dot)));
        const QString title = text(QStringLiteral("mapTrackStyleTitle"));
        AtspiRef dialog;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const AtspiRef &w : atspi_.children(app))
                             if (w != window_ && atspi_.name(w) == title)
                                 dialog = w;
                         return !dialog.isNull() && atspi_.hasState(dialog, kActiveState);
                     },
                     5000),
                 "the style dialog is not an active window of the application");
        QCOMPARE(atspi_.roleName(dialog), QStringLiteral("dialog"));
        static const char *colours[] = {"Red",   "Pink",   "Purple",     "DeepPurple", "Indigo", "Blue",
                                        "LightBlue", "Cyan", "Teal",    "Green",      "LightGreen", "Lime",
                                        "Orange", "DeepOrange", "Brown", "BlueGrey"};
        for (const char *colour : colours) {
            const QString name = text(QStringLiteral("mapColor") + QString::fromLatin1(colour));
            QVERIFY2(!atspi_.findDescendant(dialog, [&](const AtspiRef &r) { return atspi_.name(r) == name; }).isNull(),
                     qPrintable(name));
        }
        QVERIFY(atspi_.findDescendant(dialog, [&](const AtspiRef &r) {
                          return atspi_.name(r).startsWith(QLatin1Char('#'));
                      }).isNull());
        // The focus went into it, on the track's own colour.
        QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        QTRY_COMPARE(atspi_.name(atspi_.focused()), text(QStringLiteral("mapColorPink")));
        QVERIFY(atspi_.pressKey(kEscapeKey));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QList<AtspiRef> windows = atspi_.children(app);
                         return std::none_of(windows.begin(), windows.end(),
                                             [&](const AtspiRef &w) { return atspi_.name(w) == title; });
                     },
                     5000),
                 "Escape did not close the style dialog");
    }

    // Markers and clusters by keys: Tab into the map puts the focus on the cluster of the four
    // finds (a named button with a ring that shows), Return zooms into it, the arrows go from find
    // to find, and Return on one opens its card, where Tab goes next.
    void mapMarkersByKeys() {
        if (language_ != QLatin1String("en") || !program_.isRunning())
            startProgram(QStringLiteral("en"));
        if (QTest::currentTestFailed())
            return;
        QString error;
        const AtspiRef root = openPage(QStringLiteral("map"), &error);
        QVERIFY2(!root.isNull(), qPrintable(error));
        const QString mapName = text(QStringLiteral("desktopNavMap"));
        auto inMap = [&](const AtspiRef &r) {
            const AtspiRef up = atspi_.parent(r);
            return !up.isNull() && atspi_.name(up) == mapName && atspi_.roleName(up) != QLatin1String("panel");
        };
        bool reached = false;
        for (int i = 0; i < kMaxStops && !reached; ++i) {
            const int moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kTabKey));
            QVERIFY2(atspi_.waitForFocusMove(moves, kFocusMs), "Tab moved the focus nowhere");
            // The map itself takes the focus first, then hands it to the item in its ring.
            reached = QTest::qWaitFor([&] { return inMap(atspi_.focused()); }, 300);
        }
        QVERIFY2(reached, "Tab never reached a marker or a cluster");
        const AtspiRef cluster = atspi_.focused();
        QCOMPARE(atspi_.name(cluster), text(QStringLiteral("mapClusterName")).replace(QStringLiteral("{count}"), QStringLiteral("4")));
        QCOMPARE(atspi_.roleName(cluster), QStringLiteral("push button"));
        QVERIFY(atspi_.hasState(cluster, AtspiState::Focused));
        QVERIFY(atspi_.extents(atspi_.parent(cluster)).contains(atspi_.extents(cluster)));

        // Into the cluster: the focus goes to one of its finds once the camera has settled.
        int moves = atspi_.focusMoves();
        QVERIFY(atspi_.pressKey(kReturnKey));
        const QStringList finds = userData_.mid(0, 4);
        QVERIFY2(QTest::qWaitFor([&] { return finds.contains(atspi_.name(atspi_.focused())); }, 5000),
                 qPrintable(atspi_.name(atspi_.focused())));
        QVERIFY(atspi_.focusMoves() > moves);
        settledGrabs({atspi_.extents(window_)}, kPageSettleMs);
        Stop first;
        first.ref = atspi_.focused();
        first.name = atspi_.name(first.ref);
        first.extents = atspi_.extents(first.ref);
        first.focusedLook = settledGrabs({first.extents})[0];
        // An arrow goes to another find; the ring leaves the first (it showed by 3:1).
        QSet<QString> visited{first.name};
        for (quint32 arrow : {kRightKey, kUpKey, kLeftKey, kDownKey}) {
            moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(arrow));
            if (atspi_.waitForFocusMove(moves, kFocusMs) && atspi_.focused() != first.ref) {
                QVERIFY(inMap(atspi_.focused()));
                QCOMPARE(atspi_.roleName(atspi_.focused()), QStringLiteral("push button"));
                visited.insert(atspi_.name(atspi_.focused()));
            }
        }
        QVERIFY2(visited.size() >= 3, qPrintable(QStringList(visited.values()).join(QStringLiteral(", "))));
        if (atspi_.focused() == first.ref) {
            moves = atspi_.focusMoves();
            QVERIFY(atspi_.pressKey(kRightKey));
            QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        }
        judgeVisibility(first, atspi_.extents(first.ref), settledGrabs({atspi_.extents(first.ref)})[0]);
        if (!first.visible)
            saveLooks(first, QStringLiteral("walk_map_marker.png"));
        QVERIFY2(first.visible, "the ring round the marker does not show");

        // Return opens the card of the find in the ring; Tab goes into the card.
        const QString chosen = atspi_.name(atspi_.focused());
        QVERIFY(atspi_.pressKey(kReturnKey));
        const QString open = text(QStringLiteral("desktopMapOpenDetail"));
        AtspiRef openButton;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         openButton = atspi_.findDescendant(root, [&](const AtspiRef &r) {
                             return atspi_.name(r) == open && atspi_.hasState(r, AtspiState::Showing);
                         });
                         return !openButton.isNull();
                     },
                     5000),
                 "Return on a marker showed no card");
        const AtspiRef card = atspi_.parent(openButton);
        QVERIFY(!atspi_.findDescendant(card, [&](const AtspiRef &r) { return atspi_.name(r) == chosen; }).isNull());
        moves = atspi_.focusMoves();
        QVERIFY(atspi_.pressKey(kTabKey));
        QVERIFY(atspi_.waitForFocusMove(moves, kFocusMs));
        QVERIFY2(atspi_.parent(atspi_.focused()) == card, qPrintable(atspi_.name(atspi_.focused())));
    }
};

int main(int argc, char *argv[]) {
    TestEnv::prepare();
    // Nothing of the caller's desktop: its buses and display stay untouched.
    for (const char *var : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        qunsetenv(var);
    DesktopSession session;
    const QString missing = DesktopTools::missing();
    QString displayError;
    if (missing.isEmpty() && session.startDisplay(&displayError)) {
        // The test grabs the screen its program draws on.
        qputenv("DISPLAY", session.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kelmora"));
    app.setApplicationName(QStringLiteral("Kelmora Desktop"));
    AccessibilityWalkTest tc(&session, missing, displayError);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_accessibility_walk_e2e.moc"
