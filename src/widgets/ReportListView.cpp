/*
 * Shows rows of strings as a flat, read-only list with titled columns, selection of one whole row
 * and an optional image in column 0. The view's model holds titles and rows; its delegate asks the
 * view for the image list and the row's image index while painting. Callers use plain row numbers,
 * which the view checks and turns into model indexes. The delegate's paint and iconRect work out
 * the image's place separately, so a change to one has to be made in the other.
 */
#include "ReportListView.h"

#include "IconList.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
constexpr int kIconLeft = 2; // the image's distance from the caption cell's left edge
constexpr int kIconGap = 4;  // between the image and the caption
} // namespace

class ReportListModel : public QAbstractTableModel
{
public:
    explicit ReportListModel(ReportListView *view) : QAbstractTableModel(view), m_view(view) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // No row has children, which keeps the tree view down to one level.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_titles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.row() >= m_rows.size()) return {};
        // A row may have fewer texts than there are titles; value() then gives an empty string.
        return m_rows.at(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_titles.value(section);
        return {};
    }

    void setTitles(const QStringList &titles)
    {
        // The titles decide the column count, so views are told of a full reset, which also drops
        // the selection.
        beginResetModel();
        m_titles = titles;
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    void setRows(QList<QStringList> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int append(const QStringList &texts)
    {
        const int row = int(m_rows.size());
        // Views must hear of the new row's position before the list grows, so it is taken from the
        // old size.
        beginInsertRows({}, row, row);
        m_rows.append(texts);
        endInsertRows();
        return row;
    }

    ReportListView *m_view;
    QStringList m_titles;
    QList<QStringList> m_rows;
};

// Paints the small image of the caption column at a fixed place, so that the view can tell
// exactly where it is (a click on the image is not a click on the text).
class ReportListDelegate : public QStyledItemDelegate
{
public:
    explicit ReportListDelegate(ReportListView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const IconList *images = m_view->smallImages();
        if (index.column() != 0 || !images) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        panel.text.clear();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : nullptr;
        // The panel covers the whole cell first; the text below is painted in a narrower rectangle
        // and would leave the strip under the image without the selection colour.
        if (style) style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, w);
        // A 16-pixel image moves the caption by 2 + 16 + 4 = 22 pixels. Rows without an image move
        // too, so the captions line up.
        const int shift = kIconLeft + images->width() + kIconGap;
        QStyleOptionViewItem text = option;
        text.rect.setLeft(option.rect.left() + shift);
        QStyledItemDelegate::paint(painter, text, index);
        // An index of -1 gives a null pixmap, and the space stays empty.
        const QPixmap pm = images->pixmap(m_view->imageIndex(index.row()));
        if (!pm.isNull())
            painter->drawPixmap(option.rect.left() + kIconLeft,
                                option.rect.top() + (option.rect.height() - images->height()) / 2, pm);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Leaves at least one pixel above and below the image.
        if (const IconList *images = m_view->smallImages())
            s.setHeight(qMax(s.height(), images->height() + 2));
        return s;
    }

private:
    ReportListView *m_view;
};

ReportListView::ReportListView(QWidget *parent) : QTreeView(parent), m_model(new ReportListModel(this))
{
    setModel(m_model);
    setItemDelegate(new ReportListDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row and use that height for the rest, which keeps long lists
    // quick.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column keeps the width given to setColumns instead of filling the view.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

ReportListView::~ReportListView() = default;

void ReportListView::setColumns(const QList<QPair<QString, int>> &columns)
{
    QStringList titles;
    for (const auto &c : columns)
        titles << c.first;
    // The titles go first: until the model has its columns there are no sections to give a width
    // to.
    m_model->setTitles(titles);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns.at(i).second);
}

int ReportListView::columnCountShown() const
{
    return m_model->columnCount();
}

void ReportListView::setSmallImages(const IconList *images)
{
    // Only the pointer is kept, so the list has to live as long as the view paints with it; null
    // turns the images off.
    m_images = images;
    viewport()->update();
}

int ReportListView::imageIndex(int item) const
{
    // The callback is asked at each call and nothing is stored; without one, or for a bad row, the
    // answer is -1, meaning no image.
    return m_onImageIndex && item >= 0 && item < count() ? m_onImageIndex(item) : -1;
}

void ReportListView::clear()
{
    m_model->clear();
}

void ReportListView::reserve(int rows)
{
    // Changes capacity only, not rows, so the views need no notice.
    m_model->m_rows.reserve(rows);
}

int ReportListView::addItem(const QStringList &texts)
{
    return m_model->append(texts);
}

void ReportListView::setItems(QList<QStringList> rows)
{
    m_model->setRows(std::move(rows));
}

int ReportListView::count() const
{
    return m_model->rowCount();
}

QString ReportListView::caption(int item) const
{
    return item >= 0 && item < count() ? m_model->m_rows.at(item).value(0) : QString();
}

QString ReportListView::subItem(int item, int sub) const
{
    // Sub-items count from 0 after the caption: sub 0 is the second string of the row.
    return item >= 0 && item < count() ? m_model->m_rows.at(item).value(sub + 1) : QString();
}

int ReportListView::selected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportListView::setSelected(int item)
{
    if (item < 0 || item >= count()) return;
    // Making the cell current also selects its row in single-selection mode. A bad number returns
    // before this, so passing -1 does not clear the selection.
    setCurrentIndex(m_model->index(item, 0));
}

void ReportListView::scrollToItem(int item)
{
    if (item >= 0 && item < count()) scrollTo(m_model->index(item, 0));
}

int ReportListView::itemAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

QRect ReportListView::iconRect(int item) const
{
    if (!m_images || item < 0 || item >= count()) return {};
    const QRect cell = visualRect(m_model->index(item, 0));
    if (cell.isEmpty()) return {};
    // A 16-pixel image in a cell 20 high at top 40 starts at 42, the same place the delegate draws
    // it.
    return QRect(cell.left() + kIconLeft, cell.top() + (cell.height() - m_images->height()) / 2,
                 m_images->width(), m_images->height());
}

void ReportListView::updateItem(int item)
{
    if (item < 0 || item >= count()) return;
    const QRect first = visualRect(m_model->index(item, 0));
    // Repaints the full width of the viewport, so every visible column of the row is covered
    // however far the view is scrolled sideways.
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

void ReportListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so that listeners find its handling of the release done. The
    // position is in viewport coordinates and fits itemAt and iconRect directly.
    QTreeView::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}
