// Find: the condition tests, the filter dialog's rows and remembered conditions, and the walk that
// removes the rows failing a condition from the list's dataset.
#include "framework/BaseListFrame_Select.h"
#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"
#include "support/ModalScript.h"
#include "support/RecordsetBuilder.h"
#include "widgets/ActionList.h"
#include "widgets/CurrencyEdit.h"

#include <qnfa/Qnwaitform.h>
#include <qnlib/Application.h>
#include <qnlib/Qncalendar.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using testsupport::ModalScript;

namespace {
// ---- the condition table ---------------------------------------------------------------------

struct MatchCase
{
    // Printed when the case fails, so it should state the rule being tested.
    const char *what;
    // The value is what the user entered, the text is what the row holds. Conditions read from the
    // row's side: "greater" with value 9 and text 10 passes because 10 > 9.
    QString value, text, cond;
    bool isDate;
    bool passes;
};

// Codes 6 and 7 compare as numbers and fail if either side is none; as texts, "10" would come
// before "9". With the date flag the dashes are dropped first, so 2024-02-01 becomes 20240201 and
// is greater than 20240131. Without it "2024-01-31" and "20240131" are different texts. Code 99,
// an unknown code and a code that is no number all let the row pass.
TEST(FindMatchCondition, ConditionTable)
{
    const MatchCase cases[] = {
        {"equal", "abc", "abc", "0", false, true},
        {"equal is exact in case", "ABC", "abc", "0", false, false},
        {"blanks around both are dropped", " abc ", "abc  ", "0", false, true},
        {"not equal", "abc", "abd", "1", false, true},
        {"not equal on equal texts", "abc", "abc", "1", false, false},
        {"begins with", "ab", "abc", "2", false, true},
        {"begins with: elsewhere is not the beginning", "bc", "abc", "2", false, false},
        {"begins with an empty value never passes", "", "abc", "2", false, false},
        {"ends with", "bc", "abc", "3", false, true},
        {"ends with an empty value always passes", "", "abc", "3", false, true},
        {"ends with a value longer than the text", "xabc", "abc", "3", false, false},
        {"contains", "中", "基金中心", "4", false, true},
        {"contains an empty value never passes", "", "abc", "4", false, false},
        {"does not contain", "x", "abc", "5", false, true},
        {"does not contain an empty value always passes", "", "abc", "5", false, true},
        {"greater by number, not by text", "9", "10", "6", false, true},
        {"greater with decimals", "1.5", "1.25", "6", false, false},
        {"less", "100", "-3", "7", false, true},
        {"greater: a text that is no number fails", "1", "abc", "6", false, false},
        {"less: a value that is no number fails", "abc", "1", "7", false, false},
        {"digit groups are no number", "1", "1,000", "6", false, false},
        {"equal still compares texts that are no numbers", "abc", "abc", "0", false, true},
        {"a date with dashes equals its digits", "2024-01-31", "20240131", "0", true, true},
        {"dates with dashes on both sides", "2024-01-31", "2024-01-31", "0", true, true},
        {"without the date flag the dashes count", "2024-01-31", "20240131", "0", false, false},
        {"a later date is greater", "2024-01-31", "2024-02-01", "6", true, true},
        {"an earlier date is less", "2024-01-31", "2023-12-31", "7", true, true},
        {"the empty condition passes", "x", "y", "99", false, true},
        {"a code that is no number is the empty condition", "x", "y", "abc", false, true},
        {"an unknown code passes", "x", "y", "8", false, true},
    };
    for (const MatchCase &c : cases)
        EXPECT_EQ(TBaseListFrame::MatchCondition(c.value, c.text, c.cond, c.isDate), c.passes) << c.what;
}

// ---- a list with every kind of field ---------------------------------------------------------

struct Account
{
    QString code;
    QString name;
    int amount;
    QDate date;
    int state; // -1: null
};

// The expectations below rest on these five rows and their order. Names, amounts, dates and states
// differ enough that each kind of condition removes some rows and keeps others.
const QList<Account> kAccounts = {
    {"1002", "银行存款", 100, {2024, 1, 31}, 0},      {"1021", "结算备付金", 250, {2024, 2, 1}, 1},
    {"1101", "交易性金融资产", 40, {2024, 1, 31}, 2}, {"2202", "卖出回购金融资产款", 900, {2023, 12, 31}, 3},
    {"4001", "实收基金", 1200, {2024, 1, 31}, 1},
};

// Turns the rows into a recordset with fields of different types, so the dialog has text, number
// and date columns to offer.
qnfa::Recordset accountRecordset(const QList<Account> &rows)
{
    using namespace qnfa;
    using testsupport::field;
    QList<QVariantList> data;
    // The values must stand in the order of the field list below, as they are matched by position.
    // An invalid QVariant makes the state null.
    for (const Account &a : rows)
        data << QVariantList{a.code, a.name, a.amount, a.date, a.state < 0 ? QVariant() : QVariant(a.state)};
    return testsupport::recordsetFor({field("VC_CODE"), field("VC_NAME"),
                                      field("L_AMOUNT", DataType::Integer), field("D_DATE", DataType::DBDate),
                                      field("state", DataType::Integer)},
                                     data);
}

// A frame whose removal of the failing rows fails, as a dataset's own error would.
class FailingFrame : public TBaseListFrame
{
public:
    using TBaseListFrame::TBaseListFrame;
    // Off by default, so the tests that do not set it run the real deletion.
    bool fail = false;

protected:
    // Throws before the base class is called, so on failure no row has been removed yet.
    void FindRemoveRows(qnfa::DataSet *ds, const QList<int> &recNos) override
    {
        if (fail) throw std::runtime_error("dataset refused the deletion");
        TBaseListFrame::FindRemoveRows(ds, recNos);
    }
};

// Gives each test its own configuration file and a frame already loaded with the five accounts.
// Find works on the loaded rows alone, so a test that needs them back has to reload.
class ListFrameFindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        iniPath = dir.filePath(QStringLiteral("host.ini"));
        // An unrelated section, so that a test can check that remembering conditions leaves the
        // rest of the file alone.
        writeIni("[SysInfo]\r\nAccountDateStep=0\r\n");
        // The configuration file name is shared by the whole process; TearDown puts the former one
        // back.
        savedIni = qnlib::IniFilename();
        qnlib::setIniFilename(iniPath);
        form = std::make_unique<QWidget>();
        form->resize(640, 400);
        // The form is the parent and deletes the frame, which is why the member is a bare pointer.
        frame = new FailingFrame(form.get());
        frame->setGeometry(0, 0, 640, 400);
        DBGridEh *grid = frame->DBGridEh1;
        grid->addColumn(QStringLiteral("VC_CODE"), QStringLiteral("科目代码"), 80);
        grid->addColumn(QStringLiteral("VC_NAME"), QStringLiteral("科目名称"), 160);
        grid->addColumn(QStringLiteral("L_AMOUNT"), QStringLiteral("金额"), 80);
        grid->addColumn(QStringLiteral("D_DATE"), QStringLiteral("日期"), 90);
        DBGridColumnEh *state = grid->addColumn(QStringLiteral("state"), QStringLiteral("状态"), 60);
        // Keys and texts belong together by position: key 0 is 未复核, key 1 is 复核. A find on this
        // column compares the text, not the number.
        state->setKeyList(QStringLiteral("0,1,2,3,4,5").split(','));
        state->setPickList(QStringLiteral("未复核,复核,新增,修改,删除,作废").split(','));
        // Acts as the host. The dataset is created on the first call and reused afterwards, and
        // the form owns it. The count lets tests tell a reload from work on rows already there.
        frame->setOnRefresh([this](qnfa::DataSet *&ds) {
            ++refreshes;
            if (!ds) ds = new qnfa::DataSet(form.get());
            ds->setRecordset(accountRecordset(table));
        });
        frame->SetLookField(QStringLiteral("VC_CODE"));
        // Every test therefore starts with a refresh count of 1.
        frame->RefreshList();
    }
    void TearDown() override { qnlib::setIniFilename(savedIni); }

    // Replaces the whole file, so sections from an earlier write are gone afterwards.
    void writeIni(const QByteArray &bytes)
    {
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Gives an empty array when the file cannot be opened, so a comparison with earlier bytes
    // fails instead of crashing.
    QByteArray iniBytes() const
    {
        QFile f(iniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists the codes of the remaining rows in dataset order; most find tests compare this result.
    QStringList codes() const
    {
        QStringList out;
        qnfa::DataSet *ds = frame->dataSet();
        for (int r = 1; r <= ds->recordCount(); ++r)
            out << ds->text(r, ds->fieldIndex(QStringLiteral("VC_CODE")));
        return out;
    }
    // The cast to a reference throws std::bad_cast if some other dialog opened, so a wrong dialog
    // cannot go unnoticed.
    static TSelectForm &selectForm(QDialog &d) { return dynamic_cast<TSelectForm &>(d); }
    // Sets row n of the dialog as a person would: field, then condition, then value.
    static void setRow(TSelectForm &f, int n, const QString &field, const QString &cond,
                       const QString &text = {})
    {
        // Presses the add button until row n exists, the same way a user gets there. It must not
        // be called with n above ten, where the button stops.
        while (f.RowCount < n)
            f.ToolButton1->click();
        // The field goes first, because choosing it refills the condition box and swaps the
        // editor. A condition set earlier could be lost.
        f.zd(n)->SetValue(field);
        f.tj(n)->SetValue(cond);
        // The plain editor is shown just for text fields. For numbers and dates the caller fills
        // cEdit or dEdit itself after this call.
        if (f.Edit(n)->isVisibleTo(&f)) f.Edit(n)->setText(text);
    }

    // Declared before the form, so the form with its frame is destroyed first and the directory
    // last.
    QTemporaryDir dir;
    QString iniPath;
    QString savedIni;
    std::unique_ptr<QWidget> form;
    FailingFrame *frame = nullptr;
    // A copy for each test, so rows can be added without changing the shared constant.
    QList<Account> table = kAccounts;
    int refreshes = 0;
};

// Checks the dialog as it opens and how a row rebuilds itself when its field changes. Choosing a
// field decides two things together: the list of conditions and which of the three editors is
// shown.
TEST_F(ListFrameFindTest, DialogOffersTheVisibleDataColumnsWithTheirTypes)
{
    // One column too many and one hidden: of six columns four remain to be offered.
    frame->DBGridEh1->addColumn(QStringLiteral("NO_SUCH_FIELD"), QStringLiteral("无字段"));
    frame->DBGridEh1->findColumn(QStringLiteral("VC_NAME"))->setVisible(false);
    ModalScript script;
    script.cancel([](QDialog &d) {
        TSelectForm &f = selectForm(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("筛选条件设置"));
        ASSERT_EQ(f.zd(1)->count(), 4) << "hidden columns and columns without a field are not offered";
        EXPECT_EQ(f.zd(10)->count(), 4) << "every row's field box holds the fields";
        EXPECT_EQ(f.zd(1)->itemText(0), QStringLiteral("科目代码"));
        EXPECT_EQ(f.zd(1)->ValueAt(3), QStringLiteral("state"));
        // This list runs parallel to the offered fields, so its fourth entry belongs to "state".
        EXPECT_EQ(f.FieldTypes, QStringList({"string", "number", "date", "string"}))
            << "a number column with a pick list is filtered as text";
        EXPECT_EQ(f.RowCount, 1);
        EXPECT_TRUE(f.Edit(1)->isVisibleTo(&f));
        EXPECT_FALSE(f.zd(2)->isVisibleTo(&f));
        EXPECT_FALSE(f.cEdit(2)->isVisibleTo(&f) || f.dEdit(2)->isVisibleTo(&f) || f.Edit(2)->isVisibleTo(&f))
            << "filling the field boxes shows nothing of the hidden rows";
        // The text conditions: equal, not equal, the four that look for part of a text, and the
        // empty one. Greater and less are left to numbers and dates.
        EXPECT_EQ(f.tj(1)->count(), 7);
        EXPECT_EQ(f.RowCondition(1), QStringLiteral("0")) << "等于 is preselected";

        f.zd(1)->SetValue(QStringLiteral("L_AMOUNT"));
        EXPECT_TRUE(f.cEdit(1)->isVisibleTo(&f));
        EXPECT_FALSE(f.Edit(1)->isVisibleTo(&f));
        QStringList conditions;
        for (int i = 0; i < f.tj(1)->count(); ++i)
            conditions << f.tj(1)->itemText(i) + '=' + f.tj(1)->ValueAt(i);
        // The empty condition comes first in the box, so "equal" stands at position 1 and
        // "greater" at 3.
        EXPECT_EQ(conditions, QStringList({"=99", "等于=0", "不等于=1", "大于=6", "小于=7"}));
        f.zd(1)->SetValue(QStringLiteral("D_DATE"));
        EXPECT_TRUE(f.dEdit(1)->isVisibleTo(&f));
        EXPECT_TRUE(f.dEdit(1)->ShowCheckbox() && f.dEdit(1)->Checked());
        EXPECT_FALSE(f.cEdit(1)->isVisibleTo(&f));

        // A field typed as its title is that field: the row is set up for it, so the editor the
        // user fills is the one the find reads.
        f.zd(1)->setEditText(QStringLiteral("金额"));
        EXPECT_EQ(f.zd(1)->Value(), QStringLiteral("L_AMOUNT"));
        EXPECT_TRUE(f.cEdit(1)->isVisibleTo(&f));
        EXPECT_FALSE(f.Edit(1)->isVisibleTo(&f) || f.dEdit(1)->isVisibleTo(&f));
        EXPECT_EQ(f.tj(1)->ValueAt(3), QStringLiteral("6")) << "the number conditions";
        f.zd(1)->setEditText(QStringLiteral("金")); // no entry's title: the row stays as it was
        EXPECT_TRUE(f.cEdit(1)->isVisibleTo(&f));
        // The editor stays, yet the row counts as having no field type, since the typed text
        // matches no entry.
        EXPECT_EQ(f.RowType(1), QString());
    });
    // The call blocks until the dialog closes, so the script has to be prepared beforehand.
    EXPECT_TRUE(frame->ActionList1->execute(frame->acFind));
    // Proves that the dialog really opened. Otherwise the checks in the script would not have run
    // and the test would pass for nothing.
    EXPECT_EQ(script.remaining(), 0);
}

// Several rows are joined by "and": a row stays if it meets every condition. 2202 contains 金 and
// has 900 > 99.5, but its date is 2023-12-31, so it goes as well.
TEST_F(ListFrameFindTest, ThreeConditionsRemoveTheFailingRowsInOrderAndAreRemembered)
{
    ModalScript script;
    script.accept([](QDialog &d) {
        TSelectForm &f = selectForm(d);
        setRow(f, 1, "VC_NAME", "4", "金"); // 包含
        setRow(f, 2, "L_AMOUNT", "6");      // 大于
        // setRow leaves the number editor alone, so its value is set here, after the field was
        // chosen.
        f.cEdit(2)->setValue(99.5);
        setRow(f, 3, "D_DATE", "0"); // 等于
        f.dEdit(3)->SetDateTime(QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    });
    frame->ActionList1->execute(frame->acFind);
    EXPECT_EQ(codes(), QStringList({"4001"})) << "1021 fails the date, 1101 the amount, 1002 the name";
    EXPECT_FALSE(frame->dataSet()->controlsDisabled());
    EXPECT_FALSE(qnfa::isWaitFormShown());
    // Still the one refresh from SetUp: the find removed rows from the loaded dataset without
    // asking for new data.
    EXPECT_EQ(refreshes, 1) << "nothing goes to the host";

    qnlib::TqnIniFile ini(iniPath);
    const QString s = QStringLiteral("LastSelect");
    // The count tells a later restore how many numbered entries to read.
    EXPECT_EQ(ini.ReadInteger(s, "iCount"), 3);
    EXPECT_EQ(ini.ReadString(s, "FieldName1"), "VC_NAME");
    EXPECT_EQ(ini.ReadString(s, "FieldTJ1"), "4");
    EXPECT_EQ(ini.ReadString(s, "FieldValue1"), "金");
    EXPECT_EQ(ini.ReadString(s, "FieldValue2"), "99.5") << "the number edit's value as a plain number";
    EXPECT_EQ(ini.ReadString(s, "FieldName3"), "D_DATE");
    // The date is stored in the dashed form, which the condition test accepts for date fields.
    EXPECT_EQ(ini.ReadString(s, "FieldValue3"), "2024-01-31");
    EXPECT_EQ(ini.ReadString(QStringLiteral("SysInfo"), "AccountDateStep"), "0")
        << "the rest of the file stays";

    frame->ActionList1->execute(frame->acRefresh); // F5
    EXPECT_EQ(codes().size(), kAccounts.size()) << "a reload brings every row back";
}

// Runs one condition at a time through the dialog and the row removal. An empty value is the
// delicate part: "contains" then removes everything, while "does not contain" and "ends with" keep
// everything.
TEST_F(ListFrameFindTest, EdgeConditionsOfTheWalk)
{
    struct Case
    {
        const char *what;
        QString field, cond, text;
        QStringList remaining;
    } cases[] = {
        {"包含 an empty value removes every row", "VC_NAME", "4", "", {}},
        {"不包含 an empty value keeps every row",
         "VC_NAME",
         "5",
         "",
         {"1002", "1021", "1101", "2202", "4001"}},
        {"结尾是 an empty value keeps every row",
         "VC_CODE",
         "3",
         "",
         {"1002", "1021", "1101", "2202", "4001"}},
        {"the empty condition keeps every row",
         "VC_CODE",
         "99",
         "x",
         {"1002", "1021", "1101", "2202", "4001"}},
        {"包含 复核 on the state keeps states 0 and 1", "state", "4", "复核", {"1002", "1021", "4001"}},
        {"开头是 on a pick list compares its texts", "state", "2", "新", {"1101"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before removed rows, so the full list has to be loaded again first.
        frame->RefreshList();
        ModalScript script;
        // The previous case was remembered and fills the dialog again. setRow replaces field,
        // condition and text, and writing even an empty text matters, as the old one would
        // otherwise stay.
        script.accept([&](QDialog &d) { setRow(selectForm(d), 1, c.field, c.cond, c.text); });
        frame->ActionList1->execute(frame->acFind);
        EXPECT_EQ(codes(), c.remaining);
    }
}

// Both rows start out valid and would leave few accounts. Typing text that matches no entry then
// takes the condition from one and the field from the other, so neither filters any more.
TEST_F(ListFrameFindTest, ARowWithoutASelectedFieldOrConditionKeepsEveryRow)
{
    ModalScript script;
    script.accept([](QDialog &d) {
        TSelectForm &f = selectForm(d);
        setRow(f, 1, "VC_NAME", "4", "金");
        f.tj(1)->setEditText(QStringLiteral("像")); // typed text that matches no entry
        setRow(f, 2, "VC_CODE", "0", "1002");
        f.zd(2)->setEditText(QStringLiteral("无此列"));
        EXPECT_EQ(f.RowCondition(1), QString());
        EXPECT_EQ(f.RowType(2), QString());
    });
    frame->ActionList1->execute(frame->acFind);
    EXPECT_EQ(codes().size(), kAccounts.size());
}

// "Contains" with an empty value would remove every row if it were applied, so a full list shows
// that cancelling stopped it.
TEST_F(ListFrameFindTest, CancelTouchesNeitherTheRowsNorTheFile)
{
    const QByteArray before = iniBytes();
    ModalScript script;
    script.cancel([](QDialog &d) { setRow(selectForm(d), 1, "VC_NAME", "4", ""); });
    frame->ActionList1->execute(frame->acFind);
    EXPECT_EQ(codes().size(), kAccounts.size());
    EXPECT_EQ(iniBytes(), before);
}

// The restored rows close up: entry 1 becomes row 1, the unknown field of entry 2 is skipped, and
// entry 3 lands in row 2. Entry 4 lies beyond the count of 3 and is not read.
TEST_F(ListFrameFindTest, RestoreSkipsARememberedFieldTheListDoesNotHave)
{
    writeIni("[LastSelect]\r\niCount=3\r\n"
             "FieldName1=VC_NAME\r\nFieldTJ1=2\r\nFieldValue1=银行\r\n"
             "FieldName2=L_GONE\r\nFieldTJ2=0\r\nFieldValue2=x\r\n"
             "FieldName3=L_AMOUNT\r\nFieldTJ3=7\r\nFieldValue3=1234.5\r\n"
             "FieldName4=VC_CODE\r\nFieldTJ4=0\r\nFieldValue4=left over\r\n");
    ModalScript script;
    // Filled inside the script, because the dialog can no longer be asked once it is closed.
    int baseHeight = 0;
    script.then([&](QDialog &d) {
        TSelectForm &f = selectForm(d);
        EXPECT_EQ(f.RowCount, 2)
            << "the second row names a field the list lacks; rows past iCount are ignored";
        EXPECT_EQ(f.zd(1)->Value(), "VC_NAME");
        EXPECT_EQ(f.RowCondition(1), "2");
        EXPECT_EQ(f.Edit(1)->text(), "银行");
        EXPECT_EQ(f.zd(2)->Value(), "L_AMOUNT");
        EXPECT_EQ(f.RowCondition(2), "7");
        EXPECT_DOUBLE_EQ(f.cEdit(2)->value(), 1234.5);
        // The editor shows digit groups and two decimals, while its value remains the 1234.5 that
        // was stored.
        EXPECT_EQ(f.cEdit(2)->text(), "1,234.50");
        EXPECT_TRUE(f.zd(2)->isVisibleTo(&f));
        EXPECT_FALSE(f.zd(3)->isVisibleTo(&f));
        EXPECT_TRUE(f.ToolButton1->isEnabled());
        baseHeight = f.height();
        return ModalScript::clickCancel(d);
    });
    frame->ActionList1->execute(frame->acFind);
    // Two restored rows make 120 + 60 = 180 pixels.
    EXPECT_EQ(baseHeight, 120 + 2 * 30) << "each restored row grows the dialog by 30 pixels";
}

TEST_F(ListFrameFindTest, TenRowsAtMost)
{
    QByteArray many = "[LastSelect]\r\niCount=12\r\n";
    // One arg() call replaces all four places marked %1, so entry 10 has the value "x10".
    for (int q = 1; q <= 12; ++q)
        many += QStringLiteral("FieldName%1=VC_CODE\r\nFieldTJ%1=1\r\nFieldValue%1=x%1\r\n").arg(q).toUtf8();
    writeIni(many);
    ModalScript script;
    script.then([](QDialog &d) {
        TSelectForm &f = selectForm(d);
        EXPECT_EQ(f.RowCount, 10) << "a restore never shows more than ten rows";
        // The first ten of the twelve entries are taken, each in the row of its own number.
        EXPECT_EQ(f.Edit(10)->text(), "x10");
        EXPECT_FALSE(f.ToolButton1->isEnabled());
        return ModalScript::clickCancel(d);
    });
    frame->ActionList1->execute(frame->acFind);

    // Emptying the file removes the remembered conditions, so the next dialog opens with a single
    // row.
    writeIni("");
    // The host's main window off the middle of the screen: the filter dialog still stands in the
    // middle of the screen, not of the main window.
    QWidget main;
    main.setGeometry(0, 0, 300, 200);
    main.show();
    qnlib::Application::instance()->setMainWindow(&main);
    script.then([](QDialog &d) {
        TSelectForm &f = selectForm(d);
        EXPECT_EQ(f.RowCount, 1);
        const QPoint middle = f.screen()->geometry().center();
        // Two pixels are allowed for the rounding of odd sizes.
        EXPECT_LE((f.frameGeometry().center() - middle).manhattanLength(), 2)
            << "centred on the screen " << middle.x() << "," << middle.y();
        const int top = f.y(), height = f.height();
        for (int i = 0; i < 9; ++i)
            f.ToolButton1->click();
        EXPECT_EQ(f.RowCount, 10);
        EXPECT_FALSE(f.ToolButton1->isEnabled()) << "the add button stops at ten rows";
        EXPECT_TRUE(f.zd(10)->isVisibleTo(&f));
        EXPECT_EQ(f.zd(10)->currentIndex(), 0) << "a new row's field box selects the first field";
        EXPECT_EQ(f.height(), height + 9 * 30);
        // Nine new rows add 270 pixels of height; the top moves up by half of that, 135.
        EXPECT_EQ(f.y(), top - 9 * 15) << "the dialog grows around its middle";
        // Qt ignores a click on a disabled button, so the count stays at 10.
        f.ToolButton1->click();
        EXPECT_EQ(f.RowCount, 10);
        return ModalScript::clickCancel(d);
    });
    frame->ActionList1->execute(frame->acFind);
    // Must happen before this function ends, since the application holds a pointer to the local
    // window.
    qnlib::Application::instance()->setMainWindow(nullptr);
}

// Points to a file that does not exist. The find has to filter by "begins with 1" as usual and
// must not create the file to store the condition.
TEST_F(ListFrameFindTest, WithoutAConfigurationFileNothingIsRememberedAndTheFindStillWorks)
{
    qnlib::setIniFilename(dir.filePath(QStringLiteral("missing.ini")));
    ModalScript script;
    script.accept([](QDialog &d) { setRow(selectForm(d), 1, "VC_CODE", "2", "1"); });
    frame->ActionList1->execute(frame->acFind);
    EXPECT_EQ(codes(), QStringList({"1002", "1021", "1101"}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.ini"))));
}

// The display is suspended and the wait window shown while rows are removed; both must be undone
// when the removal throws.
TEST_F(ListFrameFindTest, AnErrorDuringTheWalkResumesTheDisplay)
{
    frame->fail = true;
    ModalScript script;
    script.accept([](QDialog &d) { setRow(selectForm(d), 1, "VC_CODE", "0", "1002"); });
    // Calls the handler directly, so the exception arrives here without passing through the action
    // list.
    EXPECT_THROW(frame->acFindExecute(), std::runtime_error);
    EXPECT_FALSE(frame->dataSet()->controlsDisabled()) << "the display is resumed";
    EXPECT_FALSE(qnfa::isWaitFormShown()) << "the wait window does not stay behind";
    EXPECT_EQ(codes().size(), kAccounts.size());
    // The conditions are saved before the rows are removed, so a failed removal does not lose
    // them.
    EXPECT_EQ(qnlib::TqnIniFile(iniPath).ReadInteger("LastSelect", "iCount"), 1) << "the OK was remembered";
}

TEST_F(ListFrameFindTest, NoFieldToOfferDisablesFind)
{
    for (DBGridColumnEh *c : frame->DBGridEh1->columns())
        c->setVisible(false);
    // This column is visible, but the dataset has no field of that name, so it cannot be offered
    // either.
    frame->DBGridEh1->addColumn(QStringLiteral("_Check"))->setCheckBox(true);
    frame->acFindUpdate(frame->acFind);
    EXPECT_FALSE(frame->acFind->isEnabled());
    ModalScript script; // a dialog shown would fail the test
    // Called although the action is disabled: the handler has to notice by itself that there is no
    // field and return without a dialog.
    frame->acFindExecute();
    EXPECT_EQ(codes().size(), kAccounts.size());
}

// The review state paints unverified rows (0, 2, 3, 4, 5) in the host's state colour; verified, null and
// unknown states as normal rows. (The same list serves: it has a state column.)
TEST_F(ListFrameFindTest, UnverifiedRowsTakeTheStateFontColour)
{
    // These become records 6 and 7: a state outside the known range, and a null one.
    table << Account{"5001", "未知状态", 1, {2024, 1, 1}, 9}
          << Account{"5002", "无状态", 1, {2024, 1, 1}, -1};
    frame->RefreshList();
    frame->SetVerifyEnabled(true);
    qnfa::DataSet *ds = frame->dataSet();
    DBGridColumnEh *name = frame->DBGridEh1->findColumn(QStringLiteral("VC_NAME"));
    // Asks the paint hook for the colour of one record. A default QColor is invalid and does not
    // equal black, so the normal rows below also need the hook to set a colour.
    auto fontColour = [&](int recNo) {
        ds->setRecNo(recNo); // outside painting the hooks see the current row
        QFont font;
        QColor colour, background;
        frame->DBGridEh1GetCellParams(frame->DBGridEh1, name, font, colour, background, {});
        return colour;
    };
    const QColor black(0, 0, 0);
    // Taken as the reference for the other unverified states, so the test does not depend on which
    // colour the host uses.
    const QColor unverified = fontColour(1); // state 0
    // A colour block that another test of this process mapped and wrote may hold black here.
    if (unverified == black) GTEST_SKIP() << "the host's state colour is black in this process";
    EXPECT_EQ(fontColour(2), black) << "state 1: verified";
    EXPECT_EQ(fontColour(3), unverified) << "state 2";
    EXPECT_EQ(fontColour(4), unverified) << "state 3";
    EXPECT_EQ(fontColour(6), black) << "an unknown state paints as normal";
    EXPECT_EQ(fontColour(7), black) << "a null state paints as normal";
    // State 0 was coloured above and has to turn black again once the feature is off.
    frame->SetVerifyEnabled(false);
    EXPECT_EQ(fontColour(1), black);
}

// Tests the step that turns a condition on pick list texts into the keys that satisfy it, each
// followed by a semicolon. The number 0 is the column's index in the grid.
TEST(FindMatchPickList, KeysOfThePassingTexts)
{
    QWidget form;
    TBaseListFrame frame(&form);
    DBGridColumnEh *c = frame.DBGridEh1->addColumn(QStringLiteral("state"));
    c->setKeyList(QStringLiteral("0,1,2,3,4,5").split(','));
    c->setPickList(QStringLiteral("未复核,复核,新增,修改,删除,作废").split(','));
    // 复核 is part of both 未复核 and 复核, so "contains" gives keys 0 and 1, whereas "equal" gives 1
    // alone.
    EXPECT_EQ(TBaseListFrame::MatchPickList(frame.DBGridEh1, 0, "复核", "4"), "0;1;");
    EXPECT_EQ(TBaseListFrame::MatchPickList(frame.DBGridEh1, 0, "复核", "0"), "1;");
    // No key passes "contains" with an empty value, and the result is an empty string.
    EXPECT_EQ(TBaseListFrame::MatchPickList(frame.DBGridEh1, 0, "", "4"), "");
    EXPECT_EQ(TBaseListFrame::MatchPickList(frame.DBGridEh1, 0, "复核", "1"), "0;2;3;4;5;");
}
} // namespace
