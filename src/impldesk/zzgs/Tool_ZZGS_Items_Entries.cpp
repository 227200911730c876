// The entries list of the formula editor: one header row per voucher, then the voucher's entries.
#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_Item.h"
#include "Tool_ZZGS_Items_p.h"
#include "Tool_ZZGS_PzCondition.h"
#include "framework/Base_ListFrame.h"
#include "qnPubUtils.h"
#include "widgets/ActionList.h"
#include "widgets/PopupMenu.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnwinutils.h>

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>

using namespace zzgsitems;

namespace {

struct ItemColumn
{
    const char *field;
    const char *title;
    int width;
    bool visible;
};

// The entries grid: two frozen columns, whole rows selected.
const ItemColumn kItemColumns[] = {
    {"l_hh", "序号", 28, true},         {"vc_sm", "说明", 94, true},
    {"l_fx", "借贷方向", 53, true},     {"l_fxbd", "方向变动", 50, true},
    {"vc_jegs", "金额公式", 84, true},  {"VC_ZY", "分录摘要", 139, true},
    {"vc_kjkm", "科目参数", 134, true}, {"VC_SLGS", "数量公式", 55, true},
    {"VC_DJGS", "单价公式", 54, true},  {"VC_zqnmGS", "证券内码公式", 76, true},
    {"vc_wbgs", "外币公式", 55, true},  {"vc_hlgs", "汇率公式", 55, true},
    {"VC_CJGS", "成交金额", 62, true},  {"VC_WBCJGS", "外币成交金额", 77, true},
    {"l_fllb", "分录类别", 64, false},
};

constexpr int kHeaderTextRight = 1028;              // header rows paint their text across the row up to here
const QColor kDynamicEntryColour(0x00, 0x80, 0x80); // teal

} // namespace

void TZZGSItemsForm::setupItemsList()
{
    DBGridEh *grid = lst_items->DBGridEh1;
    grid->clearColumns();
    for (const ItemColumn &c : kItemColumns) {
        DBGridColumnEh *col =
            grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        col->setAutoWidth(false);
        col->setVisible(c.visible);
    }
    grid->setFrozenCols(2);
    grid->setRowSelect(true);
    grid->setReadOnly(true);

    // The editor's own menu and double click replace the frame's.
    grid->setPopupMenu(PopupMenu2);
    QObject::disconnect(grid, &DBGridEh::gridDblClick, nullptr, nullptr);
    connect(grid, &DBGridEh::gridDblClick, this, [this](const QPoint &) { Act_Item_EditExecute(); });
    routeListKeys(grid, this, Act_Item_Add, Act_Item_Del, [this] { Act_Item_EditExecute(); });
    // Ctrl+Up and Ctrl+Down are the move commands; where those are disabled (the first or last entry
    // of a voucher, a header row) the key does nothing, instead of moving the cursor without the
    // selection (onto a header row, where it cannot be seen).
    connect(grid, &DBGridEh::gridKeyDown, this, [](QKeyEvent *event, bool &handled) {
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
            handled = true;
    });

    grid->setOnGetCellParams([this](DBGridColumnEh *column, QFont &font, QColor &fontColor,
                                    QColor &background, GridDrawState state) {
        DBGrid_ItemsGetCellParams(column, font, fontColor, background, state);
    });
    grid->setOnDrawColumnCell(
        [this](QPainter &painter, const QRect &rect, int dataCol, DBGridColumnEh *column,
               GridDrawState state) { DBGrid_ItemsDrawColumnCell(painter, rect, dataCol, column, state); });
    grid->setOnBandRow([this](int recNo) { return isHeaderRow(recNo); });
    // A voucher's condition is fetched once per paint event of the grid (and of its frozen part).
    grid->viewport()->installEventFilter(this);
    grid->verticalHeader()->viewport()->installEventFilter(this);
    if (QTableView *frozen = grid->frozenView()) frozen->viewport()->installEventFilter(this);

    m_items = new qnfa::DataSet(grid);
    m_items->setObjectName(QStringLiteral("ADODataSet_Items"));
    m_items->setSort(QStringLiteral("l_pzh, l_hh"));
    lst_items->dsData->setDataSet(m_items);
    connect(lst_items->dsData, &qnfa::DataSource::dataChange, this,
            [this](int) { DataSource_ItemsDataChange(); });
}

bool TZZGSItemsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) m_paintConditions.clear();
    return QDialog::eventFilter(watched, event);
}

bool TZZGSItemsForm::isHeaderRow(int recNo) const
{
    if (!m_items || !m_items->isOpen() || recNo < 1 || recNo > m_items->recordCount()) return false;
    const int hh = m_items->fieldIndex(QStringLiteral("l_hh"));
    return hh < 0 || !m_items->value(recNo, hh).isValid();
}

int TZZGSItemsForm::currentInt(const char *field) const
{
    if (!m_items || m_items->isEmpty()) return 0;
    return m_items->fieldValue(QString::fromLatin1(field)).toInt();
}

int TZZGSItemsForm::currentStoredPzh() const
{
    if (!m_items || m_items->isEmpty()) return 0;
    if (m_unnumberedRows.contains(m_items->recordset().rowId(m_items->currentRow()))) return 0;
    return currentInt("l_pzh");
}

void TZZGSItemsForm::RefreshItems(int LocateHh)
{
    QVariant result;
    QString error;
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\"/>").arg(FFundID).arg(FItemID);
    if (callService(QStringLiteral("Account_QN_ZZGS_Items"), param, result, error) < 0) return;
    qnfa::Recordset rs;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_Items"), result,
                             QStringLiteral("获取转账公式分录"), rs, entryKeyFields()))
        return;

    // One header row per voucher: l_pzh set, everything else null. An entry without a voucher
    // number is listed under voucher 1; requests still send the host what it stored (0).
    const int n = rs.rowCount();
    const int pzhField = rs.fieldIndex(QStringLiteral("l_pzh"));
    m_unnumberedRows.clear();
    if (n > 0 && pzhField >= 0) {
        QSet<int> vouchers;
        QList<int> order;
        for (int row = 0; row < n; ++row) {
            if (rs.isNull(row, pzhField)) {
                m_unnumberedRows.insert(rs.rowId(row));
                rs.setValue(row, pzhField, 1);
            }
            const int pzh = rs.value(row, pzhField).toInt();
            if (!vouchers.contains(pzh)) {
                vouchers.insert(pzh);
                order << pzh;
            }
        }
        for (int pzh : std::as_const(order))
            rs.setValue(rs.appendRow(), pzhField, pzh);
    }

    // The sort "l_pzh, l_hh" (nulls first) puts each header row before its voucher's entries. It is
    // set on every load: an answer without those columns drops it, and the next one needs it again.
    m_items->disableControls();
    m_items->setRecordset(rs);
    m_items->setSort(QStringLiteral("l_pzh, l_hh"));
    if (n > 0) m_items->setRecNo(2);
    m_items->enableControls();
    if (LocateHh > 0) m_items->locate(QStringLiteral("l_hh"), LocateHh);
}

void TZZGSItemsForm::DataSource_ItemsDataChange()
{
    if (m_inItemsDataChange || !m_items || !m_items->isOpen() || m_items->isEmpty()) return;
    const int count = m_items->recordCount();
    if (isHeaderRow(m_items->recNo()) && count > 1 && m_items->recNo() == count) {
        m_inItemsDataChange = true;
        m_items->prior();
        m_inItemsDataChange = false;
    }
    // A header row has line number 0, which no link has.
    FilterLinksToEntry();
}

void TZZGSItemsForm::Act_Item_EditUpdate()
{
    const bool hasRows = m_items && m_items->isOpen() && !m_items->isEmpty();
    const int recNo = hasRows ? m_items->recNo() : 0;
    const bool entry = hasRows && !isHeaderRow(recNo);
    Act_Item_Edit->setEnabled(entry);
    Act_Item_Del->setEnabled(entry);
    const int count = hasRows ? m_items->recordCount() : 0;
    Act_Item_Up->setEnabled(entry && recNo > 1 && !isHeaderRow(recNo - 1));
    Act_Item_Down->setEnabled(entry && recNo < count && !isHeaderRow(recNo + 1));
}

void TZZGSItemsForm::Act_Item_EditExecute()
{
    if (!m_items || !m_items->isOpen() || m_items->isEmpty()) return;
    if (isHeaderRow(m_items->recNo())) {
        // The header text is fetched again whenever the row is painted: no reload.
        EditZZGSPzCondition(FFundID, FItemID, currentInt("l_pzh"));
        lst_items->DBGridEh1->viewport()->update();
        return;
    }
    const int hh = currentInt("l_hh");
    if (EditZZGSItem(FFundID, FItemID, hh)) RefreshItems(hh);
}

void TZZGSItemsForm::Act_Item_AddExecute()
{
    int newHh = 0;
    if (AddZZGSItem(FFundID, FItemID, newHh)) {
        RefreshItems(newHh);
        RefreshLinks(newHh);
    }
}

void TZZGSItemsForm::Act_Item_DelExecute()
{
    if (!m_items || m_items->isEmpty()) return;
    const QString text =
        QStringLiteral("请确认是否删除转账公式分录“%1”？").arg(m_items->fieldText(QStringLiteral("vc_sm")));
    if (qnlib::qnMsgBox(text, QStringLiteral("确认删除"), qnlib::MB_ICONQUESTION | qnlib::MB_OKCANCEL) !=
        qnlib::IDOK)
        return;
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Hh=\"%3\" Pzh=\"%4\"/>")
                              .arg(FFundID)
                              .arg(FItemID)
                              .arg(currentInt("l_hh"))
                              .arg(currentStoredPzh());
    QVariant result;
    QString error;
    if (callService(QStringLiteral("Account_QN_ZZGS_DeleteItem"), param, result, error) < 0) {
        showServiceError(error, QStringLiteral("删除转账公式分录"));
        return;
    }
    RefreshItems(1);
    RefreshLinks(1);
}

void TZZGSItemsForm::Act_Item_UpExecute()
{
    if (!m_items || !m_items->isOpen() || m_items->isEmpty() || m_items->recNo() < 2) return;
    MoveItem(currentInt("l_ztbh"), currentInt("l_zbbh"), currentStoredPzh(), currentInt("l_hh"), -1);
}

void TZZGSItemsForm::Act_Item_DownExecute()
{
    if (!m_items || !m_items->isOpen() || m_items->isEmpty() || m_items->recNo() >= m_items->recordCount())
        return;
    MoveItem(currentInt("l_ztbh"), currentInt("l_zbbh"), currentStoredPzh(), currentInt("l_hh"), 1);
}

void TZZGSItemsForm::MoveItem(int Ztbh, int Zbbh, int Pzh, int Hh, int Offset)
{
    const QString param =
        QStringLiteral("<Param Fundid=\"%1\" ItemID=\"%2\" Pzh=\"%3\" Hh=\"%4\" Offset=\"%5\"/>")
            .arg(Ztbh)
            .arg(Zbbh)
            .arg(Pzh)
            .arg(Hh)
            .arg(Offset);
    QVariant result;
    QString error;
    const int r = callService(QStringLiteral("Account_QN_ZZGS_SetIndex"), param, result, error);
    if (r < 0) {
        showServiceError(error, QStringLiteral("调整转账公式分录顺序"));
        return;
    }
    RefreshItems(r);
    RefreshLinks(r);
}

QString TZZGSItemsForm::PzHeaderText(int Pzh, const QString &Sm, const QString &Condition)
{
    QString text = QStringLiteral("第") + QString::number(Pzh) + QStringLiteral("张凭证");
    if (Sm.isEmpty() && Condition.isEmpty()) return text;
    text += QStringLiteral(" 说明:") + (Sm.isEmpty() ? QStringLiteral("空") : Sm);
    text += QStringLiteral(" 执行条件:") + (Condition.isEmpty() ? QStringLiteral("空") : Condition);
    return text;
}

TZZGSItemsForm::PzCondition TZZGSItemsForm::GetPzCondition(int Pzh)
{
    const auto cached = m_paintConditions.constFind(Pzh);
    if (cached != m_paintConditions.constEnd()) return *cached;
    PzCondition cond;
    const QString param =
        QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzh=\"%3\"/>").arg(FFundID).arg(FItemID).arg(Pzh);
    QVariant result;
    QString error;
    if (callService(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), param, result, error) < 0) {
        reportConditionError(error);
    } else {
        qnfa::Recordset rs;
        QString why;
        const ServiceAnswer::Outcome read =
            ServiceAnswer::check(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), result,
                                 {QStringLiteral("vc_sm"), QStringLiteral("vc_condition")}, rs, &why);
        if (read == ServiceAnswer::Outcome::Bad) {
            reportConditionError(why);
        } else {
            m_conditionErrorShown = false;
            if (read == ServiceAnswer::Outcome::Read && rs.rowCount() > 0) {
                cond.sm = textOf(rs, 0, "vc_sm");
                cond.condition = textOf(rs, 0, "vc_condition");
            }
        }
    }
    m_paintConditions.insert(Pzh, cond);
    return cond;
}

// A failing fetch is told once until a fetch succeeds again, and never from inside the painting:
// the message box waits for the paint event to end.
void TZZGSItemsForm::reportConditionError(const QString &error)
{
    if (m_conditionErrorShown) return;
    m_conditionErrorShown = true;
    QTimer::singleShot(
        0, this, [error] { qnlib::qnMsgBox(error, QStringLiteral("提示"), qnlib::MB_ICONEXCLAMATION); });
}

void TZZGSItemsForm::DBGrid_ItemsDrawColumnCell(QPainter &Canvas, const QRect &Rect, int DataCol,
                                                DBGridColumnEh *Column, GridDrawState State)
{
    DBGridEh *grid = lst_items->DBGridEh1;
    lst_items->DBGridEh1DrawColumnCell(grid, Canvas, Rect, DataCol, Column, State);
    if (!m_items || m_items->isEmpty() || !isHeaderRow(grid->drawingRecNo())) return;

    Canvas.save();
    const QBrush brush(qnPubUtils::MarkColor());
    Canvas.setPen(grid->palette().color(QPalette::WindowText));
    // The indicator cell (no column) is filled as well; the text that starts over it is painted
    // there too, since the indicator is a part of the grid of its own.
    if (!Column) Canvas.fillRect(Rect.adjusted(-1, 0, 0, 0), brush);
    const int pzh = grid->drawingValue(QStringLiteral("l_pzh")).toInt();
    const PzCondition cond = GetPzCondition(pzh);
    const QString text = PzHeaderText(pzh, cond.sm, cond.condition);
    // The band and its text lie at fixed places of the grid, from its left edge (the indicator's
    // left) to 1028, whatever the column borders, frozen columns or sideways scrolling: each part
    // of the grid paints its share of the same band.
    const int left = grid->drawingLeft();
    const QRect strip(left, Rect.top(), kHeaderTextRight, Rect.height());
    Canvas.setClipRect(strip, Qt::IntersectClip);
    if (Column)
        Canvas.fillRect(strip, brush);
    else
        Canvas.setClipRect(Rect, Qt::IntersectClip);
    const QFontMetrics fm(Canvas.font());
    const int textHeight = fm.height();
    const int y = (Rect.top() + Rect.top() + Rect.height() - textHeight) / 2;
    Canvas.drawText(QRect(left + 2, y, kHeaderTextRight - 2, textHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    Canvas.restore();
}

void TZZGSItemsForm::DBGrid_ItemsGetCellParams(DBGridColumnEh *Column, QFont &AFont, QColor &AFontColor,
                                               QColor &Background, GridDrawState State)
{
    DBGridEh *grid = lst_items->DBGridEh1;
    lst_items->DBGridEh1GetCellParams(grid, Column, AFont, AFontColor, Background, State);
    AFontColor =
        grid->drawingValue(QStringLiteral("l_fllb")).toInt() == 1 ? kDynamicEntryColour : QColor(Qt::black);
}
