// kelmora_screenshots [folder] [--only name,...]: saves pictures of the screens, in the looks
// each maker lists, for people to look at. Runs in a temporary HOME like the tests, so it
// never touches the documents folder; headless with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <functional>

#include "shots.h"
#include "support/test_main.h"
#include "utils/icon_font.h"

namespace {
// The name is what --only accepts and what the help lists; make builds a new test object each time
// it is run.
struct Maker {
    const char *name;
    std::function<std::unique_ptr<QObject>()> make;
};
}  // namespace

int main(int argc, char *argv[]) {
    TestEnv::prepare();
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kelmora"));
    app.setApplicationName(QStringLiteral("Kelmora Desktop"));
    registerAppFonts();

    // The makers run in this order, each only if chosen.
    const QList<Maker> makers = {
        {"finds-list", Shots::findsList}, {"editor", Shots::findEditor},   {"editor-photos", Shots::editorPhotos},
        {"detail", Shots::findDetail},    {"gallery", Shots::gallery},     {"map", Shots::map},
        {"statistics", Shots::statistics}, {"categories", Shots::categories}, {"app", Shots::appPages},
    };
    QStringList names;
    for (const Maker &m : makers)
        names << QString::fromLatin1(m.name);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves PNG pictures of the screens."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Where the pictures go (default %1).").arg(QStringLiteral(KELMORA_SCREENSHOTS_DIR)),
                                 QStringLiteral("[folder]"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only these, comma separated: %1.").arg(names.join(QStringLiteral(", "))),
                                  QStringLiteral("names"));
    parser.addOption(only);
    parser.process(app);

    QStringList chosen = names;
    if (parser.isSet(only)) {
        chosen.clear();
        // Empty parts are skipped before trimming, so "gallery,,map" gives two names. A part of
        // only spaces is not empty, though: it trims to "" and fails the check below.
        for (const QString &part : parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts))
            chosen << part.trimmed();
        // Any unknown name stops the program with code 2 before any picture is made.
        for (const QString &name : chosen)
            if (!names.contains(name)) {
                QTextStream(stderr) << "Unknown name: " << name << " (known: " << names.join(QStringLiteral(", ")) << ")\n";
                return 2;
            }
    }
    const QStringList args = parser.positionalArguments();
    // More than one folder prints the help and exits with 2.
    if (args.size() > 1) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }
    // The path is made absolute so the variable set below names the same folder whatever the
    // working directory.
    const QString folder = QDir(args.isEmpty() ? QStringLiteral(KELMORA_SCREENSHOTS_DIR) : args.first()).absolutePath();
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "Cannot create " << folder << "\n";
        return 2;
    }
    // TestEnv::artifactPath writes there.
    qputenv("KELMORA_TEST_OUTPUT", QFile::encodeName(folder));

    int failed = 0;
    for (const Maker &m : makers) {
        if (!chosen.contains(QString::fromLatin1(m.name)))
            continue;
        std::unique_ptr<QObject> maker = m.make();
        // Only the program name and -silent reach QtTest, so this tool's own arguments are not
        // parsed as test options. The failure counts that qExec returns are summed over every
        // maker run.
        failed += QTest::qExec(maker.get(), QStringList{app.arguments().first(), QStringLiteral("-silent")});
    }
    QTextStream(stdout) << (failed ? "Some pictures are missing or wrong (see above); " : "") << "pictures in " << folder
                        << "\n";
    // Exits with 1 if any maker had a failure, otherwise 0.
    return failed ? 1 : 0;
}
