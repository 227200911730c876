/*
 * Builds in-memory recordsets from field definitions and rows of variants, and turns them into XML
 * through the same path, so both forms hold the same data.
 */
#include "RecordsetBuilder.h"

#include "data/RecordsetXml.h"

#include <gtest/gtest.h>

namespace testsupport {

qnfa::FieldDef field(const QString &name, int dataType)
{
    qnfa::FieldDef f;
    f.name = name;
    f.dataType = dataType;
    return f;
}

qnfa::Recordset recordsetFor(const QList<qnfa::FieldDef> &fields, const QList<QVariantList> &rows)
{
    qnfa::Recordset rs(fields);
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &values = rows.at(r);
        // A row that is too long is reported but still added: the inner loop stops at the last
        // field and drops the surplus. A shorter row leaves its remaining fields null.
        if (values.size() > fields.size())
            ADD_FAILURE() << "row " << r << " has " << values.size() << " values for " << fields.size()
                          << " fields";
        const int row = rs.appendRow();
        for (int f = 0; f < fields.size() && f < values.size(); ++f) {
            const QVariant &v = values.at(f);
            if (!v.isValid() || v.isNull()) continue; // appended rows start null
            // A refused value fails the test without stopping the build, so one run reports every
            // refusal.
            if (!rs.setValue(row, f, v))
                ADD_FAILURE() << "row " << r << ": field " << fields.at(f).name.toStdString()
                              << " does not take " << v.toString().toStdString();
        }
    }
    return rs;
}

QString xmlFor(const QList<qnfa::FieldDef> &fields, const QList<QVariantList> &rows)
{
    return qnfa::writeRecordsetXmlText(recordsetFor(fields, rows));
}

QString emptyXmlFor(const QList<qnfa::FieldDef> &fields)
{
    return xmlFor(fields, {});
}

} // namespace testsupport
