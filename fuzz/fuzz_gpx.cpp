// The GPX reader on any bytes: the whole text and the same bytes read piece by piece must agree,
// and importing the file as a track keeps the catalogue sound.
#include "fuzz_sandbox.h"

#include "database/app_database.h"
#include "services/archive_values.h"
#include "services/gpx_service.h"
#include "utils/errors.h"

#include <cstdint>

namespace {

// Equal only when the counts match and each pair agrees in name, first and last time, nameCut and
// points.
bool sameTracks(const QVector<GpxTrackData> &a, const QVector<GpxTrackData> &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].firstTime != b[i].firstTime || a[i].lastTime != b[i].lastTime ||
            a[i].nameCut != b[i].nameCut || a[i].points != b[i].points)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSandbox::start();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const GpxService gpx;

    // Small pieces of varying size cut multi-byte sequences and tags everywhere.
    const qsizetype piece = 1 + static_cast<qsizetype>(size % 7);
    qsizetype at = 0;
    const GpxService::ByteSource source = [&] {
        const QByteArray out = input.mid(at, piece);
        at += out.size();
        return out;
    };
    std::optional<QVector<GpxTrackData>> streamed;
    // If the call throws, the assignment is skipped and streamed stays empty; the comparison below
    // treats that as an error result.
    FUZZ_EXPECT_ERRORS("parseAllGpxTracks(source)", streamed = gpx.parseAllGpxTracks(source));

    std::optional<QString> text;
    try {
        // Bytes that are not valid UTF-8 leave text empty, so the text/stream comparison is
        // skipped; only the error's wording is checked.
        text = ArchiveValues::decodeUtf8(input);
    } catch (const KelmoraError &e) {
        FuzzSandbox::checkErrorText(e.text(), "decodeUtf8");
    }
    if (text) {
        std::optional<QVector<GpxTrackData>> whole;
        FUZZ_EXPECT_ERRORS("parseAllGpxTracks(text)", whole = gpx.parseAllGpxTracks(*text));
        // Both readings must fail together, or succeed with equal tracks; the message gives both
        // track counts, or "error".
        if (whole.has_value() != streamed.has_value() || (whole && !sameTracks(*whole, *streamed)))
            FuzzSandbox::fail(QStringLiteral("the text and its pieces read differently (%1 / %2 tracks)")
                                  .arg(whole ? QString::number(whole->size()) : QStringLiteral("error"),
                                       streamed ? QString::number(streamed->size()) : QStringLiteral("error")));
    }

    // Each run starts from a fresh catalogue, so an earlier input's import cannot affect this
    // one's check.
    FuzzSandbox::resetCatalogue();
    const QString path = FuzzSandbox::writeInput(QStringLiteral("fuzz_track.gpx"), input);
    // The file, read in pieces of its own, gives the text's first track.
    std::optional<GpxTrackData> fromFile;
    FUZZ_EXPECT_ERRORS("parseGpxFile", fromFile = gpx.parseGpxFile(path));
    if (text) {
        std::optional<GpxTrackData> fromText;
        FUZZ_EXPECT_ERRORS("parseGpxContent", fromText = gpx.parseGpxContent(*text, path));
        // Checked only when the file parses; a text that parses while the file fails is not
        // flagged here.
        if (fromFile && (!fromText || !sameTracks({*fromFile}, {*fromText})))
            FuzzSandbox::fail(QStringLiteral("the file and its text give different first tracks"));
    }
    {
        AppDatabase db(FuzzSandbox::databaseFile());
        FUZZ_EXPECT_ERRORS("importGpxFile", gpx.importGpxFile(path, db));
        // Closed before checkCatalogue so that the check sees everything the import wrote.
        db.close();
    }
    FuzzSandbox::checkCatalogue();
    FuzzSandbox::checkNothingOutside(input);
    return 0;
}
