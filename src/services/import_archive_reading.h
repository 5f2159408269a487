#pragma once
// What the archive import and its preview both read from an archive and its document: the
// archive opened, data.json parsed, a find's UUID, the finds' keys for the duplicate tests, the
// names of tracks and areas. Internal to the import; every text is the one the log and the
// warnings show.
#include "services/archive_document.h"
#include "services/archive_values.h"
#include "services/import_records.h"
#include "services/import_track_tables.h"
#include "services/mobile_archive.h"

#include <QDateTime>
#include <QSet>
#include <QVector>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace ImportArchiveReading {

using ArchiveValues::Json;

// One line of the import's log.
void log(const QString &line);

// The text of an error as a result or warning shows it.
QString errorText(const std::exception &e);

// A value as a text inside a message: texts as they are, anything else in JSON form; both cut
// to a bounded length.
QString plain(const Json &v);

// The UUID a find object carries: "source_uuid", or "find_uuid" when that is absent; empty: none.
QString effectiveUuid(const Json &find);

// The UUIDs, local days and positions of the document's finds, for the duplicate tests.
ImportRecords::ArchiveFindKeys archiveFindKeys(const ArchiveDocument &doc);

// The archive and its document; throws what ends the import or preview.
std::unique_ptr<MobileArchive> openArchive(const QString &file, const ArchiveLimits &limits);

std::unique_ptr<ArchiveDocument> readDocument(const MobileArchive &archive, const MobileArchive::Entry &entry);

// A track's "id" as text, "0" when absent.
QString trackIdText(const Json &track);

// A document track's trimmed name, "Track <id>" when it has none.
QString documentTrackName(const Json &track);

// A document track's points: its own, or else those of the last data.gpx track of its name.
// Either way the data.gpx tracks of its name are taken from the table.
QVector<GeoPoint> documentTrackPoints(const Json &track, const QString &name, ImportTrackTables::GpxTable &table);

// An area's case-folded name, empty when it has none.
QString prospectionNameKey(const Json &area);

// The case-folded names of the document's areas.
QSet<QString> prospectionNameSet(const ArchiveDocument &doc);

// Unix seconds of a time, if any.
std::optional<qint64> secsOf(const std::optional<QDateTime> &dt);

}  // namespace ImportArchiveReading
