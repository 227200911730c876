#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>

class QPainter;

namespace qnfa {
class DataSet;
class DataSource;
} // namespace qnfa

class DBGridEh;
class DBGridModel;
class DBGridFrozenView;

// How a cell is being painted (TGridDrawState).
enum GridDrawStateFlag : int {
    gdSelected = 0x1,  // the cell belongs to the current (highlighted) or a selected row
    gdFocused = 0x2,   // the current cell of the focused grid
    gdFixed = 0x4,     // a title or indicator cell
    gdCurrentRow = 0x8 // the row of the dataset's cursor
};
Q_DECLARE_FLAGS(GridDrawState, GridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridDrawState)

// One column of a DBGridEh (TColumnEh). Owned by its grid; changes show at once.
class DBGridColumnEh : public QObject
{
    Q_OBJECT
public:
    DBGridEh *grid() const { return m_grid; }
    int index() const;        // position in the grid's collection
    void setIndex(int index); // moves the column; out of range: nothing

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    int fieldIndex() const; // index of the field in the grid's dataset, -1 when none

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment a);
    bool titleEllipsis() const { return m_titleEllipsis; } // cut a too-wide title with "..."
    void setTitleEllipsis(bool on);
    // 0 none, 1 descending, 2 ascending (TSortMarkerEh).
    int titleSortMarker() const { return m_sortMarker; }
    void setTitleSortMarker(int marker);

    int width() const { return m_width; }
    void setWidth(int width);                   // clamped to min/max width when those are set
    int minWidth() const { return m_minWidth; } // 0: no minimum
    void setMinWidth(int w);
    int maxWidth() const { return m_maxWidth; } // 0: no maximum
    void setMaxWidth(int w);
    bool autoWidth() const { return m_autoWidth; } // width follows the grid's automatic fitting
    void setAutoWidth(bool on);

    Qt::Alignment alignment() const { return m_alignment; } // horizontal part used: left, right, centre
    void setAlignment(Qt::Alignment a);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    bool checkBox() const { return m_checkBox; }
    void setCheckBox(bool on);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // A stored value found in keyList shows the pickList text at the same position; a value missing
    // from the key list shows an empty cell. With only a pick list the column offers it when editing.
    QStringList keyList() const { return m_keyList; }
    void setKeyList(const QStringList &keys);
    QStringList pickList() const { return m_pickList; }
    void setPickList(const QStringList &texts);
    bool isKeyPickList() const { return !m_keyList.isEmpty(); }
    // Rows the pick list's drop-down shows at once (TColumnEh.DropDownRows).
    int dropDownRows() const { return m_dropDownRows; }
    void setDropDownRows(int rows) { m_dropDownRows = qMax(1, rows); }

    // What the column shows for a view position (1-based): the text provider's answer when one is
    // set, the pick-list text for a key-list column, the field's text otherwise; empty without a field.
    QString displayText(int recNo) const;
    // The state of the column's check box for a row: the provider's answer when one is set,
    // otherwise the field's value (non-zero number or "true").
    bool checkState(int recNo) const;
    using CheckStateProvider = std::function<bool(int recNo)>;
    void setCheckStateProvider(CheckStateProvider provider) { m_checkProvider = std::move(provider); }
    const CheckStateProvider &checkStateProvider() const { return m_checkProvider; }
    // The text of a column that shows no field (serial numbers): displayText asks it.
    using TextProvider = std::function<QString(int recNo)>;
    void setTextProvider(TextProvider provider);
    const TextProvider &textProvider() const { return m_textProvider; }

    // Column-level cell parameters (TColumnEh.OnGetCellParams), run after the grid's own hook.
    using CellParamsHandler = std::function<void(DBGridColumnEh *column, QFont &font, QColor &fontColor,
                                                 QColor &background, GridDrawState state)>;
    void setOnGetCellParams(CellParamsHandler h) { m_onCellParams = std::move(h); }
    const CellParamsHandler &onGetCellParams() const { return m_onCellParams; }

    // Free slot for owners (TColumnEh.Tag).
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

private:
    friend class DBGridEh;
    explicit DBGridColumnEh(DBGridEh *grid);
    void changed(bool layout);

    DBGridEh *m_grid = nullptr;
    QString m_fieldName;
    QString m_title;
    Qt::Alignment m_titleAlignment = Qt::AlignCenter;
    bool m_titleEllipsis = false;
    int m_sortMarker = 0;
    int m_width = 64;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    bool m_autoWidth = true;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_wordWrap = false;
    bool m_checkBox = false;
    bool m_visible = true;
    bool m_readOnly = false;
    QStringList m_keyList;
    QStringList m_pickList;
    int m_dropDownRows = 7;
    CheckStateProvider m_checkProvider;
    TextProvider m_textProvider;
    CellParamsHandler m_onCellParams;
    int m_tag = 0;
    mutable int m_fieldIndexCache = -2;
    mutable quint64 m_fieldCacheGen = 0;
};

// The data grid (TDBGridEh): a QTableView over a dataset bound through a DataSource, with a column
// collection, an indicator column (the vertical header), frozen columns, title buttons with sort
// markers and the cell-parameter and cell-drawing hooks. The model reads the dataset's view directly:
// nothing is kept per row and text is made only for the cells painted.
//
// Grid coordinates (cellAt) count the fixed cells: column 0 is the indicator when it is shown, row 0
// is the title row when titles are shown.
class DBGridEh : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int frozenCols READ frozenCols WRITE setFrozenCols)
    Q_PROPERTY(bool titleButtons READ titleButtons WRITE setTitleButtons)
    Q_PROPERTY(bool indicator READ indicator WRITE setIndicator)
    Q_PROPERTY(bool flat READ flat WRITE setFlat)
    Q_PROPERTY(bool rowSelect READ rowSelect WRITE setRowSelect)
    Q_PROPERTY(bool autoFitColWidths READ autoFitColWidths WRITE setAutoFitColWidths)
public:
    explicit DBGridEh(QWidget *parent = nullptr);
    ~DBGridEh() override;

    // Binding.
    void setDataSource(qnfa::DataSource *source); // not owned
    qnfa::DataSource *dataSource() const { return m_source; }
    qnfa::DataSet *dataSet() const; // the source's dataset, or none

    // Column collection.
    // The grid's columns, as its model holds them.
    const QList<DBGridColumnEh *> &columns() const;
    int columnCount() const;
    DBGridColumnEh *column(int index) const; // none when out of range
    DBGridColumnEh *addColumn(const QString &fieldName = {}, const QString &title = {}, int width = 64);
    DBGridColumnEh *insertColumn(int index, const QString &fieldName = {});
    void removeColumn(DBGridColumnEh *column); // frees it
    void clearColumns();
    void moveColumn(int from, int to);
    DBGridColumnEh *findColumn(const QString &fieldName) const; // case-insensitive; none
    // One column per field of the dataset (what a grid without a column layout shows).
    void createColumnsFromFields();
    // Index of the column under the grid's current cell, the column's field name (empty when none).
    DBGridColumnEh *selectedColumn() const;
    QString selectedField() const;
    void setSelectedField(const QString &fieldName);
    // The text the grid shows for the current row in that column.
    QString currentCellText() const;

    // Options.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    int frozenCols() const { return m_frozenCols; }
    void setFrozenCols(int count); // below 0 is 0
    bool titleButtons() const { return m_titleButtons; }
    void setTitleButtons(bool on);
    bool indicator() const { return m_indicator; }
    void setIndicator(bool on);
    bool showTitles() const { return m_showTitles; }
    void setShowTitles(bool on);
    bool flat() const { return m_flat; }
    void setFlat(bool on);
    bool dataCells3D() const { return m_dataCells3D; }
    void setDataCells3D(bool on);
    bool rowSelect() const { return m_rowSelect; }
    void setRowSelect(bool on);
    bool autoFitColWidths() const { return m_autoFit; }
    void setAutoFitColWidths(bool on);
    bool defaultDrawing() const { return m_defaultDrawing; } // the grid paints cells before the hook
    void setDefaultDrawing(bool on);
    int rowHeight() const;
    void setRowHeight(int px);
    QColor fixedColor() const { return m_fixedColor; } // title and indicator background
    void setFixedColor(const QColor &c);
    // Column and row lines; the cells draw them (QTableView's own grid is off).
    bool lines() const { return m_lines; }
    void setLines(bool on);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &c);
    // The grid's popup menu (PopupMenu): shown on a context-menu request with the grid as its
    // popup component. Not owned.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_popupMenu; }

    // Hooks. Owners read the one set now and wrap it to extend it (call it first, then add).
    // Cell parameters: run for every painted data cell; drawingRecNo() is the painted row.
    using CellParamsHandler = DBGridColumnEh::CellParamsHandler;
    void setOnGetCellParams(CellParamsHandler h) { m_onCellParams = std::move(h); }
    const CellParamsHandler &onGetCellParams() const { return m_onCellParams; }
    // Cell drawing: run after the grid's own drawing of a data cell. The painter's brush, pen and
    // font carry the cell parameters; dataCol is the column's index in the collection.
    using DrawColumnCellHandler = std::function<void(QPainter &painter, const QRect &rect, int dataCol,
                                                     DBGridColumnEh *column, GridDrawState state)>;
    void setOnDrawColumnCell(DrawColumnCellHandler h) { m_onDrawCell = std::move(h); }
    const DrawColumnCellHandler &onDrawColumnCell() const { return m_onDrawCell; }
    // The indicator cell of a data row runs the same hook after its own drawing, with no column
    // (dataCol -1).
    // Rows an owner paints as one band across the grid: their cells draw no vertical lines, so
    // no column border (the frozen one neither) crosses the band.
    using BandRowHandler = std::function<bool(int recNo)>;
    void setOnBandRow(BandRowHandler h) { m_onBandRow = std::move(h); }
    // Where the grid's left edge (inside its frame: the indicator's left) lies, in the coordinates
    // of the cell being painted. Hooks that paint at fixed grid positions add it.
    int drawingLeft() const { return m_drawingLeft; }

    // The row being painted while the hooks run (1-based view position); the dataset's cursor does
    // not move for painting. Outside painting: the current record number.
    int drawingRecNo() const;
    QVariant drawingValue(const QString &fieldName) const;
    QString drawingText(const QString &fieldName) const;

    // The default painting of one cell's content (fill, text or check box) as the grid does it;
    // hooks that paint over a cell may call it.
    void drawCellContent(QPainter &painter, const QRect &rect, DBGridColumnEh *column, int recNo,
                         const QColor &background, const QColor &fontColor, const QFont &font) const;
    // How a data cell looks (what its painting uses and the model reports): the grid's colours for
    // the cell's state, then the cell-parameter hooks, which see recNo as the painted row.
    struct CellLook
    {
        GridDrawState state;
        QFont font;
        QColor fontColor;
        QColor background;
    };
    CellLook cellLook(int recNo, int col, bool selected, bool focused) const;
    // A 13 x 13 check box centred in rect (narrower cells: the whole width), flat or 3-D.
    void drawCheckBox(QPainter &painter, const QRect &rect, bool checked, bool enabled) const;

    // Geometry in grid coordinates.
    struct GridCoord
    {
        int col = -1; // 0 = indicator when shown; -1 outside
        int row = -1; // 0 = title row when titles are shown; -1 outside (empty area below the rows)
    };
    GridCoord cellAt(const QPoint &gridPos) const; // gridPos in this widget's coordinates
    QRect cellRect(int column, int recNo) const;   // in this widget's coordinates, empty when hidden
    int recNoAt(const QPoint &gridPos) const;      // 0 when no data row lies there
    DBGridColumnEh *gridColumnAt(const QPoint &gridPos) const;

    // Fits auto-width columns to the viewport (done on resize when autoFitColWidths is on).
    void fitAutoWidthColumns();
    // The model the view reads (one model row per view position, one model column per grid column).
    DBGridModel *gridModel() const { return m_model; }
    QTableView *frozenView() const;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void titleBtnClick(DBGridColumnEh *column); // title clicked while title buttons are on
    void titleClick(DBGridColumnEh *column);    // any title click
    // A mouse press in the grid, after the clicked row became current (OnMouseDown).
    void gridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &gridPos);
    void gridDblClick(const QPoint &gridPos);              // a double click anywhere in the grid (OnDblClick)
    void cellClick(DBGridColumnEh *column);                // a click on a data cell
    void gridKeyDown(QKeyEvent *event, bool &handled);     // OnKeyDown: set handled to stop the grid's own
    void gridKeyPress(const QString &text, bool &discard); // OnKeyPress: set discard to drop the key
    void columnsChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class DBGridColumnEh;
    friend class DBGridDelegate;
    friend class DBGridIndicator;
    friend class DBGridFrozenView;
    void columnChanged(DBGridColumnEh *column, bool layout);
    void applyColumnLayout();
    void applyColumnToViews(int index);
    void syncCurrentFromDataSet();
    void onDataSetReplaced();
    void updateFrozenGeometry();
    void paintDataCell(QPainter &painter, const QRect &rect, int recNo, int col, bool selected,
                       bool focused) const;
    int leftEdgeIn(const QWidget *widget) const; // the grid's left edge in the widget's coordinates
    void toggleCheckCell(int recNo, int col);
    void onSectionResized(int logical, int newSize);
    void drawSingleLine(QPainter &painter, const QRect &r, Qt::Alignment align, const QString &text,
                        const QFont &font) const;
    void updateRow(int row);
    void onTitleClicked(int logical);
    void emitMouseDown(QMouseEvent *event, const QPoint &gridPos);

    qnfa::DataSource *m_source = nullptr;
    QList<QMetaObject::Connection> m_sourceConnections;
    DBGridModel *m_model = nullptr;
    DBGridFrozenView *m_frozen = nullptr;
    CellParamsHandler m_onCellParams;
    DrawColumnCellHandler m_onDrawCell;
    BandRowHandler m_onBandRow;
    mutable int m_drawingRecNo = -1;
    mutable int m_drawingLeft = 0;
    bool m_readOnly = false;
    int m_frozenCols = 0;
    bool m_titleButtons = false;
    bool m_indicator = true;
    bool m_showTitles = true;
    bool m_flat = false;
    bool m_dataCells3D = false;
    bool m_rowSelect = false;
    bool m_autoFit = false;
    bool m_defaultDrawing = true;
    bool m_syncing = false;
    bool m_applyingWidths = false;
    bool m_keepSideways = false; // a click or a row change from the data: no sideways scrolling
    QColor m_fixedColor;
    QColor m_lineColor = QColor(0xC8, 0xC8, 0xC8);
    bool m_lines = true;
    QPointer<QMenu> m_popupMenu;
    std::unique_ptr<class DBGridTextCache> m_textCache;
};

// The grid's column that shows fieldName (letter case ignored), or none.
DBGridColumnEh *FindGridColumn(DBGridEh *grid, const QString &fieldName);
