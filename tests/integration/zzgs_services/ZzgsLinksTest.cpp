// Links of entries: account attributes and auxiliary-accounting items, on the reference host.
#include "ZzgsHostFixture.h"

using namespace zzgstest;

namespace {
// Addresses entry 1 of formula 101 in book 1. The extra text is pasted in as it is, so it has to
// begin with a space and already be escaped attribute text in Latin-1.
QString entry(const char *more)
{
    return QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Hh=\"1\"%1/>").arg(QLatin1String(more));
}
} // namespace

using ZzgsLinks = ZzgsHost;

TEST_F(ZzgsLinks, AccountAttributeLinksAreReplacedChecked)
{
    // The blank between Hh and the equals sign is legal XML, and the host has to read the
    // attribute all the same. The two links found here are the starting state that the refused
    // lists below must leave alone.
    const qnfa::Recordset before =
        rows(call(QStringLiteral("Account_QN_ZZGS_Links2"),
                  QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Hh =\"1\"/>")));
    EXPECT_EQ(before.rowCount(), 2);

    struct Case
    {
        const char *list;
        const char *error; // nullptr: accepted
    };
    // The order matters, because all cases work on the same entry. The three refusals run first,
    // while the two original links are still there to be counted; then a list replaces them, and
    // the empty list removes what that one stored. In the first case the doubled quote stands for
    // a single one, as in SQL, so the message names x'y.
    const Case cases[] = {
        {"'110201','x''y'", "账套 1 中没有科目属性 x'y"},
        {"'110201',", "科目属性代码列表格式不对: \"'110201',\""},
        {"110201", "科目属性代码列表格式不对: \"110201\""},
        {"'110201','1203','110201'", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const Reply r = call(
            QStringLiteral("Account_QN_ZZGS_UpdateLinks"),
            param({{"FundID", "1"}, {"ItemID", "101"}, {"Hh", "1"}, {"qn_code", QString::fromUtf8(c.list)}}));
        if (c.error) {
            EXPECT_LT(r.code, 0) << c.list;
            EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.list;
            EXPECT_EQ(count(QStringLiteral("tzdyzzszzmx_kmsx"),
                            QStringLiteral("l_ztbh = 1 AND l_zbbh = 101 AND l_hh = 1")),
                      2)
                << "a refused list changes nothing";
        } else {
            EXPECT_TRUE(r.ok()) << c.list << r.error.toStdString();
        }
        // Only this case leaves links behind to look at. Its list names 110201 twice, and the
        // entry must still end up with two links, not three.
        if (qstrcmp(c.list, "'110201','1203','110201'") == 0) {
            // Without Hh the service returns the links of the whole formula, so the rows of entry
            // 1 are picked out by l_hh.
            const qnfa::Recordset links = rows(call(QStringLiteral("Account_QN_ZZGS_Links"),
                                                    QStringLiteral("<Param FundID=\"1\" ItemID=\"101\"/>")));
            QStringList ofEntry;
            for (int i = 0; i < links.rowCount(); ++i)
                if (cell(links, i, "l_hh") == QLatin1String("1"))
                    ofEntry << cell(links, i, "vc_sxdm") + QLatin1Char(':') + cell(links, i, "vc_name_qn");
            EXPECT_EQ(ofEntry, QStringList({"110201:上交所A股", "1203:应收股利"}));
        }
    }
    // The last case was the empty list, so no link is left. That is also why the delete below is
    // refused for 110201, a code that was linked one case earlier.
    EXPECT_EQ(
        count(QStringLiteral("tzdyzzszzmx_kmsx"), QStringLiteral("l_ztbh = 1 AND l_zbbh = 101 AND l_hh = 1")),
        0);
    EXPECT_EQ(call(QStringLiteral("Account_QN_ZZGS_DeleteLink"), entry(" qn_code=\"110201\"")).error,
              QStringLiteral("分录没有关联科目属性 110201"));
    // An empty list is no free pass: the entry is looked up even when there is nothing to link,
    // and 99 does not exist.
    EXPECT_EQ(call(QStringLiteral("Account_QN_ZZGS_UpdateLinks"),
                   QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Hh=\"99\" qn_code=\"\"/>"))
                  .error,
              QStringLiteral("账套 1 的转账公式 101 中没有序号为 99 的分录"));
}

TEST_F(ZzgsLinks, AuxiliaryLinksOfAKindAreReplacedWithTheirConditions)
{
    // The list service calls formula and entry zbbh and hh, where the update below calls them
    // ItemID and Hh; both requests address entry 1 of formula 101.
    const QString links =
        QStringLiteral("<Param FundID=\"1\" FZHSType=\"VC_INVESTACC\" zbbh=\"101\" hh=\"1\"/>");
    qnfa::Recordset rs = rows(call(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), links));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(cell(rs, 0, "FZHSTJ"), QStringLiteral("等于"));

    // An update carries the complete new set for one kind, so a single Item takes the place of
    // both existing links. The condition goes in as number 4 and comes back twice, as the number
    // in VC_TJID and as its wording in FZHSTJ.
    const QString update =
        QStringLiteral("<param FundID=\"1\" ItemID=\"101\" Hh=\"1\" FZHSType=\"VC_INVESTACC\">"
                       "<Item fzhsdm=\"A02\" tjid=\"4\"/></param>");
    ASSERT_TRUE(call(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), update).ok());
    rs = rows(call(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), links));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(cell(rs, 0, "FZHSDM"), QStringLiteral("A02"));
    EXPECT_EQ(cell(rs, 0, "VC_TJID"), QStringLiteral("4"));
    EXPECT_EQ(cell(rs, 0, "FZHSTJ"), QStringLiteral("包含"));

    struct Case
    {
        const char *doc;
        const char *error;
    };
    // The third document has no Item at all and differs from the clearing request at the end of
    // the test only in its kind. The kind is therefore checked even when there is nothing to
    // store.
    const Case refused[] = {
        {"<param FundID=\"1\" ItemID=\"101\" Hh=\"1\" FZHSType=\"VC_INVESTACC\"><Item fzhsdm=\"ZZ\" "
         "tjid=\"0\"/></param>",
         "辅助核算项 VC_INVESTACC 中没有明细项 ZZ"},
        {"<param FundID=\"1\" ItemID=\"101\" Hh=\"1\" FZHSType=\"VC_INVESTACC\"><Item fzhsdm=\"A01\" "
         "tjid=\"77\"/></param>",
         "条件 77 不存在"},
        {"<param FundID=\"1\" ItemID=\"101\" Hh=\"1\" FZHSType=\"VC_DAYS\"/>",
         "账套 1 没有辅助核算项 VC_DAYS"},
    };
    for (const Case &c : refused) {
        const Reply r = call(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), QString::fromUtf8(c.doc));
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    EXPECT_EQ(rows(call(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), links)).rowCount(), 1)
        << "refusals change nothing";

    // An element without Items is the way to clear a kind: the one remaining link, A02, goes.
    ASSERT_TRUE(
        call(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"),
             QStringLiteral("<param FundID=\"1\" ItemID=\"101\" Hh=\"1\" FZHSType=\"VC_INVESTACC\"/>"))
            .ok());
    EXPECT_EQ(rows(call(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), links)).rowCount(), 0);
}

TEST_F(ZzgsLinks, LookupListsOfTheEditorsDialogs)
{
    // The last argument is the ansi flag of call. The counts 4 here and 6 below are tied to the
    // demo data, while markets have only a lower limit and books are compared with tbook itself,
    // so those two checks tolerate added rows.
    EXPECT_EQ(rows(call(QStringLiteral("FZHS_Item"), QStringLiteral("<Param FundID=\"1\" Type=\"VC_CASH\"/>"),
                        true))
                  .rowCount(),
              4);
    EXPECT_EQ(rows(call(QStringLiteral("Account_QN_ZZGS_TJList"), {}, true)).rowCount(), 6);
    EXPECT_GE(rows(call(QStringLiteral("Market_List_Enum2"), {}, true)).rowCount(), 5);
    EXPECT_EQ(rows(call(QStringLiteral("Account_List"), QStringLiteral("<Param State=\"0\"/>"))).rowCount(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM tbook")).toInt());
    const qnfa::Recordset props =
        rows(call(QStringLiteral("Account_QN_Propertys"), QStringLiteral("<Param FundID=\"1\"/>")));
    ASSERT_GT(props.rowCount(), 10);
    EXPECT_GE(props.fieldIndex(QStringLiteral("vc_sxdm")), 0);
    EXPECT_GE(props.fieldIndex(QStringLiteral("L_ZQLBMX2")), 0);
}

TEST_F(ZzgsLinks, TheDemoPreviewQueriesRunOnTheHost)
{
    // The stored query is a template: vvztbh stands where the book number goes and vvcmake where a
    // date goes. Both are replaced as plain text before the query is sent, here with book 1 and
    // 20240315.
    const QString sql =
        scalar(QStringLiteral("SELECT vc_sql FROM tzdyzzszz WHERE l_ztbh = 1 AND l_bh = 101")).toString();
    const QString prepared = QString(sql)
                                 .replace(QStringLiteral("vvztbh"), QStringLiteral("1"))
                                 .replace(QStringLiteral("vvcmake"), QStringLiteral("20240315"));
    QVariant result;
    QString error;
    // Calls the host directly because execute sends its content as Execute and drops the result,
    // while this query's rows are needed.
    const int code =
        m_host.callEx(QStringLiteral("<Proc ID=\"Temp\"><Param Code=\"Sql\" ValuePath=\"@Sql\"/><Content "
                                     "Type=\"Query\"><![CDATA[%1]]></Content></Proc>")
                          .arg(prepared),
                      {}, result, error);
    ASSERT_GE(code, 0) << error.toStdString();
    qnfa::Recordset rs;
    ASSERT_TRUE(qnfa::readRecordsetXml(result.toString(), rs));
    EXPECT_EQ(rs.rowCount(), 3);
}
