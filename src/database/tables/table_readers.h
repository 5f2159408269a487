/*
 * Reads query rows into the five record types in bulk: each *Columns function looks up the
 * statement's column positions once, into a fixed array sized to that record's column count, and
 * the matching read* function builds one record per row from those positions. Resolve the columns
 * once per statement and pass the result to every read on it.
 */
#pragma once
// The bulk read path: column indexes resolved once per statement, then rows read by index.
#include "database/statement.h"
#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "database/tables/track.h"

#include <array>

namespace TableReaders {

template <size_t N>
struct Columns {
    // One column position per field of the record, all zero until a *Columns function fills them.
    std::array<int, N> index{};
};

Columns<24> findColumns(const Statement &stmt);
Find readFind(const Statement &stmt, const Columns<24> &c);

Columns<10> photoColumns(const Statement &stmt);
Photo readPhoto(const Statement &stmt, const Columns<10> &c);

Columns<12> trackColumns(const Statement &stmt);
Track readTrack(const Statement &stmt, const Columns<12> &c);

Columns<4> categoryColumns(const Statement &stmt);
Category readCategory(const Statement &stmt, const Columns<4> &c);

Columns<8> prospectionColumns(const Statement &stmt);
Prospection readProspection(const Statement &stmt, const Columns<8> &c);

}  // namespace TableReaders
