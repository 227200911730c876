// The grid's cell delegate: paints every data cell through the grid and edits cells with a line
// edit, or a drop-down for pick-list columns.
#include "DBGridEh_Delegate_p.h"

#include "data/DataSet.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

DBGridDelegate::DBGridDelegate(DBGridEh *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void DBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // The cell counts as focused only while the grid itself has the keyboard focus, whichever view
    // is painting.
    const bool focused = (option.state & QStyle::State_HasFocus) && m_grid->hasFocus();
    // The grid and its frozen view both paint through this class, each on its own viewport, so the
    // left edge is set again before every cell.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        m_grid->m_drawingLeft = m_grid->leftEdgeIn(view->viewport());
    m_grid->paintDataCell(*painter, option.rect, index.row() + 1, index.column(),
                          option.state & QStyle::State_Selected, focused);
}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    DBGridColumnEh *c = m_grid->column(index.column());
    if (c && !c->pickList().isEmpty()) {
        auto *box = new QComboBox(parent);
        box->addItems(c->pickList());
        box->setFrame(false);
        box->setMaxVisibleItems(c->dropDownRows());
        // A choice from the list is the cell's new value at once, as with the grid's own drop-down.
        auto *self = const_cast<DBGridDelegate *>(this);
        // The activated signal comes from the user's choice, not from setCurrentIndex(), so
        // filling the box in setEditorData() writes nothing. The cast is needed because this
        // method is const and emitting commitData is not.
        connect(box, &QComboBox::activated, self, [self, box](int) { emit self->commitData(box); });
        return box;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    DBGridColumnEh *c = m_grid->column(index.column());
    if (!c) return;
    const int f = c->fieldIndex();
    // The editor starts from the field's stored text, not from displayText(), so a keyed column is
    // matched by its key.
    const QString text = f >= 0 ? m_grid->dataSet()->text(index.row() + 1, f) : QString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const QStringList &keys = c->keyList().isEmpty() ? c->pickList() : c->keyList();
        // A value missing from the list gives -1, which leaves the box with no choice;
        // setModelData() then skips the write and the cell keeps its value.
        box->setCurrentIndex(int(keys.indexOf(text)));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    }
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    DBGridColumnEh *c = m_grid->column(index.column());
    if (!c) return;
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const int i = box->currentIndex();
        const QStringList &keys = c->keyList().isEmpty() ? c->pickList() : c->keyList();
        // Writes the key at the chosen position, or the pick text itself when the column has no
        // keys. With keys 1, 2 and texts Low, High, choosing High writes 2. A text beyond the last
        // key writes nothing.
        if (i >= 0 && i < keys.size()) model->setData(index, keys.at(i));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, edit->text());
    }
}

bool DBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Backspace, Enter, Tab and Escape carry no printable text, so they skip the signal and go
        // straight to the base filter, which handles committing and closing.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            bool discard = false;
            emit m_grid->gridKeyPress(key->text(), discard);
            // The handler must set discard while the signal is being emitted, as it is read right
            // after. Returning true stops the key before the editor receives it.
            if (discard) return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
