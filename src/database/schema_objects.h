#pragma once
// The schema objects a catalogue of this program may hold: exactly those its own opening creates
// (our tables, SQLite's sequence table, our indexes, each on its own table). An older version's
// catalogue holds some of them, never anything else: the upgrades add to the same set and drop
// nothing. A file from anywhere (a backup) is checked against them before any of it is used, as
// a trigger would act and a view would answer in place of our tables.
#include <QString>

class Connection;

namespace SchemaObjects {

// The first object of the connection's main schema that the program does not create, or one of
// ours of another kind or on another table, described for a message ("a trigger wipe on
// finds"); empty when every object is one of ours. Throws SqliteException.
QString firstForeign(const Connection &db);

}  // namespace SchemaObjects
