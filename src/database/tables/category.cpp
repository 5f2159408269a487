/*
 * Expands the shared record macro for Category, CategoriesCompanion and readCategory.
 */
#include "database/tables/category.h"

#include "database/tables/record_columns.h"

KELMORA_RECORD_OPERATIONS(Category, CategoriesCompanion, RecordColumns::categories, categoryColumns,
                          readCategory)
