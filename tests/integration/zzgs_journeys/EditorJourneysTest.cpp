// Whole journeys through the formula editor against the reference host on a new demo database.
#include "support/JourneyHost.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "zzgs/Tool_ZZGS_Item.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_New.h"
#include "zzgs/Tool_ZZGS_PzCondition.h"

#include "data/DataSet.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::ModalScript;

namespace {

// Holds an apostrophe, angle brackets, an ampersand and double quotes: characters that SQL
// literals and markup treat specially. The journeys compare it for equality after saving, so an
// escape added or dropped on the way shows up.
const QString kNote = QStringLiteral("测试'公式' <甲> & \"乙\"");
const QString kSql =
    QStringLiteral("select 'a' as x, vc_zqmc from tjyls where vc_zqmc = '贵州茅台' and l_cjsl < 10 & 1");
// The :VC_ZQDM in it looks like a bind parameter of a statement. Here it is plain text to store
// and must come back with its name, neither bound nor replaced.
const QString kFcSql = QStringLiteral("select * from tjyls where vc_zqdm = :VC_ZQDM and c_ywlb = 'B'");
// Typed into Edt_LSSQL and read back from vc_data, the fourth column that header() selects.
const QString kXml = QStringLiteral("<Config Key=\"vc_zqdm\"><![CDATA[a]]></Config>");

// Each test queues its dialog steps with modal.then in the order the dialogs will open, and then
// calls the function that shows the first one. A step works on the open dialog and its return
// value ends that dialog. A step that opens a further dialog queues the step for it first. Message
// boxes are collected in boxes, and the outcome is read straight from the host's database with the
// helpers below, not through the editor.
class ZzgsEditorJourneys : public testsupport::JourneyHost
{
protected:
    // Binds the values to the question marks in order and returns the columns of the first row
    // only. No matching row gives an empty list, so callers check the size before at(), or use
    // value(), which yields an invalid variant when the index is out of range. A failing statement
    // marks the test as failed but does not stop it.
    QVariantList row(const QString &sql, const QVariantList &values)
    {
        implhost::SqlQuery q(host.db());
        EXPECT_TRUE(q.prepare(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        QVariantList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i);
        return out;
    }
    QVariantList header(int book, int formula)
    {
        // The tests address these columns by position: 0 is vc_sm, 1 vc_sql, 2 vc_fclssql, 3
        // vc_data, 4 vc_type. A new column belongs at the end, and the size check of 7 in the
        // first test changes with it.
        return row(
            QStringLiteral("SELECT vc_sm, vc_sql, vc_fclssql, vc_data, vc_type, vc_name, l_xh FROM tzdyzzszz "
                           "WHERE l_ztbh = ? AND l_bh = ?"),
            {book, formula});
    }
    // Entries as "pzh/hh/sm", in voucher and line order.
    QStringList entries(int book, int formula)
    {
        implhost::SqlQuery q(host.db());
        q.prepare(QStringLiteral("SELECT l_pzh, l_hh, vc_sm FROM tzdyzzszzmx WHERE l_ztbh = ? AND l_zbbh = ? "
                                 "ORDER BY l_pzh, l_hh"));
        q.addBindValue(book);
        q.addBindValue(formula);
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString());
        return out;
    }

    // The cast is not checked at run time, so it may be used only in a step that runs for the
    // formula editor. A step queued in the wrong order would get another dialog here.
    static TZZGSItemsForm &editor(QDialog &d) { return static_cast<TZZGSItemsForm &>(d); }
    // Queues the entry editor's step and runs the add action of the editor.
    void addEntry(TZZGSItemsForm &form, int pzh, const QString &sm, const QString &mxsql = {},
                  const QString &department = {})
    {
        // Captures by copy, so the step owns its texts and does not depend on the caller's
        // temporaries. It must be queued before the action runs, because the action opens the
        // dialog that the step serves.
        modal.then([=](QDialog &d) {
            auto &f = static_cast<TZZGSItemForm &>(d);
            f.Edt_SM->setText(sm);
            f.Edt_JE->setText(QStringLiteral("en_cjje"));
            f.Edt_KM->setText(QStringLiteral("1102"));
            // The list counts from 0 and vouchers from 1: voucher 2 is index 1, and reopening that
            // entry expects the text "2".
            f.CBox_PZH->setCurrentIndex(pzh - 1);
            // Only an entry with a detail SQL is switched to the value "1"; the others keep the
            // mode the dialog starts with.
            if (!mxsql.isEmpty()) {
                f.CBox_FLMS->SetValue(QStringLiteral("1"));
                f.Edt_MXSQL->setPlainText(mxsql);
            }
            // The field is looked up by name and skipped when the dialog has none. When it is
            // there, the default argument clears it.
            if (auto *dep = d.findChild<QLineEdit *>(QStringLiteral("Edt_VC_DEPARTMENT")))
                dep->setText(department);
            // The result is read after the click, so a dialog that did not accept its input is not
            // passed off as accepted.
            d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
            return d.result();
        });
        form.ActionList1->execute(form.Act_Item_Add);
    }
};

TEST_F(ZzgsEditorJourneys, CreateFillSaveAndReopenFindsEverythingAsLeft)
{
    // A new formula of book 1.
    modal.then([](QDialog &d) {
        auto &add = static_cast<TZZGSAddForm &>(d);
        add.Edt_BH->setValue(501);
        add.Edt_SM->setText(QStringLiteral("新公式"));
        return ModalScript::clickOk(d);
    });
    // The key goes in with the book alone. Adding the formula appends its number, here the 501
    // typed in the dialog, and the same key then opens the editor.
    QVariantList key{1};
    ASSERT_TRUE(AddZZGSFormula(key, QStringLiteral("7")))
        << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(key.value(1).toInt(), 501);

    // Capturing by reference works because the step runs inside the ShowZZGSItemsForm call below,
    // while the test's locals are still alive.
    modal.then([&](QDialog &d) {
        TZZGSItemsForm &form = editor(d);
        addEntry(form, 1, QStringLiteral("借:银行存款"));
        addEntry(form, 1, QStringLiteral("贷:应收'清算'款"));
        addEntry(form, 2, QStringLiteral("动态<分录>&"),
                 QStringLiteral("select * from t where a = 'x' and b < 2"), QStringLiteral("部门\"1\""));
        qnfa::DataSet *items = form.itemsDataSet();
        // Header rows count as records: row 1 heads voucher 1, rows 2 and 3 are its entries, row 4
        // heads voucher 2 and row 5 is the dynamic entry.
        EXPECT_EQ(items->recordCount(), 5) << "two vouchers, three entries";
        EXPECT_EQ(items->fieldText(QStringLiteral("vc_sm")), QStringLiteral("动态<分录>&"))
            << "the new entry is selected";

        // The second entry of voucher 1 moves up.
        EXPECT_TRUE(items->locate(QStringLiteral("vc_sm"), QStringLiteral("贷:应收'清算'款")));
        EXPECT_TRUE(form.ActionList1->execute(form.Act_Item_Up));
        EXPECT_EQ(items->fieldText(QStringLiteral("vc_sm")), QStringLiteral("贷:应收'清算'款"));
        // Record numbers start at 1 and row 1 is the voucher's header, so the entry moved from row
        // 3 to row 2, the first place an entry can have. The selection moved with it.
        EXPECT_EQ(items->recNo(), 2);

        // Voucher 2's condition, from its header row.
        EXPECT_TRUE(items->locate(QStringLiteral("l_pzh"), 2));
        // The entry in row 5 belongs to voucher 2 as well. The current row decides which dialog
        // the edit action opens: a header row gives the voucher's condition, an entry row the
        // entry editor. Stopping on the entry would hand the step below the wrong dialog.
        EXPECT_TRUE(form.isHeaderRow(items->recNo()));
        modal.then([](QDialog &c) {
            c.findChild<QPlainTextEdit *>(QStringLiteral("EDT_SM"))
                ->setPlainText(QStringLiteral("卖出'汇总'"));
            c.findChild<QPlainTextEdit *>(QStringLiteral("Edt_CONDITION"))
                ->setPlainText(QStringLiteral("en_cjje > 0"));
            c.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
            return c.result();
        });
        form.Act_Item_EditExecute();

        // These texts are written only when the editor is closed with OK, unlike the entries,
        // which are stored as soon as their own dialog is accepted. The cancel test below relies
        // on that difference.
        form.Edt_ZZGS_Note->setText(kNote);
        form.Edt_SQL->setPlainText(kSql);
        form.Edt_FCSQL->setPlainText(kFcSql);
        form.Edt_LSSQL->setPlainText(kXml);
        return ModalScript::clickOk(d);
    });
    // The call is expected to return false even though the editor was closed with OK, so the
    // return value says nothing about the save. The empty list of message boxes and the stored
    // rows do.
    EXPECT_FALSE(ShowZZGSItemsForm(key));
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();

    const QVariantList stored = header(1, 501);
    // Stops the test if the row is missing, since at() below must not be used on an empty list.
    ASSERT_EQ(stored.size(), 7);
    EXPECT_EQ(stored.at(0).toString(), kNote);
    EXPECT_EQ(stored.at(1).toString(), kSql);
    EXPECT_EQ(stored.at(2).toString(), kFcSql);
    EXPECT_EQ(stored.at(3).toString(), kXml);
    // The "7" given to AddZZGSFormula, still there after the editor has saved the row.
    EXPECT_EQ(stored.at(4).toString(), QStringLiteral("7"));
    // Three and not five: the header rows are not stored among the entries. What was typed for
    // voucher 2 lies in tzdyzzszz_pz, under book, formula and voucher number.
    EXPECT_EQ(entries(1, 501).size(), 3);
    EXPECT_EQ(
        row(QStringLiteral("SELECT vc_sm, vc_condition FROM tzdyzzszz_pz WHERE l_ztbh = 1 AND l_zbbh = 501 "
                           "AND l_pzh = 2"),
            {}),
        (QVariantList{QStringLiteral("卖出'汇总'"), QStringLiteral("en_cjje > 0")}));

    // Reopened: the texts, the order and the dynamic entry come back as left.
    modal.then([&](QDialog &d) {
        TZZGSItemsForm &form = editor(d);
        EXPECT_EQ(form.Edt_ZZGS_Note->text(), kNote);
        EXPECT_EQ(form.Edt_SQL->toPlainText(), kSql);
        EXPECT_EQ(form.Edt_FCSQL->toPlainText(), kFcSql);
        EXPECT_EQ(form.Edt_LSSQL->toPlainText(), kXml);
        qnfa::DataSet *items = form.itemsDataSet();
        QStringList shown;
        // Rows are read by number from 1 without moving the selection. The "#" marks header rows,
        // so one list checks both the grouping and the order.
        for (int r = 1; r <= items->recordCount(); ++r)
            shown << (form.isHeaderRow(r)
                          ? QStringLiteral("#") + items->text(r, items->fieldIndex(QStringLiteral("l_pzh")))
                          : items->text(r, items->fieldIndex(QStringLiteral("vc_sm"))));
        // The entry moved up comes first although it was added second, so the move was stored and
        // did not only change the grid.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("#1"), QStringLiteral("贷:应收'清算'款"),
                                      QStringLiteral("借:银行存款"), QStringLiteral("#2"),
                                      QStringLiteral("动态<分录>&")}));

        // The dynamic entry in its editor.
        EXPECT_TRUE(items->locate(QStringLiteral("vc_sm"), QStringLiteral("动态<分录>&")));
        modal.then([](QDialog &e) {
            auto &f = static_cast<TZZGSItemForm &>(e);
            EXPECT_EQ(f.CBox_FLMS->Value(), QStringLiteral("1"));
            EXPECT_EQ(f.CBox_PZH->currentText(), QStringLiteral("2"));
            EXPECT_EQ(f.Edt_MXSQL->toPlainText(), QStringLiteral("select * from t where a = 'x' and b < 2"));
            auto *dep = e.findChild<QLineEdit *>(QStringLiteral("Edt_VC_DEPARTMENT"));
            EXPECT_NE(dep, nullptr);
            // A fatal assertion returns void and cannot be used in a step that returns a result,
            // so the pointer is tested a second time before use.
            if (dep) {
                EXPECT_EQ(dep->text(), QStringLiteral("部门\"1\""));
            }
            return ModalScript::clickCancel(e);
        });
        form.Act_Item_EditExecute();
        return ModalScript::clickCancel(d);
    });
    ShowZZGSItemsForm(key);
}

TEST_F(ZzgsEditorJourneys, CancelLeavesTheHeaderWhileTheNewEntryStays)
{
    const QVariantList key{1, 101, QStringLiteral("7")};
    const QVariantList before = header(1, 101);
    // Counted beforehand because the demo formula brings entries of its own; the test asks for
    // exactly one more.
    const int entriesBefore = int(entries(1, 101).size());
    modal.then([&](QDialog &d) {
        TZZGSItemsForm &form = editor(d);
        form.Edt_ZZGS_Note->setText(QStringLiteral("不会保存"));
        form.Edt_SQL->setPlainText(QStringLiteral("select 0"));
        addEntry(form, 3, QStringLiteral("取消后仍在"));
        return ModalScript::clickCancel(d);
    });
    ShowZZGSItemsForm(key);
    // Compares all seven columns, so neither the note nor the SQL typed before the cancel was
    // written.
    EXPECT_EQ(header(1, 101), before);
    const QStringList after = entries(1, 101);
    EXPECT_EQ(after.size(), entriesBefore + 1);
    // The list is ordered by voucher and line, so the entry added to voucher 3 comes last. Its
    // line number is left open: only the part after the last slash is compared.
    EXPECT_TRUE(after.last().endsWith(QStringLiteral("/取消后仍在")));
}

// The host refuses the new row (an empty description breaks its check): the stored row stays and
// the editor comes back with what the user typed.
TEST_F(ZzgsEditorJourneys, RefusedSaveKeepsTheStoredRowAndTheUsersTexts)
{
    const QVariantList key{1, 102, QStringLiteral("7")};
    const QVariantList before = header(1, 102);
    modal.then([&](QDialog &d) {
        editor(d).Edt_ZZGS_Note->setText(QString());
        editor(d).Edt_SQL->setPlainText(QStringLiteral("select '改了'"));
        return ModalScript::clickOk(d);
    });
    // The second step is for the editor that comes back after the refusal. Both steps run within
    // the single ShowZZGSItemsForm call, and cancelling here ends it.
    modal.then([&](QDialog &d) {
        EXPECT_EQ(editor(d).Edt_ZZGS_Note->text(), QString());
        EXPECT_EQ(editor(d).Edt_SQL->toPlainText(), QStringLiteral("select '改了'"));
        return ModalScript::clickCancel(d);
    });
    ShowZZGSItemsForm(key);
    ASSERT_EQ(boxes.count(), 1);
    // Saving replaces the row by a delete followed by an insert. The caption names the insert, so
    // the delete had already gone through, and the unchanged row checked below means that it was
    // undone.
    EXPECT_EQ(boxes.last().caption, QStringLiteral("插入转账公式记录"));
    EXPECT_FALSE(boxes.last().text.isEmpty());
    EXPECT_EQ(header(1, 102), before) << "the row is still there, unchanged";
}

// The host refuses deleting the row: the message names the delete, and the row is as it was.
TEST_F(ZzgsEditorJourneys, RefusedDeleteIsReportedAsTheDelete)
{
    const QVariantList key{1, 102, QStringLiteral("7")};
    QString why;
    // Both variants refuse only formula 102 and let other rows go. PostgreSQL needs a function for
    // the trigger, and it must return OLD: a null from a BEFORE DELETE trigger would silently skip
    // the delete. The other form is SQLite's, with the condition in WHEN.
    const QByteArray trigger =
        host.db().dialect() == implhost::db::Dialect::PostgreSql
            ? QByteArray(
                  "CREATE FUNCTION keep_102() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "IF OLD.l_bh = 102 THEN RAISE EXCEPTION '公式102不许删除'; END IF; RETURN OLD; END $$; "
                  "CREATE TRIGGER keep_102 BEFORE DELETE ON tzdyzzszz FOR EACH ROW EXECUTE FUNCTION "
                  "keep_102()")
            : QByteArray("CREATE TRIGGER keep_102 BEFORE DELETE ON tzdyzzszz WHEN old.l_bh = 102 "
                         "BEGIN SELECT RAISE(ABORT, '公式102不许删除'); END");
    ASSERT_TRUE(host.db().execScript(trigger, why)) << why.toStdString();
    const QVariantList before = header(1, 102);
    modal.then([&](QDialog &d) {
        editor(d).Edt_SQL->setPlainText(QStringLiteral("select '改了'"));
        return ModalScript::clickOk(d);
    });
    // The trigger is still in place, so a second OK would be refused again; cancelling is the way
    // out.
    modal.then([&](QDialog &d) { return ModalScript::clickCancel(d); });
    ShowZZGSItemsForm(key);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("删除转账公式记录"));
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("公式102不许删除")))
        << boxes.last().text.toStdString();
    EXPECT_EQ(header(1, 102), before);
}

// Texts go to the host whole: untouched ones byte for byte (line breaks, tabs, no-break spaces,
// trailing blanks), edited ones with the line breaks they came with.
TEST_F(ZzgsEditorJourneys, TextsGoBackWholeWithTheirLineBreaks)
{
    const QChar nbsp(0x00A0);
    struct Case
    {
        const char *name;
        QString sql, fcsql, data;
        QString typed;    // typed at the end of the main SQL after a line break; none: untouched
        QString sqlAfter; // the stored main SQL afterwards
    };
    const QString crlf = QStringLiteral("select 1\r\nfrom dual\r\n");
    // Ends in two blanks and has a tab right after a line break, so trimming or re-indenting would
    // be noticed.
    const QString cr = QStringLiteral("select *\rfrom t\r\twhere a = 1  ");
    const QString lf = QStringLiteral("<cfg>\n\t<a b=\"1\"/>") + nbsp + QStringLiteral(" \n</cfg>  ");
    // With several kinds of break in one text there is no single style to restore, so an untouched
    // text has to come back as the stored original and not be rebuilt from the editor.
    // QPlainTextEdit hands its text out with plain line feeds and turns no-break spaces into
    // blanks.
    const QString mixed = QStringLiteral("a\r\nb\nc\rd");
    // The texts change places between the cases, so that CR LF, CR and LF each pass through
    // vc_fclssql and vc_data untouched as well. In "edited CR", Return and "and b" typed after the
    // two trailing blanks must be stored as those blanks, a CR, the new text and its no-break
    // space.
    const QList<Case> cases{
        {"untouched", crlf, cr, lf, {}, crlf},
        {"untouched, mixed breaks", mixed, lf, crlf, {}, mixed},
        {"edited CR LF", QStringLiteral("select 1\r\nfrom dual"), cr, lf, QStringLiteral("where 1 = 1"),
         QStringLiteral("select 1\r\nfrom dual\r\nwhere 1 = 1")},
        {"edited CR", cr, lf, crlf, QStringLiteral("and b") + nbsp, cr + QStringLiteral("\rand b") + nbsp},
        {"edited LF", lf, crlf, cr, QStringLiteral("x"), lf + QStringLiteral("\nx")},
    };
    const QVariantList key{1, 101, QStringLiteral("7")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        implhost::SqlQuery q(host.db());
        // The cases share formula 101, so each sets all three texts before the editor opens and
        // reads them.
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "UPDATE tzdyzzszz SET vc_sql = ?, vc_fclssql = ?, vc_data = ? WHERE l_ztbh = 1 AND l_bh = 101")));
        q.addBindValue(c.sql);
        q.addBindValue(c.fcsql);
        q.addBindValue(c.data);
        ASSERT_TRUE(q.exec());
        const QString note = header(1, 101).value(0).toString();
        modal.then([&](QDialog &d) {
            // Without typed text the field gets neither a cursor move nor a key press, which keeps
            // the case truly untouched.
            if (!c.typed.isEmpty()) {
                QPlainTextEdit *e = editor(d).Edt_SQL;
                e->moveCursor(QTextCursor::End);
                QTest::keyClick(e, Qt::Key_Return);
                QTest::keyClicks(e, c.typed);
            }
            return ModalScript::clickOk(d);
        });
        ShowZZGSItemsForm(key);
        EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();
        const QVariantList after = header(1, 101);
        EXPECT_EQ(after.value(0).toString(), note);
        EXPECT_EQ(after.value(1).toString(), c.sqlAfter);
        EXPECT_EQ(after.value(2).toString(), c.fcsql);
        EXPECT_EQ(after.value(3).toString(), c.data);
    }
}

// The entry's detail SQL and the voucher's texts: untouched, they come back as they were stored.
TEST_F(ZzgsEditorJourneys, DetailSqlAndVoucherConditionGoBackByteForByte)
{
    // Mixes CR LF, a lone CR, a tab, a no-break space and trailing blanks before the last break,
    // so any normalising in the dialog would change it.
    const QString mxsql =
        QStringLiteral("select a,\tb\r\nfrom t\rwhere c = '") + QChar(0x00A0) + QStringLiteral("'  \r\n");
    const QString condition = QStringLiteral("  en_je <> 0\r\n and\tl_sl > 1 \r\n");
    const QString sm = QStringLiteral("交收") + QChar(0x00A0) + QStringLiteral(" \r\n");
    implhost::SqlQuery q(host.db());
    // Takes the line number of the first entry from the demo data. Book, formula and line number
    // are then enough to address the entry, both in SQL and for EditZZGSItem.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT l_hh FROM tzdyzzszzmx WHERE l_ztbh = 1 AND l_zbbh = 101 "
                                      "ORDER BY l_pzh, l_hh LIMIT 1")));
    ASSERT_TRUE(q.next());
    const int hh = q.value(0).toInt();
    ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE tzdyzzszzmx SET l_fllb = 1, vc_mxsql = ? "
                                         "WHERE l_ztbh = 1 AND l_zbbh = 101 AND l_hh = ?")));
    q.addBindValue(mxsql);
    q.addBindValue(hh);
    ASSERT_TRUE(q.exec());
    // Accepts the dialog without touching a field, so what is stored afterwards has gone through
    // the dialog's loading and saving.
    modal.then([](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        return d.result();
    });
    EXPECT_TRUE(EditZZGSItem(1, 101, hh));
    EXPECT_EQ(row(QStringLiteral("SELECT vc_mxsql FROM tzdyzzszzmx WHERE l_ztbh = 1 AND l_zbbh = 101 "
                                 "AND l_hh = ?"),
                  {hh})
                  .value(0)
                  .toString(),
              mxsql);

    // The voucher may or may not have a row yet. The upsert covers both: a clash on book, formula
    // and voucher overwrites the two texts.
    ASSERT_TRUE(
        q.prepare(QStringLiteral("INSERT INTO tzdyzzszz_pz (l_ztbh, l_zbbh, l_pzh, vc_sm, vc_condition) "
                                 "VALUES (1, 101, 1, ?, ?) ON CONFLICT (l_ztbh, l_zbbh, l_pzh) DO UPDATE "
                                 "SET vc_sm = excluded.vc_sm, vc_condition = excluded.vc_condition")));
    q.addBindValue(sm);
    q.addBindValue(condition);
    ASSERT_TRUE(q.exec());
    modal.then([](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        return d.result();
    });
    EXPECT_TRUE(EditZZGSPzCondition(1, 101, 1));
    EXPECT_EQ(row(QStringLiteral("SELECT vc_sm, vc_condition FROM tzdyzzszz_pz WHERE l_ztbh = 1 AND "
                                 "l_zbbh = 101 AND l_pzh = 1"),
                  {}),
              (QVariantList{sm, condition}));
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// Formula 901 of book 3 takes its texts from the row with the same number in book 9999. Its SQL is
// read-only in the editor, but the note can be changed.
TEST_F(ZzgsEditorJourneys, SharedTextsAreSavedToTheTextBooksRow)
{
    const QVariantList key{3, 901, QStringLiteral("0")};
    const QVariantList ownBefore =
        row(QStringLiteral("SELECT vc_sm, vc_sql FROM tzdyzzszz WHERE l_ztbh = 3 AND l_bh = 901"), {});
    modal.then([&](QDialog &d) {
        EXPECT_TRUE(editor(d).Edt_SQL->isReadOnly());
        editor(d).Edt_ZZGS_Note->setText(QStringLiteral("模板说明"));
        return ModalScript::clickOk(d);
    });
    ShowZZGSItemsForm(key);
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT vc_sm FROM tzdyzzszz WHERE l_ztbh = 9999 AND l_bh = 901"), {})
                  .value(0)
                  .toString(),
              QStringLiteral("模板说明"));
    // Saving the note must not leave a copy in book 3: its own row keeps both texts as read before
    // the editor opened.
    EXPECT_EQ(row(QStringLiteral("SELECT vc_sm, vc_sql FROM tzdyzzszz WHERE l_ztbh = 3 AND l_bh = 901"), {}),
              ownBefore);
}

} // namespace
