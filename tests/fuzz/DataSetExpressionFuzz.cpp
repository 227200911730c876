// Dataset filter, sort and locate expressions on a recordset of every kind of column. Input lines:
// filter, sort, locate fields, locate values (separated by '|'). A refused filter or sort keeps the
// dataset as it was, with a reason; an accepted one is repeatable; locate agrees with findRecNo.
#include "FuzzCheck.h"

#include "data/DataSet.h"
#include "data/Recordset.h"

#include <QDateTime>

#include <cstdint>

using qnfa::DataSet;
namespace DataType = qnfa::DataType;

namespace {

qnfa::Recordset sample()
{
    const struct
    {
        const char *name;
        int type;
    } columns[] = {{"L_BH", DataType::Integer},       {"VC_SM", DataType::VarWChar},
                   {"EN_JE", DataType::Numeric},      {"F_RATE", DataType::Double},
                   {"D_DATE", DataType::DBTimeStamp}, {"B_OK", DataType::Boolean},
                   {"VC_TYPE", DataType::VarChar}};
    QList<qnfa::FieldDef> fields;
    for (const auto &c : columns) {
        qnfa::FieldDef f;
        f.name = QString::fromLatin1(c.name);
        f.dataType = c.type;
        fields << f;
    }
    qnfa::Recordset rs(fields);
    for (int r = 0; r < 24; ++r) {
        const int row = rs.appendRow();
        // Rows 3, 10 and 17 stay null in each column.
        if (r % 7 == 3) continue; // a row of nulls
        // Numbers repeat from 0 to 4, so sorting meets ties and locate can have several matches.
        rs.setValue(row, 0, r % 5);
        // Each filled row holds a quote or an asterisk, so these characters occur in the data and
        // not only in the expressions.
        rs.setValue(row, 1, r % 4 == 0 ? QStringLiteral("转账%1'x").arg(r) : QStringLiteral("Ab*%1").arg(r));
        // Runs from -300.0 upwards and crosses zero between row 8 (-4.2) and row 9 (33.0).
        rs.setValue(row, 2, QStringLiteral("%1.%2").arg(r * 37 - 300).arg(r % 3));
        rs.setValue(row, 3, r / 3.0);
        // The day reaches at most 24, so the date is valid in each month.
        rs.setValue(row, 4, QDateTime(QDate(2024, 1 + r % 12, 1 + r), QTime(r % 24, 0)));
        rs.setValue(row, 5, r % 2);
        // Rows 0, 6, 12 and 18 lack only this value: a single null in an otherwise filled row.
        if (r % 6) rs.setValue(row, 6, QString::number(r % 3));
    }
    return rs;
}

// Gives one number per visible row, in the current order. F_RATE is a third of the row's number,
// so row 7 gives 2 * 1000 + 7 = 2007. Null rows give 0, as does row 0, so a swap among those four
// does not show. Record numbers start at 1, and the walk moves the current record.
QList<int> order(DataSet &ds)
{
    QList<int> rows;
    for (int i = 1; i <= ds.recordCount(); ++i) {
        ds.setRecNo(i);
        rows << ds.fieldValue(QStringLiteral("L_BH")).toInt() * 1000 +
                    ds.fieldValue(QStringLiteral("F_RATE")).toDouble() * 3;
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = fuzzsupport::text(data, size).split(QLatin1Char('\n'));
    // value() gives an empty string for a missing line, so a short input still runs through all
    // the steps.
    const QString filter = parts.value(0), sort = parts.value(1), fields = parts.value(2);
    static const qnfa::Recordset rows = sample();
    DataSet ds;
    ds.setRecordset(rows);
    const int all = ds.recordCount();

    if (ds.setFilter(filter)) {
        const int n = ds.recordCount();
        FUZZ_CHECK(n <= all, filter);
        const QList<int> seen = order(ds);
        // Applying the same filter again must give the same rows in the same order, not narrow
        // them further.
        FUZZ_CHECK(ds.setFilter(filter) && ds.recordCount() == n && order(ds) == seen, filter);
    } else {
        // The dataset is new, so its state before the refused filter was all rows and no filter.
        FUZZ_CHECK(ds.recordCount() == all && ds.filter().isEmpty(), filter);
        FUZZ_CHECK(!ds.lastError().isEmpty(), filter);
    }

    const int shown = ds.recordCount();
    // The accepted filter stays in force, so sort and locate work on the rows it left.
    const QList<int> before = order(ds);
    if (ds.setSort(sort)) {
        QList<int> sorted = order(ds);
        FUZZ_CHECK(ds.recordCount() == shown, sort);
        FUZZ_CHECK(ds.setSort(sort) && order(ds) == sorted, sort);
        QList<int> a = sorted, b = before;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        FUZZ_CHECK(a == b, sort); // the same rows, in another order
    } else {
        FUZZ_CHECK(order(ds) == before, sort);
    }

    QVariant values;
    const QStringList v = parts.value(3).split(QLatin1Char('|'));
    // A single value is passed as plain text, even "null"; only in a list does "null" become a
    // null value, so "a|null" gives "a" and a null.
    if (v.size() == 1)
        values = v.first();
    else {
        QVariantList list;
        for (const QString &s : v)
            list << (s == QLatin1String("null") ? QVariant() : QVariant(s));
        values = list;
    }
    // 0 to 3 covers each combination of the two lowest option bits.
    for (int options = 0; options < 4; ++options) {
        const auto o = DataSet::LocateOptions(options);
        // The record number is asked for before locate moves the current record; a result above 0
        // means found.
        const int at = ds.findRecNo(fields, values, o);
        const bool found = ds.locate(fields, values, o);
        FUZZ_CHECK(found == (at > 0), fields);
        if (found) FUZZ_CHECK(ds.recNo() == at, fields);
    }
    return 0;
}
