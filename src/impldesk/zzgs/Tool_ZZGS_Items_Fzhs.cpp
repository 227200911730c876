// The auxiliary-accounting pages of the formula editor: one page per kind of the book, listing the
// selected entry's items of that kind with their conditions; starred while the kind is in use.
#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_AccFZHS.h"
#include "Tool_ZZGS_Items_p.h"
#include "widgets/ActionList.h"
#include "widgets/PopupMenu.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Qnxmloperate.h>
#include <qnlib/Qnwinutils.h>

#include <QAction>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zzgsitems {

// On a successful call rs is overwritten in both cases: with the answer when it could be read,
// with an empty recordset when it could not. A failed call returns earlier and leaves rs as it
// came in, so callers must test the result before they look at the rows.
bool fzhsList(int FundID, qnfa::Recordset &rs)
{
    QVariant result;
    QString error;
    if (callService(QStringLiteral("FZHS_List"), QStringLiteral("<Param FundID=\"%1\"/>").arg(FundID), result,
                    error) < 0) {
        showServiceError(error, QStringLiteral("获取辅助核算项"));
        return false;
    }
    qnfa::Recordset read;
    const bool ok = ServiceAnswer::read(QStringLiteral("FZHS_List"), result, QStringLiteral("获取辅助核算项"), read,
                                        {QStringLiteral("VC_TYPE"), QStringLiteral("VC_NAME")});
    rs = ok ? read : qnfa::Recordset();
    return ok;
}

// Gives the 1-based place of a kind code in the table, ignoring case, and 0 for a code that is not
// in it: "vc_cash" gives 3. The order of the table is a rule, not a matter of taste, because
// MarkFZHSPages uses the place to pick a flag character; moving an entry would star the wrong
// pages.
int FZHSTypeIndex(const QString &code)
{
    static const char *const kinds[] = {"VC_COSTAPPORTION", "VC_DEPARTMENT", "VC_CASH",
                                        "VC_INSURANCE",     "VC_CHARGE",     "VC_BOURSE",
                                        "VC_DAYS",          "VC_INVESTACC",  "VC_SETTLENO"};
    // The bound is written out, so it has to change together with the table.
    for (int i = 0; i < 9; ++i)
        if (code.compare(QLatin1String(kinds[i]), Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

} // namespace zzgsitems

using namespace zzgsitems;

namespace {

// The star is state as well as decoration: the double click and the enabling of the edit action
// read it back from the tab text to tell whether the kind is in use.
const QString kStar = QStringLiteral("★");

struct FzhsColumn
{
    const char *field;
    const char *title;
    int width;
};
// FZHSMC is also looked up by name in this file, to attach the code-to-name list and to word the
// delete question, so renaming it here would silently turn both off.
const FzhsColumn kFzhsColumns[] = {
    {"FZHSDM", "辅助核算代码", 77},
    {"FZHSMC", "辅助核算名称", 123},
    {"FZHSTJ", "辅助核算条件", 129},
};

// The kind code a page stands for (its hint, which is never shown).
QString pageKind(const QWidget *page)
{
    return page ? page->property("hint").toString() : QString();
}

} // namespace

// Drops the pages of the previous book and makes one for each row of the kind list. Tab 0 is not a
// kind page and always stays. If the list fails or is empty, only that tab is left.
void TZZGSItemsForm::BuildFZHSPages(int FundID)
{
    // The grid is a child of a page about to be deleted, so the pointer has to be cleared first.
    // As the tab signals are blocked below, nothing in this function sets it again.
    FFZHSGrid = nullptr;
    const QSignalBlocker quiet(RzPageControl); // pages come and go without a page change
    // Counting down keeps the indexes still to be visited valid while tabs are removed. removeTab
    // only takes the page out of the control, hence the separate delete.
    for (int i = RzPageControl->count() - 1; i >= 1; --i) {
        QWidget *page = RzPageControl->widget(i);
        RzPageControl->removeTab(i);
        delete page;
    }
    qnfa::Recordset rs;
    if (!fzhsList(FundID, rs) || rs.rowCount() == 0) return;

    for (int row = 0; row < rs.rowCount(); ++row) {
        const QString code = textOf(rs, row, "VC_TYPE");
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet_") + code);
        // The kind code is stored twice: as the page's hint for MarkFZHSPages, and as the grid's
        // object name, which is what the service requests send as the kind.
        page->setProperty("hint", code);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *grid = new DBGridEh(page);
        grid->setObjectName(code);
        for (const FzhsColumn &c : kFzhsColumns)
            grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width)
                ->setAutoWidth(false);
        grid->setFlat(true);
        grid->setRowSelect(true);
        grid->setReadOnly(true);
        grid->setShowTitles(true);
        grid->setIndicator(true);
        grid->setLines(true);
        grid->setPopupMenu(PM_FZHS);
        connect(grid, &DBGridEh::gridDblClick, this, [this](const QPoint &) { FZHSGridDblClick(); });
        layout->addWidget(grid);
        // Row 0 becomes tab 1, behind the fixed tab. No links are loaded here; RefreshFZHSPage
        // gives the grid its data set when it is first needed.
        RzPageControl->insertTab(row + 1, page, textOf(rs, row, "VC_NAME"));
    }
}

// Each kind looks at its own character of Flags, and only '0' means unused. With "010",
// VC_DEPARTMENT (place 2) reads '1' and is starred, VC_COSTAPPORTION (place 1) reads '0' and loses
// its star, and VC_INSURANCE (place 4) lies past the end and is starred.
void TZZGSItemsForm::MarkFZHSPages(const QString &Flags)
{
    for (int i = 1; i < RzPageControl->count(); ++i) {
        const int position = FZHSTypeIndex(pageKind(RzPageControl->widget(i)));
        // A code that is not one of the nine takes the first flag; a string too short means "in use".
        const int at = position == 0 ? 0 : position - 1;
        const bool used = at >= Flags.size() || Flags.at(at) != QLatin1Char('0');
        // The present caption is tested first, so repeated calls neither pile up stars nor cut
        // into the name.
        const QString caption = RzPageControl->tabText(i);
        if (used && !caption.startsWith(kStar))
            RzPageControl->setTabText(i, kStar + caption);
        else if (!used && caption.startsWith(kStar))
            RzPageControl->setTabText(i, caption.mid(kStar.size()));
    }
}

// Makes FFZHSGrid follow the visible page: null on tab 0, otherwise the page's grid, whose links
// are loaded again on every change.
void TZZGSItemsForm::RzPageControlChange()
{
    FFZHSGrid = nullptr;
    if (RzPageControl->currentIndex() <= 0) return;
    if (QWidget *page = RzPageControl->currentWidget()) FFZHSGrid = page->findChild<DBGridEh *>();
    if (FFZHSGrid) RefreshFZHSPage(FFZHSGrid);
}

// Works in two steps: the names of the kind's items, then the links of the current entry. A
// failure in the first is reported but does not stop the second, so the links still appear, though
// perhaps without fresh names.
void TZZGSItemsForm::RefreshFZHSPage(DBGridEh *Grid)
{
    if (!Grid) return;
    QWidget *page = Grid->parentWidget();
    // Done once per grid; later refreshes only exchange the recordset inside the same data set.
    if (!Grid->dataSource()) {
        auto *source = new qnfa::DataSource(page);
        auto *ds = new qnfa::DataSet(page);
        source->setDataSet(ds);
        Grid->setDataSource(source);
    }
    const QString kind = Grid->objectName();
    QVariant result;
    QString error;
    if (DBGridColumnEh *names = FindGridColumn(Grid, QStringLiteral("FZHSMC"))) {
        const QString param =
            QStringLiteral("<Param FundID=\"%1\" Type=\"%2\"/>").arg(FFundID).arg(qnfa::xmlAttrEscape(kind));
        if (callService(QStringLiteral("FZHS_Item"), param, result, error) < 0) {
            showServiceError(error, QStringLiteral("获取指定辅助核算项的明细项"));
        } else {
            qnfa::Recordset rs;
            if (ServiceAnswer::read(QStringLiteral("FZHS_Item"), result, QStringLiteral("获取指定辅助核算项的明细项"),
                                    rs, {QStringLiteral("vc_code"), QStringLiteral("vc_name")}) &&
                rs.rowCount() > 0) {
                // The two lists run in parallel: the name at a position belongs to the code at the
                // same position. An empty or unreadable answer leaves the column's earlier lists
                // in place.
                QStringList codes, texts;
                for (int row = 0; row < rs.rowCount(); ++row) {
                    codes << textOf(rs, row, "vc_code");
                    texts << textOf(rs, row, "vc_name");
                }
                names->setKeyList(codes);
                names->setPickList(texts);
            }
        }
    }
    // With no rows in the entries list the line number is sent as an empty string; the request
    // still goes out.
    const QString hh =
        m_items && !m_items->isEmpty() ? m_items->fieldText(QStringLiteral("l_hh")) : QString();
    const QString param = QStringLiteral("<Param FundID=\"%1\" FZHSType=\"%2\" zbbh=\"%3\" hh=\"%4\"/>")
                              .arg(FFundID)
                              .arg(qnfa::xmlAttrEscape(kind))
                              .arg(FItemID)
                              .arg(qnfa::xmlAttrEscape(hh));
    if (callService(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), param, result, error) < 0) {
        showServiceError(error, QStringLiteral("获取转账公式分录的关联辅助核算项"));
        return;
    }
    qnfa::Recordset rs;
    // Only an answer that could be read replaces the rows, so after an error the grid keeps what
    // it showed before.
    if (ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), result,
                            QStringLiteral("获取转账公式分录的关联辅助核算项"), rs))
        Grid->dataSet()->setRecordset(rs);
}

void TZZGSItemsForm::FZHSGridDblClick()
{
    if (RzPageControl->currentIndex() > 0 &&
        RzPageControl->tabText(RzPageControl->currentIndex()).startsWith(kStar))
        ActionList1->execute(Act_FZHS_Edit);
}

void TZZGSItemsForm::Act_FZHS_EditUpdate()
{
    const int i = RzPageControl->currentIndex();
    Act_FZHS_Edit->setEnabled(i > 0 && RzPageControl->tabText(i).startsWith(kStar));
}

// Deleting depends on there being rows, not on the star, so links of a kind that is no longer in
// use can still be removed.
void TZZGSItemsForm::Act_FZHS_DelUpdate()
{
    qnfa::DataSet *ds = FFZHSGrid ? FFZHSGrid->dataSet() : nullptr;
    Act_FZHS_Del->setEnabled(ds && ds->isOpen() && !ds->isEmpty());
}

// A voucher's header row has no links to edit: the picker opens for entries only.
void TZZGSItemsForm::Act_FZHS_EditExecute()
{
    if (!FFZHSGrid || !currentIsEntry()) return;
    if (EditZZGSAccFZHS(FFundID, FItemID, currentInt("l_hh"), FFZHSGrid->objectName()))
        RefreshFZHSPage(FFZHSGrid);
}

// Deletes the selected item's link after a question: the kind's other links, with their
// conditions, are sent as the entry's new links of that kind.
void TZZGSItemsForm::Act_FZHS_DelExecute()
{
    qnfa::DataSet *ds = FFZHSGrid ? FFZHSGrid->dataSet() : nullptr;
    if (!ds || ds->isEmpty() || !currentIsEntry()) return;
    // The code column is required, since without it the remaining links could not be named. A
    // missing condition column is tolerated: those links are then sent with an empty tjid.
    const int code = ds->fieldIndex(QStringLiteral("FZHSDM"));
    const int condition = ds->fieldIndex(QStringLiteral("VC_TJID"));
    if (code < 0) return;
    const DBGridColumnEh *names = FindGridColumn(FFZHSGrid, QStringLiteral("FZHSMC"));
    const QString shown = names ? names->displayText(ds->recNo()) : QString();
    const QString selected = ds->text(ds->recNo(), code);
    // Code "01" with the name "Sales" is asked about as "01 Sales"; without a name the code stands
    // alone.
    const QString text = QStringLiteral("请确认是否删除辅助核算关联“%1”？")
                             .arg(shown.isEmpty() ? selected : selected + QLatin1Char(' ') + shown);
    if (qnlib::qnMsgBox(text, QStringLiteral("确认删除"), qnlib::MB_ICONQUESTION | qnlib::MB_OKCANCEL) !=
        qnlib::IDOK)
        return;

    const QString kind = FFZHSGrid->objectName();
    qnfa::TXMLOperator doc(QStringLiteral("<param/>"));
    doc.SetElement(
        {},
        {QStringLiteral("FundID"), QStringLiteral("ItemID"), QStringLiteral("Hh"),
         QStringLiteral("FZHSType")},
        {QString::number(FFundID), QString::number(FItemID), QString::number(currentInt("l_hh")), kind});
    // Items are counted apart from the records because the selected one is skipped: with three
    // links and the second selected, records 1 and 3 become items 0 and 1. Deleting the only link
    // sends no Item at all.
    int item = 0;
    for (int recNo = 1; recNo <= ds->recordCount(); ++recNo) {
        if (recNo == ds->recNo()) continue;
        doc.SetElement(QStringLiteral("Item"), {QStringLiteral("fzhsdm"), QStringLiteral("tjid")},
                       {ds->text(recNo, code), condition < 0 ? QString() : ds->text(recNo, condition)}, {},
                       item++);
    }
    QVariant result;
    QString error;
    if (callService(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"), doc.xml(), result, error) < 0) {
        showServiceError(error, QStringLiteral("删除转账公式分录的关联辅助核算项"));
        return;
    }
    RefreshFZHSPage(FFZHSGrid);
}
