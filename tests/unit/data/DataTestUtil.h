#pragma once

#include "data/DataSet.h"
#include "data/Recordset.h"
#include "data/RecordsetXml.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace datatest {

inline qnfa::FieldDef fieldOf(const char *name, int type, quint32 attributes = 0x60)
{
    qnfa::FieldDef f;
    f.name = QString::fromUtf8(name);
    f.dataType = type;
    f.attributes = attributes;
    return f;
}

// Rows given as texts per column ("\x01" for null); each text parsed as its column's type.
inline qnfa::Recordset table(const QList<qnfa::FieldDef> &fields, const QList<QStringList> &rows)
{
    qnfa::Recordset rs(fields);
    for (const QStringList &row : rows) {
        int r = rs.appendRow();
        for (int f = 0; f < row.size(); ++f) {
            if (row[f] == QStringLiteral("\x01")) continue;
            EXPECT_TRUE(rs.setText(r, f, row[f])) << "row " << r << " field " << f;
        }
    }
    return rs;
}

inline const QString Null = QStringLiteral("\x01");

// One column of a dataset's view as texts, in view order.
inline QStringList column(const qnfa::DataSet &ds, const QString &name)
{
    QStringList out;
    int f = ds.fieldIndex(name);
    for (int r = 1; r <= ds.recordCount(); ++r)
        out << (ds.recordset().isNull(ds.rowAt(r), f) ? QStringLiteral("<null>") : ds.text(r, f));
    return out;
}

} // namespace datatest

// Readable QString in test output.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE
