/*
 * Shows a dataset as a table and keeps the grid's current row and the dataset's record number in
 * step in both directions. Model rows count from 0 and records from 1, so row 4 is record 5.
 * Frozen columns are drawn by a second view laid over the left part of this one, and widths, row
 * height and vertical scrolling are applied to both. Three flags stop feedback: m_syncing between
 * row and record, m_applyingWidths between column widths and header signals, and m_keepSideways
 * for horizontal scrolling. Changes to the column collection go through the model first and then
 * applyColumnLayout.
 */
#include "DBGridEh.h"
#include "DBGridEh_p.h"
#include "PopupMenu.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

DBGridEh::DBGridEh(QWidget *parent) : QTableView(parent)
{
    m_model = new DBGridModel(this);
    setHorizontalHeader(new DBGridHeader(this, this));
    setVerticalHeader(new DBGridIndicator(this));
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    setEditTriggers(EditKeyPressed | AnyKeyPressed | SelectedClicked);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setShowGrid(false); // the cells draw their lines
    m_fixedColor = palette().color(QPalette::Button);

    // Created after the calls above, which can already reach overridden methods such as
    // updateGeometries; that is why updateFrozenGeometry and updateRow test m_frozen for null.
    m_frozen = new DBGridFrozenView(this);
    m_frozen->hide();

    // Both title headers report to the same slots, so a resize or click in the frozen part acts on
    // the same column object as one in the main part.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DBGridEh::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGridEh::onTitleClicked);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, &DBGridEh::onSectionResized);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGridEh::onTitleClicked);
    // The two scroll bars drive each other. This ends by itself, because a scroll bar set to the
    // value it already has emits no valueChanged.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    // Header viewports receive their own mouse and menu events; the filter lets eventFilter report
    // them in grid coordinates.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    m_frozen->horizontalHeader()->viewport()->installEventFilter(this);
    // Needs m_frozen, since it sets the row height of both views.
    setRowHeight(fontMetrics().height() + 4);
}

// QObject would cut these connections too, but only after this class's members are gone. Cutting
// them here keeps a late signal from running a lambda on a half-destroyed grid.
DBGridEh::~DBGridEh()
{
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
}

// ---- binding -------------------------------------------------------------------------------

qnfa::DataSet *DBGridEh::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

// The source's own two connections must stay first in m_sourceConnections and stay two in number:
// onDataSetReplaced counts on it when it drops the dataset's connections behind them.
void DBGridEh::setDataSource(qnfa::DataSource *source)
{
    if (m_source == source) return;
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        m_sourceConnections << connect(source, &qnfa::DataSource::dataSetReplaced, this,
                                       [this] { onDataSetReplaced(); });
        m_sourceConnections << connect(source, &QObject::destroyed, this, [this] {
            // Cleared before the call, so that onDataSetReplaced finds no dataset and drops the
            // whole connection list instead of keeping the first two.
            m_source = nullptr;
            onDataSetReplaced();
        });
    }
    onDataSetReplaced();
}

void DBGridEh::onDataSetReplaced()
{
    // Keep the source connections (first two); renew the dataset's.
    while (m_sourceConnections.size() > (m_source ? 2 : 0))
        disconnect(m_sourceConnections.takeLast());
    if (qnfa::DataSet *ds = dataSet()) {
        m_sourceConnections << connect(ds, &qnfa::DataSet::dataSetChanged, this, [this] {
            m_model->reload();
            syncCurrentFromDataSet();
        });
        // A moved cursor changes no rows, so the current cell follows without a model reload.
        m_sourceConnections << connect(ds, &qnfa::DataSet::afterScroll, this,
                                       [this] { syncCurrentFromDataSet(); });
        // Only the contents of a record changed: a repaint is enough, and the current cell and
        // scroll position stay.
        m_sourceConnections << connect(ds, &qnfa::DataSet::recordChanged, this, [this] {
            viewport()->update();
            m_frozen->viewport()->update();
        });
        m_sourceConnections << connect(ds, &QObject::destroyed, this, [this] { m_model->reload(); });
    }
    m_model->reload();
    syncCurrentFromDataSet();
}

// Brings the current cell to the dataset's record. The column is kept if it is still visible,
// otherwise the first visible one is taken. With no column visible, the current index is left
// alone.
void DBGridEh::syncCurrentFromDataSet()
{
    // Also stops the way back: when currentChanged moves the dataset, an afterScroll signal from
    // that move ends here.
    if (m_syncing) return;
    qnfa::DataSet *ds = dataSet();
    const int recNo = ds && ds->isOpen() ? ds->recNo() : 0;
    m_syncing = true;
    // No record, a closed dataset, or a record number beyond the model's rows leaves the grid
    // without a current cell.
    if (recNo <= 0 || recNo > m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        if (col < 0 || col >= columnCount() || !columns().at(col)->visible()) {
            col = -1;
            for (int i = 0; i < columnCount(); ++i)
                if (columns().at(i)->visible()) {
                    col = i;
                    break;
                }
        }
        if (col >= 0) {
            const QModelIndex idx = m_model->index(recNo - 1, col);
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (m_rowSelect) flags |= QItemSelectionModel::Rows;
            // Covers both calls below, because making an index current can scroll by itself before
            // scrollTo is reached.
            m_keepSideways = true;
            selectionModel()->setCurrentIndex(idx, flags);
            scrollTo(idx);
            m_keepSideways = false;
        }
    }
    m_syncing = false;
    viewport()->update();
    verticalHeader()->viewport()->update();
    m_frozen->viewport()->update();
}

// Repaints one row across the main cells, the indicator and the frozen part, which share the same
// vertical position. An invalid index has row -1 and is ignored, as happens with the previous
// index on the first selection.
void DBGridEh::updateRow(int row)
{
    if (row < 0) return;
    const int y = rowViewportPosition(row);
    // The class name is needed: this class's rowHeight() without arguments hides the base method
    // that takes a row.
    const int h = QTableView::rowHeight(row);
    viewport()->update(QRect(0, y, viewport()->width(), h));
    verticalHeader()->viewport()->update(QRect(0, y, verticalHeader()->width(), h));
    if (m_frozen) m_frozen->viewport()->update(QRect(0, y, m_frozen->viewport()->width(), h));
}

// Carries a row change made in the grid over to the dataset. Moving to another column in the same
// row leaves the dataset alone, since the record number already matches.
void DBGridEh::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The row highlight moves: repaint the two rows only.
    updateRow(previous.row());
    updateRow(current.row());
    if (m_syncing || !current.isValid()) return;
    qnfa::DataSet *ds = dataSet();
    if (ds && ds->isOpen() && ds->recNo() != current.row() + 1) {
        // While set, syncCurrentFromDataSet returns at once, so the dataset's answer to setRecNo
        // does not select the cell again.
        m_syncing = true;
        ds->setRecNo(current.row() + 1);
        m_syncing = false;
    }
}

// ---- columns -------------------------------------------------------------------------------

const QList<DBGridColumnEh *> &DBGridEh::columns() const
{
    return m_model->columns();
}

int DBGridEh::columnCount() const
{
    return int(m_model->columns().size());
}

DBGridColumnEh *DBGridEh::column(int index) const
{
    return m_model->column(index);
}

DBGridColumnEh *DBGridEh::addColumn(const QString &fieldName, const QString &title, int width)
{
    DBGridColumnEh *c = insertColumn(columnCount(), fieldName);
    // Title and width are written to the members directly, which tells no view, hence the explicit
    // applyColumnToViews. The width is not checked against a minimum or maximum here.
    c->m_title = title;
    c->m_width = width;
    applyColumnToViews(c->index());
    return c;
}

DBGridColumnEh *DBGridEh::insertColumn(int index, const QString &fieldName)
{
    // An index outside the range is moved to the nearest end: -1 inserts in front, a large one
    // appends.
    index = qBound(0, index, columnCount());
    auto *c = new DBGridColumnEh(this);
    c->m_fieldName = fieldName;
    m_model->insertColumnAt(index, c);
    // All columns are applied again, not just the new one: those behind it have moved up by one,
    // and whether a column is frozen depends on its index.
    applyColumnLayout();
    emit columnsChanged();
    return c;
}

void DBGridEh::removeColumn(DBGridColumnEh *column)
{
    const int index = int(columns().indexOf(column));
    // A column that is not in this grid is neither detached nor freed.
    if (index < 0) return;
    m_model->removeColumnAt(index);
    // The column is cut from the grid at once but deleted later, from the event loop, so a handler
    // that is still using it can finish.
    column->m_grid = nullptr;
    column->deleteLater();
    applyColumnLayout();
    emit columnsChanged();
}

void DBGridEh::clearColumns()
{
    // Removing from the end shifts no other column. Each removal emits columnsChanged.
    while (!columns().isEmpty())
        removeColumn(columns().last());
}

// The current cell travels with its column: with the cell in column 0, moving 0 to 2 makes column
// 2 current in the same row.
void DBGridEh::moveColumn(int from, int to)
{
    if (from < 0 || from >= columnCount() || to < 0 || to >= columnCount() || from == to) return;
    const QModelIndex cur = currentIndex();
    DBGridColumnEh *curCol = cur.isValid() ? columns().value(cur.column()) : nullptr;
    m_model->moveColumnTo(from, to);
    applyColumnLayout();
    if (curCol && cur.isValid()) {
        m_syncing = true;
        selectionModel()->setCurrentIndex(m_model->index(cur.row(), curCol->index()),
                                          QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
    }
    emit columnsChanged();
}

// With several columns on one field, the first in grid order is returned.
DBGridColumnEh *DBGridEh::findColumn(const QString &fieldName) const
{
    for (DBGridColumnEh *c : columns())
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

DBGridColumnEh *FindGridColumn(DBGridEh *grid, const QString &fieldName)
{
    return grid ? grid->findColumn(fieldName) : nullptr;
}

void DBGridEh::createColumnsFromFields()
{
    // Runs before the dataset is checked, so without an open dataset the grid ends up with no
    // columns.
    clearColumns();
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen()) return;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const qnfa::FieldDef &f = ds->fieldDef(i);
        DBGridColumnEh *c = addColumn(f.name, f.name, 80);
        if (f.isInteger() || f.isFloat() || f.isDecimal()) c->m_alignment = Qt::AlignRight;
    }
    applyColumnLayout();
}

DBGridColumnEh *DBGridEh::selectedColumn() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? column(cur.column()) : nullptr;
}

QString DBGridEh::selectedField() const
{
    DBGridColumnEh *c = selectedColumn();
    return c ? c->fieldName() : QString();
}

void DBGridEh::setSelectedField(const QString &fieldName)
{
    DBGridColumnEh *c = findColumn(fieldName);
    if (!c) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    // Goes through currentChanged without a guard, so with no current cell before, it also moves
    // the dataset to record 1. Without rows nothing happens.
    if (row < m_model->rowCount()) setCurrentIndex(m_model->index(row, c->index()));
}

QString DBGridEh::currentCellText() const
{
    DBGridColumnEh *c = selectedColumn();
    qnfa::DataSet *ds = dataSet();
    // The row comes from the dataset's record number, the column from the current cell.
    if (!c || !ds || !ds->isOpen() || ds->recNo() <= 0) return {};
    return c->displayText(ds->recNo());
}

// With layout set, widths and visibility are pushed to both views and the automatic fit runs
// again; without it the cells and titles are only repainted.
void DBGridEh::columnChanged(DBGridColumnEh *column, bool layout)
{
    const int index = column->index();
    if (index < 0) return;
    if (layout) {
        applyColumnToViews(index);
        fitAutoWidthColumns();
        updateFrozenGeometry();
    }
    horizontalHeader()->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
    viewport()->update();
    m_frozen->viewport()->update();
}

// Sets visibility and stored width in both views. The flag is a plain bool and is false on return,
// so a caller that has set it itself must not call this halfway.
void DBGridEh::applyColumnToViews(int index)
{
    DBGridColumnEh *c = column(index);
    if (!c) return;
    m_applyingWidths = true;
    setColumnHidden(index, !c->visible());
    setColumnWidth(index, c->width());
    // Hidden columns count towards the frozen ones: with two frozen columns and column 0 hidden,
    // the frozen part shows only column 1.
    m_frozen->setColumnHidden(index, !c->visible() || index >= m_frozenCols);
    m_frozen->setColumnWidth(index, c->width());
    m_applyingWidths = false;
}

// The order matters: stored widths first, then the fit that overrides them on screen, then the
// frozen part, which is sized by the result.
void DBGridEh::applyColumnLayout()
{
    for (int i = 0; i < columnCount(); ++i)
        applyColumnToViews(i);
    fitAutoWidthColumns();
    updateFrozenGeometry();
}

void DBGridEh::onSectionResized(int logical, int newSize)
{
    // Widths set by the grid itself also emit sectionResized; only a resize from outside, such as
    // a drag, may change the stored width.
    if (m_applyingWidths) return;
    DBGridColumnEh *c = column(logical);
    if (!c) return;
    int w = newSize;
    if (c->minWidth() > 0) w = qMax(w, c->minWidth());
    // Applied after the minimum, so the maximum wins if the two conflict. With limits 40 and 200,
    // a drag to 250 ends at 200.
    if (c->maxWidth() > 0) w = qMin(w, c->maxWidth());
    c->m_width = w;
    // Goes to both views, so the dragged header also jumps back to the limited width.
    applyColumnToViews(logical);
    updateFrozenGeometry();
}

void DBGridEh::onTitleClicked(int logical)
{
    DBGridColumnEh *c = column(logical);
    if (!c) return;
    emit titleClick(c);
    if (m_titleButtons) emit titleBtnClick(c);
}

// Shares the space left by fixed-width columns in proportion. In a 500 pixel viewport with 100
// fixed and flexible widths 80 and 120, the scale is 400 / 200 = 2, giving 160 and 240. The stored
// widths are not changed, so repeated resizes start from the same numbers and rounding does not
// add up.
void DBGridEh::fitAutoWidthColumns()
{
    if (!m_autoFit || columns().isEmpty()) return;
    const int avail = viewport()->width();
    int fixed = 0, flexible = 0;
    for (DBGridColumnEh *c : columns()) {
        if (!c->visible()) continue;
        (c->autoWidth() ? flexible : fixed) += c->width();
    }
    // Also keeps the division below from a zero divisor. When the fixed columns fill the viewport,
    // the widths stay as they are.
    if (flexible <= 0 || avail <= fixed) return;
    const double scale = double(avail - fixed) / flexible;
    m_applyingWidths = true;
    for (int i = 0; i < columnCount(); ++i) {
        DBGridColumnEh *c = columns().at(i);
        if (!c->visible() || !c->autoWidth()) continue;
        int w = int(c->width() * scale);
        if (c->minWidth() > 0) w = qMax(w, c->minWidth());
        if (c->maxWidth() > 0) w = qMin(w, c->maxWidth());
        setColumnWidth(i, w);
        m_frozen->setColumnWidth(i, w);
    }
    m_applyingWidths = false;
}

// ---- options -------------------------------------------------------------------------------

void DBGridEh::setReadOnly(bool on)
{
    m_readOnly = on;
}

void DBGridEh::setFrozenCols(int count)
{
    count = qMax(0, count);
    if (m_frozenCols == count) return;
    m_frozenCols = count;
    // The whole layout is applied, because the count decides which columns the frozen view hides.
    applyColumnLayout();
}

void DBGridEh::setTitleButtons(bool on)
{
    m_titleButtons = on;
    horizontalHeader()->viewport()->update();
}

void DBGridEh::setIndicator(bool on)
{
    if (m_indicator == on) return;
    m_indicator = on;
    verticalHeader()->setVisible(on);
    updateGeometries();
}

void DBGridEh::setShowTitles(bool on)
{
    m_showTitles = on;
    horizontalHeader()->setVisible(on);
    m_frozen->horizontalHeader()->setVisible(on);
    updateGeometries();
}

void DBGridEh::setFlat(bool on)
{
    m_flat = on;
    viewport()->update();
}

void DBGridEh::setDataCells3D(bool on)
{
    m_dataCells3D = on;
    viewport()->update();
}

void DBGridEh::setRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? SelectRows : SelectItems);
    m_frozen->setSelectionBehavior(selectionBehavior());
    // Selects the current row again, now with or without the whole-row flag.
    syncCurrentFromDataSet();
}

void DBGridEh::setAutoFitColWidths(bool on)
{
    m_autoFit = on;
    // Switching off restores the stored widths: m_autoFit is already false, so the fit inside
    // applyColumnLayout does nothing.
    if (on)
        fitAutoWidthColumns();
    else
        applyColumnLayout();
}

void DBGridEh::setDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    viewport()->update();
}

int DBGridEh::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

// Both views need the same fixed height, or the frozen cells would no longer line up with their
// rows. The minimum is lowered first because a header's own minimum follows style and font and may
// exceed px.
void DBGridEh::setRowHeight(int px)
{
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(px);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setMinimumSectionSize(1);
    m_frozen->verticalHeader()->setDefaultSectionSize(px);
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void DBGridEh::setFixedColor(const QColor &c)
{
    m_fixedColor = c;
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void DBGridEh::setLines(bool on)
{
    m_lines = on;
    viewport()->update();
    m_frozen->viewport()->update();
}

void DBGridEh::setLineColor(const QColor &c)
{
    m_lineColor = c;
    viewport()->update();
    m_frozen->viewport()->update();
}

void DBGridEh::setPopupMenu(QMenu *menu)
{
    // Held as a guarded pointer: once the menu is deleted it reads as null, and contextMenuEvent
    // falls back to the base class.
    m_popupMenu = menu;
}

QTableView *DBGridEh::frozenView() const
{
    return m_frozen;
}

// ---- drawing state -------------------------------------------------------------------------

int DBGridEh::drawingRecNo() const
{
    // Above 0 only while a cell is being painted, so hooks see the painted row and other callers
    // the dataset's cursor.
    if (m_drawingRecNo > 0) return m_drawingRecNo;
    qnfa::DataSet *ds = dataSet();
    return ds ? ds->recNo() : 0;
}

QVariant DBGridEh::drawingValue(const QString &fieldName) const
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen()) return {};
    const int f = ds->fieldIndex(fieldName);
    const int recNo = drawingRecNo();
    // An unknown field or no record gives an invalid value, not an error.
    return f >= 0 && recNo > 0 ? ds->value(recNo, f) : QVariant();
}

QString DBGridEh::drawingText(const QString &fieldName) const
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen()) return {};
    const int f = ds->fieldIndex(fieldName);
    const int recNo = drawingRecNo();
    return f >= 0 && recNo > 0 ? ds->text(recNo, f) : QString();
}

// ---- geometry ------------------------------------------------------------------------------

DBGridEh::GridCoord DBGridEh::cellAt(const QPoint &p) const
{
    // With indicator and titles shown, grid column 2 at record 5 is col 3, row 5. With both
    // hidden, the same cell is col 2, row 4.
    GridCoord c;
    const int ind = m_indicator ? 1 : 0;
    // A default rectangle has its right edge at -1, left of its left edge at 0, so a hidden header
    // matches no point.
    const QRect vh = verticalHeader()->isVisible() ? verticalHeader()->geometry() : QRect();
    if (m_indicator && p.x() >= vh.left() && p.x() <= vh.right())
        c.col = 0;
    else if (DBGridColumnEh *col = gridColumnAt(p))
        c.col = col->index() + ind;
    const QRect hh = horizontalHeader()->isVisible() ? horizontalHeader()->geometry() : QRect();
    if (m_showTitles && p.y() >= hh.top() && p.y() <= hh.bottom()) {
        c.row = 0;
    } else {
        const int recNo = recNoAt(p);
        c.row = recNo > 0 ? recNo - 1 + (m_showTitles ? 1 : 0) : -1;
    }
    return c;
}

int DBGridEh::recNoAt(const QPoint &p) const
{
    const QRect vp = viewport()->geometry();
    // Points on the title row or a horizontal scroll bar lie outside the viewport and give 0, as
    // does the empty area below the last row.
    if (p.y() < vp.top() || p.y() > vp.bottom()) return 0;
    const int row = rowAt(p.y() - vp.top());
    return row >= 0 ? row + 1 : 0;
}

DBGridColumnEh *DBGridEh::gridColumnAt(const QPoint &p) const
{
    // Only the horizontal position is tested, so a point on a title finds its column too.
    const QRect vp = viewport()->geometry();
    if (p.x() < vp.left() || p.x() > vp.right()) return nullptr;
    // The frozen part is asked first, because scrolled columns of the main view lie hidden beneath
    // it.
    if (m_frozen->isVisible()) {
        const QRect fg = m_frozen->geometry();
        if (p.x() >= fg.left() && p.x() < fg.left() + m_frozen->frozenWidth()) {
            const int col = m_frozen->columnAt(p.x() - fg.left() - m_frozen->viewport()->x());
            return column(col);
        }
    }
    return column(QTableView::columnAt(p.x() - vp.left()));
}

QRect DBGridEh::cellRect(int col, int recNo) const
{
    if (recNo <= 0 || recNo > m_model->rowCount() || !column(col) || !column(col)->visible()) return {};
    const QModelIndex idx = m_model->index(recNo - 1, col);
    // A frozen column also exists in the main view, where it scrolls away, so its visible place is
    // known only to the frozen view.
    if (col < m_frozenCols && m_frozen->isVisible()) {
        QRect r = m_frozen->visualRect(idx);
        return r.translated(m_frozen->viewport()->mapTo(this, QPoint(0, 0)));
    }
    return visualRect(idx).translated(viewport()->mapTo(this, QPoint(0, 0)));
}

void DBGridEh::updateGeometries()
{
    QTableView::updateGeometries();
    // Comes after the base class, which places the headers and the viewport that the frozen part
    // is aligned to.
    updateFrozenGeometry();
}

void DBGridEh::updateFrozenGeometry()
{
    if (!m_frozen) return;
    const int w = m_frozenCols > 0 ? m_frozen->frozenWidth() : 0;
    if (w <= 0) {
        m_frozen->hide();
        return;
    }
    const int headerH = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    m_frozen->horizontalHeader()->setFixedHeight(headerH);
    // The frozen view has its own title header, so it starts one header height above the viewport.
    // With the viewport at y = 22 and a 22 pixel header, it starts at y = 0 and is 22 pixels
    // taller, which puts its first row level with the main one.
    m_frozen->setGeometry(viewport()->x(), viewport()->y() - headerH, w, viewport()->height() + headerH);
    m_frozen->show();
    m_frozen->raise();
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void DBGridEh::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The fit comes first, since it can change the width of the frozen columns.
    fitAutoWidthColumns();
    updateFrozenGeometry();
}

void DBGridEh::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy) m_frozen->viewport()->update();
}

void DBGridEh::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The grid highlights whole rows: a click, or a row change that comes from the data, picks a
    // row and never scrolls sideways (a column wider than the view would push the first columns
    // out). The keys that move between columns do scroll.
    if (m_keepSideways) {
        // The base method may scroll both ways; putting the old horizontal value back leaves only
        // the vertical move.
        const int h = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(h);
        return;
    }
    // Frozen columns never scroll the grid sideways.
    if (index.isValid() && index.column() < m_frozenCols && m_frozen && m_frozen->isVisible()) {
        const int h = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(h);
        return;
    }
    QTableView::scrollTo(index, hint);
}

QModelIndex DBGridEh::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (m_frozen && m_frozen->isVisible() && current.isValid() && current.column() >= m_frozenCols) {
        const int fw = m_frozen->frozenWidth();
        const int left = visualRect(current).topLeft().x();
        // Moves a cell out from under the frozen part. With fw = 120 and left = 90 the scroll
        // value drops by 30, so the cell then starts at 120. The sum works because horizontal
        // scrolling is by pixel.
        if (left < fw) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - fw);
    }
    return current;
}

// ---- events --------------------------------------------------------------------------------

void DBGridEh::keyPressEvent(QKeyEvent *event)
{
    // Two hooks come before the grid's own handling: gridKeyDown sees every key that arrives here,
    // gridKeyPress only those with printable text. Enter and Tab carry control characters and skip
    // the second.
    bool handled = false;
    emit gridKeyDown(event, handled);
    if (handled) {
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        bool discard = false;
        emit gridKeyPress(event->text(), discard);
        if (discard) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGridEh::emitMouseDown(QMouseEvent *event, const QPoint &gridPos)
{
    emit gridMouseDown(event->button(), event->modifiers(), gridPos);
    // Other buttons end here, so cellClick and the check box answer to the left button alone.
    if (event->button() != Qt::LeftButton) return;
    const int recNo = recNoAt(gridPos);
    DBGridColumnEh *c = gridColumnAt(gridPos);
    if (recNo > 0 && c) {
        emit cellClick(c);
        // A column with a state provider computes its check mark, so a click does not write to it.
        if (c->checkBox() && !m_readOnly && !c->readOnly() && !c->checkStateProvider())
            toggleCheckCell(recNo, c->index());
    }
}

void DBGridEh::mousePressEvent(QMouseEvent *event)
{
    m_keepSideways = true;
    // The base class makes the clicked cell current first, so handlers of the signals emitted
    // afterwards find the dataset on the clicked row. The position is then moved from viewport to
    // grid coordinates.
    QTableView::mousePressEvent(event);
    m_keepSideways = false;
    emitMouseDown(event, event->position().toPoint() + viewport()->pos());
}

void DBGridEh::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit gridDblClick(event->position().toPoint() + viewport()->pos());
}

void DBGridEh::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    if (auto *pm = qobject_cast<PopupMenu *>(m_popupMenu.data())) {
        pm->popupFor(this, event->globalPos());
    } else {
        // A plain QMenu has no popupFor, so the component is set separately, before the menu
        // opens.
        PopupMenu::setPopupComponentOf(m_popupMenu, this);
        m_popupMenu->popup(event->globalPos());
    }
    event->accept();
}

bool DBGridEh::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && event->type() == QEvent::ContextMenu) {
        // Titles and indicator are part of the grid: a right click there opens the grid's menu.
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        // Without a popup menu the base class decides; an event it leaves unaccepted goes on to
        // the header.
        return event->isAccepted();
    }
    if (w && (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint gridPos = w->mapTo(this, me->position().toPoint());
        if (w == verticalHeader()->viewport() &&
            (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
            // A click on the indicator makes its row current (a right click before the menu opens).
            const int row = verticalHeader()->logicalIndexAt(me->position().toPoint().y());
            if (row >= 0 && row < m_model->rowCount()) {
                const int col = currentIndex().isValid() ? currentIndex().column() : 0;
                // Keeps the current column, so a click on the indicator changes only the row. This
                // runs before the signals below, whose handlers then see the new row.
                setCurrentIndex(m_model->index(row, qBound(0, col, qMax(0, columnCount() - 1))));
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick)
            emit gridDblClick(gridPos);
        else
            emit gridMouseDown(me->button(), me->modifiers(), gridPos);
    }
    // Presses are reported but not swallowed here, so the headers can still resize columns and
    // detect title clicks.
    return QTableView::eventFilter(watched, event);
}

bool DBGridEh::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    DBGridColumnEh *c = column(index.column());
    // Returning false opens no editor. Check-box columns are toggled by emitMouseDown instead, and
    // a column without a field has nowhere to store a result.
    if (m_readOnly || !c || c->readOnly() || c->checkBox() || c->fieldIndex() < 0) return false;
    // A frozen cell is edited in the frozen part, which lies over this view's cells there.
    if (index.column() < m_frozenCols && m_frozen->isVisible()) return m_frozen->editCell(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void DBGridEh::toggleCheckCell(int recNo, int col)
{
    DBGridColumnEh *c = column(col);
    if (!c || recNo < 1) return;
    const bool now = c->checkState(recNo);
    // Written through the model under the check-state role, with record 3 addressed as row 2.
    m_model->setData(m_model->index(recNo - 1, col), now ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
