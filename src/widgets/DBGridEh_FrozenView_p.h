#pragma once

#include "DBGridEh.h"

#include <QTableView>

// The frozen columns: a second view over the same model and selection, laid over the left part of
// the grid's viewport; it scrolls vertically with the grid and never sideways.
class DBGridFrozenView : public QTableView
{
    Q_OBJECT
public:
    explicit DBGridFrozenView(DBGridEh *grid);
    int frozenWidth() const;
    // Opens the editor of a frozen cell here, over the cell the user sees; the grid has already
    // decided that the cell may be edited.
    bool editCell(const QModelIndex &index, EditTrigger trigger, QEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    DBGridEh *m_grid;
};
