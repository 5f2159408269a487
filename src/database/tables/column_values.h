#pragma once
#include "database/sql_value.h"

#include <QList>
#include <QPair>
#include <QString>

// Column name -> value, in the table's column order.
using ColumnValues = QList<QPair<QString, SqlValue>>;
