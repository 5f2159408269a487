/*
 * Describes each stored table as a constexpr value that pairs a record struct with its companion
 * and lists its columns. Each column entry names a member pointer into both structs, so a field
 * and entry whose types disagree fail to compile through the check in Column. The record
 * operations macro and the schema's write check both walk these lists, so a field is read, copied,
 * printed, hashed or validated only once a column entry names it. Being constexpr, a table's size
 * can size the index arrays of the bulk read path.
 */
#pragma once
// Every column of the five tables, described once, in column order: SQL name, field name,
// the record field and companion entry that hold it, and what an insert needs. The record
// operations and the table descriptions of the check before a write are built from these.
#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "database/tables/record_support.h"
#include "database/tables/track.h"

namespace RecordColumns {

using RecordSupport::column;
using RecordSupport::Insert;
using RecordSupport::table;

// Required marks exactly the columns that the finds CREATE TABLE declares NOT NULL without a
// default. id stays optional because AUTOINCREMENT fills it, and the two time columns fall back to
// their defaults. The name bounds of 1 and 200 UTF-16 units are checked on any write that carries
// a name, so an empty name or one of 201 units is rejected. Column order sets the order of text
// output and hash mixing, so reordering entries changes toString and qHash results.
inline constexpr auto finds = table<Find, FindsCompanion>(
    "finds", "Find", "FindsCompanion",
    column<&Find::id, &FindsCompanion::id>("id", "id"),
    column<&Find::name, &FindsCompanion::name>("nazev", "name", Insert::Required, 1, 200),
    column<&Find::material, &FindsCompanion::material>("material", "material", Insert::Required),
    column<&Find::condition, &FindsCompanion::condition>("stav", "condition", Insert::Required),
    column<&Find::depth, &FindsCompanion::depth>("hloubka", "depth"),
    column<&Find::latitude, &FindsCompanion::latitude>("latitude", "latitude", Insert::Required),
    column<&Find::longitude, &FindsCompanion::longitude>("longitude", "longitude", Insert::Required),
    column<&Find::gpsAccuracy, &FindsCompanion::gpsAccuracy>("gps_accuracy_cm", "gpsAccuracy"),
    column<&Find::gpsSource, &FindsCompanion::gpsSource>("gps_source", "gpsSource"),
    column<&Find::gpsFixQuality, &FindsCompanion::gpsFixQuality>("gps_fix_quality", "gpsFixQuality"),
    column<&Find::gpsSatellites, &FindsCompanion::gpsSatellites>("gps_satellites", "gpsSatellites"),
    column<&Find::gpsHdop, &FindsCompanion::gpsHdop>("gps_hdop", "gpsHdop"),
    column<&Find::discoveryDate, &FindsCompanion::discoveryDate>("datum_nalezeni", "discoveryDate",
                                                                 Insert::Required),
    column<&Find::notes, &FindsCompanion::notes>("poznamka", "notes"),
    column<&Find::localityType, &FindsCompanion::localityType>("lokalita_typ", "localityType"),
    column<&Find::detectorType, &FindsCompanion::detectorType>("detektor_typ", "detectorType"),
    column<&Find::importedAt, &FindsCompanion::importedAt>("imported_at", "importedAt"),
    column<&Find::createdAt, &FindsCompanion::createdAt>("created_at", "createdAt"),
    column<&Find::synced, &FindsCompanion::synced>("synced", "synced"),
    column<&Find::serverId, &FindsCompanion::serverId>("server_id", "serverId"),
    column<&Find::categoryId, &FindsCompanion::categoryId>("category_id", "categoryId"),
    column<&Find::prospectionId, &FindsCompanion::prospectionId>("prospection_id", "prospectionId"),
    column<&Find::isFavorite, &FindsCompanion::isFavorite>("is_favorite", "isFavorite"),
    column<&Find::findUuid, &FindsCompanion::findUuid>("find_uuid", "findUuid"));

// find_id, filename and local_path are required because the photos table declares them NOT NULL
// with no default; created_at has a timestamp default, so an insert may leave it out. No column
// here has length bounds, so validate skips the length check for every one.
inline constexpr auto photos = table<Photo, PhotosCompanion>(
    "photos", "Photo", "PhotosCompanion",
    column<&Photo::id, &PhotosCompanion::id>("id", "id"),
    column<&Photo::findId, &PhotosCompanion::findId>("find_id", "findId", Insert::Required),
    column<&Photo::filename, &PhotosCompanion::filename>("filename", "filename", Insert::Required),
    column<&Photo::localPath, &PhotosCompanion::localPath>("local_path", "localPath", Insert::Required),
    column<&Photo::fileSize, &PhotosCompanion::fileSize>("file_size", "fileSize"),
    column<&Photo::width, &PhotosCompanion::width>("width", "width"),
    column<&Photo::height, &PhotosCompanion::height>("height", "height"),
    column<&Photo::capturedAt, &PhotosCompanion::capturedAt>("captured_at", "capturedAt"),
    column<&Photo::photoType, &PhotosCompanion::photoType>("photo_type", "photoType"),
    column<&Photo::createdAt, &PhotosCompanion::createdAt>("created_at", "createdAt"));

// Five columns are required on insert; color, stroke_width and is_visible may be left out because
// the table supplies defaults for them. The SQL name of the name column differs from the one used
// by prospections, so each table keeps its own entry.
inline constexpr auto tracks = table<Track, TracksCompanion>(
    "tracks", "Track", "TracksCompanion",
    column<&Track::id, &TracksCompanion::id>("id", "id"),
    column<&Track::name, &TracksCompanion::name>("nazev_trasy", "name", Insert::Required),
    column<&Track::filename, &TracksCompanion::filename>("filename", "filename", Insert::Required),
    column<&Track::localPath, &TracksCompanion::localPath>("local_path", "localPath", Insert::Required),
    column<&Track::pointsJson, &TracksCompanion::pointsJson>("points_json", "pointsJson", Insert::Required),
    column<&Track::pointCount, &TracksCompanion::pointCount>("point_count", "pointCount", Insert::Required),
    column<&Track::color, &TracksCompanion::color>("color", "color"),
    column<&Track::strokeWidth, &TracksCompanion::strokeWidth>("stroke_width", "strokeWidth"),
    column<&Track::isVisible, &TracksCompanion::isVisible>("is_visible", "isVisible"),
    column<&Track::startTime, &TracksCompanion::startTime>("start_time", "startTime"),
    column<&Track::endTime, &TracksCompanion::endTime>("end_time", "endTime"),
    column<&Track::createdAt, &TracksCompanion::createdAt>("created_at", "createdAt"));

// The name is the only required column and, with the finds name, the only one with length bounds:
// 1 to 100 UTF-16 units.
inline constexpr auto categories = table<Category, CategoriesCompanion>(
    "categories", "Category", "CategoriesCompanion",
    column<&Category::id, &CategoriesCompanion::id>("id", "id"),
    column<&Category::name, &CategoriesCompanion::name>("name", "name", Insert::Required, 1, 100),
    column<&Category::parentId, &CategoriesCompanion::parentId>("parent_id", "parentId"),
    column<&Category::createdAt, &CategoriesCompanion::createdAt>("created_at", "createdAt"));

// Follows the Prospection struct field for field. description is its only std::optional field, so
// it is the only column validate lets be null and the only one toCompanion(true) or
// toColumns(true) can drop. An insert needs the name, points JSON and point count; color and
// is_visible fall back to the table defaults.
inline constexpr auto prospections = table<Prospection, ProspectionsCompanion>(
    "prospections", "Prospection", "ProspectionsCompanion",
    column<&Prospection::id, &ProspectionsCompanion::id>("id", "id"),
    column<&Prospection::name, &ProspectionsCompanion::name>("nazev_prospekce", "name", Insert::Required),
    column<&Prospection::description, &ProspectionsCompanion::description>("popis", "description"),
    column<&Prospection::pointsJson, &ProspectionsCompanion::pointsJson>("points_json", "pointsJson",
                                                                         Insert::Required),
    column<&Prospection::pointCount, &ProspectionsCompanion::pointCount>("point_count", "pointCount",
                                                                         Insert::Required),
    column<&Prospection::color, &ProspectionsCompanion::color>("color", "color"),
    column<&Prospection::isVisible, &ProspectionsCompanion::isVisible>("is_visible", "isVisible"),
    column<&Prospection::createdAt, &ProspectionsCompanion::createdAt>("created_at", "createdAt"));

}  // namespace RecordColumns
