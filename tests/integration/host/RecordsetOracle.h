#pragma once

#include <Database.h>

#include "data/Recordset.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace oracle {

struct ColumnRows
{
    QStringList names;
    QList<QByteArray> declTypes; // one per column; empty for expressions
    QList<QVariantList> rows;    // null, qlonglong, double, QString or QByteArray
};

// The rows of an executed statement, each value as a QVariant.
ColumnRows readRows(implhost::db::Statement &st);
qnfa::Recordset buildRecordset(const ColumnRows &data);

} // namespace oracle
