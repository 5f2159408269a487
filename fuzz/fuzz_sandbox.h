#pragma once
// What the fuzz targets share: a private HOME with its data folder per process, archives packed
// from the input, and the rules every input must leave standing. A broken rule prints what broke
// and aborts, which the fuzzer records as a crash and the replay as a failed test.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace FuzzSandbox {

// Once per process, before anything else: a temporary root holding HOME (and TMPDIR), the
// QCoreApplication, and an empty catalogue kept as a template.
void start();
// Documents/Kelmora under the private HOME.
QString dataFolder();
QString databaseFile();
QString photosFolder();
// A fresh empty catalogue: the data folder removed and the template copied in.
void resetCatalogue();
// Writes the input's file into the scratch folder (the only files there between inputs).
QString writeInput(const QString &name, const QByteArray &bytes);

struct Entry {
    QByteArray name;
    QByteArray content;
};
// The input as archive entries: lines "@@ <name>" open an entry that runs to the next such line
// (a name ending in "/" is a folder); without a first such line the whole input is one entry
// named `defaultName`.
QVector<Entry> splitEntries(const QByteArray &input, const QByteArray &defaultName);
// A ZIP of stored entries with correct CRCs, in the given order (duplicates and raw names kept;
// at most 65535 entries).
QByteArray zipOf(const QVector<Entry> &entries);
// The input itself when it is a ZIP already, else zipOf(splitEntries(input, defaultName)).
QByteArray archiveOf(const QByteArray &input, const QByteArray &defaultName);

// No file appeared outside the data folder: the private root holds only its own folders and the
// scratch inputs, the temporary folder is empty again, and nothing named in the input appeared
// beside the root.
void checkNothingOutside(const QByteArray &input);
enum class PhotoRows {
    AllHaveFiles,    // every row names an existing file inside the photos folder
    InsideHaveFiles, // rows that name a path in the photos folder name an existing file
};
// The catalogue's file passes PRAGMA integrity_check and its photo rows keep the rule.
void checkCatalogue(PhotoRows rule = PhotoRows::AllHaveFiles);
// Preview and import of the archive at path into the catalogue, `imports` times (the later ones
// meet the first one's rows as duplicates or, without skipping, import them again).
void previewAndImport(const QString &path, int imports);
// A failure's text says what failed: not empty, not a bare "Exception: ".
void checkErrorText(const QString &text, const char *where);
[[noreturn]] void fail(const QString &what);

}  // namespace FuzzSandbox

// Catches what an operation throws: the program's own errors must carry a text, anything else
// is a fault of its own.
#define FUZZ_EXPECT_ERRORS(where, ...)                                              \
    do {                                                                            \
        try {                                                                       \
            __VA_ARGS__;                                                            \
        } catch (const KelmoraError &e) {                                           \
            FuzzSandbox::checkErrorText(e.text(), where); \
        } catch (const std::exception &e) {                                         \
            FuzzSandbox::fail(QStringLiteral(where ": threw a foreign exception: ") + \
                              QString::fromLocal8Bit(e.what()));                    \
        }                                                                           \
    } while (false)
