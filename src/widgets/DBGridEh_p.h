#pragma once

// Private parts of DBGridEh: the model over the dataset, the cell delegate, the title header,
// the indicator column and the frozen-column overlay.

#include "DBGridEh.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QStaticText>
#include <QStyledItemDelegate>

class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DBGridModel(DBGridEh *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void reload(); // the dataset's rows changed (count or content)
    void insertColumnAt(int index, DBGridColumnEh *column);
    void removeColumnAt(int index);
    void moveColumnTo(int from, int to);
    quint64 generation() const { return m_generation; }

private:
    DBGridEh *m_grid;
    quint64 m_generation = 1;
    int m_rows = 0;
};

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

class DBGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit DBGridHeader(DBGridEh *grid, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DBGridEh *m_grid;
};

class DBGridIndicator : public QHeaderView
{
    Q_OBJECT
public:
    explicit DBGridIndicator(DBGridEh *grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DBGridEh *m_grid;
};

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

// Laid-out single-line texts of the cells painted lately: repaints of the same rows (cursor moves,
// hover, scrolling back) draw prepared glyphs instead of shaping the text again.
class DBGridTextCache
{
public:
    // None when font is not the grid's font (or its bold form): such cells are drawn directly.
    const QStaticText *get(const QString &text, const QFont &font, const QFont &gridFont);

private:
    QFont m_font;
    QHash<QString, QStaticText> m_plain;
    QHash<QString, QStaticText> m_bold;
};

// Shared drawing of fixed (title and indicator) cells.
void drawFixedCell(QPainter &painter, const QRect &rect, const QColor &face, bool flat);
