// The installed program, as a package installs it: `cmake --install` into a temporary DESTDIR
// holds the program, its PDF fonts, the menu entry, the icons and the AppStream metadata; the
// freedesktop and AppStream validators accept them; the program started from the entry's Exec
// line opens its window on a private X display with the installed icon and the entry's window
// class; a PDF export finds the installed fonts from the installed executable's folder; and the
// Debian package holds exactly the installed files and depends on the Qt libraries.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <memory>

#include "database/app_database.h"
#include "services/export_service.h"
#include "services/pdf_font_folder.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "utils/implementation_settings.h"

namespace {

// Outcome of one child run: finished is true only when the process started, ended within the
// timeout and exited normally rather than by a crash. exitCode and both streams are filled either
// way, so a failed check can still print what the process said.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString text() const { return QString::fromLocal8Bit(out + err); }
};

// Runs a program synchronously: up to ten seconds to start and timeoutMs to end. A hang or crash
// leaves finished false, and the process is killed and reaped before the QProcess goes out of
// scope. Callers test finished together with exitCode, because an exit code means nothing after a
// crash.
Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 60000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run r;
    // The && chain orders the steps: the end is only awaited once the start succeeded, and the
    // exit status is only read after the end.
    r.finished = process.waitForStarted(10000) && process.waitForFinished(timeoutMs) &&
                 process.exitStatus() == QProcess::NormalExit;
    if (!r.finished) {
        // The second wait reaps the killed child so that no process outlives this call.
        process.kill();
        process.waitForFinished();
    }
    r.exitCode = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

// The [Desktop Entry] group's unlocalised keys.
QMap<QString, QString> desktopEntry(const QString &path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // inGroup is switched on only by the [Desktop Entry] header and off by any other header, so
    // keys of later groups are never taken.
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // eq > 0 drops lines without '=' and lines that start with it. A localised key such as
        // Name[de] is stored under that whole text, so a lookup by the plain name still finds the
        // unlocalised value. A repeated key overwrites the earlier one.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// Every regular file below root, as paths relative to it.
QStringList filesBelow(const QString &root) {
    QStringList files;
    // Files with Hidden lists regular files, dotfiles included, and no folders, matching the
    // package listing that the last test filters down to file entries.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The list is sorted so it can be compared with the package's list, sorted the same way.
    files.sort();
    return files;
}

// The text of each element named `name` in an XML file, with its attribute `attribute`.
QList<QPair<QString, QString>> xmlElements(const QString &path, const QString &name, const QString &attribute = {}) {
    QList<QPair<QString, QString>> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == name) {
            // The first of each pair is the attribute's value, or empty when no attribute is asked
            // for or the element lacks it.
            const QString value = attribute.isEmpty() ? QString() : xml.attributes().value(attribute).toString();
            // IncludeChildElements joins the text of nested elements and simplified collapses the
            // whitespace, so a description made of paragraphs becomes one string.
            found.append({value, xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified()});
        }
    }
    // A parse error anywhere discards every match, so callers see zero elements and fail their
    // count check instead of passing on a partial read.
    return xml.hasError() ? QList<QPair<QString, QString>>() : found;
}

// The _NET_WM_ICON property as images: width, height and ARGB pixels, one after the other.
QList<QImage> netWmIcons(const QList<quint32> &values) {
    QList<QImage> icons;
    qsizetype i = 0;
    // At least two values are needed for a header; a single trailing value is ignored.
    while (i + 2 <= values.size()) {
        const int w = int(values.at(i)), h = int(values.at(i + 1));
        i += 2;
        // Each header is checked before any pixel is read: a side outside 1 to 1024, or a pixel
        // count beyond the remaining values, rejects the whole property with an empty list. The
        // product is taken in qsizetype.
        if (w <= 0 || h <= 0 || w > 1024 || h > 1024 || i + qsizetype(w) * h > values.size())
            return {};
        QImage image(w, h, QImage::Format_ARGB32);
        // Pixels are read row by row, and i advances past each one.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, values.at(i++));
        icons << image;
    }
    return icons;
}

}  // namespace

// QTest runs the slots in declaration order against the one tree that initTestCase installs. Each
// later test reads that tree, and the last one requires the package to match it file for file. For
// that reason the home folder, database and PDF go into m_dir beside root, never under it. m_xvfb
// and m_program are members so that cleanupTestCase can stop them when a check fails midway.
class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;  // DESTDIR
    QString m_prefix;  // DESTDIR/usr
    // The id names the desktop entry, metainfo and icon files, and it is the value expected in the
    // entry's Icon key.
    QString m_appId = QString::fromLatin1(ImplementationSettings::kApplicationId);
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_program;

    // relative must not begin with a slash; the result lies inside DESTDIR, not on the live
    // system.
    QString usr(const QString &relative) const { return m_prefix + QLatin1Char('/') + relative; }
    QString desktopFile() const { return usr(QStringLiteral("share/applications/") + m_appId + QStringLiteral(".desktop")); }
    QString metainfoFile() const { return usr(QStringLiteral("share/metainfo/") + m_appId + QStringLiteral(".metainfo.xml")); }
    QString pngIcon(int size) const {
        return usr(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(m_appId));
    }

    // Returns an empty path when the tool is not on PATH. Running an empty path gives an
    // unfinished Run, so the window and package tests check for emptiness first to fail with a
    // readable message.
    static QString tool(const char *name) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (path.isEmpty())
            qWarning("%s is missing (tools/install-deps.sh installs it)", name);
        return path;
    }

    // Sends terminate first, with five seconds to exit, then kill. reset deletes the process, so a
    // later stop on the same member, as in cleanupTestCase, returns at once.
    static void stop(std::unique_ptr<QProcess> &process) {
        if (!process)
            return;
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        process.reset();
    }

    // The id of the mapped top-level window with the title on the display, or empty.
    static QString mappedWindow(const QString &display, const QString &title) {
        // -root -children prints each direct child of the root as an id followed by its quoted
        // name; the regex captures both.
        const Run tree = run(tool("xwininfo"), {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-children")});
        static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"([^\"]*)\""),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(QString::fromLocal8Bit(tree.out)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Several windows can share a title, so every match is checked until one is viewable.
            if (m.captured(2) != title)
                continue;
            const Run info = run(tool("xwininfo"), {QStringLiteral("-display"), display, QStringLiteral("-id"), m.captured(1)});
            if (info.out.contains("Map State: IsViewable"))
                return m.captured(1);
        }
        return {};
    }

private slots:
    // Installs the build with prefix /usr under DESTDIR root. Paths recorded in the files say
    // /usr, while the files themselves land below m_root.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("root"));
        m_prefix = m_root + QStringLiteral("/usr");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), m_root);
        const Run install = run(QStringLiteral(KELMORA_CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(KELMORA_BUILD_DIR),
                                 QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                env);
        QVERIFY2(install.finished && install.exitCode == 0, qPrintable(install.text()));
    }

    // The program is stopped before the X server it draws on.
    void cleanupTestCase() {
        stop(m_program);
        stop(m_xvfb);
    }

    // One row per expected file, relative to usr. The PNG sizes must be the same list the window
    // test expects in _NET_WM_ICON.
    void theTreeHoldsTheInstalledFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addRow("program") << QStringLiteral("bin/kelmora-desktop");
        QTest::addRow("regular font") << QStringLiteral("share/kelmora-desktop/fonts/Roboto-Regular.ttf");
        QTest::addRow("bold font") << QStringLiteral("share/kelmora-desktop/fonts/Roboto-Bold.ttf");
        QTest::addRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(m_appId);
        QTest::addRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(m_appId);
        QTest::addRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(m_appId);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%dpx icon", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(m_appId);
    }

    void theTreeHoldsTheInstalledFiles() {
        QFETCH(QString, path);
        const QFileInfo file(usr(path));
        QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
        if (path.startsWith(QLatin1String("bin/")))
            QVERIFY(file.isExecutable());
        if (path.endsWith(QLatin1String(".png"))) {
            // The folder names the size; the picture is drawn, not blank.
            const int size = path.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0).toInt();
            const QImage image(file.filePath());
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        }
        if (path.endsWith(QLatin1String(".svg"))) {
            // Exactly one svg root is expected, and its viewBox must be this exact square.
            const auto svg = xmlElements(file.filePath(), QStringLiteral("svg"), QStringLiteral("viewBox"));
            QCOMPARE(svg.size(), 1);
            QCOMPARE(svg.first().first, QStringLiteral("0 0 256 256"));
            const auto paths = xmlElements(file.filePath(), QStringLiteral("path"), QStringLiteral("d"));
            QCOMPARE(paths.size(), 2);  // the tile and the glyph
            for (const auto &p : paths)
                QVERIFY(p.first.startsWith(QLatin1Char('M')) && p.first.size() > 20);
        }
    }

    void theValidatorsAcceptTheMenuEntryAndTheMetadata() {
        const Run desktop = run(tool("desktop-file-validate"), {desktopFile()});
        QVERIFY2(desktop.finished && desktop.exitCode == 0, qPrintable(desktop.text()));
        QVERIFY2(desktop.text().trimmed().isEmpty(), qPrintable(desktop.text()));  // no hint either
        // --no-net keeps appstreamcli from reaching the network, so the result does not depend on
        // connectivity.
        const Run metainfo = run(tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoFile()});
        QVERIFY2(metainfo.finished && metainfo.exitCode == 0, qPrintable(metainfo.text()));
        // The tree as a whole: the component with the desktop entry it launches.
        const Run tree = run(tool("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_prefix});
        QVERIFY2(tree.finished && tree.exitCode == 0, qPrintable(tree.text()));
    }

    // The names that tie the files together: a menu, a software centre or a compositor that
    // follows one of them must find the others.
    void theFilesNameEachOther() {
        const QMap<QString, QString> entry = desktopEntry(desktopFile());
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Kelmora Desktop"));
        QVERIFY(!entry.value(QStringLiteral("Comment")).isEmpty());
        QVERIFY(!entry.value(QStringLiteral("Categories")).isEmpty());
        // Exec must be the bare program name with no path, so the menu resolves it through PATH to
        // the installed bin folder.
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("kelmora-desktop"));
        QVERIFY(QFileInfo(usr(QStringLiteral("bin/kelmora-desktop"))).isExecutable());
        QCOMPARE(entry.value(QStringLiteral("Icon")), m_appId);
        // The window test compares this value with the second WM_CLASS string the running program
        // sets.
        QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QString::fromLatin1(ImplementationSettings::kApplicationName));

        // Elements are counted across the whole file, so a second id anywhere would fail the
        // count.
        const auto ids = xmlElements(metainfoFile(), QStringLiteral("id"));
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.first().second, m_appId);
        const auto launchables = xmlElements(metainfoFile(), QStringLiteral("launchable"), QStringLiteral("type"));
        QCOMPARE(launchables.size(), 1);
        QCOMPARE(launchables.first(), qMakePair(QStringLiteral("desktop-id"), m_appId + QStringLiteral(".desktop")));
        // Each of these elements must occur exactly once in the whole file and carry some text.
        for (const char *element : {"name", "summary", "description", "project_license", "metadata_license", "caption"}) {
            const auto found = xmlElements(metainfoFile(), QString::fromLatin1(element));
            QVERIFY2(found.size() == 1 && !found.first().second.isEmpty(), element);
        }
    }

    void theInstalledProgramOpensItsWindowWithTheIcon() {
        const QString xvfb = tool("Xvfb");
        QVERIFY2(!xvfb.isEmpty() && !tool("xprop").isEmpty() && !tool("xwininfo").isEmpty(),
                 "Xvfb, xprop and xwininfo are needed (tools/install-deps.sh installs them)");
        m_xvfb = std::make_unique<QProcess>();
        // -displayfd 1 makes Xvfb pick a free display number and write it to its standard output,
        // so parallel runs do not collide.
        m_xvfb->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_xvfb->waitForStarted(10000));
        // If Xvfb dies instead, readLine yields nothing, the display becomes just ":", and the
        // check below fails with Xvfb's stderr. A line such as "99" gives ":99".
        QTRY_VERIFY_WITH_TIMEOUT(m_xvfb->canReadLine() || m_xvfb->state() == QProcess::NotRunning, 10000);
        const QString display = QLatin1Char(':') + QString::fromLatin1(m_xvfb->readLine()).trimmed();
        QVERIFY2(display.size() > 1, qPrintable(QString::fromLocal8Bit(m_xvfb->readAllStandardError())));

        // Started as the menu starts it: the entry's Exec line, from the installed bin folder.
        const QString exec = desktopEntry(desktopFile()).value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        // The environment starts empty, not copied from the system. The program sees only PATH and
        // these keys, and its settings land in the temporary home.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // No session bus: the program runs alone over its data folder.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home + QStringLiteral("/no-bus"));
        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(env);
        // The program's stderr goes to the test's own log; stdout stays with the QProcess.
        m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program->start(usr(QStringLiteral("bin/")) + exec, {});
        QVERIFY(m_program->waitForStarted(10000));

        QString window;
        // Polls up to 300 times with 100 ms pauses, so roughly thirty seconds plus the time
        // xwininfo takes. It stops early once the program exits.
        for (int i = 0; i < 300 && window.isEmpty() && m_program->state() == QProcess::Running; ++i) {
            window = mappedWindow(display, QStringLiteral("Kelmora Desktop"));
            if (window.isEmpty())
                QThread::msleep(100);
        }
        QVERIFY2(!window.isEmpty(), "the installed program showed no window");

        // The class a desktop matches with the entry's StartupWMClass.
        const Run wmClass = run(tool("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
        QStringList classes;
        for (auto it = quoted.globalMatch(QString::fromLocal8Bit(wmClass.out)); it.hasNext();)
            classes << it.next().captured(1);
        QCOMPARE(classes.size(), 2);
        QCOMPARE(classes.at(1), desktopEntry(desktopFile()).value(QStringLiteral("StartupWMClass")));

        // The taskbar's icon: every installed size, each the installed picture.
        const Run icon = run(tool("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-id"), window,
                                             QStringLiteral("-len"), QStringLiteral("4000000"),  // all sizes, not the first 250 kB
                                             QStringLiteral("-notype"), QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
                                             QStringLiteral("32c"), QStringLiteral(" $0+\n"), QStringLiteral("_NET_WM_ICON")});
        QList<quint32> values;
        // Everything after the first space drops the property name, leaving only the
        // comma-separated numbers.
        const QString text = QString::fromLatin1(icon.out).section(QLatin1Char(' '), 1);
        for (const QString &v : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            values << v.trimmed().toUInt();
        const QList<QImage> icons = netWmIcons(values);
        QVERIFY2(!icons.isEmpty(), qPrintable(QString::fromLatin1(icon.out.left(200))));
        QList<int> sizes;
        for (const QImage &image : icons) {
            QCOMPARE(image.width(), image.height());
            sizes << image.width();
            // Each window icon must equal the installed PNG of the same width. When no such PNG
            // exists, the loaded image is null and the comparison fails.
            const QImage installed = QImage(pngIcon(image.width())).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image, installed);
        }
        // Sorted because the order of images in the property is not checked.
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, QList<int>({16, 22, 24, 32, 48, 64, 128, 256}));

        // The program must still be running after showing its window. It is stopped here to free
        // the display; cleanupTestCase covers the failure path.
        QCOMPARE(m_program->state(), QProcess::Running);
        stop(m_program);
        stop(m_xvfb);
    }

    // What the installed program's export does with its own folder: the fonts it finds there
    // are embedded in the PDF.
    void aPdfExportFindsTheInstalledFonts() {
        const QString folder = PdfFontFolder::find(usr(QStringLiteral("bin")));
        // cleanPath makes the comparison ignore any ".." or doubled slash in the path that find
        // returns from the installed bin folder.
        QCOMPARE(QDir::cleanPath(folder), usr(QStringLiteral("share/kelmora-desktop/fonts")));
        // The database sits in m_dir so the installed tree stays untouched for the package test.
        AppDatabase db(m_dir.filePath(QStringLiteral("catalogue.db")));
        const qint64 id = db.insertFind(sampleFind(QStringLiteral("Spona"), 50.0, 14.4, QDateTime(QDate(2024, 5, 1), QTime(10, 0))));
        const QString pdf = m_dir.filePath(QStringLiteral("find.pdf"));
        ExportService::exportSingleFindToPdf(db, *db.getFindById(id), pdf, folder);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray raw = file.readAll();
        QVERIFY(raw.startsWith("%PDF"));
        // /FontFile2 marks an embedded TrueType font program inside the PDF.
        QVERIFY(raw.contains("/FontFile2"));
        // The optional six capitals and plus are a subset tag: "/FontName /ABCDEF+Roboto-Bold"
        // captures Roboto-Bold.
        static const QRegularExpression fontName(QStringLiteral("/FontName /(?:[A-Z]{6}\\+)?([^\\s/]+)"));
        QStringList fonts;
        for (auto it = fontName.globalMatch(QString::fromLatin1(raw)); it.hasNext();)
            fonts << it.next().captured(1);
        // One font can be described more than once, so duplicates go before the exact comparison.
        fonts.removeDuplicates();
        fonts.sort();
        QCOMPARE(fonts, QStringList({QStringLiteral("Roboto-Bold"), QStringLiteral("Roboto-Regular")}));
    }

    void theDebianPackageHoldsTheTreeAndNeedsQt() {
        const QString dpkgDeb = tool("dpkg-deb");
        QVERIFY2(!dpkgDeb.isEmpty() && !tool("dpkg-shlibdeps").isEmpty(), "dpkg-deb and dpkg-shlibdeps (dpkg-dev) are needed");
        const QString out = m_dir.filePath(QStringLiteral("package"));
        // CPack builds the DEB into a folder inside m_dir, with 120 seconds allowed.
        const Run cpack = run(QStringLiteral(KELMORA_CPACK_COMMAND),
                              {QStringLiteral("--config"), QStringLiteral(KELMORA_BUILD_DIR "/CPackConfig.cmake"),
                               QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out},
                              QProcessEnvironment::systemEnvironment(), 120000);
        QVERIFY2(cpack.finished && cpack.exitCode == 0, qPrintable(cpack.text()));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = out + QLatin1Char('/') + debs.first();

        const Run info = run(dpkgDeb, {QStringLiteral("--info"), deb});
        QVERIFY2(info.finished && info.exitCode == 0, qPrintable(info.text()));
        const QString fields = QString::fromUtf8(info.out);
        // dpkg-deb --info indents each control field by one space, hence the anchored pattern.
        QVERIFY2(fields.contains(QRegularExpression(QStringLiteral("^ Package: kelmora-desktop$"), QRegularExpression::MultilineOption)),
                 qPrintable(fields));
        const QRegularExpressionMatch depends =
            QRegularExpression(QStringLiteral("^ Depends: (.*)$"), QRegularExpression::MultilineOption).match(fields);
        QVERIFY2(depends.hasMatch(), qPrintable(fields));
        QStringList names;
        // Each dependency is cut at its first space: "libqt6core6 (>= version), libzip4" gives
        // libqt6core6 and libzip4, dropping version constraints.
        for (const QString &d : depends.captured(1).split(QLatin1Char(',')))
            names << d.trimmed().section(QLatin1Char(' '), 0, 0);
        for (const char *needed : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6", "libqt6dbus6",
                                   "libsqlite3-0", "libzip4", "qt6-translations-l10n"})
            QVERIFY2(names.contains(QString::fromLatin1(needed)), qPrintable(QStringLiteral("%1 not in %2").arg(QLatin1String(needed), depends.captured(1))));

        const Run contents = run(dpkgDeb, {QStringLiteral("--contents"), deb});
        QVERIFY2(contents.finished && contents.exitCode == 0, qPrintable(contents.text()));
        QStringList packed;
        for (const QString &line : QString::fromUtf8(contents.out).split(QLatin1Char('\n'))) {
            // tar-style listing lines begin with the entry type, and only regular files, marked
            // '-', are kept.
            if (!line.startsWith(QLatin1Char('-')))
                continue;  // folders
            // The last field is a path such as "./usr/bin/kelmora-desktop". Cutting after the
            // first slash gives "usr/bin/kelmora-desktop", the same form filesBelow returns.
            QString path = line.section(QLatin1Char(' '), -1);
            packed << path.mid(path.indexOf(QLatin1Char('/')) + 1);
        }
        packed.sort();
        // The lists must be equal, so the package holds every installed file and nothing else.
        QCOMPARE(packed, filesBelow(m_root));
    }
};

KELMORA_TEST_MAIN_GUI(InstallTest)
#include "test_install_e2e.moc"
