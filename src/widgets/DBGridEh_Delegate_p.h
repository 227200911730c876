#pragma once

#include "DBGridEh.h"

#include <QStyledItemDelegate>

// Paints a data cell as the grid paints it (DBGridEh::paintDataCell) and gives the cell editors.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGridEh *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    // Characters typed into a cell's editor pass the grid's OnKeyPress first, as those typed into
    // the grid do, so a handler that drops them drops them in the editor too.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DBGridEh *m_grid;
};
