/*
 * Defines Prospection's record, companion and bulk-read operations by expanding the shared macro
 * over the prospections column table.
 */
#include "database/tables/prospection.h"

#include "database/tables/record_columns.h"

KELMORA_RECORD_OPERATIONS(Prospection, ProspectionsCompanion, RecordColumns::prospections,
                          prospectionColumns, readProspection)
