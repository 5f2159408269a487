// The records of data.json: the input is the document, packed with the photos and GPS tracks it
// may name, so that every mutation reaches the record reading instead of failing its CRC. The
// archive is imported twice: the second run meets the first one's rows.
#include "fuzz_sandbox.h"

#include <cstdint>

namespace {

QByteArray trackFile(const char *name, double lat, double lon) {
    QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><name>";
    gpx += name;
    gpx += "</name><trkseg>";
    for (int i = 0; i < 3; ++i)
        gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><time>2024-05-01T08:0%3:00Z</time></trkpt>")
                   .arg(lat + i * 0.001).arg(lon + i * 0.001).arg(i).toUtf8();
    return gpx + "</trkseg></trk></gpx>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSandbox::start();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const QVector<FuzzSandbox::Entry> companions = {
        {"photos/1_a.jpg", "JPEG 1"},
        {"photos/1_b.jpg", "JPEG 2"},
        {"photos/", ""},
        {"data.gpx", trackFile("Pole u lesa", 49.0, 16.0)},
        {"gpx/Hill_climb.gpx", trackFile("Hill climb", 48.0, 15.0)},
    };
    QVector<FuzzSandbox::Entry> entries{{"data.json", input}};
    entries += companions;
    FuzzSandbox::resetCatalogue();
    const QString path = FuzzSandbox::writeInput(QStringLiteral("fuzz_records.zip"), FuzzSandbox::zipOf(entries));
    FuzzSandbox::previewAndImport(path, 2);
    FuzzSandbox::checkCatalogue();
    FuzzSandbox::checkNothingOutside(input);
    return 0;
}
