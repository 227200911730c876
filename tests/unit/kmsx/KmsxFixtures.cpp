/*
 * Builds account rows for the tests, as a recordset or as recordset XML. A single column list
 * drives both the field definitions and the order of the values in each row, so that the two match
 * by index. Callers name only the columns they want to differ from the example row.
 */
#include "KmsxFixtures.h"

#include "support/RecordsetBuilder.h"

namespace kmsxtest {
namespace {
// The order matters: the insert statement expected in ScriptTest lists the columns in this order,
// and that test also reaches L_SCLB by its index, 2.
const char *const Columns[] = {"VC_CODE",    "VC_NAME_QN", "L_SCLB",       "L_ZQLB",       "L_ZQLBMX1",
                               "L_ZQLBMX2",  "L_ZTBH",     "L_MXBZ",       "VC_MXFS",      "L_ZDZJ",
                               "VC_CBDYGZ",  "VC_BZW",     "VC_JSBZ",      "C_DYJYRLX",    "L_DKFX",
                               "L_CBBZ",     "VC_SJCODE",  "VC_CBDYLX",    "VC_CBDYGL",    "VC_YWMS",
                               "VC_CBDYZYJ", "L_QSSD",     "L_TZLX",       "VC_FZHS",      "VC_CBDYJZZB",
                               "VC_CPLXBZW", "VC_JDFX",    "VC_CBDYLXSDS", "VC_CBDYGZSDS", "L_CCFL"};
} // namespace

QList<qnfa::FieldDef> accountFields()
{
    QList<qnfa::FieldDef> fields;
    for (const char *c : Columns) {
        const QString name = QString::fromLatin1(c);
        // The type follows from the prefix: L_ZTBH becomes an integer, while VC_CODE and C_DYJYRLX
        // become text.
        fields << testsupport::field(name, name.startsWith(QLatin1String("L_")) ? qnfa::DataType::Integer
                                                                                : qnfa::DataType::VarWChar);
    }
    return fields;
}

QVariantList accountRow(const QHash<QString, QVariant> &changes)
{
    // Looked up by name, so the order here is free. L_QSSD is null in the example.
    const QHash<QString, QVariant> example = {
        {"VC_CODE", "1102"},  {"VC_NAME_QN", "交易性金融资产"},
        {"L_SCLB", 1},        {"L_ZQLB", 2},
        {"L_ZQLBMX1", 0},     {"L_ZQLBMX2", 0},
        {"L_ZTBH", 1},        {"L_MXBZ", 1},
        {"VC_MXFS", ""},      {"L_ZDZJ", 0},
        {"VC_CBDYGZ", ""},    {"VC_BZW", "0000000000"},
        {"VC_JSBZ", "CNY"},   {"C_DYJYRLX", "1"},
        {"L_DKFX", 1},        {"L_CBBZ", 1},
        {"VC_SJCODE", "0"},   {"VC_CBDYLX", ""},
        {"VC_CBDYGL", ""},    {"VC_YWMS", "000000"},
        {"VC_CBDYZYJ", ""},   {"L_QSSD", QVariant()},
        {"L_TZLX", 2},        {"VC_FZHS", ""},
        {"VC_CBDYJZZB", ""},  {"VC_CPLXBZW", "000000"},
        {"VC_JDFX", "10"},    {"VC_CBDYLXSDS", ""},
        {"VC_CBDYGZSDS", ""}, {"L_CCFL", 0},
    };
    QVariantList row;
    for (const char *c : Columns) {
        const QString name = QString::fromLatin1(c);
        // Asks contains() first, so that an invalid QVariant among the changes counts as a value:
        // {"L_CCFL", QVariant()} gives null and not the example's 0. A name that is not in Columns
        // has no effect.
        row << (changes.contains(name) ? changes.value(name) : example.value(name));
    }
    return row;
}

qnfa::Recordset accountRecordset(const QList<QVariantList> &rows)
{
    return testsupport::recordsetFor(accountFields(), rows);
}

QString accountXml(const QList<QVariantList> &rows)
{
    return testsupport::xmlFor(accountFields(), rows);
}

QString pairsXml(const QString &keyField, const QString &textField,
                 const QList<QPair<QString, QString>> &rows)
{
    QList<QVariantList> values;
    for (const auto &p : rows)
        values << QVariantList{p.first, p.second};
    return testsupport::xmlFor({testsupport::field(keyField), testsupport::field(textField)}, values);
}

} // namespace kmsxtest
