// The grid's model: one row per view position of the dataset, one column per grid column; it
// answers what the grid paints and takes every write of a cell.
#include "DBGridEh_p.h"

#include "data/DataSet.h"

#include <QBrush>
#include <QFontMetrics>

namespace {
// Whether a cell's text is cut where the grid draws it (the insets of drawCellContent); a cut text
// is offered whole as the cell's tool tip.
bool cellTextCut(const DBGridEh *grid, const DBGridColumnEh *c, int col, const QString &text)
{
    if (text.isEmpty() || c->checkBox()) return false;
    const int inset = grid->dataCells3D() ? 2 * 2 + 2 : 2 * 2;
    const int width = grid->columnWidth(col) - inset;
    const QFontMetrics fm(grid->font());
    if (!c->wordWrap()) return fm.horizontalAdvance(text) > width;
    const QRect need = fm.boundingRect(QRect(0, 0, qMax(1, width), 100000), Qt::TextWordWrap, text);
    return need.width() > width || need.height() > grid->rowHeight() - inset;
}

// Whether a title is cut where the header draws it (its padding, and the room of a sort marker).
bool titleTextCut(const DBGridEh *grid, const DBGridColumnEh *c, int col)
{
    const int room = grid->columnWidth(col) - 2 - (c->titleSortMarker() ? 12 : 0);
    return !c->title().isEmpty() && QFontMetrics(grid->font()).horizontalAdvance(c->title()) > room;
}
} // namespace

DBGridModel::DBGridModel(DBGridEh *grid) : QAbstractTableModel(grid), m_grid(grid) {}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    DBGridColumnEh *c = column(index.column());
    if (!c || index.row() >= m_rows) return {};
    switch (role) {
    case Qt::DisplayRole: // a check-box column shows a box, no text
        if (c->checkBox()) return {};
        return c->displayText(index.row() + 1);
    case Qt::EditRole: {
        const int f = c->fieldIndex();
        return f >= 0 ? m_grid->dataSet()->value(index.row() + 1, f) : QVariant();
    }
    case Qt::TextAlignmentRole: { // as drawCellContent places the text
        const Qt::Alignment h = c->alignment() & Qt::AlignHorizontal_Mask;
        return int((h ? h : Qt::AlignLeft) | (c->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter));
    }
    case Qt::CheckStateRole: // what the check-box column shows, for exports and accessibility
        if (!c->checkBox()) return {};
        return c->checkState(index.row() + 1) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        // What the painting gives the cell: the grid's colours for its state and the owner's hooks.
        const bool focused = index == m_grid->currentIndex() && m_grid->hasFocus();
        const DBGridEh::CellLook look = m_grid->cellLook(
            index.row() + 1, index.column(), m_grid->selectionModel()->isSelected(index), focused);
        if (role == Qt::BackgroundRole) return QBrush(look.background);
        if (role == Qt::ForegroundRole) return QBrush(look.fontColor);
        return look.font;
    }
    case Qt::ToolTipRole: {
        const QString text = c->displayText(index.row() + 1);
        return cellTextCut(m_grid, c, index.column(), text) ? QVariant(text) : QVariant();
    }
    default:
        return {};
    }
}

// The field value that stores a check box's state: "1"/"0" in a text field, true/false in a
// Boolean one, 1/0 in a number.
static QVariant checkFieldValue(const qnfa::FieldDef &def, bool checked)
{
    if (def.isText()) return checked ? QStringLiteral("1") : QStringLiteral("0");
    if (def.dataType == qnfa::DataType::Boolean) return checked;
    return checked ? 1 : 0;
}

// Every write of a cell comes through here: the edit role writes the value, the check-state role
// of a check-box column (one the user may tick, showing a field) writes the stored state.
bool DBGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    DBGridColumnEh *c = column(index.column());
    qnfa::DataSet *ds = m_grid->dataSet();
    if (!c || !ds || c->fieldIndex() < 0 || index.row() < 0 || index.row() >= m_rows) return false;
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        if (!c->checkBox() || c->checkStateProvider() || m_grid->readOnly() || c->readOnly()) return false;
        stored = checkFieldValue(ds->fieldDef(c->fieldIndex()), value.toInt() == Qt::Checked);
    } else if (role != Qt::EditRole) {
        return false;
    }
    if (ds->recNo() != index.row() + 1) ds->setRecNo(index.row() + 1);
    ds->edit();
    if (!ds->setFieldValue(c->fieldIndex(), stored)) {
        ds->cancel();
        return false;
    }
    ds->post();
    emit dataChanged(index, index);
    return true;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    DBGridColumnEh *c = column(section);
    if (!c) return {};
    if (role == Qt::DisplayRole) return c->title();
    if (role == Qt::ToolTipRole && titleTextCut(m_grid, c, section)) return c->title();
    return {};
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    DBGridColumnEh *c = column(index.column());
    if (!m_grid->readOnly() && c && !c->readOnly() && !c->checkBox()) f |= Qt::ItemIsEditable;
    return f;
}

void DBGridModel::reload()
{
    ++m_generation;
    qnfa::DataSet *ds = m_grid->dataSet();
    const int rows = ds && ds->isOpen() ? ds->recordCount() : 0;
    // Row count changes at the end keep the column layout (a reset would drop the section sizes).
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::DisplayRole});
}

void DBGridModel::insertColumnAt(int index, DBGridColumnEh *column)
{
    beginInsertColumns({}, index, index);
    m_columns.insert(index, column);
    endInsertColumns();
}

void DBGridModel::removeColumnAt(int index)
{
    beginRemoveColumns({}, index, index);
    m_columns.removeAt(index);
    endRemoveColumns();
}

void DBGridModel::moveColumnTo(int from, int to)
{
    beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to);
    m_columns.move(from, to);
    endMoveColumns();
}
