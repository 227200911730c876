// The formula editor window: opening, the read-only texts, saving on OK and the window's layout.
#include "EditorFixture.h"

#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_Items_GroupBar.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnctrls.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>

using namespace zzgseditor;

namespace {

// The request text that the key below must turn into; change the two together. The voucher type is
// kept as a string because a number would lose the leading zero of "02".
const QString kKeyParam = QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Pzlx=\"02\"/>");
const QVariant kKey = QVariantList{7, 3, QStringLiteral("02")};

// Tests queue the replies for opening the window, script what the user does in it, and call
// ShowZZGSItemsForm. Reads go out as named service calls, while saving goes out as an envelope,
// which is why an empty envelope list proves that nothing was written. Scripted handlers are used
// up in order, one for each time the window is shown, so a test can follow a window that comes
// back after a refused save.
class ZzgsItemsForm : public EditorTest
{
protected:
    // Queues one answer for each of the four requests made while opening. A test that needs other
    // formula data passes its own row; the rest is the smallest content that opens the window.
    void scriptOpening(const FormulaRow &row = {})
    {
        host.reply(QStringLiteral("Account_QN_ZZGS"), 0, formulaXml({row}));
        host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0, linksXml({}));
        host.reply(QStringLiteral("Account_QN_ZZGS_Items"), 0, itemsXml({{1, 1, QStringLiteral("借方")}}));
        host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml({}));
    }
    // Finds a control by type and object name and puts that name in the failure message, so a
    // renamed control can be told from a wrong value.
    template <class T> static T *child(QDialog &d, const char *name)
    {
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList envelopes() const { return host.envelopes(); }

    testsupport::ModalScript modal;
};

TEST_F(ZzgsItemsForm, OpeningSendsTheFormulaLinksAndEntriesRequestsAndFillsTheWindow)
{
    FormulaRow row;
    // Quotes and markup characters in the note show that the recordset is decoded on the way in:
    // the field must hold exactly this text.
    row.sm = QStringLiteral("说明 'a' <b> & \"c\"");
    scriptOpening(row);
    modal.cancel([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("ZZGSItemsForm"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("转账公式定义"));
        EXPECT_EQ(child<QLineEdit>(d, "Edt_ZZGS_Note")->text(), row.sm);
        EXPECT_EQ(child<QPlainTextEdit>(d, "Edt_SQL")->toPlainText(), row.sql);
        EXPECT_EQ(child<QPlainTextEdit>(d, "Edt_FCSQL")->toPlainText(), row.fcsql);
        EXPECT_EQ(child<QPlainTextEdit>(d, "Edt_LSSQL")->toPlainText(), row.data);
        for (const char *name : {"Edt_SQL", "Edt_FCSQL", "Edt_LSSQL"})
            EXPECT_FALSE(child<QPlainTextEdit>(d, name)->isReadOnly()) << name;
    });
    EXPECT_FALSE(ShowZZGSItemsForm(kKey));
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("ZZGSItemsForm")});
    const QStringList expected{QStringLiteral("Account_QN_ZZGS"), QStringLiteral("Account_QN_ZZGS_Links"),
                               QStringLiteral("Account_QN_ZZGS_Items"), QStringLiteral("FZHS_List")};
    // Only the first four calls are compared, so the order of the opening requests is fixed while
    // later requests remain free.
    EXPECT_EQ(servicesCalled().mid(0, 4), expected);
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS")), kKeyParam);
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Links")), kKeyParam);
    // The entries request carries just the book and the formula number; the voucher type goes only
    // into the formula and links requests.
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Items")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\"/>"));
    EXPECT_TRUE(envelopes().isEmpty()) << "cancel writes nothing";
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ZzgsItemsForm, TextsOfAnotherBookAreReadOnlyAndSavedToThatBooksRow)
{
    FormulaRow row;
    // A value of 1 differs from the key's book 7, so the three SQL texts lock and the save is
    // directed to book 1. The note stays editable and is saved to that same row.
    row.sqltype = 1; // the texts live in book 1's row
    scriptOpening(row);
    host.replyEx(1);
    modal.accept([&](QDialog &d) {
        for (const char *name : {"Edt_SQL", "Edt_FCSQL", "Edt_LSSQL"})
            EXPECT_TRUE(child<QPlainTextEdit>(d, name)->isReadOnly()) << name;
        auto *note = child<QLineEdit>(d, "Edt_ZZGS_Note");
        EXPECT_FALSE(note->isReadOnly());
        note->setText(QStringLiteral("新说明"));
    });
    ShowZZGSItemsForm(kKey);
    ASSERT_EQ(envelopes().size(), 1);
    EXPECT_TRUE(
        envelopes().first().contains(QStringLiteral("delete from TZDYZZSZZ where L_ZTBH=1 and L_BH=3")));
    // The insert starts with the formula number and then the book, so 3,1 is formula 3 in book 1;
    // the ordinary save gives 3,7.
    EXPECT_TRUE(envelopes().first().contains(QStringLiteral("values(3,1,'新说明',")));
}

// Compares the complete envelope, so the column order, the quoting and the delete coming before
// the insert are all fixed here.
TEST_F(ZzgsItemsForm, OkReplacesTheRowInOneEnvelopeWithQuotesDoubledAndTheStoredVoucherType)
{
    scriptOpening();
    host.replyEx(1);
    modal.accept([&](QDialog &d) {
        child<QLineEdit>(d, "Edt_ZZGS_Note")->setText(QStringLiteral("O'Brien <费用> & \"税\""));
        // Three traps in one text: the quotes must be doubled for SQL, "]]>" would end a CDATA
        // section early, and %1 would be replaced if the statement were finished with QString::arg
        // after this text was put in. The trailing space must survive too.
        child<QPlainTextEdit>(d, "Edt_SQL")
            ->setPlainText(QStringLiteral("select 'x' from t where a like '%1%' ]]> "));
        child<QPlainTextEdit>(d, "Edt_FCSQL")->setPlainText(QStringLiteral("  spaced  "));
        // The voucher type box is not what is saved.
        auto *pzlx = child<qnlib::TqnComboBoxValue>(d, "PzlxComboBox");
        pzlx->AddItemValue(QStringLiteral("其他"), QStringLiteral("99"));
        pzlx->SetValue(QStringLiteral("99"));
    });
    ShowZZGSItemsForm(kKey);
    ASSERT_EQ(envelopes().size(), 1);
    const QString insert = QStringLiteral(
        "insert into tzdyzzszz(l_bh,l_ztbh,vc_sm,vc_sql,vc_name,l_xh,vc_ywbm,vc_pzzd,vc_tzzd,vc_type,"
        "vc_data,vc_fclssql) values(3,7,'O''Brien <费用> & \"税\"','select ''x'' from t where a like "
        "''%1%'' ]]> ','管理费','4','YW01','','TZ','02','<cfg/>','  spaced  ')");
    QString cdata = insert;
    // A CDATA section cannot contain "]]>", so the text is split inside it: the first section ends
    // after "]]" and the next starts with ">". A parser joins the pieces back into the original.
    cdata.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    // Delete and insert travel as two steps of one Proc, the delete first; the other way round, it
    // would remove the row just written. Only the insert holds user text, and only it is wrapped
    // in CDATA.
    EXPECT_EQ(
        envelopes().first(),
        QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\">delete from TZDYZZSZZ where L_ZTBH=7 and "
                       "L_BH=3</Content><Content Type=\"Execute\"><![CDATA[") +
            cdata + QStringLiteral("]]></Content></Proc>"));
    EXPECT_EQ(host.calls().last().param, QString()) << "empty second argument";
    EXPECT_EQ(boxes.count(), 0);
}

// A refused replacement leaves the window open with the user's texts; cancelling then ends. The
// message is titled by the half the host refused: after the refusal the row is replaced by itself as
// read, and a host that refuses that too refuses the delete.
TEST_F(ZzgsItemsForm, RefusedSaveKeepsTheWindowOpenAndNamesTheRefusedHalf)
{
    struct Case
    {
        const char *name;
        QString error;
        int rewriteCode; // the host's answer to the row written back as read
        QString caption;
        int messages;
    };
    // If the write-back succeeds, the delete evidently works, so the insert is named; if it fails
    // as well, the delete is named. In the silent case the host gives no text, so no message
    // appears, but the window still has to come back.
    for (const Case &c : {Case{"insert refused", QStringLiteral("UNIQUE constraint failed"), 1,
                               QStringLiteral("插入转账公式记录"), 1},
                          Case{"delete refused", QStringLiteral("permission denied for table tzdyzzszz"), -1,
                               QStringLiteral("删除转账公式记录"), 1},
                          Case{"silent", {}, 1, {}, 0}}) {
        SCOPED_TRACE(c.name);
        host.clear();
        // Set up inside the loop because host.clear() has just run, and made sticky so that it is
        // not used up by a single request.
        host.reply(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), 0, conditionXml({}, {}))
            .sticky(QStringLiteral("Account_QN_ZZGS_GetPzCondition"));
        boxes.clear();
        FormulaRow row;
        row.pzzd.clear(); // a null column: written back as null, not as an empty text
        scriptOpening(row);
        // Two envelope answers are queued in the order they are needed: first the refusal of the
        // user's save, then the answer to the stored row being written back.
        host.replyEx(-1, {}, c.error);
        host.replyEx(c.rewriteCode, {}, c.rewriteCode < 0 ? c.error : QString());
        modal.accept(
            [&](QDialog &d) { child<QLineEdit>(d, "Edt_ZZGS_Note")->setText(QStringLiteral("改过的")); });
        bool reshown = false;
        // This handler runs only if the window is shown a second time; the flag records that it
        // did, since its own check would otherwise be skipped unnoticed.
        modal.cancel([&](QDialog &d) {
            reshown = true;
            EXPECT_EQ(child<QLineEdit>(d, "Edt_ZZGS_Note")->text(), QStringLiteral("改过的"));
        });
        EXPECT_FALSE(ShowZZGSItemsForm(kKey));
        EXPECT_TRUE(reshown);
        ASSERT_EQ(envelopes().size(), 2) << "the save, then the stored row as read; cancel writes nothing";
        EXPECT_TRUE(envelopes().at(0).contains(QStringLiteral("values(3,7,'改过的',")));
        // The write-back must hold the note as it was read, not the user's new one. The null
        // column appears as a bare null; the ordinary save above writes an empty text as ''.
        EXPECT_TRUE(envelopes().at(1).contains(
            QStringLiteral("values(3,7,'计提管理费','select 1 from dual','管理费','4','YW01',null,'TZ','02',"
                           "'<cfg/>','select * from tls where l_bh=:L_BH')")))
            << envelopes().at(1).toStdString();
        ASSERT_EQ(boxes.count(), c.messages);
        if (c.messages) {
            EXPECT_EQ(boxes.last().text, c.error);
            EXPECT_EQ(boxes.last().caption, c.caption);
            EXPECT_EQ(boxes.last().flags, 48);
        }
    }
}

// The new-formula dialog hands the number over as a floating-point value; round numbers must
// not go out in exponent form.
TEST_F(ZzgsItemsForm, ANewFormulasNumberGoesOutAsAWholeNumber)
{
    scriptOpening();
    modal.cancel();
    // Turned into text in its shortest form, this double would read 1e+05, so the number has to be
    // made whole before it goes into the request. The book is given as a string here and must
    // produce the same FundID as the integer in the other tests.
    EXPECT_FALSE(ShowZZGSItemsForm(QVariantList{QStringLiteral("7"), 100000.0, QStringLiteral("02")}));
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"100000\" Pzlx=\"02\"/>"));
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Items")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"100000\"/>"));
}

// The window opens for exactly one formula row. No row and two rows both end quietly, while a
// failed call shows the host's text if there is one. In each case the opening must stop before the
// links are requested.
TEST_F(ZzgsItemsForm, NoWindowWhenTheFormulaCannotBeRead)
{
    struct Case
    {
        const char *name;
        int code;
        QString result;
        QString error;
        QStringList messages;
    };
    FormulaRow bad;
    bad.sqltype = QStringLiteral("x1");
    const QList<Case> cases{
        {"failure with text", -1, {}, QStringLiteral("连接中断"), {QStringLiteral("连接中断")}},
        {"failure without text", -1, {}, {}, {}},
        {"no row", 0, formulaXml({}), {}, {}},
        {"two rows", 0, formulaXml({FormulaRow{}, FormulaRow{}}), {}, {}},
        {"no recordset: the reason is told",
         0,
         QStringLiteral("not xml"),
         {},
         {QStringLiteral("记录集 XML 格式错误（第 1 行第 8 列）：没有根元素")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.clear();
        boxes.clear();
        host.reply(QStringLiteral("Account_QN_ZZGS"), c.code, c.result, c.error);
        EXPECT_FALSE(ShowZZGSItemsForm(kKey));
        EXPECT_EQ(boxes.texts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(boxes.last().caption, QStringLiteral("获取转账公式"));
        }
        EXPECT_EQ(servicesCalled(), QStringList{QStringLiteral("Account_QN_ZZGS")});
    }
    EXPECT_TRUE(modal.shown().isEmpty());

    // A text book that is not a number stops the opening with a message.
    host.clear();
    boxes.clear();
    host.reply(QStringLiteral("Account_QN_ZZGS"), 0, formulaXml({bad}));
    // The call succeeds and returns one row, but its sqltype of "x1" cannot be read as a book
    // number. Unlike a wrong row count, this is reported to the user.
    EXPECT_FALSE(ShowZZGSItemsForm(kKey));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(modal.shown().isEmpty());
}

namespace {
// What the user sees of the group bar: the groups stacked top to bottom without overlap, the bar
// filled down to its bottom border, a closed group showing only its caption and the open ones
// sharing the rest equally.
void expectBarFilled(ZzgsGroupBar *bar, const std::string &when)
{
    const QList<ZzgsGroup *> groups = bar->groups();
    ASSERT_EQ(groups.size(), 3) << when;
    const int border = bar->groupBorderSize();
    // y is where the next group should begin. QRect::bottom() is the last row inside the
    // rectangle, so one is added before the border: a group at top 4 with height 100 has bottom
    // 103, and the space below it starts at 104.
    int y = border;
    QList<int> openHeights;
    for (ZzgsGroup *g : groups) {
        const QRect r = g->geometry();
        EXPECT_TRUE(g->isVisible()) << when << ": " << g->objectName().toStdString();
        EXPECT_GE(r.top(), y) << when << ": " << g->objectName().toStdString() << " overlaps the one above";
        EXPECT_LE(r.top(), y + 1) << when << ": a gap above " << g->objectName().toStdString();
        if (g->opened())
            openHeights << r.height();
        else
            EXPECT_EQ(r.height(), g->captionHeight()) << when << ": closed " << g->objectName().toStdString();
        y = r.bottom() + 1 + border;
    }
    // After the last group y already includes the bottom border, so it should equal the bar's
    // height. Two pixels are allowed for rounding when the height is divided among the open
    // groups.
    EXPECT_LE(std::abs(bar->height() - y), 2)
        << when << ": the groups end at " << y << " in a bar of " << bar->height();
    for (int h : openHeights) {
        EXPECT_LE(std::abs(h - openHeights.first()), 1) << when << ": open groups share the bar equally";
        EXPECT_GT(h, 200) << when << ": an open group shows its controls";
    }
}
} // namespace

// Exactly one of the three groups is closed at each stage. Closing another one reopens the group
// that was closed, so the two open groups always have the bar's remaining height to share.
TEST_F(ZzgsItemsForm, ClosingAGroupOpensTheOtherTwoAndTheyShareTheBar)
{
    TZZGSItemsForm form;
    form.resize(1000, 725);
    // The form has to be shown, not run modally: the bar check asks for visible groups, and the
    // pending events must be handled before the geometry is final.
    form.show();
    QCoreApplication::processEvents();
    ZzgsGroupBar *bar = form.RzGroupBar1;
    EXPECT_TRUE(form.rgZzgs->opened());
    EXPECT_FALSE(form.rgSjll->opened()) << "data browsing starts closed";
    EXPECT_TRUE(form.rgFlpz->opened());
    expectBarFilled(bar, "at the start");

    form.rgZzgs->toggleByUser(); // the user closes the formula group
    EXPECT_FALSE(form.rgZzgs->opened());
    EXPECT_TRUE(form.rgSjll->opened());
    EXPECT_TRUE(form.rgFlpz->opened());
    expectBarFilled(bar, "formula group closed");

    form.rgFlpz->toggleByUser();
    EXPECT_TRUE(form.rgZzgs->opened());
    EXPECT_TRUE(form.rgSjll->opened());
    EXPECT_FALSE(form.rgFlpz->opened());
    expectBarFilled(bar, "entries group closed");

    // The window grows by 900 - 725 = 175 pixels and two groups are open, which gives each about
    // 87; requiring 80 leaves a little slack.
    const int before = form.rgZzgs->height();
    form.resize(1000, 900);
    QCoreApplication::processEvents();
    expectBarFilled(bar, "a taller window");
    EXPECT_GE(form.rgZzgs->height(), before + 80) << "the open groups take the extra height";
    form.hide();
}

TEST_F(ZzgsItemsForm, WindowPlaceAndSplitterComeBackNextTime)
{
    scriptOpening();
    int splitterPos = 0;
    // The first run is cancelled on purpose: the layout has to be stored however the window is
    // closed.
    modal.cancel([&](QDialog &d) {
        d.setGeometry(40, 50, 900, 640);
        auto *splitter = child<QSplitter>(d, "RzSplitter1");
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        splitter->setSizes({300, total - 300});
        // The position is read back instead of assuming 300, because a splitter may adjust the
        // requested sizes to the minimum sizes of its panes.
        splitterPos = splitter->sizes().value(0);
    });
    ShowZZGSItemsForm(kKey);
    scriptOpening();
    modal.cancel([&](QDialog &d) {
        EXPECT_EQ(d.size(), QSize(900, 640));
        EXPECT_EQ(child<QSplitter>(d, "RzSplitter1")->sizes().value(0), splitterPos);
    });
    ShowZZGSItemsForm(kKey);
    // Reads the settings file directly to show that the layout went into a section named after the
    // window, and was not merely kept in memory between the two runs.
    QSettings ini(dir.filePath(QStringLiteral("host.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.childGroups().contains(QStringLiteral("ZZGSItemsForm")));
}

} // namespace
