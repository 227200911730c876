// The links side of the formula editor: the attribute page, the auxiliary-accounting pages and
// their stars, the four link actions and their messages.
#include "EditorFixture.h"

#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "widgets/PopupMenu.h"
#include "zzgs/Tool_ZZGS_Items.h"
#include "zzgs/Tool_ZZGS_Items_p.h"

#include "data/DataSet.h"

#include <QAction>
#include <QTabWidget>

using namespace zzgseditor;
using testsupport::field;

namespace {

// The order counts: a kind's place, from 1 to 9, is also the place of its flag in the flag string
// of an account link.
const QStringList kNineKinds{
    QStringLiteral("VC_COSTAPPORTION"), QStringLiteral("VC_DEPARTMENT"), QStringLiteral("VC_CASH"),
    QStringLiteral("VC_INSURANCE"),     QStringLiteral("VC_CHARGE"),     QStringLiteral("VC_BOURSE"),
    QStringLiteral("VC_DAYS"),          QStringLiteral("VC_INVESTACC"),  QStringLiteral("VC_SETTLENO")};

// Answers the item list of a kind, from which a page takes the names it shows for the stored
// codes.
QString itemsOfKindXml(const QList<QVariantList> &rows)
{
    return testsupport::xmlFor({field("vc_code"), field("vc_name")}, rows);
}

QString fzhsLinksXml(const QList<QVariantList> &rows) // FZHSDM, FZHSTJ (name), VC_TJID
{
    QList<QVariantList> full;
    // The code is put into FZHSMC too, so a proper name on the page can only come from the lookup
    // in the item list.
    for (const QVariantList &r : rows)
        full << QVariantList{r.value(0), r.value(0), r.value(1), r.value(2)};
    return testsupport::xmlFor(
        {field("FZHSDM"), field("FZHSMC"), field("FZHSTJ"), field("VC_TJID", qnfa::DataType::Integer)}, full);
}

// Tests build the editor, replace host replies while it is open, and then move the current row or
// page. The form reads again on such a move, so a reply has to be queued before the move that
// needs it.
class ZzgsLinksPages : public EditorTest
{
protected:
    ZzgsLinksPages()
    {
        // Reads without an answer of their own find nothing: an empty answer with every field the pages
        // and pickers read (an answer lacking one is told).
        host.setFallback([](const testsupport::ScriptedHost::Call &, QVariant &result, QString &) {
            // A queued reply is used for one call. Once it is used up, the next read of that
            // service gets this empty answer, which several tests rely on to recognise a reload.
            result = testsupport::emptyXmlFor({field("vc_code"), field("vc_name"), field("vc_sxdm"),
                                               field("vc_name_qn"), field("FZHSDM"), field("VC_TJID"),
                                               field("L_TJID")});
            return 0;
        });
    }
    // The list of kinds is queued first because the form creates its pages while it opens. The two
    // entries belong to one voucher: record 1 is its header row, record 2 is entry 1 and record 3
    // is entry 2.
    std::unique_ptr<TZZGSItemsForm> openWithKinds(const QStringList &kinds, const QString &links = {})
    {
        host.reply(QStringLiteral("FZHS_List"), 0, fzhsListXml(kinds));
        return openForm({{1, 1, QStringLiteral("一")}, {2, 1, QStringLiteral("二")}}, links);
    }
    // "1" for a starred page, "0" for one without a star, in page order after the first.
    static QString stars(const TZZGSItemsForm &form)
    {
        // Starts at page 1, since page 0 is the attribute page and has no star. Character 0 of the
        // result therefore belongs to page 1.
        QString out;
        for (int i = 1; i < form.RzPageControl->count(); ++i)
            out += form.RzPageControl->tabText(i).startsWith(QStringLiteral("★")) ? u'1' : u'0';
        return out;
    }
    // Actions take their enabled state from an update pass, so tests run it after changing the row
    // or page and before reading isEnabled().
    static void update(TZZGSItemsForm &form) { form.ActionList1->updateActions(); }
    // Tests compare the count before and after a step, because opening the form has already made
    // calls of its own.
    int calls(const QString &service) const { return int(host.callsTo(service).size()); }

    testsupport::ModalScript modal;
};

// 0 stands for a code outside the nine, which is why the places count from 1. The empty string is
// such a code too.
TEST(ZzgsFZHSTypeIndex, NineKindsInTheirPlacesWithoutRegardToCase)
{
    for (int i = 0; i < kNineKinds.size(); ++i)
        EXPECT_EQ(zzgsitems::FZHSTypeIndex(kNineKinds.at(i)), i + 1) << kNineKinds.at(i).toStdString();
    EXPECT_EQ(zzgsitems::FZHSTypeIndex(QStringLiteral("vc_department")), 2);
    EXPECT_EQ(zzgsitems::FZHSTypeIndex(QStringLiteral("VC_OTHER")), 0);
    EXPECT_EQ(zzgsitems::FZHSTypeIndex(QString()), 0);
}

TEST_F(ZzgsLinksPages, OnePagePerKindNamedByItsCodeWithTheThreeColumns)
{
    auto form = openWithKinds({QStringLiteral("VC_DEPARTMENT"), QStringLiteral("VC_CASH")});
    EXPECT_EQ(host.lastParam(QStringLiteral("FZHS_List")), QStringLiteral("<Param FundID=\"7\"/>"));
    // The attribute page comes first, followed by one page for each of the two kinds.
    ASSERT_EQ(form->RzPageControl->count(), 3);
    EXPECT_EQ(form->RzPageControl->tabText(0), QStringLiteral("科目属性"));
    // The entry has no links yet, and without links every kind is starred.
    EXPECT_EQ(form->RzPageControl->tabText(2), QStringLiteral("★名VC_CASH"));
    QWidget *page = form->RzPageControl->widget(1);
    // The kind's code is kept both in the page's hint property and as the grid's object name. The
    // visible title cannot serve for this, since it carries the display name and the star.
    EXPECT_EQ(page->property("hint").toString(), QStringLiteral("VC_DEPARTMENT"));
    auto *grid = page->findChild<DBGridEh *>(QStringLiteral("VC_DEPARTMENT"));
    ASSERT_NE(grid, nullptr);
    QStringList columns;
    // Field, title and width are joined into one text per column, so the order of the columns is
    // checked too.
    for (DBGridColumnEh *c : grid->columns())
        columns << QStringLiteral("%1 %2 %3").arg(c->fieldName(), c->title()).arg(c->width());
    EXPECT_EQ(columns, (QStringList{QStringLiteral("FZHSDM 辅助核算代码 77"),
                                    QStringLiteral("FZHSMC 辅助核算名称 123"),
                                    QStringLiteral("FZHSTJ 辅助核算条件 129")}));
    // The grid only displays the links. They are changed through the picker or the delete action,
    // and selection is by whole row.
    EXPECT_TRUE(grid->readOnly());
    EXPECT_TRUE(grid->rowSelect());
    EXPECT_EQ(grid->popupMenu(), static_cast<QMenu *>(form->PM_FZHS));
    // fzhsGrid() returns the grid of the page in front, and null while that is the attribute page.
    // Code that uses it has to allow for null.
    EXPECT_EQ(form->fzhsGrid(), nullptr) << "no page of a kind is shown at first";
}

TEST_F(ZzgsLinksPages, StarsFollowTheFlagsOfTheEntrysFirstLink)
{
    struct Case
    {
        const char *name;
        QVariant flags; // invalid: the entry has no link
        const char *stars;
    };
    // Trace of "0111": kind 1 is off, kinds 2 to 4 are on, kinds 5 to 9 lie beyond the string and
    // count as on, and VC_OTHER takes the first flag, 0. That gives 0111111110.
    const Case cases[] = {
        {"no links: every kind", QVariant(), "1111111111"},
        {"only the department", QStringLiteral("010000000"), "0100000000"},
        {"a short string leaves the kinds beyond it in use", QStringLiteral("101"), "1011111111"},
        {"an empty string: every kind", QString(), "1111111111"},
        {"a code not among the nine takes the first flag", QStringLiteral("0111"), "0111111110"},
    };
    // A tenth kind outside the nine is added, so the last character of each expected string shows
    // how an unknown code is treated.
    const QStringList kinds = kNineKinds + QStringList{QStringLiteral("VC_OTHER")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVariantList> links;
        // An invalid variant means no link at all, while an empty string is a link with empty
        // flags. The second link has every flag set, so if it counted too, the unstarred pages
        // would gain a star.
        if (c.flags.isValid()) {
            links << QVariantList{7, 3, 1, QStringLiteral("1001"), QStringLiteral("甲"), c.flags}
                  << QVariantList{
                         7, 3, 1, QStringLiteral("1002"), QStringLiteral("乙"), QStringLiteral("111111111")};
        }
        auto form = openWithKinds(kinds, linksXml(links));
        EXPECT_EQ(stars(*form), QString::fromLatin1(c.stars));
        // Only starred pages can be edited, from the menu or by a double click.
        for (int i = 1; i < form->RzPageControl->count(); ++i) {
            // Each page is brought to the front in turn, because the edit action depends on the
            // star of the page shown.
            form->RzPageControl->setCurrentIndex(i);
            update(*form);
            // The expected string has no character for the attribute page, so page i is found at i
            // - 1.
            const bool starred = c.stars[i - 1] == '1';
            EXPECT_EQ(form->Act_FZHS_Edit->isEnabled(), starred) << i;
            if (!starred) form->FZHSGridDblClick(); // no dialog may open (the script has no step)
        }
        EXPECT_TRUE(modal.shown().isEmpty());
    }
}

TEST_F(ZzgsLinksPages, AHeaderRowEmptiesTheAttributeListAndStarsEveryPage)
{
    // The only link belongs to entry 1, the entry selected when the form opens. Its second flag is
    // 1 and its third is 0, so the department is starred and cash is not.
    auto form = openWithKinds(
        {QStringLiteral("VC_DEPARTMENT"), QStringLiteral("VC_CASH")},
        linksXml({{7, 3, 1, QStringLiteral("1001"), QStringLiteral("甲"), QStringLiteral("010000000")}}));
    EXPECT_EQ(stars(*form), QStringLiteral("10"));
    EXPECT_EQ(form->linksDataSet()->recordCount(), 1);
    // A header row is not an entry and matches no link, so the list empties and the stars return
    // to the state without links.
    form->itemsDataSet()->setRecNo(1); // the voucher's header row
    EXPECT_EQ(form->linksDataSet()->recordCount(), 0);
    EXPECT_EQ(stars(*form), QStringLiteral("11"));
    update(*form);
    EXPECT_FALSE(form->Act_Link_Edit->isEnabled());
    EXPECT_FALSE(form->Act_Link_Del->isEnabled());
    // An entry without links can still be given some, so editing is enabled. Deleting needs a link
    // to delete and stays disabled.
    form->itemsDataSet()->setRecNo(3); // entry 2, no links
    EXPECT_EQ(stars(*form), QStringLiteral("11"));
    update(*form);
    EXPECT_TRUE(form->Act_Link_Edit->isEnabled());
    EXPECT_FALSE(form->Act_Link_Del->isEnabled());
}

TEST_F(ZzgsLinksPages, ThePageShownLoadsForTheSelectedEntryAndFollowsIt)
{
    auto form = openWithKinds({QStringLiteral("VC_DEPARTMENT")});
    // Queued after the form has opened and before the page is shown, since a page loads only when
    // it comes to the front.
    host.reply(QStringLiteral("FZHS_Item"), 0,
               itemsOfKindXml({{QStringLiteral("01"), QStringLiteral("投资部")},
                               {QStringLiteral("02"), QStringLiteral("运营部")}}));
    host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), 0,
               fzhsLinksXml({{QStringLiteral("02"), QStringLiteral("包含"), 4}}));
    // Bringing the page to the front triggers both reads, the items for the names and the links of
    // the current entry.
    form->RzPageControl->setCurrentIndex(1);
    DBGridEh *grid = form->fzhsGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("VC_DEPARTMENT"));
    EXPECT_EQ(host.lastParam(QStringLiteral("FZHS_Item")),
              QStringLiteral("<Param FundID=\"7\" Type=\"VC_DEPARTMENT\"/>"));
    // The page writes FZHSType before zbbh and hh, while the picker sends the same service
    // FZHSType last. Both texts are compared literally.
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_FZHSLinks")),
              QStringLiteral("<Param FundID=\"7\" FZHSType=\"VC_DEPARTMENT\" zbbh=\"3\" hh=\"1\"/>"));
    ASSERT_EQ(grid->dataSet()->recordCount(), 1);
    DBGridColumnEh *names = FindGridColumn(grid, QStringLiteral("FZHSMC"));
    // The row stores 02 and its own FZHSMC is also 02, so 运营部 must come from the item list. The
    // condition, checked next, arrives as a name already and is shown as it is.
    EXPECT_EQ(names->displayText(1), QStringLiteral("运营部")) << "the code is shown as the item's name";
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("FZHSTJ"))->displayText(1), QStringLiteral("包含"));

    // Moving to another entry reloads the page in front without a page change. The queued reply is
    // used up, so the empty standard answer leaves the grid without rows.
    form->itemsDataSet()->setRecNo(3); // entry 2
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_FZHSLinks")),
              QStringLiteral("<Param FundID=\"7\" FZHSType=\"VC_DEPARTMENT\" zbbh=\"3\" hh=\"2\"/>"));
    EXPECT_EQ(grid->dataSet()->recordCount(), 0);
    form->itemsDataSet()->setRecNo(1); // a header row asks with an empty line number
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_FZHSLinks")),
              QStringLiteral("<Param FundID=\"7\" FZHSType=\"VC_DEPARTMENT\" zbbh=\"3\" hh=\"\"/>"));

    // Moving the row while the attribute page is in front must not ask for the links of a kind
    // that nobody sees.
    const int before = calls(QStringLiteral("Account_QN_ZZGS_FZHSLinks"));
    form->RzPageControl->setCurrentIndex(0);
    EXPECT_EQ(form->fzhsGrid(), nullptr);
    form->itemsDataSet()->setRecNo(2);
    EXPECT_EQ(calls(QStringLiteral("Account_QN_ZZGS_FZHSLinks")), before)
        << "the attribute page loads no kind";
}

TEST_F(ZzgsLinksPages, FailuresOfThePagesAreToldUnderTheirCaptions)
{
    // If the list of kinds is refused, the form still opens, with the attribute page alone.
    host.reply(QStringLiteral("FZHS_List"), -1, {}, QStringLiteral("没有辅助核算"));
    auto none = openForm({{1, 1, QStringLiteral("一")}});
    EXPECT_EQ(none->RzPageControl->count(), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取辅助核算项"));
    EXPECT_EQ(boxes.last().text, QStringLiteral("没有辅助核算"));
    boxes.clear();

    auto form = openWithKinds({QStringLiteral("VC_CASH")});
    // The items provide only the names, so their failure is told but does not stop the links from
    // loading. The one row in the grid shows that.
    host.reply(QStringLiteral("FZHS_Item"), -1, {}, QStringLiteral("明细项不可用"));
    host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), 0,
               fzhsLinksXml({{QStringLiteral("1101"), QStringLiteral("等于"), 0}}));
    form->RzPageControl->setCurrentIndex(1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取指定辅助核算项的明细项"));
    EXPECT_EQ(boxes.last().flags, 48);
    EXPECT_EQ(form->fzhsGrid()->dataSet()->recordCount(), 1) << "the page's links are still loaded";

    // A failed reload is told, and the rows loaded before stay in the grid although the entry has
    // changed.
    host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), -1, {}, QStringLiteral("关联不可用"));
    form->itemsDataSet()->setRecNo(3);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().caption, QStringLiteral("获取转账公式分录的关联辅助核算项"));
    EXPECT_EQ(form->fzhsGrid()->dataSet()->recordCount(), 1) << "the grid keeps its rows";

    // The return code alone does not cause a message here: there must also be a text to show.
    host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), -1, {}, QString());
    form->itemsDataSet()->setRecNo(2);
    EXPECT_EQ(boxes.count(), 2) << "an empty error text shows nothing";
}

TEST_F(ZzgsLinksPages, DeletingAnAttributeLinkAsksNothingAndReloads)
{
    // Entry 1 has the single link A&B and entry 2 the single link 2002, so deleting the first must
    // leave the second untouched. The ampersand checks the escaping in the request.
    const QString two =
        linksXml({{7, 3, 1, QStringLiteral("A&B"), QStringLiteral("甲"), QStringLiteral("010000000")},
                  {7, 3, 2, QStringLiteral("2002"), QStringLiteral("乙"), QStringLiteral("000")}});
    auto form = openWithKinds({QStringLiteral("VC_DEPARTMENT"), QStringLiteral("VC_CASH")}, two);
    EXPECT_EQ(stars(*form), QStringLiteral("10"));
    update(*form);
    ASSERT_TRUE(form->Act_Link_Del->isEnabled());

    host.reply(QStringLiteral("Account_QN_ZZGS_DeleteLink"), -1, {}, QStringLiteral("不能删除"));
    // The number of loads so far, taken before the action. A refused delete must not add to it.
    const int loads = calls(QStringLiteral("Account_QN_ZZGS_Links"));
    form->ActionList1->execute(form->Act_Link_Del);
    // A confirmation question would be recorded as a box as well, so a count of one shows that
    // deleting does not ask.
    ASSERT_EQ(boxes.count(), 1) << "only the refusal is shown";
    EXPECT_EQ(boxes.last().caption, QStringLiteral("删除转账公式分录的关联QN科目"));
    EXPECT_EQ(calls(QStringLiteral("Account_QN_ZZGS_Links")), loads) << "nothing reloaded";

    // Deleted, but the reload fails: nothing is said and the list keeps its rows.
    host.reply(QStringLiteral("Account_QN_ZZGS_DeleteLink"), 0);
    // The delete succeeds but the read after it fails. The host's text is not shown, the box count
    // stays at 1, and the old row remains, so the action can be run again below.
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), -1, {}, QStringLiteral("读取失败"));
    form->ActionList1->execute(form->Act_Link_Del);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(form->linksDataSet()->recordCount(), 1);

    host.reply(QStringLiteral("Account_QN_ZZGS_DeleteLink"), 0);
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0,
               linksXml({{7, 3, 2, QStringLiteral("2002"), QStringLiteral("乙"), QStringLiteral("000")}}));
    form->ActionList1->execute(form->Act_Link_Del);
    EXPECT_EQ(boxes.count(), 1);
    // The request names the link by voucher, line and code, and A&B is written as A&amp;B inside
    // the attribute.
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_DeleteLink")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh=\"1\" qn_code=\"A&amp;B\"/>"));
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Links")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\"/>"));
    // The answer still has a row, but it belongs to entry 2. The data set is filtered by the
    // current entry, so it counts 0 here and 1 after the move to record 3.
    EXPECT_EQ(form->linksDataSet()->recordCount(), 0) << "the entry's only link is gone";
    EXPECT_EQ(stars(*form), QStringLiteral("11"));
    form->itemsDataSet()->setRecNo(3);
    EXPECT_EQ(form->linksDataSet()->recordCount(), 1) << "the filter follows the entry";
    // The flags of 2002 are "000", so both the department in place 2 and cash in place 3 lose
    // their stars.
    EXPECT_EQ(stars(*form), QStringLiteral("00"));
}

TEST_F(ZzgsLinksPages, MenusOfTheLinksReplaceTheFramesMenu)
{
    auto form = openWithKinds({QStringLiteral("VC_CASH")});
    QStringList texts;
    for (QAction *a : form->PopupMenu3->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("修改科目关联"), QStringLiteral("删除科目关联")}));
    EXPECT_EQ(form->PopupMenu3->defaultAction(), form->Act_Link_Edit);
    // The attribute list sits in a list frame. Its grid has to carry the links menu, or a right
    // click would offer other actions.
    EXPECT_EQ(form->lst_links->DBGridEh1->popupMenu(), static_cast<QMenu *>(form->PopupMenu3));
    texts.clear();
    for (QAction *a : form->PM_FZHS->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("修改辅助核算关联"), QStringLiteral("删除辅助核算关联")}));
    EXPECT_EQ(form->PM_FZHS->defaultAction(), form->Act_FZHS_Edit);

    // A double click on the attribute list opens the picker for the current entry.
    modal.then([](QDialog &d) {
        // The picker is recognised by its object name, which shows that the double click opened
        // the attribute picker and not the auxiliary one.
        EXPECT_EQ(d.objectName(), QStringLiteral("ZZGSAccPropForm"));
        return testsupport::ModalScript::clickCancel(d);
    });
    emit form->lst_links->DBGridEh1->gridDblClick(QPoint(5, 30));
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("ZZGSAccPropForm")});
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_Links2")),
              QStringLiteral("<Param FundID=\"7\" ItemID=\"3\" Hh =\"1\"/>"));
}

TEST_F(ZzgsLinksPages, ConfirmedAttributePickerReloadsTheLinksAndTheStars)
{
    auto form = openWithKinds({QStringLiteral("VC_DEPARTMENT"), QStringLiteral("VC_CASH")});
    EXPECT_EQ(stars(*form), QStringLiteral("11"));
    host.reply(QStringLiteral("Account_QN_ZZGS_UpdateLinks"), 0);
    // Queued before the picker runs, because the form reads the links again as soon as the picker
    // is confirmed.
    host.reply(QStringLiteral("Account_QN_ZZGS_Links"), 0,
               linksXml({{7, 3, 1, QStringLiteral("1001"), QStringLiteral("甲"), QStringLiteral("001")}}));
    modal.accept();
    form->ActionList1->execute(form->Act_Link_Edit);
    EXPECT_EQ(form->linksDataSet()->recordCount(), 1);
    // Of the flags "001" the department has the second, 0, and cash the third, 1. The stars change
    // without any move of the row.
    EXPECT_EQ(stars(*form), QStringLiteral("01"));

    // The method is called directly, past the disabled action, so its own check for a header row
    // is what keeps the picker closed. The number of dialogs shown stays at 1.
    form->itemsDataSet()->setRecNo(1); // a header row: the picker does not open
    form->Act_Link_EditExecute();
    EXPECT_EQ(modal.shown().size(), 1);
}

TEST_F(ZzgsLinksPages, EditingAStarredPageOpensThePickerForItsKindAndReloadsIt)
{
    auto form = openWithKinds({QStringLiteral("VC_CASH")});
    form->itemsDataSet()->setRecNo(3); // entry 2
    form->RzPageControl->setCurrentIndex(1);
    host.reply(QStringLiteral("FZHS_Item"), 0,
               itemsOfKindXml({{QStringLiteral("1101"), QStringLiteral("收到现金")}}));
    // Cancelled: the page stays as it was, not even reloaded.
    modal.cancel();
    // Counted after the page has loaded, so only the reads caused by editing are measured.
    int loads = calls(QStringLiteral("Account_QN_ZZGS_FZHSLinks"));
    form->ActionList1->execute(form->Act_FZHS_Edit);
    EXPECT_EQ(calls(QStringLiteral("Account_QN_ZZGS_FZHSLinks")), loads + 1) << "only the picker's own read";
    EXPECT_TRUE(host.callsTo(QStringLiteral("Account_QN_ZZGS_UpdateFZHS")).isEmpty());

    // The cancelled picker has used up the earlier item reply, so the second one needs its own.
    host.reply(QStringLiteral("FZHS_Item"), 0,
               itemsOfKindXml({{QStringLiteral("1101"), QStringLiteral("收到现金")}}));
    host.reply(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), 0);
    modal.accept([](QDialog &d) { EXPECT_EQ(d.objectName(), QStringLiteral("ZZGSAccFZHSForm")); });
    loads = calls(QStringLiteral("Account_QN_ZZGS_FZHSLinks"));
    // The double click takes the same way as the menu action above, this time with a confirmed
    // picker.
    emit form->fzhsGrid()->gridDblClick(QPoint(5, 30));
    EXPECT_EQ(modal.shown(),
              (QStringList{QStringLiteral("ZZGSAccFZHSForm"), QStringLiteral("ZZGSAccFZHSForm")}));
    QStringList fzhsItems;
    for (const auto &c : host.callsTo(QStringLiteral("FZHS_Item")))
        fzhsItems << c.param;
    EXPECT_EQ(fzhsItems.constLast(), QStringLiteral("<Param FundID=\"7\" Type=\"VC_CASH\"/>"));
    // Nothing was ticked, so the saved document is the root alone, with the kind of the page and
    // the line of entry 2.
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_UpdateFZHS")),
              QStringLiteral("<param FundID=\"7\" ItemID=\"3\" Hh=\"2\" FZHSType=\"VC_CASH\"/>"));
    // The picker read the entry's links once; the page then reloads them.
    EXPECT_EQ(calls(QStringLiteral("Account_QN_ZZGS_FZHSLinks")), loads + 2);

    // A voucher's header row stars every page, but it is no entry: nothing to link, no picker.
    form->itemsDataSet()->setRecNo(1);
    // The star alone would permit editing here, so the double click also has to check that the
    // current row is an entry.
    ASSERT_TRUE(form->RzPageControl->tabText(1).startsWith(QStringLiteral("★")));
    emit form->fzhsGrid()->gridDblClick(QPoint(5, 30));
    EXPECT_EQ(modal.shown().size(), 2);
}

TEST_F(ZzgsLinksPages, DeletingAnAuxiliaryLinkAsksAndSendsTheKindsOtherLinks)
{
    auto form = openWithKinds({QStringLiteral("VC_DEPARTMENT")});
    host.reply(QStringLiteral("FZHS_Item"), 0,
               itemsOfKindXml({{QStringLiteral("01"), QStringLiteral("投资部")},
                               {QStringLiteral("02"), QStringLiteral("运营部")}}));
    // 03 is missing from the item list and has no condition. It must survive the deletion of
    // another link even so.
    host.reply(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), 0,
               fzhsLinksXml({{QStringLiteral("01"), QStringLiteral("等于"), 0},
                             {QStringLiteral("02"), QStringLiteral("包含"), 4},
                             {QStringLiteral("03"), QString(), QVariant()}}));
    form->RzPageControl->setCurrentIndex(1);
    update(*form);
    ASSERT_TRUE(form->Act_FZHS_Del->isEnabled());
    // The delete action removes the current row of the grid, so the test chooses 01 first.
    form->fzhsGrid()->dataSet()->setRecNo(1);

    boxes.answer(2); // Cancel
    // The question shows the code with its looked-up name, and answering it with Cancel sends
    // nothing.
    form->ActionList1->execute(form->Act_FZHS_Del);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("请确认是否删除辅助核算关联“01 投资部”？"));
    EXPECT_EQ(boxes.last().flags, 33);
    EXPECT_EQ(calls(QStringLiteral("Account_QN_ZZGS_UpdateFZHS")), 0);

    host.reply(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), 0);
    // No answer is set this time, and the deletion goes ahead.
    form->ActionList1->execute(form->Act_FZHS_Del);
    // The update carries the kind's whole set of links, so 01 is deleted by sending 02 and 03
    // without it. The null condition of 03 goes out as an empty tjid, and the picker's demand for
    // a condition does not apply here.
    EXPECT_EQ(host.lastParam(QStringLiteral("Account_QN_ZZGS_UpdateFZHS")),
              QStringLiteral("<param FundID=\"7\" ItemID=\"3\" Hh=\"1\" FZHSType=\"VC_DEPARTMENT\">"
                             "<Item fzhsdm=\"02\" tjid=\"4\"/><Item fzhsdm=\"03\" tjid=\"\"/></param>"));
    // The reload gets the empty standard answer. If the row had only been removed from the grid,
    // two would remain.
    EXPECT_EQ(form->fzhsGrid()->dataSet()->recordCount(), 0) << "the page was reloaded";
}

} // namespace
