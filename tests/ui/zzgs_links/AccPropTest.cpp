// The account-attribute picker: rows and markets, marks by the check image, locating, the code
// list sent to the host and every failure.
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/RecordsetBuilder.h"
#include "support/ScriptedHost.h"

#include "widgets/ReportListView.h"
#include "zzgs/Tool_ZZGS_AccProp.h"

#include <qnlib/Qnctrls.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::field;
using testsupport::ModalScript;

namespace {

// The first three services are read in order to fill the picker, and the last one is called only
// after OK.
const QString kMarkets = QStringLiteral("Market_List_Enum2");
const QString kProps = QStringLiteral("Account_QN_Propertys");
const QString kLinks2 = QStringLiteral("Account_QN_ZZGS_Links2");
const QString kUpdate = QStringLiteral("Account_QN_ZZGS_UpdateLinks");

// The market codes are text here but integers in the attribute rows, so the lookup has to match
// the number 1 with the text "1".
QString marketsXml()
{
    return testsupport::xmlFor({field("L_SCLB"), field("VC_NAME")},
                               {{QStringLiteral("1"), QStringLiteral("上海证券交易所")},
                                {QStringLiteral("2"), QStringLiteral("深圳证券交易所")}});
}

// vc_sxdm, vc_name_qn, l_sclb (integer or null), l_zqlb
QString propsXml(const QList<QVariantList> &rows)
{
    // Callers give the first four values. The last two are fixed at 0 and null, so that a row
    // shows both a number and an empty cell. QList::value returns an invalid variant for a
    // position beyond the end, so a short row is padded with nulls.
    QList<QVariantList> full;
    for (const QVariantList &r : rows)
        full << QVariantList{r.value(0), r.value(1), r.value(2), r.value(3), 0, QVariant()};
    return testsupport::xmlFor(
        {field("vc_sxdm"), field("vc_name_qn"), field("l_sclb", qnfa::DataType::Integer),
         field("l_zqlb", qnfa::DataType::Integer), field("L_ZQLBMX1", qnfa::DataType::Integer),
         field("L_ZQLBMX2", qnfa::DataType::Integer)},
        full);
}

// The order of the codes matters: it is the order in which linked codes enter the selection.
QString codesXml(const QStringList &codes)
{
    QList<QVariantList> rows;
    for (const QString &c : codes)
        rows << QVariantList{c};
    return testsupport::xmlFor({field("vc_sxdm")}, rows);
}

// The pattern is to queue replies and dialog steps and then call EditZZGSAccProp, which returns
// once the steps have closed the dialog. Its result tells whether the update was carried out.
class ZzgsAccProp : public ::testing::Test
{
protected:
    // The update gets no reply here. Tests that confirm the dialog add one.
    void script(const QList<QVariantList> &props, const QStringList &linked = {})
    {
        host.reply(kMarkets, 0, marketsXml());
        host.reply(kProps, 0, propsXml(props));
        host.reply(kLinks2, 0, codesXml(linked));
    }
    static TZZGSAccPropForm &picker(QDialog &d) { return static_cast<TZZGSAccPropForm &>(d); }
    // Finds a row by its attribute code, which is the row's caption. It returns -1 for a code that
    // is not listed.
    static int rowOf(TZZGSAccPropForm &f, const QString &code)
    {
        for (int i = 0; i < f.AccQnView->count(); ++i)
            if (f.AccQnView->caption(i) == code) return i;
        return -1;
    }
    // Positions are in viewport coordinates, which is also how the tests use the result of
    // iconRect().
    static void click(TZZGSAccPropForm &f, const QPoint &pos)
    {
        QTest::mouseClick(f.AccQnView->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    }

    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    ModalScript modal;
};

TEST_F(ZzgsAccProp, RowsInTheHostsOrderWithMarketsNamedAndLinkedCodesMarked)
{
    // The rows are not sorted by code, so any sorting would show. Their markets cover the four
    // cases: a known one, 0, null, and 77, which the market table does not contain.
    script({{QStringLiteral("2100"), QStringLiteral("应付"), 1, 1},
            {QStringLiteral("1001"), QStringLiteral("现金"), 0, 0},
            {QStringLiteral("1002"), QStringLiteral("银行存款"), QVariant(), 0},
            {QStringLiteral("1003"), QStringLiteral("其他"), 77, 2}},
           {QStringLiteral("1002")});
    modal.cancel([](QDialog &d) {
        auto &f = picker(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置转账公式分录的科目属性"));
        // A dialog border: the picker keeps its size.
        EXPECT_EQ(d.size(), QSize(717, 430));
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "the user cannot resize the picker";
        // The search type is a drop-down list: its two entries can be chosen, not typed over.
        EXPECT_FALSE(f.cbbPosType->isEditable());
        EXPECT_EQ(f.cbbPosType->maxVisibleItems(), 16);
        EXPECT_EQ(f.cbbPosType->count(), 2);
        EXPECT_EQ(f.cbbPosType->currentText(), QStringLiteral("科目属性代码"));
        // Each entry has a key besides its text. Key 1 searches by code and key 2 by name, and the
        // tests below switch the search with these keys.
        EXPECT_EQ(f.cbbPosType->Value(), QStringLiteral("1"));
        ASSERT_EQ(f.AccQnView->count(), 4);
        QStringList rows;
        // Joins each row into code, name, market, the three type columns and the image index, so
        // that one comparison covers everything the row shows.
        for (int i = 0; i < 4; ++i) {
            QStringList cells{f.AccQnView->caption(i)};
            for (int s = 0; s < 5; ++s)
                cells << f.AccQnView->subItem(i, s);
            rows << cells.join(QLatin1Char('|')) + QLatin1Char('|') +
                        QString::number(f.AccQnViewGetImageIndex(i));
        }
        // Market 1 becomes its name, 0 and null stay blank, and 77 becomes 其它. The empty part
        // before the last number is the null column. Only 1002 is linked, so only it has image 1.
        EXPECT_EQ(rows,
                  (QStringList{QStringLiteral("2100|应付|上海证券交易所|1|0||0"),
                               QStringLiteral("1001|现金||0|0||0"), QStringLiteral("1002|银行存款||0|0||1"),
                               QStringLiteral("1003|其他|其它|2|0||0")}));
    });
    EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
    const auto marketCalls = host.callsTo(kMarkets);
    ASSERT_EQ(marketCalls.size(), 1);
    EXPECT_TRUE(marketCalls.first().ansi);
    EXPECT_EQ(marketCalls.first().param, QString());
    EXPECT_EQ(host.lastParam(kProps), QStringLiteral("<Param FundID=\"7\"/>"));
    // The text is compared literally, including the space in "Hh =", which the update request does
    // not have.
    EXPECT_EQ(host.lastParam(kLinks2), QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh =\"2\"/>"));
    EXPECT_EQ(host.callsTo(kUpdate).size(), 0) << "cancel writes nothing";
}

TEST_F(ZzgsAccProp, OnlyAClickOnTheCheckImageTogglesTheMark)
{
    script({{QStringLiteral("1001"), QStringLiteral("现金"), 0, 0},
            {QStringLiteral("1002"), QStringLiteral("银行"), 0, 0}});
    modal.cancel([](QDialog &d) {
        auto &f = picker(d);
        // Only the rectangle of the image toggles, so the test takes it from the view instead of
        // assuming pixel positions.
        const QRect icon = f.AccQnView->iconRect(1);
        ASSERT_FALSE(icon.isEmpty());
        click(f, icon.center());
        // FSelCodes holds the marked codes themselves, and the image index is 1 for a code in it
        // and 0 otherwise. Both are checked so that the two cannot drift apart.
        EXPECT_EQ(f.FSelCodes, QStringList{QStringLiteral("1002")});
        EXPECT_EQ(f.AccQnViewGetImageIndex(1), 1);
        // 30 pixels right of the image at the same height is still row 1, but on its text.
        click(f, QPoint(icon.right() + 30, icon.center().y())); // the text of the row
        EXPECT_EQ(f.FSelCodes, QStringList{QStringLiteral("1002")});
        EXPECT_EQ(f.AccQnView->selected(), 1) << "a click on the text selects the row";
        QTest::mouseClick(f.AccQnView->viewport(), Qt::RightButton, Qt::NoModifier, icon.center());
        EXPECT_EQ(f.FSelCodes, QStringList{QStringLiteral("1002")}) << "other buttons do not toggle";
        // The second click on the image removes the code again, so the list is empty and not left
        // with a duplicate.
        click(f, icon.center());
        EXPECT_TRUE(f.FSelCodes.isEmpty()) << "twice leaves the mark as it was";
        EXPECT_EQ(f.AccQnViewGetImageIndex(1), 0);
    });
    EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
}

TEST_F(ZzgsAccProp, TheCodeListPutsLinkedCodesFirstThenTheMarkingOrder)
{
    // The codes include a single quote, an ampersand, a double quote and a less-than sign, each of
    // which needs its own treatment in the request.
    script({{QStringLiteral("1001"), QStringLiteral("甲"), 0, 0},
            {QStringLiteral("x'y"), QStringLiteral("乙"), 0, 0},
            {QStringLiteral("A&\"B<"), QStringLiteral("丙"), 0, 0},
            {QStringLiteral("2002"), QStringLiteral("丁"), 0, 0}},
           {QStringLiteral("2002"), QStringLiteral("1001")});
    host.reply(kUpdate, 0);
    modal.accept([](QDialog &d) {
        // The list starts as 2002, 1001. Marking x'y appends it, unmarking 2002 takes it from the
        // front, A&"B< is appended, and 2002 then returns at the end. The result is 1001, x'y,
        // A&"B<, 2002.
        auto &f = picker(d);
        f.ToggleItem(rowOf(f, QStringLiteral("x'y")));
        f.ToggleItem(rowOf(f, QStringLiteral("2002"))); // unmarked and marked again: to the end
        f.ToggleItem(rowOf(f, QStringLiteral("A&\"B<")));
        f.ToggleItem(rowOf(f, QStringLiteral("2002")));
    });
    EXPECT_TRUE(EditZZGSAccProp(7, 3, 2));
    // Each code stands in single quotes, with a quote inside it doubled, and commas separate the
    // codes. Characters special to XML are escaped as well, since the list is the value of an
    // attribute: x'y becomes 'x''y' and A&"B< becomes 'A&amp;&quot;B&lt;'.
    EXPECT_EQ(host.lastParam(kUpdate),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"2\" "
                             "qn_code=\"'1001','x''y','A&amp;&quot;B&lt;','2002'\"/>"));

    // Nothing marked: an empty list.
    script({{QStringLiteral("1001"), QStringLiteral("甲"), 0, 0}}, {QStringLiteral("1001")});
    host.reply(kUpdate, 0);
    // Row 0 is linked and so starts marked. Toggling it once leaves no marks.
    modal.accept([](QDialog &d) { picker(d).ToggleItem(0); });
    EXPECT_TRUE(EditZZGSAccProp(7, 3, 2));
    // An empty selection is sent and counts as saved, which removes the entry's links. It is not
    // treated as if nothing had changed.
    EXPECT_EQ(host.lastParam(kUpdate),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"2\" qn_code=\"\"/>"));
}

TEST_F(ZzgsAccProp, LocateByCodePrefixOrNamePartOnEnterAndOnTypeChange)
{
    // 2100 contains "10" but does not begin with it, and 存款 occurs in two names, once at the end
    // and once at the start. This separates a prefix search from a search inside the text.
    script({{QStringLiteral("2100"), QStringLiteral("应付管理费"), 0, 0},
            {QStringLiteral("1001"), QStringLiteral("现金"), 0, 0},
            {QStringLiteral("1002"), QStringLiteral("银行存款"), 0, 0},
            {QStringLiteral("3100"), QStringLiteral("存款利息"), 0, 0}});
    modal.cancel([](QDialog &d) {
        auto &f = picker(d);
        // The last row is selected first, so that a search that wrongly ran would move the
        // selection.
        f.AccQnView->setSelected(3);
        f.LocateItem();
        EXPECT_EQ(f.AccQnView->selected(), 3) << "an empty text does nothing";
        f.edtCodePos->setText(QStringLiteral("10"));
        QTest::keyClick(f.edtCodePos, Qt::Key_Return);
        EXPECT_EQ(f.AccQnView->selected(), 1) << "10 finds 1001, not 2100";
        // The search starts from the top each time. If it went on from the current row, Enter
        // would move to 1002.
        QTest::keyClick(f.edtCodePos, Qt::Key_Return);
        EXPECT_EQ(f.AccQnView->selected(), 1) << "Enter again finds the same row";
        f.edtCodePos->setText(QStringLiteral("存款"));
        // By name, 存款 is found inside 银行存款 in row 2, before 存款利息 in row 3.
        f.cbbPosType->SetValue(QStringLiteral("2")); // changing the type searches at once
        EXPECT_EQ(f.AccQnView->selected(), 2);
        f.edtCodePos->setText(QStringLiteral("99"));
        // No code begins with 99, so the type change searches and leaves row 2 selected.
        f.cbbPosType->SetValue(QStringLiteral("1"));
        EXPECT_EQ(f.AccQnView->selected(), 2) << "no match changes nothing";
        // The type change searches at once, so a text without a match is set first. The type
        // becomes name search and the selection stays on row 2.
        f.edtCodePos->setText(QStringLiteral("x"));
        f.cbbPosType->SetValue(QStringLiteral("2"));
        f.edtCodePos->setText(QStringLiteral("现"));
        // Key_Enter is the key of the number pad, which must work like Key_Return above.
        QTest::keyClick(f.edtCodePos, Qt::Key_Enter);
        EXPECT_EQ(f.AccQnView->selected(), 1);
        EXPECT_TRUE(f.FSelCodes.isEmpty()) << "locating marks nothing";
    });
    EXPECT_FALSE(EditZZGSAccProp(7, 3, 2));
}

TEST_F(ZzgsAccProp, FailuresOfEachRequest)
{
    // One case for each request and kind of failure. The index in failing selects which of the
    // four services is refused.
    struct Case
    {
        const char *name;
        int failing; // 0 markets, 1 attributes, 2 links, 3 update
        QString error;
        bool shown;          // the dialog opens
        const char *caption; // of the message, nullptr for none
        bool saved;          // what the routine returns
    };
    // Markets or attributes refused with a text are told and stop the dialog, while without a text
    // the dialog opens with what it has. Links are not told even with a text. A failed update
    // returns false in both cases, but is told only if there is a text.
    const Case cases[] = {
        {"markets with a text", 0, QStringLiteral("市场不可用"), false, "获取市场定义列表", false},
        {"markets silently", 0, QString(), true, nullptr, true},
        {"attributes with a text", 1, QStringLiteral("属性不可用"), false, "获取QN科目属性", false},
        {"attributes silently", 1, QString(), true, nullptr, true},
        {"links", 2, QStringLiteral("关联不可用"), true, nullptr, true},
        {"update with a text", 3, QStringLiteral("更新失败"), true, "更新转账公式", false},
        {"update silently", 3, QString(), true, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.clear();
        boxes.clear();
        // The two arrays run in parallel and in the order that failing counts: 0 markets, 1
        // attributes, 2 links, 3 update.
        const QString services[] = {kMarkets, kProps, kLinks2, kUpdate};
        const QString answers[] = {marketsXml(),
                                   propsXml({{QStringLiteral("1001"), QStringLiteral("现金"), 1, 0}}),
                                   codesXml({QStringLiteral("1001")}), QString()};
        for (int i = 0; i < 4; ++i) {
            if (i == c.failing)
                host.reply(services[i], -1, {}, c.error);
            else
                host.reply(services[i], 0, answers[i]);
        }
        // The starting values are ones that the checks below would reject or that stand for
        // nothing seen, so a step that did not run is not taken for a filled list.
        int rows = -1;
        bool marked = false;
        QString market;
        // A step is queued only if the dialog should open. The check that none remains afterwards
        // then proves that it did.
        if (c.shown)
            modal.accept([&](QDialog &d) {
                auto &f = picker(d);
                rows = f.AccQnView->count();
                marked = !f.FSelCodes.isEmpty();
                market = f.AccQnView->subItem(0, 1);
            });
        EXPECT_EQ(EditZZGSAccProp(7, 3, 2), c.saved);
        EXPECT_EQ(modal.remaining(), 0);
        if (c.caption) {
            // The box must carry the host's own text under the caption of the request that failed.
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(boxes.last().text, c.error);
            EXPECT_EQ(boxes.last().flags, 48);
        } else {
            EXPECT_EQ(boxes.count(), 0);
        }
        // The row has market 1. With no market table to look in, it falls back to 其它 like an
        // unknown market.
        if (c.failing == 0 && c.shown) EXPECT_EQ(market, QStringLiteral("其它")) << "no market table";
        if (c.failing == 1 && c.shown) EXPECT_EQ(rows, 0);
        // The attribute is linked, but the answer that says so failed. The dialog opens unmarked,
        // and confirming it sends an empty list.
        if (c.failing == 2) {
            EXPECT_FALSE(marked) << "without the links nothing starts marked";
            EXPECT_EQ(host.lastParam(kUpdate),
                      QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"2\" qn_code=\"\"/>"));
        }
    }
}

} // namespace
