// The frozen columns of the grid: a second view laid over the left part of the grid's viewport.
#include "DBGridEh_FrozenView_p.h"

#include "DBGridEh_p.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

DBGridFrozenView::DBGridFrozenView(DBGridEh *grid) : QTableView(grid), m_grid(grid)
{
    setModel(grid->model());
    setSelectionModel(grid->selectionModel());
    // A delegate of its own: a view may not share one, since every view sharing it answers the
    // delegate's commitData and closeEditor, also for editors of the other view.
    setItemDelegate(new DBGridDelegate(grid));
    setHorizontalHeader(new DBGridHeader(grid, this));
    verticalHeader()->hide();
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid->verticalScrollMode());
    setSelectionBehavior(grid->selectionBehavior());
    setSelectionMode(grid->selectionMode());
    // The keys reach the grid, which has the focus, and it hands the frozen cells' editing here;
    // this view opens no editor on a click of its own.
    setEditTriggers(EditKeyPressed | AnyKeyPressed);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(false); // the cells draw their lines
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalHeader()->viewport()->installEventFilter(grid);
}

int DBGridFrozenView::frozenWidth() const
{
    int w = 0;
    const int n = qMin(m_grid->frozenCols(), m_grid->columnCount());
    for (int i = 0; i < n; ++i)
        if (!isColumnHidden(i)) w += columnWidth(i);
    return w;
}

bool DBGridFrozenView::editCell(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    return QTableView::edit(index, trigger, event);
}

// The focus goes back to the grid, and Tab or Shift+Tab moves on through the grid's columns, as
// from any other cell's editor.
void DBGridFrozenView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool hadFocus = editor && editor->hasFocus();
    const bool moveOn = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
    if (hadFocus) m_grid->setFocus(Qt::OtherFocusReason);
    if (!moveOn) return;
    const QModelIndex next = m_grid->moveCursor(
        hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid()) return;
    m_grid->setCurrentIndex(next);
    if (next.flags() & Qt::ItemIsEditable) m_grid->edit(next, AllEditTriggers, nullptr);
}

void DBGridFrozenView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    m_grid->setFocus(Qt::MouseFocusReason);
    m_grid->emitMouseDown(event, viewport()->mapTo(m_grid, event->position().toPoint()));
}

void DBGridFrozenView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit m_grid->gridDblClick(viewport()->mapTo(m_grid, event->position().toPoint()));
}

// The frozen columns belong to the grid: a right click there opens the grid's menu.
void DBGridFrozenView::contextMenuEvent(QContextMenuEvent *event)
{
    m_grid->contextMenuEvent(event);
}

void DBGridFrozenView::wheelEvent(QWheelEvent *event)
{
    // Scroll the grid; the overlay follows its vertical scroll bar.
    QCoreApplication::sendEvent(m_grid->viewport(), event);
}
