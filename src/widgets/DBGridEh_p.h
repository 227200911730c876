#pragma once

// Private parts of DBGridEh: the model over the dataset, the title header, the indicator column
// and the text cache; the cell delegate and the frozen-column overlay have headers of their own.

#include "DBGridEh.h"
#include "DBGridEh_Delegate_p.h"
#include "DBGridEh_FrozenView_p.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QStaticText>

// The model owns the grid's column list: the grid and its views ask it for the columns, and
// columns come and go through it, so the views always hear of the change.
class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DBGridModel(DBGridEh *grid);

    const QList<DBGridColumnEh *> &columns() const { return m_columns; }
    DBGridColumnEh *column(int index) const // none when out of range
    {
        return index >= 0 && index < m_columns.size() ? m_columns.at(index) : nullptr;
    }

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
    QList<DBGridColumnEh *> m_columns;
    quint64 m_generation = 1;
    int m_rows = 0;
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
