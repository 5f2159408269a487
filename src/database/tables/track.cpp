/*
 * Defines Track's record operations from the tracks columns and readers.
 */
#include "database/tables/track.h"

#include "database/tables/record_columns.h"

KELMORA_RECORD_OPERATIONS(Track, TracksCompanion, RecordColumns::tracks, trackColumns, readTrack)
