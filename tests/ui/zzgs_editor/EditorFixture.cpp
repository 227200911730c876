/*
 * Builds the answers that the scripted host gives the formula editor, and opens the form the tests
 * run on. Each XML builder pairs a field list with rows of values in the same order and hands both
 * to testsupport::xmlFor, so a change to one list needs the same change to the other. openForm
 * queues its answers first, then creates the form and loads formula [7, 3, "02"] into it. While a
 * fixture lives, the configuration points at a file in its own temporary directory.
 */
#include "EditorFixture.h"

#include <cstring>

#include "zzgs/Tool_ZZGS_Items.h"

#include <qnlib/Qniniutils.h>

using testsupport::field;
using namespace qnfa;

namespace zzgseditor {

QString formulaXml(const QList<FormulaRow> &rows)
{
    const QList<FieldDef> fields{field("L_ZTBH", DataType::Integer),
                                 field("L_BH", DataType::Integer),
                                 field("VC_TYPE"),
                                 field("VC_SM"),
                                 field("VC_SQL"),
                                 field("vc_fclssql"),
                                 field("vc_data"),
                                 field("l_sqltype"),
                                 field("vc_name"),
                                 field("l_xh", DataType::Integer),
                                 field("vc_ywbm"),
                                 field("vc_pzzd"),
                                 field("vc_tzzd")};
    QList<QVariantList> values;
    // An empty pzzd goes in as an invalid QVariant instead of an empty text; the other texts, tzzd
    // among them, go in as they are.
    for (const FormulaRow &r : rows)
        values << QVariantList{r.ztbh, r.bh,    r.type, r.sm,
                               r.sql,  r.fcsql, r.data, r.sqltype,
                               r.name, r.xh,    r.ywbm, r.pzzd.isEmpty() ? QVariant() : QVariant(r.pzzd),
                               r.tzzd};
    return testsupport::xmlFor(fields, values);
}

QString itemsXml(const QList<Entry> &entries, int ztbh, int zbbh)
{
    const QList<FieldDef> fields{field("l_ztbh", DataType::Integer),
                                 field("l_zbbh", DataType::Integer),
                                 field("l_hh", DataType::Integer),
                                 field("l_pzh", DataType::Integer),
                                 field("vc_sm"),
                                 field("l_fx", DataType::Integer),
                                 field("l_fllb", DataType::Integer)};
    QList<QVariantList> rows;
    // The entry {3, 2, "三", 1} becomes the row 7, 3, 3, 2, 三, 1, 1 with the default numbers. An
    // invalid pzh is passed on as it is, which lets a test list an entry that has no voucher
    // number.
    for (const Entry &e : entries)
        rows << QVariantList{ztbh, zbbh, e.hh, e.pzh, e.sm, 1, e.fllb};
    return testsupport::xmlFor(fields, rows);
}

QString itemXml(int pzh, const QString &sm)
{
    QList<FieldDef> fields{field("l_pzh", DataType::Integer), field("l_fx", DataType::Integer),
                           field("l_fxbd", DataType::Integer), field("l_fllb", DataType::Integer)};
    QVariantList row{pzh, 1, 0, 0};
    // Names and values grow in the same loop, so each text field keeps its place in the row after
    // the four integers.
    for (const char *f : {"vc_sm", "vc_zy", "vc_jegs", "vc_slgs", "vc_kjkm", "vc_djgs", "vc_wbgs",
                          "vc_zqnmgs", "vc_hlgs", "vc_cjgs", "vc_wbcjgs", "VC_MXSQL"}) {
        fields << field(f);
        // The names are C strings, so strcmp compares their characters; == would compare
        // addresses.
        row << (std::strcmp(f, "vc_sm") == 0 ? sm : QString());
    }
    return testsupport::xmlFor(fields, {row});
}

QString linksXml(const QList<QVariantList> &rows)
{
    return testsupport::xmlFor({field("l_ztbh", DataType::Integer), field("l_zbbh", DataType::Integer),
                                field("l_hh", DataType::Integer), field("vc_sxdm"), field("vc_name_qn"),
                                field("vc_fzhs")},
                               rows);
}

// The answer has one row even when both texts are empty.
QString conditionXml(const QString &sm, const QString &condition)
{
    return testsupport::xmlFor({field("vc_sm"), field("vc_condition")}, {{sm, condition}});
}

QString fzhsListXml(const QStringList &codes)
{
    QList<QVariantList> rows;
    for (const QString &c : codes)
        rows << QVariantList{QStringLiteral("名") + c, c};
    return testsupport::xmlFor({field("VC_NAME"), field("VC_TYPE")}, rows);
}

EditorTest::EditorTest()
{
    // The fixture's members exist before this body runs, so dir can already supply the path.
    qnlib::setIniFilename(dir.filePath(QStringLiteral("host.ini")));
    // Header rows ask for their voucher's texts whenever they are painted.
    host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, conditionXml({}, {}))
        .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
}

EditorTest::~EditorTest()
{
    // Runs before dir is destroyed, so the configuration no longer names a file in a directory
    // about to be removed.
    qnlib::setIniFilename(QString());
}

std::unique_ptr<TZZGSItemsForm> EditorTest::openForm(const QList<Entry> &entries, const QString &links)
{
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, links.isEmpty() ? linksXml({}) : links);
    host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, itemsXml(entries));
    // An FZHS_List answer that the test queued beforehand is kept; the empty list is only the
    // default.
    if (!host.pending(QStringLiteral("FZHS_List"))) host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    auto form = std::make_unique<TZZGSItemsForm>();
    qnfa::Recordset rs =
        testsupport::recordsetFor({field("L_ZTBH", DataType::Integer), field("L_BH", DataType::Integer),
                                   field("VC_TYPE"), field("l_sqltype", DataType::Integer)},
                                  {{7, 3, QStringLiteral("02"), 7}});
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that has
    // a result. The form is handed back even if loading fails.
    EXPECT_TRUE(form->LoadFormula({7, 3, QStringLiteral("02")}, rs,
                                  QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Pzlx=\"02\"/>")));
    return form;
}

QStringList EditorTest::servicesCalled() const
{
    QStringList names;
    // Calls with ex set are left out; the others keep the order in which they were made.
    for (const auto &c : host.calls())
        if (!c.ex) names << c.service;
    return names;
}

} // namespace zzgseditor
