/*
 * Drives the account window, its dialogs and its two exports as a user would, then compares the
 * outcome with SQL run on the host's own database. Dialogs here are modal, so a test queues its
 * answers in a ModalScript before the action that opens one, and the save dialog is replaced by a
 * handler that returns a chosen path. Expected row counts are queried rather than written down, so
 * they follow the demo data. Message boxes go to a recorder, and the paths meant to run quietly
 * check that it stayed empty.
 */
#include "KmsxHostFixture.h"
#include "XlsxReader.h"

#include "framework/BaseListFrame_Select.h"
#include "framework/Base_ListFrame.h"
#include "kmsx/Tool_KMSX.h"
#include "kmsx/Tool_KMSX_Edit.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "widgets/ActionList.h"
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"

#include <qnfa/Bstr.h>
#include <qnfa/Dllinterface.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>

#include <QCheckBox>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace kmsxtest;
using testsupport::ModalScript;
using testsupport::MsgBoxRecorder;

namespace {
class KmsxJourney : public KmsxHost
{
protected:
    // The save handler is set through a free function and so outlives the fixture object. It is
    // cleared here so that a later test cannot be handed this test's path.
    void TearDown() override
    {
        qnlib::setSaveFileHandler({});
        KmsxHost::TearDown();
    }
    // The window has no parent, which leaves the returned pointer as its sole owner; it closes
    // when the test lets go of it.
    std::unique_ptr<TKMSXForm> openWindow()
    {
        auto w = std::make_unique<TKMSXForm>(nullptr);
        w->show();
        return w;
    }
    // The handler ignores its arguments and answers with the path. It captures the name by value
    // because it runs long after this call has returned.
    void saveTo(const QString &fileName)
    {
        qnlib::setSaveFileHandler(
            [fileName](QWidget *, const QString &, const QString &, const QString &) { return fileName; });
    }
    // Every row of a book, all thirty columns as typed values, in code order.
    static QList<QVariantList> bookRows(const implhost::Database &db, int book)
    {
        // Ordering by code gives two databases the same row order, so their lists can be compared
        // index by index. The check below is an EXPECT because a fatal gtest assertion cannot be
        // used in a function that returns a value.
        implhost::SqlQuery q(db);
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT * FROM taccount_qn WHERE L_ZTBH = %1 ORDER BY VC_CODE").arg(book)));
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            // The width comes from the result itself, so a column added to the table later is
            // compared too.
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }

    MsgBoxRecorder boxes;
};

} // namespace

TEST_F(KmsxJourney, TheHostAsksForTheWindowByName)
{
    QLibrary plugin(QStringLiteral(KMSX_PLUGIN_FILE));
    ASSERT_TRUE(plugin.load()) << plugin.errorString().toStdString();
    using ShowToolsFormFn = QWidget *(*)(qnfa::BSTR, qint32, qint32 *);
    auto show = reinterpret_cast<ShowToolsFormFn>(plugin.resolve("ShowToolsForm"));
    ASSERT_TRUE(show);
    // Both spellings must open the same window, as the tool name is matched without regard to
    // case.
    for (const char16_t *name : {u"kmsx", u"KMSX"}) {
        qnfa::BSTR tool = qnfa::SysAllocString(name);
        // Starts at a value other than 0, so the check below proves that the call wrote its
        // result.
        qint32 result = -1;
        std::unique_ptr<QWidget> w(show(tool, 0, &result));
        // The caller frees the name right after the call, before the window is looked at, so the
        // window must not depend on that string.
        qnfa::SysFreeString(tool);
        ASSERT_TRUE(w);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(w->objectName(), QStringLiteral("KMSXForm"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("会计科目属性设置"));
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cbZT"))->currentText(),
                  QStringLiteral("基金模板账套"));
    }
}

TEST_F(KmsxJourney, PickABookFindAnAccountAndViewIt)
{
    auto w = openWindow();
    EXPECT_EQ(w->CurrentBook(), QStringLiteral("9999"));
    // This pointer is kept across the change of book further down; the window refills the same
    // data set.
    qnfa::DataSet *ds = w->ListFrame->dataSet();
    EXPECT_EQ(ds->recordCount(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn WHERE L_ZTBH = 9999")).toInt());
    // Setting the text is enough to move the current record to the matching code; no key press
    // follows.
    w->edtKMDW->setText(QStringLiteral("110201"));
    EXPECT_EQ(ds->fieldText(QStringLiteral("VC_CODE")), QStringLiteral("110201"));
    // The cell shows the market's name, while the column itself holds a number.
    EXPECT_EQ(FindGridColumn(w->ListFrame->DBGridEh1, QStringLiteral("L_SCLB"))->displayText(ds->recNo()),
              QStringLiteral("上海证券交易所"));

    ModalScript modal;
    QString name, market, kind;
    // Queued before the trigger because the modal dialog holds up the code that opens it. The
    // fields are copied out while the dialog exists and compared after it has gone.
    modal.then([&](QDialog &d) {
        auto &f = static_cast<TKMSXEditForm &>(d);
        name = f.edtKMMC->text();
        market = f.cbSCLB->currentText();
        kind = f.cbZQLB->currentText();
        return ModalScript::clickCancel(d);
    });
    // Brings the action states up to date with the current row first, since a disabled Qt action
    // ignores trigger().
    ActionList::updateAllLists();
    w->ListFrame->acOpen->trigger();
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("KMSXEditForm")});
    EXPECT_EQ(name, scalar(QStringLiteral(
                        "SELECT VC_NAME_QN FROM taccount_qn WHERE L_ZTBH = 9999 AND VC_CODE = '110201'")));
    EXPECT_EQ(market, QStringLiteral("上海证券交易所"));
    EXPECT_EQ(kind, QStringLiteral("股票"));

    // Another book.
    w->cbZT->SetValue(QStringLiteral("4"));
    EXPECT_EQ(ds->recordCount(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM taccount_qn WHERE L_ZTBH = 4")).toInt());
    // The search text is still 110201, and the same code is current again in the new book.
    EXPECT_EQ(ds->fieldText(QStringLiteral("VC_CODE")), QStringLiteral("110201"));
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
}

TEST_F(KmsxJourney, EditAndNewWriteToTheHost)
{
    ModalScript modal;
    modal.then([](QDialog &d) {
        auto &f = static_cast<TKMSXEditForm &>(d);
        f.edtKMMC->setText(QStringLiteral("上交所A股成本（调整）"));
        f.cbBZW[0]->setChecked(true); // 锁定
        f.cbQSSD->setCurrentIndex(0); // blank: stored as null
        return ModalScript::clickOk(d);
    });
    EXPECT_TRUE(EditKMSX(QStringLiteral("11020101"), 9999));
    // One string checks three columns. COALESCE is needed because joining a null with || makes the
    // whole result null, which would hide the other two values.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VC_NAME_QN || '/' || VC_BZW || '/' || COALESCE(CAST(L_QSSD AS "
                                    "TEXT), 'null') FROM taccount_qn "
                                    "WHERE L_ZTBH = 9999 AND VC_CODE = '11020101'")),
              QStringLiteral("上交所A股成本（调整）/1100000000/null"));

    modal.then([](QDialog &d) {
        auto &f = static_cast<TKMSXEditForm &>(d);
        f.edtKMDM->setText(QStringLiteral("660599"));
        f.edtKMMC->setText(QStringLiteral("其他费用-测试"));
        f.edtSJDM->setText(QStringLiteral("6605"));
        f.cbJDFX1->setChecked(true);
        return ModalScript::clickOk(d);
    });
    QVariant node;
    // The code of the new row comes back through node. The script sets neither direction nor
    // currency, so the 1 and CNY expected below come from the dialog's own starting values.
    EXPECT_TRUE(AddKMSX(node, 9999));
    EXPECT_EQ(node.toString(), QStringLiteral("660599"));
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT VC_SJCODE || '/' || VC_JDFX || '/' || L_DKFX || '/' || VC_JSBZ FROM taccount_qn "
                  "WHERE L_ZTBH = 9999 AND VC_CODE = '660599'")),
              QStringLiteral("6605/10/1/CNY"));

    // The same code again: refused by the existence question.
    modal.then([](QDialog &d) {
        auto &f = static_cast<TKMSXEditForm &>(d);
        f.edtKMDM->setText(QStringLiteral("660599"));
        f.edtKMMC->setText(QStringLiteral("重复"));
        // A refused OK leaves the dialog open, so it has to be cancelled or the modal call would
        // not end. If OK were accepted, that result is passed on and the EXPECT_FALSE below
        // reports it.
        const int r = ModalScript::clickOk(d);
        return r == QDialog::Accepted ? r : ModalScript::clickCancel(d);
    });
    EXPECT_FALSE(AddKMSX(node, 9999));
    EXPECT_EQ(boxes.last().text, QStringLiteral("该会计科目属性代码已经存在!"));
}

TEST_F(KmsxJourney, ScriptRecreatesTheBookExactly)
{
    // Names with quotes and characters outside code page 936, a null settlement speed, a short position.
    implhost::SqlQuery q(provider.db());
    // The doubled quotes are SQL escapes: the stored name begins O'Neil's, and the exported script
    // has to double them again.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "UPDATE taccount_qn SET VC_NAME_QN = 'O''Neil''s 基金 ''引号'' 㐀𠮷€', L_DKFX = -1, L_QSSD = NULL "
        "WHERE L_ZTBH = 1 AND VC_CODE = '1102'")));
    // A speed of 0 here beside the null above catches a script that mixes up the two.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "UPDATE taccount_qn SET VC_CBDYGZ = 'a''b', L_QSSD = 0 WHERE L_ZTBH = 1 AND VC_CODE = '1002'")));
    const QList<QVariantList> before = bookRows(provider.db(), 1);
    // Guards the comparison at the end, which would prove little on an empty or tiny book.
    ASSERT_GT(before.size(), 100);

    auto w = openWindow();
    w->cbZT->SetValue(QStringLiteral("1"));
    // Moves off the first row before the export; the check after it shows that the export leaves
    // the current row where it was.
    w->edtKMDW->setText(QStringLiteral("1103"));
    const QString path = dir.filePath(QStringLiteral("1_taccount_qn.sql"));
    saveTo(path);
    w->ToolButton10->click();
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
    EXPECT_EQ(w->ListFrame->dataSet()->fieldText(QStringLiteral("VC_CODE")), QStringLiteral("1103"));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString script = qnfa::fromAnsi(f.readAll());
    EXPECT_TRUE(script.contains(QStringLiteral("'O''Neil''s 基金 ''引号'' 㐀𠮷€'")));

    // An empty taccount_qn in a new database of the same kind (with one stale row of the book), then
    // the script, in one transaction.
    implhost::test::TestDatabase copyDb(dir.filePath(QStringLiteral("copy.db")), false);
    implhost::HostServiceProvider copy;
    QString why;
    ASSERT_TRUE(copy.open(copyDb.target(), false, &why)) << why.toStdString() << copyDb.error().toStdString();
    // The script has to clear the book before it inserts. If this row survived, the copy would
    // hold one row more than the original and the size check would fail.
    ASSERT_TRUE(copy.db().execScript("INSERT INTO taccount_qn (L_ZTBH, VC_CODE) VALUES (1, 'stale')", why))
        << why.toStdString();
    const QByteArray sql = "BEGIN;\n" + script.toUtf8() + "\nCOMMIT;"; // one transaction: quick on disk
    ASSERT_TRUE(copy.db().execScript(sql, why)) << why.toStdString();

    const QList<QVariantList> after = bookRows(copy.db(), 1);
    ASSERT_EQ(after.size(), before.size());
    for (int r = 0; r < before.size(); ++r) {
        ASSERT_EQ(after.at(r).size(), before.at(r).size());
        for (int c = 0; c < before.at(r).size(); ++c) {
            // Null is compared apart from the text because a null and an empty string both turn
            // into an empty QString.
            EXPECT_EQ(after.at(r).at(c).isNull(), before.at(r).at(c).isNull()) << r << "/" << c;
            EXPECT_EQ(after.at(r).at(c).toString(), before.at(r).at(c).toString()) << r << "/" << c;
        }
    }
    copy.close();
}

TEST_F(KmsxJourney, ExcelHoldsTheGridAsShown)
{
    KMSX_REQUIRE_XLSX_READER();
    auto w = openWindow();
    DBGridEh *grid = w->ListFrame->DBGridEh1;
    SortGridByColumn(grid, QStringLiteral("VC_NAME_QN")); // the export follows the grid's order
    const QString path = dir.filePath(QStringLiteral("kmsx.xlsx"));
    saveTo(path);
    w->btnExcel->click();
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
    XlsxSheet s;
    QString error;
    ASSERT_TRUE(readXlsx(path, s, &error)) << error.toStdString();
    qnfa::DataSet *ds = w->ListFrame->dataSet();
    // The sheet has two rows above the data. Record numbers start at 1 and list indexes at 0, so
    // record 1 is at index 2, which is the recNo + 1 used below.
    ASSERT_EQ(s.rows.size(), ds->recordCount() + 2);
    // The first, one middle and the last record stand for the rest; a shifted or cut-off sheet
    // shows up in them.
    for (int recNo : {1, 17, ds->recordCount()}) {
        const QStringList row = s.rows.at(recNo + 1);
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_EQ(row.value(c), grid->column(c)->displayText(recNo)) << recNo << "/" << c;
    }
}

TEST_F(KmsxJourney, FindNarrowsTheListAndRemembersTheConditions)
{
    QTemporaryDir dir;
    // The conditions are kept in the ini file, so the test points qnlib at an empty one of its own
    // and puts the former name back at the end.
    const QString ini = dir.filePath(QStringLiteral("host.ini"));
    QFile(ini).open(QIODevice::WriteOnly);
    const QString savedIni = qnlib::IniFilename();
    qnlib::setIniFilename(ini);
    auto w = openWindow();
    qnfa::DataSet *ds = w->ListFrame->dataSet();
    const int all = ds->recordCount();
    ModalScript modal;
    modal.accept([](QDialog &d) {
        // A cast to a reference throws if some other dialog appears, rather than reading the wrong
        // type.
        auto &f = dynamic_cast<TSelectForm &>(d);
        // Row 1 of the dialog reads field, operator, value: VC_CODE, 2, 1102. It must select the
        // same rows as LIKE '1102%' in the count below.
        f.zd(1)->SetValue(QStringLiteral("VC_CODE"));
        f.tj(1)->SetValue(QStringLiteral("2")); // 开头是
        f.Edit(1)->setText(QStringLiteral("1102"));
    });
    ActionList::updateAllLists();
    w->activateWindow();
    // Key shortcuts are delivered to the active window, so the test waits for activation before it
    // sends Ctrl+F.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->ListFrame->DBGridEh1->setFocus();
    QTest::keyClick(w->ListFrame->DBGridEh1, Qt::Key_F, Qt::ControlModifier); // Ctrl+F
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("SelectForm")});
    EXPECT_EQ(ds->recordCount(),
              scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM taccount_qn WHERE L_ZTBH = 9999 AND VC_CODE LIKE '1102%'"))
                  .toInt());

    // Another window, as after a restart: the conditions come back.
    auto again = openWindow();
    QString restored;
    // Reads the restored row and cancels, so the second window's list is not narrowed.
    modal.cancel([&](QDialog &d) {
        auto &f = dynamic_cast<TSelectForm &>(d);
        restored = f.zd(1)->Value() + ' ' + f.RowCondition(1) + ' ' + f.Edit(1)->text();
    });
    ActionList::updateAllLists();
    again->ListFrame->acFind->trigger();
    EXPECT_EQ(restored, QStringLiteral("VC_CODE 2 1102"));

    // The first window is still filtered at this point; all was counted before the filter was set.
    w->ListFrame->acRefresh->trigger();
    EXPECT_EQ(ds->recordCount(), all) << "F5 shows every row again";
    qnlib::setIniFilename(savedIni);
    EXPECT_EQ(boxes.count(), 0);
}
