// The build-time generator refuses a faulty catalogue, so no build can ship a missing or
// mismatched text.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "support/test_main.h"

namespace {

// A well-formed entry with an integer and a text argument used in their declared order in all six
// languages; each fault row below damages one fragment of it.
const char *kGoodEntry =
    "[findsCount]\n"
    "args = count:int name:text\n"
    "en = {count} finds in \"{name}\"\n"
    "cs = {count} nálezů v \"{name}\"\n"
    "de = {count} Funde in \"{name}\"\n"
    "fr = {count} trouvailles dans \"{name}\"\n"
    "pl = {count} znalezisk w \"{name}\"\n"
    "uk = {count} знахідок у \"{name}\"\n";

// A well-formed entry without arguments; its lines after the header are reused under other keys.
const char *kPlainEntry =
    "[closeButton]\n"
    "en = Close\ncs = Zavřít\nde = Schließen\nfr = Fermer\npl = Zamknij\nuk = Закрити\n";

// exitCode stays -1 when the catalogue could not be written or the generator did not exit
// normally; written lists output file names sorted by name.
struct Run {
    int exitCode = -1;
    QString errors;
    QStringList written;
};

Run runGenerator(const QByteArray &catalogue)
{
    // The temporary directory and all its contents are removed when dir goes out of scope, after
    // the output listing has been taken.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("messages.catalogue"));
    QFile f(file);
    // A default Run has exitCode -1, which fails both the acceptance test and every rejection
    // test.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(catalogue);
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    QProcess p;
    // The generator executable's path comes from a compile-time definition; it is given the
    // catalogue file and the output directory.
    p.start(QStringLiteral(KELMORA_L10N_GENERATOR), {file, out});
    p.waitForFinished(30000);
    Run run;
    // A crash maps to -1 so it can never pass for exit code 0 or 1.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.errors = QString::fromUtf8(p.readAllStandardError());
    run.written = QDir(out).entryList(QDir::Files, QDir::Name);
    return run;
}

}  // namespace

class TestCatalogueGenerator : public QObject {
    Q_OBJECT
private slots:
    void acceptsSoundCatalogue()
    {
        // Three entries: the two samples plus closeAgain, which declares same = closeButton and
        // copies closeButton's language lines by taking kPlainEntry from just after its header
        // line.
        const Run run = runGenerator(QByteArray(kGoodEntry) + "\n" + kPlainEntry + "\n[closeAgain]\nsame = closeButton\n" +
                                     QByteArray(kPlainEntry).mid(QByteArray(kPlainEntry).indexOf('\n') + 1));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // Fifteen output files are expected; the shared header and the uk source are spot-checked
        // by name.
        QCOMPARE(run.written.size(), 15);
        QVERIFY(run.written.contains(QStringLiteral("app_localizations.h")));
        QVERIFY(run.written.contains(QStringLiteral("app_localizations_uk.cpp")));
    }

    void rejectsFault_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QString>("complaint");
        const QByteArray good(kGoodEntry);
        // Each fault row edits one fragment of a copy of kGoodEntry, so good itself is never
        // changed.
        auto replaced = [&](const char *from, const char *to) { return QByteArray(good).replace(from, to); };
        // Each row pairs a damaged catalogue with a substring that the generator's error output
        // must contain.
        QTest::newRow("missing language")
            << replaced("pl = {count} znalezisk w \"{name}\"\n", "") << "'findsCount' has no pl text";
        // Leaves 'fr =' with nothing after it.
        QTest::newRow("empty text") << replaced("fr = {count} trouvailles dans \"{name}\"", "fr =")
                                    << "empty fr text";
        QTest::newRow("arguments swapped")
            << replaced("{count} Funde in \"{name}\"", "In \"{name}\": {count} Funde") << "the de text";
        QTest::newRow("argument missing") << replaced("{count} знахідок у \"{name}\"", "знахідок у \"{name}\"")
                                          << "the uk text";
        QTest::newRow("argument twice") << replaced("{count} nálezů", "{count} {count} nálezů") << "the cs text";
        QTest::newRow("unknown argument") << replaced("{count} trouvailles", "{total} trouvailles") << "the fr text";
        // The backslash and n are a literal escape in the catalogue, adding a line break to the de
        // text only.
        QTest::newRow("extra line break") << replaced("{count} Funde in", "{count} Funde\\nin") << "line breaks";
        QTest::newRow("lone brace") << replaced("Funde in", "Funde } in") << "lone }";
        QTest::newRow("bad argument type") << replaced("count:int", "count:number") << "bad argument";
        // Appends a space to the end of the uk text of closeButton.
        QTest::newRow("trailing blank") << good + QByteArray(kPlainEntry).replace("Закрити", "Закрити ") << "blank";
        QTest::newRow("duplicate key") << good + kPlainEntry + kPlainEntry << "appears twice";
        // pt is not one of the six languages, so its line must be reported as an unknown field.
        QTest::newRow("unknown language") << good + QByteArray(kPlainEntry) + "pt = Fechar\n" << "unknown field";
        QTest::newRow("same texts differ")
            << good + kPlainEntry + "[closeAgain]\nsame = closeButton\n" +
                   QByteArray(kPlainEntry).mid(QByteArray(kPlainEntry).indexOf('\n') + 1).replace("Fermer", "Quitter")
            << "differs from that of 'closeButton'";
        // same must name a key defined earlier in the file; nowhere is not defined at all.
        QTest::newRow("same as unknown key")
            << good + "[closeAgain]\nsame = nowhere\n" + QByteArray(kPlainEntry).mid(QByteArray(kPlainEntry).indexOf('\n') + 1)
            << "not an earlier key";
        QTest::newRow("bad key") << QByteArray(kPlainEntry).replace("closeButton", "Close-Button") << "lowerCamelCase";
        // The bytes 0xff and 0xfe never occur in valid UTF-8.
        QTest::newRow("invalid utf-8") << QByteArray(kPlainEntry).replace("Zavřít", "Zav\xff\xfet")
                                       << "not valid UTF-8";
        // A file holding only a comment line.
        QTest::newRow("no keys") << QByteArray("# nothing\n") << "no keys";
    }
    void rejectsFault()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QString, complaint);
        const Run run = runGenerator(catalogue);
        // Every fault must end with exit code 1 and leave the output directory empty, not even
        // writing the files unrelated to the fault.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(complaint), qPrintable(run.errors));
        QVERIFY(run.written.isEmpty());
    }
};

KELMORA_TEST_MAIN_CORE(TestCatalogueGenerator)
#include "test_catalogue_generator.moc"
