// The links side of the formula editor: the account attributes of the selected entry.
#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_AccProp.h"
#include "Tool_ZZGS_Items_p.h"
#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"
#include "widgets/PopupMenu.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>

#include <QAction>
#include <QTabWidget>

namespace {

// One fixed column of the links list. The field is read as Latin-1 and the title as UTF-8, so only
// titles may hold Chinese text.
struct LinkColumn
{
    const char *field;
    const char *title;
    int width;
};

const LinkColumn kLinkColumns[] = {
    {"vc_sxdm", "属性代码", 68}, {"vc_name_qn", "科目属性名称", 117}, {"l_sclb", "市场类别", 54},
    {"l_zqlb", "证券类别", 56},  {"L_ZQLBMX1", "证券类别明细1", 82},  {"L_ZQLBMX2", "证券类别明细2", 82},
};

} // namespace

void TZZGSItemsForm::setupLinksList()
{
    // The frame's own columns are dropped first, so the grid holds just those of the table above,
    // in its order and at its widths.
    DBGridEh *grid = lst_links->DBGridEh1;
    grid->clearColumns();
    for (const LinkColumn &c : kLinkColumns)
        grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width)
            ->setAutoWidth(false);
    grid->setRowSelect(true);
    grid->setReadOnly(true);
    // FilterLinks and MarkFromLinks accept a null m_links, but ReloadLinks does not, so this must
    // have run before the first load.
    m_links = new qnfa::DataSet(grid);
    m_links->setObjectName(QStringLiteral("ADODataSet_Links"));
    lst_links->dsData->setDataSet(m_links);

    // Must come before the lines below, which use PopupMenu3 and Act_Link_Del.
    createLinkActions();
    // The editor's own menu and double click replace the frame's.
    grid->setPopupMenu(PopupMenu3);
    // A null receiver drops every connection of this signal, so it has to stand before the connect
    // that follows; after it, the editor's own handler would be lost too.
    QObject::disconnect(grid, &DBGridEh::gridDblClick, nullptr, nullptr);
    connect(grid, &DBGridEh::gridDblClick, this, [this](const QPoint &) { Act_Link_EditExecute(); });
    // No command is given for Ins, so that key stays with the grid; Del runs the delete action and
    // Enter edits.
    zzgsitems::routeListKeys(grid, this, nullptr, Act_Link_Del, [this] { Act_Link_EditExecute(); });
    connect(RzPageControl, &QTabWidget::currentChanged, this, [this](int) { RzPageControlChange(); });
}

void TZZGSItemsForm::createLinkActions()
{
    Act_Link_Edit = ActionList1->addAction(QStringLiteral("Act_Link_Edit"), QStringLiteral("修改科目关联"));
    Act_Link_Del = ActionList1->addAction(QStringLiteral("Act_Link_Del"), QStringLiteral("删除科目关联"));
    Act_FZHS_Edit =
        ActionList1->addAction(QStringLiteral("Act_FZHS_Edit"), QStringLiteral("修改辅助核算关联"));
    Act_FZHS_Del = ActionList1->addAction(QStringLiteral("Act_FZHS_Del"), QStringLiteral("删除辅助核算关联"));
    ActionList1->setOnExecute(Act_Link_Edit, [this](QAction *) { Act_Link_EditExecute(); });
    ActionList1->setOnExecute(Act_Link_Del, [this](QAction *) { Act_Link_DelExecute(); });
    ActionList1->setOnExecute(Act_FZHS_Edit, [this](QAction *) { Act_FZHS_EditExecute(); });
    ActionList1->setOnExecute(Act_FZHS_Del, [this](QAction *) { Act_FZHS_DelExecute(); });
    // The update handlers only set the enabled state. Both menus run them through updateActions
    // just before they open, so an item reflects the row current at that moment.
    ActionList1->setOnUpdate(Act_Link_Edit, [this](QAction *) { Act_Link_EditUpdate(); });
    ActionList1->setOnUpdate(Act_Link_Del, [this](QAction *) { Act_Link_DelUpdate(); });
    ActionList1->setOnUpdate(Act_FZHS_Edit, [this](QAction *) { Act_FZHS_EditUpdate(); });
    ActionList1->setOnUpdate(Act_FZHS_Del, [this](QAction *) { Act_FZHS_DelUpdate(); });

    PopupMenu3 = new PopupMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(Act_Link_Edit);
    PopupMenu3->addAction(Act_Link_Del);
    PopupMenu3->setDefaultAction(Act_Link_Edit);
    connect(PopupMenu3, &QMenu::aboutToShow, ActionList1, &ActionList::updateActions);

    PM_FZHS = new PopupMenu(this);
    PM_FZHS->setObjectName(QStringLiteral("PM_FZHS"));
    PM_FZHS->addAction(Act_FZHS_Edit);
    PM_FZHS->addAction(Act_FZHS_Del);
    PM_FZHS->setDefaultAction(Act_FZHS_Edit);
    connect(PM_FZHS, &QMenu::aboutToShow, ActionList1, &ActionList::updateActions);
}

// The links of the whole formula stay loaded; the list shows those of one entry.
void TZZGSItemsForm::FilterLinks(int Ztbh, int Zbbh, int Hh)
{
    if (!m_links) return;
    // With 2, 15 and 3 the filter reads "l_ztbh=2 and l_zbbh=15 and l_hh=3".
    m_links->setFilter(QStringLiteral("l_ztbh=%1 and l_zbbh=%2 and l_hh=%3").arg(Ztbh).arg(Zbbh).arg(Hh));
    m_links->setFiltered(true);
}

// The filter has to be set first: MarkFromLinks takes the first row left by it, and the open
// auxiliary page is refreshed last, after the marks.
void TZZGSItemsForm::FilterLinksToEntry()
{
    FilterLinks(currentInt("l_ztbh"), currentInt("l_zbbh"), currentInt("l_hh"));
    MarkFromLinks();
    if (FFZHSGrid) RefreshFZHSPage(FFZHSGrid);
}

void TZZGSItemsForm::MarkFromLinks()
{
    if (!m_links || m_links->isEmpty()) {
        // An entry without links gets a 1 in each of the nine kind positions.
        MarkFZHSPages(QStringLiteral("111111111"));
        return;
    }
    // Only the first link of the entry counts.
    const int f = m_links->fieldIndex(QStringLiteral("vc_fzhs"));
    // Rows of the dataset count from 1 here. A missing vc_fzhs column gives an empty flag string,
    // not the nine ones used when there is no link.
    MarkFZHSPages(f < 0 ? QString() : m_links->text(1, f));
}

// Fetches the links of the whole formula, not of one entry. The list is replaced only after the
// call succeeded and the answer holds the key fields; on false the old rows remain. Callers set
// the marks afterwards themselves.
bool TZZGSItemsForm::ReloadLinks()
{
    QVariant result;
    QString error;
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\"/>").arg(FFundID).arg(FItemID);
    if (zzgsitems::callService(QStringLiteral("Account_QN_ZZGS_Links"), param, result, error) < 0)
        return false;
    qnfa::Recordset rs;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_Links"), result, QStringLiteral("获取科目属性链接"), rs,
                             zzgsitems::linkKeyFields()))
        return false;
    m_links->setRecordset(rs);
    return true;
}

// Hh is passed in and may differ from the current row's l_hh, while the other two keys come from
// the current row. With no entries loaded, the links are fetched but filter and marks stay as they
// were.
void TZZGSItemsForm::RefreshLinks(int Hh)
{
    if (!ReloadLinks()) return;
    if (m_items && m_items->isOpen() && !m_items->isEmpty()) {
        FilterLinks(currentInt("l_ztbh"), currentInt("l_zbbh"), Hh);
        MarkFromLinks();
    }
}

// m_items also holds header rows, which have no links to edit, so an open, non-empty list is not
// enough.
bool TZZGSItemsForm::currentIsEntry() const
{
    return m_items && m_items->isOpen() && !m_items->isEmpty() && !isHeaderRow(m_items->recNo());
}

void TZZGSItemsForm::Act_Link_EditUpdate()
{
    Act_Link_Edit->setEnabled(currentIsEntry());
}

// Depends on the links shown, not on the entry row as editing does.
void TZZGSItemsForm::Act_Link_DelUpdate()
{
    Act_Link_Del->setEnabled(m_links && m_links->isOpen() && !m_links->isEmpty());
}

void TZZGSItemsForm::Act_Link_EditExecute()
{
    // Double click and Enter call this directly, past the action's enabled state, so the check is
    // repeated here.
    if (!currentIsEntry()) return;
    if (!EditZZGSAccProp(FFundID, currentInt("l_zbbh"), currentInt("l_hh"))) return;
    // No filter is set again because the entry has not changed; only its links and the marks taken
    // from the first of them may have.
    ReloadLinks();
    MarkFromLinks();
}

// Removes the current attribute link at once (no question): the picker brings it back in a click.
void TZZGSItemsForm::Act_Link_DelExecute()
{
    if (!m_links || m_links->isEmpty()) return;
    // The attribute code goes in last, so a "%1" inside it is not taken for a placeholder;
    // escaping keeps quotes and "&" from breaking the attribute.
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Hh=\"%3\" qn_code=\"%4\"/>")
                              .arg(FFundID)
                              .arg(FItemID)
                              .arg(currentInt("l_hh"))
                              .arg(qnfa::xmlAttrEscape(m_links->fieldText(QStringLiteral("vc_sxdm"))));
    QVariant result;
    QString error;
    if (zzgsitems::callService(QStringLiteral("Account_QN_ZZGS_DeleteLink"), param, result, error) < 0) {
        zzgsitems::showServiceError(error, QStringLiteral("删除转账公式分录的关联QN科目"));
        return;
    }
    // Reloading, rather than dropping the row locally, lets the marks follow whichever link is now
    // first, or the nine ones if none is left.
    ReloadLinks();
    MarkFromLinks();
}
