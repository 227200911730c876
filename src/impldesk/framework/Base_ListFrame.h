#pragma once

#include "widgets/DBGridEh.h"

#include <QFlags>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class ActionList;
class IconList;
class PopupMenu;

namespace qnfa {
class DataSet;
class DataSource;
} // namespace qnfa
namespace qnlib {
class TVariantList;
}
namespace Ui {
class TBaseListFrame;
}

// Event types of the list frame. The row key NodeID is Null (an invalid QVariant) when there is no
// row, a plain value for one key field, a QVariantList of n values for n >= 2 key fields.
using TRefreshEvent =
    std::function<void(qnfa::DataSet *&ADataSet)>;           // in: bound now (maybe none); out: to show
using TAddNodeEvent = std::function<bool(QVariant &NodeID)>; // in: Null; out: key of the new row
using TEditNodeEvent = std::function<bool(const QVariant &NodeID)>; // true: the list must be reloaded
using TCanSelectEvent = std::function<void(const QVariant &NodeID, bool &CanSelect)>;
using TMultiSelectAction = std::function<void(QObject *Sender, QVariant &ASelects, const QString &act)>;
// A menu entry's click handler (FindMenuItemPath).
using TMenuClickHandler = std::function<void(QAction *Sender)>;

// The list every window embeds: a read-only grid over a dataset that the owner supplies, the ten
// actions with their popup menu and shortcuts, and the hooks through which the owner does the work.
// The frame identifies rows by the key built from LookField, reloads through OnRefresh after every
// successful action and brings the user back to the same row.
class TBaseListFrame : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(bool SortEnabled READ SortEnabled WRITE SetSortEnabled)
    Q_PROPERTY(bool FindEnabled READ FindEnabled WRITE SetFindEnabled)
    Q_PROPERTY(bool ColVisibility READ ColVisibility WRITE SetColVisibility)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool MultiSelectEx READ MultiSelectEx WRITE SetMultiSelectEx)
    Q_PROPERTY(QString LookField READ LookField WRITE SetLookField)
    Q_PROPERTY(bool VerifyEnabled READ VerifyEnabled WRITE SetVerifyEnabled)
    Q_PROPERTY(TVerifyModes VerifyModes READ VerifyModes WRITE SetVerifyModes)
    Q_PROPERTY(bool bShowSerialNO READ bShowSerialNO WRITE SetbShowSerialNO)
public:
    enum TVerifyMode { vmUndo = 0x1, vmUnVerify = 0x2 };
    Q_DECLARE_FLAGS(TVerifyModes, TVerifyMode)
    Q_FLAG(TVerifyModes)

    explicit TBaseListFrame(QWidget *parent = nullptr);
    ~TBaseListFrame() override;

    // Components (objectNames as named).
    DBGridEh *DBGridEh1 = nullptr;
    qnfa::DataSource *dsData = nullptr;
    ActionList *ActionList1 = nullptr;
    PopupMenu *PopupMenu1 = nullptr;
    const IconList *ImageList = nullptr; // 31 pictures of 36 x 34 for the owners' tool bars

    // Actions, in the order of the action list.
    QAction *acAdd = nullptr;      // "新建", image 15, Ins
    QAction *acOpen = nullptr;     // "查看", image 17, Enter; hidden until OnOpenNode is set
    QAction *acEdit = nullptr;     // "编辑", image 8 (its menu entry: F2)
    QAction *acDel = nullptr;      // "删除", image 0, Del
    QAction *acUndo = nullptr;     // "撤销", image 0; hidden, disabled
    QAction *acVerify = nullptr;   // "复核", image 1; hidden, disabled
    QAction *acUnVerify = nullptr; // "取消复核", image 2; hidden, disabled
    QAction *acRefresh = nullptr;  // "刷新", image 20, F5
    QAction *acFind = nullptr;     // "查找", image 17, Ctrl+F
    QAction *acClose = nullptr;    // "关闭", image 3

    // Popup menu entries, in menu order.
    QAction *NacOpen = nullptr;
    QAction *NacVerify = nullptr;
    QAction *Nac_Sep1 = nullptr;
    QAction *NacAdd = nullptr;
    QAction *NacEdit = nullptr;
    QAction *NacDel = nullptr;
    QAction *NacUndo = nullptr; // shows "撤回"
    QAction *Nac_SepCheck = nullptr;
    QAction *NacUnVerify = nullptr;
    QAction *Nac_Sep2 = nullptr;
    QAction *NacRefresh = nullptr;
    QAction *NacFind = nullptr;

    // Published properties.
    QString ID() const { return m_ID; }
    void SetID(const QString &value) { m_ID = value; }
    bool SortEnabled() const { return m_sortEnabled; }
    void SetSortEnabled(bool value);
    bool FindEnabled() const;
    void SetFindEnabled(bool value);
    bool ColVisibility() const { return m_colVisibility; }
    void SetColVisibility(bool value);
    bool MultiSelect() const { return GetMultiSelect(); }
    bool GetMultiSelect() const { return FSelection != nullptr; }
    virtual void SetMultiSelect(bool value);
    bool MultiSelectEx() const { return m_multiSelectEx; }
    void SetMultiSelectEx(bool value) { m_multiSelectEx = value; }
    QString LookField() const { return m_lookField; }
    void SetLookField(const QString &value);
    bool VerifyEnabled() const { return m_verifyEnabled; }
    virtual void SetVerifyEnabled(bool value);
    TVerifyModes VerifyModes() const { return m_verifyModes; }
    virtual void SetVerifyModes(TVerifyModes value);
    bool bShowSerialNO() const { return m_showSerialNO; }
    void SetbShowSerialNO(bool value);

    // Hooks.
    const TRefreshEvent &OnRefresh() const { return m_onRefresh; }
    void setOnRefresh(TRefreshEvent h) { m_onRefresh = std::move(h); }
    const TAddNodeEvent &OnAddNode() const { return m_onAddNode; }
    void setOnAddNode(TAddNodeEvent h) { m_onAddNode = std::move(h); }
    const TEditNodeEvent &OnEditNode() const { return m_onEditNode; }
    void setOnEditNode(TEditNodeEvent h) { m_onEditNode = std::move(h); }
    const TEditNodeEvent &OnDelNode() const { return m_onDelNode; }
    void setOnDelNode(TEditNodeEvent h) { m_onDelNode = std::move(h); }
    const TEditNodeEvent &OnOpenNode() const { return m_onOpenNode; }
    void SetOnOpenNode(TEditNodeEvent h); // assigning shows acOpen and makes NacOpen the default
    void setOnOpenNode(TEditNodeEvent h) { SetOnOpenNode(std::move(h)); }
    const TEditNodeEvent &OnVerifyNode() const { return m_onVerifyNode; }
    void setOnVerifyNode(TEditNodeEvent h) { m_onVerifyNode = std::move(h); }
    const TEditNodeEvent &OnUndoNode() const { return m_onUndoNode; }
    void setOnUndoNode(TEditNodeEvent h) { m_onUndoNode = std::move(h); }
    const TEditNodeEvent &OnUnVerifyNode() const { return m_onUnVerifyNode; }
    void setOnUnVerifyNode(TEditNodeEvent h) { m_onUnVerifyNode = std::move(h); }
    const TCanSelectEvent &OnCanSelect() const { return m_onCanSelect; }
    void setOnCanSelect(TCanSelectEvent h) { m_onCanSelect = std::move(h); }
    const TMultiSelectAction &MultiSelectAction() const { return m_multiSelectAction; }
    void setMultiSelectAction(TMultiSelectAction h) { m_multiSelectAction = std::move(h); }

    // Data.
    qnfa::DataSet *dataSet() const; // dsData's dataset, or none
    void RefreshList();             // RefreshData(Null): reload keeping the current row
    virtual void RefreshData(const QVariant &NodeID);
    QVariant GetCurrentNodeID() const;
    QVariant ReadNodeID(int recNo) const; // the key of a view position (1-based), Null when none
    const QStringList &KeyFields() const { return FKeyFields; }
    bool KeyFromRecordset() const { return FKeyFromRecordset; }
    qnlib::TVariantList *Selection() const { return FSelection.get(); }
    int AnchorRecNo() const { return FAnchorRecNo; }

    // Columns.
    DBGridColumnEh *FindColumn(const QString &FieldName, bool Create);
    static void ApplyColumnLayout(DBGridColumnEh *Column, const QString &Layout);
    // The entries of a layout string as the grammar splits them (upper-cased, separators applied).
    static QStringList SplitColumnLayout(const QString &Layout);

    // Grid handlers, published so owners that paint their own rows call them first.
    void DBGridEh1GetCellParams(QObject *Sender, DBGridColumnEh *Column, QFont &AFont, QColor &AFontColor,
                                QColor &Background, GridDrawState State);
    void DBGridEh1DrawColumnCell(QObject *Sender, QPainter &Canvas, const QRect &Rect, int DataCol,
                                 DBGridColumnEh *Column, GridDrawState State);
    void GridListDblClick(); // double-click at the mouse cursor's position
    void GridListDblClickAt(const QPoint &gridPos);
    void DBGridEh1KeyDown(QKeyEvent *event, bool &handled);

    // Brings the frame to the front of its siblings: takes the focus and makes its action list the
    // first of its window, so its shortcuts answer (SetZOrder(true)).
    void SetZOrder(bool TopMost);
    // Makes the frame's action list the first of its window (focus entering the frame does this).
    void BringActionsToFront();

    // Action handlers.
    void acAddExecute();
    void acOpenExecute();
    void acEditExecute();
    void acDelExecute();
    void acUndoExecute();
    void acVerifyExecute();
    void acUnVerifyExecute();
    void acRefreshExecute();
    void acFindExecute();
    void acCloseExecute();
    void acSelectUpdate(QAction *Sender);
    void acFindUpdate(QAction *Sender);

    // Find: a row's text against a condition value (the filter dialog's condition codes), and the
    // keys of a pick-list column whose pick-list texts pass, each followed by ";".
    static bool MatchCondition(const QString &Value, const QString &Text, const QString &Cond, bool IsDate);
    static QString MatchPickList(DBGridEh *Grid, int ColumnIndex, const QString &Value, const QString &Cond);

    // Multi-selection: the handlers attached to the grid while it is on, and the selection test of a
    // painted row (a hash look-up of the row's key).
    void GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &Pos);
    void GridTitleClick(DBGridColumnEh *Column);
    void SelectColumnGetCellParams(DBGridColumnEh *Column, int RecNo, bool &Checked);
    bool IsRowSelected(int recNo) const;

    // Title-click sorting and the column-visibility menu.
    void GridTitleBtnClick(DBGridColumnEh *Column);
    void GridPopupMenuPopup(QObject *Sender);
    void ColumnMenuItemClick(QAction *Sender);

    // The 31 tool-bar pictures shared by every frame.
    static const IconList &sharedImages();
    // The frame's font: "宋体" (or the installed CJK font), 13 pixels.
    static QFont gridFont();

protected:
    // The key handed to the node events: the first selected key with multi-selection, otherwise
    // the current row's (acOpen/acEdit fall back to the current row when nothing is selected).
    QVariant NodeIDForAction(bool firstSelectedOnly) const;
    bool NeedsRecordsetKeys() const;
    // False, after telling the user, when the dataset lacks a key field of LookField: the node
    // events are not run with a key that holds a null in its place.
    bool KeyFieldsPresent() const;
    void PruneSelection();
    void ChangeFrozenCols(int delta);
    // The text a cell of the column shows for a view position (the serial number in the serial
    // column); null when the column shows no text of a field.
    QString CellText(DBGridColumnEh *Column, int recNo) const;
    void runNodeAction(const TEditNodeEvent &event, bool firstSelectedOnly, bool reload);
    // Find's last step: removes the rows that failed a condition (view positions, ascending) from
    // the dataset only; the host keeps them and the next reload brings them back.
    virtual void FindRemoveRows(qnfa::DataSet *DataSet, const QList<int> &RecNos);
    // The grid columns find offers, in order: visible, no check boxes, a field of the dataset.
    QList<DBGridColumnEh *> FindableColumns() const;
    // Asks OnCanSelect (true without an owner's answer).
    bool CanSelectNode(const QVariant &NodeID) const;

    QStringList FKeyFields;
    bool FKeyFromRecordset = false;
    std::unique_ptr<qnlib::TVariantList> FSelection;
    int FAnchorRecNo = -1;
    PopupMenu *FSavedOnPopupMenu = nullptr;
    std::function<void(QObject *)> FSavedOnPopup;

private:
    void createActions();
    void createPopupMenu();
    void wireGrid();

    Ui::TBaseListFrame *ui;
    QMetaObject::Connection m_titleBtnConn;
    QMetaObject::Connection m_titleClickConn;
    QMetaObject::Connection m_mouseDownConn;
    // The painted row's selection state, kept while the row, its data and the selection stay.
    struct SelectedRowCache
    {
        const void *dataSet = nullptr;
        int row = -1;
        quint64 dataRevision = 0;
        quint64 selectionRevision = 0;
        bool selected = false;
    };
    mutable SelectedRowCache m_selectedCache;
    void toggleSelected(const QVariant &key);
    void selectRange(int fromRecNo, int toRecNo);
    void selectAll();
    void repaintGrid();
    QMetaObject::Connection m_plainPopupConn;
    QString m_ID;
    QString m_lookField;
    bool m_sortEnabled = false;
    bool m_colVisibility = false;
    bool m_multiSelectEx = false;
    bool m_verifyEnabled = false;
    TVerifyModes m_verifyModes = vmUnVerify;
    bool m_showSerialNO = false;
    TRefreshEvent m_onRefresh;
    TAddNodeEvent m_onAddNode;
    TEditNodeEvent m_onEditNode;
    TEditNodeEvent m_onDelNode;
    TEditNodeEvent m_onOpenNode;
    TEditNodeEvent m_onVerifyNode;
    TEditNodeEvent m_onUndoNode;
    TEditNodeEvent m_onUnVerifyNode;
    TCanSelectEvent m_onCanSelect;
    TMultiSelectAction m_multiSelectAction;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TBaseListFrame::TVerifyModes)

// The list frame's title-click sort, for any DBGridEh: reverses the sorted column, keeps the
// direction when another column is clicked, and sets the sort markers.
void SortGridByColumn(DBGridEh *Grid, const QString &FieldName);
// The menu entry at Path ("显示|列名", parts separated by "|"), created when Create is set; the entry
// reached gets OnClick as its click handler (an empty one clears it). None when not found.
QAction *FindMenuItemPath(QMenu *Menu, const QString &Path, bool Create, TMenuClickHandler OnClick);
// FindGridColumn(grid, field name) is declared with DBGridEh.
