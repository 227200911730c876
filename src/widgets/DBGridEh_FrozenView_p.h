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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DBGridEh *m_grid;
};
