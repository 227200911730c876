// The links of an entry against the reference host on a new demo database: the pickers' requests
// as the host answers them, and a journey through the links page that leaves the host's tables
// exactly as the user left them.
#include "support/JourneyHost.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "widgets/DBGridEh.h"
#include "widgets/ReportListView.h"
#include "zzgs/Tool_ZZGS_AccFZHS.h"
#include "zzgs/Tool_ZZGS_AccProp.h"
#include "zzgs/Tool_ZZGS_Items.h"

#include "data/DataSet.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Qniniutils.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using testsupport::ModalScript;

namespace {

// The checks read the link tables straight from the host's database, so they show what was stored
// and not what a page displays. The static helpers work on dialogs that are already open: stars
// and showKind on the tabs of the entry form, markByImage and tick on the two pickers. Both
// journeys use formula 101 of book 1, the key fixed in attributeLinks and auxiliaryLinks.
class ZzgsLinksJourney : public testsupport::JourneyHost
{
protected:
    // Rows of a query as "a/b/c".
    QStringList rows(const QString &sql)
    {
        implhost::SqlQuery q(host.db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // A null is written as "null", so it cannot be mistaken for an empty text.
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
    // Each link reads as line number and attribute code, such as "2/300301" for attribute 300301
    // on entry 2.
    QStringList attributeLinks()
    {
        return rows(
            QStringLiteral("SELECT l_hh, vc_sxdm FROM tzdyzzszzmx_kmsx WHERE l_ztbh = 1 AND l_zbbh = 101 "
                           "ORDER BY l_hh, vc_sxdm"));
    }
    // Each link reads as line number, kind, code and condition: "2/VC_INVESTACC/A01/2" is account
    // A01 on entry 2 with condition 2.
    QStringList auxiliaryLinks()
    {
        return rows(
            QStringLiteral("SELECT l_hh, vc_type, vc_fzhsdm, l_tjid FROM tzdyzzszzmx_fzhsgl WHERE l_ztbh = 1 "
                           "AND l_zbbh = 101 ORDER BY l_hh, vc_type, vc_fzhsdm"));
    }
    // One digit for each tab after the first, in tab order, 1 where the title begins with a star.
    // With four kinds "0010" means that only the third is starred. Tab 0 is the page of the
    // attribute links and is left out.
    static QString stars(const TZZGSItemsForm &form)
    {
        QString out;
        for (int i = 1; i < form.RzPageControl->count(); ++i)
            out += form.RzPageControl->tabText(i).startsWith(QStringLiteral("★")) ? u'1' : u'0';
        return out;
    }
    // The kind is matched by the tab's "hint" property, since the title changes when a star is put
    // before it. If no tab has the kind, the current page stays.
    static void showKind(TZZGSItemsForm &form, const QString &kind)
    {
        for (int i = 1; i < form.RzPageControl->count(); ++i)
            if (form.RzPageControl->widget(i)->property("hint").toString() == kind)
                form.RzPageControl->setCurrentIndex(i);
    }
    // Finds the attribute by its code as a person would (code, Enter) and clicks its check image.
    static void markByImage(TZZGSAccPropForm &f, const QString &code)
    {
        f.edtCodePos->setText(code);
        QTest::keyClick(f.edtCodePos, Qt::Key_Return);
        // The search moves the selection. The two checks below make sure that it landed on exactly
        // this code, since the click would otherwise mark some other attribute.
        const int item = f.AccQnView->selected();
        ASSERT_GE(item, 0) << code.toStdString();
        ASSERT_EQ(f.AccQnView->caption(item), code);
        // The click goes to the viewport because item rectangles are in its coordinates, and to
        // the middle of the image because the image is what takes the mark.
        QTest::mouseClick(f.AccQnView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          f.AccQnView->iconRect(item).center());
    }
    // Ticks through the data set instead of the grid. The row has to be located first, as edit()
    // works on the current record, and post() completes the change before the dialog is confirmed.
    static void tick(TZZGSAccFZHSForm &f, const QString &code, const QString &condition)
    {
        ASSERT_TRUE(f.adodsFZHS->locate(QStringLiteral("VC_CODE"), code)) << code.toStdString();
        f.adodsFZHS->edit();
        f.adodsFZHS->setFieldValue(QStringLiteral("XZ"), 1);
        f.adodsFZHS->setFieldValue(QStringLiteral("FZHSTJ"), condition);
        f.adodsFZHS->post();
    }
};

// Runs the host's real answer through ExtendItemsXml and then through the parser. One kind has
// items and the other has none, so the two fields must also appear when there is no row to extend.
TEST_F(ZzgsLinksJourney, TheItemListOfTheHostTakesTheTwoFieldsOfThePicker)
{
    for (const char *kind : {"VC_DAYS", "VC_NONE"}) {
        SCOPED_TRACE(kind);
        QVariant result;
        QString error;
        ASSERT_GE(host.call(QStringLiteral("FZHS_Item"),
                            QStringLiteral("<Param FundID=\"3\" Type=\"%1\"/>").arg(QLatin1String(kind)),
                            true, result, error),
                  0)
            << error.toStdString();
        // The answer may come as bytes or as a string; bytes are decoded as UTF-8, since the
        // extension works on text.
        QString xml = result.typeId() == QMetaType::QByteArray ? QString::fromUtf8(result.toByteArray())
                                                               : result.toString();
        ASSERT_TRUE(TZZGSAccFZHSForm::ExtendItemsXml(xml));
        qnfa::Recordset rs;
        QString why;
        ASSERT_TRUE(qnfa::XmlToRecordSet(xml, rs, &why)) << why.toStdString();
        // The two added fields stand before the host's own, so the host's code, its first field,
        // is now at index 2.
        ASSERT_EQ(rs.fieldCount(), 4);
        EXPECT_EQ(rs.field(0).name, QStringLiteral("XZ"));
        EXPECT_EQ(rs.field(0).dataType, qnfa::DataType::VarNumeric);
        EXPECT_EQ(rs.field(1).name, QStringLiteral("FZHSTJ"));
        EXPECT_EQ(rs.field(1).dataType, qnfa::DataType::VarWChar);
        EXPECT_EQ(rs.field(1).attributes, 104u);
        EXPECT_EQ(rs.field(2).name.toLower(), QStringLiteral("vc_code"));
        // qstrcmp compares the characters, where == would compare two pointers. VC_DAYS has three
        // items, VC_NONE none.
        const int expected = qstrcmp(kind, "VC_DAYS") == 0 ? 3 : 0;
        ASSERT_EQ(rs.rowCount(), expected);
        for (int r = 0; r < rs.rowCount(); ++r) {
            EXPECT_EQ(rs.value(r, 0).toInt(), 0);
            EXPECT_FALSE(rs.isNull(r, 1)) << "an empty condition, not a null";
            EXPECT_EQ(rs.text(r, 1), QString());
            EXPECT_FALSE(rs.text(r, 2).isEmpty());
        }
    }
}

TEST_F(ZzgsLinksJourney, LinkTickDeleteAndTheTablesHoldWhatTheUserLeft)
{
    // The links are noted before the journey, so that the expected tables are these lists plus
    // what the user added, whatever else the demo formula links.
    const QStringList attributesBefore = attributeLinks();
    const QStringList auxiliaryBefore = auxiliaryLinks();
    ASSERT_FALSE(attributesBefore.filter(QRegularExpression(QStringLiteral("^2/"))).size());

    modal.then([&](QDialog &d) {
        auto &form = static_cast<TZZGSItemsForm &>(d);
        // Book 1 keeps 部门, 现金流量项目, 投资账户 and 结算编号.
        EXPECT_TRUE(form.itemsDataSet()->locate(QStringLiteral("l_hh"), 2)); // 交易费用, no links
        EXPECT_EQ(form.linksDataSet()->recordCount(), 0);
        // An entry without links restricts nothing, so all four kinds are starred.
        EXPECT_EQ(stars(form), QStringLiteral("1111"));

        // Two attributes for the entry; the Shanghai A-share account comes first and stars its kinds.
        modal.then([](QDialog &p) {
            auto &f = static_cast<TZZGSAccPropForm &>(p);
            EXPECT_TRUE(f.FSelCodes.isEmpty());
            markByImage(f, QStringLiteral("300301"));
            markByImage(f, QStringLiteral("110201"));
            return ModalScript::clickOk(p);
        });
        // The script for the picker was laid up just before, because execute() returns only after
        // the picker has been closed.
        EXPECT_TRUE(form.ActionList1->execute(form.Act_Link_Edit));
        EXPECT_EQ(form.linksDataSet()->recordCount(), 2);
        // The links are not in the order of the clicks: 300301 was marked first, but the current
        // record is that of 110201.
        EXPECT_EQ(form.linksDataSet()->fieldText(QStringLiteral("vc_name_qn")), QStringLiteral("上交所A股"));
        // The stars of the two links do not add up: 300301 alone gives "0001" further down, yet
        // with both links only the flags of the current one, 110201, count.
        EXPECT_EQ(stars(form), QStringLiteral("0010")) << "only 投资账户 of the book's kinds";

        // Investment accounts with conditions.
        showKind(form, QStringLiteral("VC_INVESTACC"));
        modal.then([](QDialog &p) {
            auto &f = static_cast<TZZGSAccFZHSForm &>(p);
            tick(f, QStringLiteral("A01"), QStringLiteral("2"));
            tick(f, QStringLiteral("A03"), QStringLiteral("0"));
            return ModalScript::clickOk(p);
        });
        EXPECT_TRUE(form.ActionList1->execute(form.Act_FZHS_Edit));
        DBGridEh *grid = form.fzhsGrid();
        EXPECT_EQ(grid->dataSet()->recordCount(), 2);
        // The argument 1 means the row of A01: its code is shown as the account's name, and the
        // condition 2 stored by tick() as 开头是.
        EXPECT_EQ(FindGridColumn(grid, QStringLiteral("FZHSMC"))->displayText(1),
                  QStringLiteral("上海A股账户"));
        EXPECT_EQ(FindGridColumn(grid, QStringLiteral("FZHSTJ"))->displayText(1), QStringLiteral("开头是"));

        // The A-share link goes; the settlement account's flags now decide the stars.
        form.RzPageControl->setCurrentIndex(0);
        EXPECT_TRUE(form.linksDataSet()->locate(QStringLiteral("vc_sxdm"), QStringLiteral("110201")));
        EXPECT_TRUE(form.ActionList1->execute(form.Act_Link_Del));
        EXPECT_EQ(form.linksDataSet()->recordCount(), 1);
        // The remaining link, 300301, is current now, so the star moves from the third kind to the
        // fourth.
        EXPECT_EQ(stars(form), QStringLiteral("0001"));

        // One of the investment accounts goes too, after the question.
        showKind(form, QStringLiteral("VC_INVESTACC"));
        EXPECT_TRUE(form.fzhsGrid()->dataSet()->locate(QStringLiteral("FZHSDM"), QStringLiteral("A03")));
        EXPECT_TRUE(form.ActionList1->execute(form.Act_FZHS_Del));
        EXPECT_EQ(form.fzhsGrid()->dataSet()->recordCount(), 1);
        return ModalScript::clickCancel(d); // links are written at once; cancel keeps them
    });
    EXPECT_FALSE(ShowZZGSItemsForm(QVariantList{1, 101, QStringLiteral("7")}));
    // The only box of the whole journey: deleting the attribute link asked nothing, while deleting
    // the account asked with its code and name.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请确认是否删除辅助核算关联“A03 银行间债券账户”？")});

    QStringList attributes = attributesBefore;
    // 110201 was linked and deleted again within the journey, so one new row is left.
    attributes << QStringLiteral("2/300301");
    std::sort(attributes.begin(), attributes.end()); // line numbers of one digit sort as text
    EXPECT_EQ(attributeLinks(), attributes) << attributeLinks().join(QLatin1Char(' ')).toStdString();
    QStringList auxiliary = auxiliaryBefore;
    // A03 was deleted after its question, so only A01 stays, with its condition.
    auxiliary << QStringLiteral("2/VC_INVESTACC/A01/2");
    std::sort(auxiliary.begin(), auxiliary.end());
    EXPECT_EQ(auxiliaryLinks(), auxiliary) << auxiliaryLinks().join(QLatin1Char(' ')).toStdString();
}

// An attribute the book has dropped while an entry still links it: the picker cannot show it, so
// confirming must not fail on it; the link stays, and new codes are still checked.
TEST_F(ZzgsLinksJourney, AStaleLinkNeitherBlocksThePickerNorLetsUnknownCodesIn)
{
    implhost::SqlQuery q(host.db());
    // The attribute is removed behind the plug-in's back, which leaves the link of entry 1 to
    // 110202 pointing at nothing.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM taccount_qn WHERE L_ZTBH = 1 AND VC_CODE = '110202'")));
    modal.then([](QDialog &p) {
        auto &f = static_cast<TZZGSAccPropForm &>(p);
        // The picker still carries the stale code among the selected ones, although its list has
        // no such row; that is how the link gets through OK.
        EXPECT_EQ(f.FSelCodes, (QStringList{QStringLiteral("110201"), QStringLiteral("110202")}));
        markByImage(f, QStringLiteral("120401"));
        return ModalScript::clickOk(p);
    });
    EXPECT_TRUE(EditZZGSAccProp(1, 101, 1)) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Only 120401 is new, and the stale 110202 is still there.
    EXPECT_EQ(
        attributeLinks().filter(QRegularExpression(QStringLiteral("^1/"))),
        (QStringList{QStringLiteral("1/110201"), QStringLiteral("1/110202"), QStringLiteral("1/120401")}));

    QVariant result;
    QString error;
    // The same code sent for entry 2, which never had it, is refused by the host. Entry 1 could
    // keep it only because it was linked already.
    EXPECT_LT(host.call(QStringLiteral("Account_QN_ZZGS_UpdateLinks"),
                        QStringLiteral("<Param FundID=\"1\" ItemID=\"101\" Hh=\"2\" qn_code=\"'110202'\"/>"),
                        false, result, error),
              0);
    EXPECT_EQ(error, QStringLiteral("账套 1 中没有科目属性 110202")) << "another entry may not take it up";
}

} // namespace
