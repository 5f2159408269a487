/*
 * Expands the shared record macro for Find, FindsCompanion and readFind.
 */
#include "database/tables/find.h"

#include "database/tables/record_columns.h"

KELMORA_RECORD_OPERATIONS(Find, FindsCompanion, RecordColumns::finds, findColumns, readFind)
