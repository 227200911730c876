/*
 * Runs the behaviour of a list frame around a data grid: its actions, its context menu and the
 * hooks the owner supplies for opening, adding, editing and deleting rows. A menu click, shortcut
 * or double click ends in an action, whose execute handler finds the key of the affected row,
 * passes it to the owner's hook and reloads the list if the hook returns true. Whether an action
 * is enabled is worked out from the data set, the selection and the presence of a handler. Actions
 * must exist before the menu that links to them, and the menu before the grid that shows it.
 */
#include "Base_ListFrame.h"
#include "ui_Base_ListFrame.h"

#include "WindowFont.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "widgets/ActionList.h"
#include "widgets/IconList.h"
#include "widgets/PopupMenu.h"

#include <qnlib/Qnobjutils.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>

TBaseListFrame::TBaseListFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TBaseListFrame)
{
    // The form has to be set up first, because the grid pointer taken from it is used by wireGrid
    // and as the focus proxy.
    ui->setupUi(this);
    DBGridEh1 = ui->DBGridEh1;
    dsData = new qnfa::DataSource(this);
    dsData->setObjectName(QStringLiteral("dsData"));
    ImageList = &sharedImages();
    FKeyFields.clear();
    FAnchorRecNo = -1;
    createActions();
    createPopupMenu();
    wireGrid();
    setFocusProxy(DBGridEh1);
    // The list the user works in answers the common shortcuts: focus brings its actions to the front.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal is application-wide and passes null when no widget has the focus, so both the
        // null test and the ancestor test are needed.
        if (now && (now == this || isAncestorOf(now))) BringActionsToFront();
    });
}

TBaseListFrame::~TBaseListFrame()
{
    // Frees only the struct of pointers; the widgets are children of the frame and go with the
    // QWidget base afterwards.
    delete ui;
}

// ---- construction --------------------------------------------------------------------------

void TBaseListFrame::createActions()
{
    ActionList1 = new ActionList(this, this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    struct Def
    {
        // A pointer to member lets the loop below store each new action in its own field of the
        // frame.
        QAction *TBaseListFrame::*member;
        const char *name;
        const char *caption;
        int image;
    };
    const Def defs[] = {
        {&TBaseListFrame::acAdd, "acAdd", "新建", 15},
        {&TBaseListFrame::acOpen, "acOpen", "查看", 17},
        {&TBaseListFrame::acEdit, "acEdit", "编辑", 8},
        {&TBaseListFrame::acDel, "acDel", "删除", 0},
        {&TBaseListFrame::acUndo, "acUndo", "撤销", 0},
        {&TBaseListFrame::acVerify, "acVerify", "复核", 1},
        {&TBaseListFrame::acUnVerify, "acUnVerify", "取消复核", 2},
        {&TBaseListFrame::acRefresh, "acRefresh", "刷新", 20},
        {&TBaseListFrame::acFind, "acFind", "查找", 17},
        {&TBaseListFrame::acClose, "acClose", "关闭", 3},
    };
    for (const Def &d : defs)
        this->*(d.member) =
            ActionList1->addAction(QString::fromLatin1(d.name), QString::fromUtf8(d.caption), d.image);

    acAdd->setShortcut(QKeySequence(Qt::Key_Insert));
    // Qt gives the main Enter key and the keypad one different codes, so both are listed.
    acOpen->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    acDel->setShortcut(QKeySequence(Qt::Key_Delete));
    acRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    acFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Stays hidden until SetOnOpenNode receives a hook.
    acOpen->setVisible(false);
    // Unlike open, edit and delete, these three get no update handler below, so the update pass
    // has no rule here that would enable them.
    for (QAction *a : {acUndo, acVerify, acUnVerify}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    for (QAction *a : ActionList1->actions())
        if (a->toolTip().isEmpty() && !a->text().isEmpty()) a->setToolTip(a->text());

    // Binds an action to a member function. The pointer is captured by value because the lambda
    // outlives this call.
    auto on = [this](QAction *a, void (TBaseListFrame::*fn)()) {
        ActionList1->setOnExecute(a, [this, fn](QAction *) { (this->*fn)(); });
    };
    on(acAdd, &TBaseListFrame::acAddExecute);
    on(acOpen, &TBaseListFrame::acOpenExecute);
    on(acEdit, &TBaseListFrame::acEditExecute);
    on(acDel, &TBaseListFrame::acDelExecute);
    on(acUndo, &TBaseListFrame::acUndoExecute);
    on(acVerify, &TBaseListFrame::acVerifyExecute);
    on(acUnVerify, &TBaseListFrame::acUnVerifyExecute);
    on(acRefresh, &TBaseListFrame::acRefreshExecute);
    on(acFind, &TBaseListFrame::acFindExecute);
    on(acClose, &TBaseListFrame::acCloseExecute);
    for (QAction *a : {acOpen, acEdit, acDel})
        ActionList1->setOnUpdate(a, [this](QAction *s) { acSelectUpdate(s); });
    ActionList1->setOnUpdate(acFind, [this](QAction *s) { acFindUpdate(s); });
    // A key whose owner's hook is missing would do nothing here: it goes on to the next list (a
    // frame used as a plain grid leaves Ins, Del, Enter and F5 to the window).
    ActionList1->setKeyGuard(acAdd, [this] { return bool(m_onAddNode); });
    ActionList1->setKeyGuard(acOpen, [this] { return bool(m_onOpenNode); });
    ActionList1->setKeyGuard(acDel, [this] { return bool(m_onDelNode); });
    ActionList1->setKeyGuard(acRefresh, [this] { return bool(m_onRefresh); });
    // Runs last so that the first enabled states already take the handlers set above into account;
    // without a data set the row-dependent actions come out disabled.
    ActionList1->updateActions();
}

void TBaseListFrame::createPopupMenu()
{
    PopupMenu1 = new PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu entry is a separate QAction tied to its action by linkMenuItem. It carries the
    // same keys, but with widget scope on the menu, so that it does not compete with the action's
    // own shortcut; Qt fires neither of two actions when a key is ambiguous between them.
    auto item = [this](const char *name, QAction *action, const QString &caption = {}) {
        auto *it = new QAction(PopupMenu1);
        it->setObjectName(QString::fromLatin1(name));
        linkMenuItem(it, action, caption);
        it->setShortcuts(action->shortcuts());
        it->setShortcutContext(Qt::WidgetShortcut);
        PopupMenu1->addAction(it);
        return it;
    };
    auto separator = [this](const char *name) {
        QAction *s = PopupMenu1->addSeparator();
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    NacOpen = item("NacOpen", acOpen);
    NacVerify = item("NacVerify", acVerify);
    Nac_Sep1 = separator("Nac_Sep1");
    Nac_Sep1->setVisible(false);
    NacAdd = item("NacAdd", acAdd);
    NacEdit = item("NacEdit", acEdit);
    NacEdit->setShortcut(QKeySequence(Qt::Key_F2));
    // The menu entry's own shortcut works while focus is inside the frame.
    NacEdit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only through widgets that hold the action. Being in the menu alone would
    // not let F2 reach the entry while the grid has the focus.
    addAction(NacEdit);
    NacDel = item("NacDel", acDel);
    // The entry has its own caption, which differs from the text of acUndo.
    NacUndo = item("NacUndo", acUndo, QStringLiteral("撤回"));
    Nac_SepCheck = separator("Nac_SepCheck");
    NacUnVerify = item("NacUnVerify", acUnVerify);
    Nac_Sep2 = separator("Nac_Sep2");
    NacRefresh = item("NacRefresh", acRefresh);
    NacFind = item("NacFind", acFind);
    // The default entry is more than bold text: GridListDblClickAt reads it to decide what a
    // double click does.
    PopupMenu1->setDefaultAction(NacOpen);
}

void TBaseListFrame::wireGrid()
{
    DBGridEh1->setDataSource(dsData);
    DBGridEh1->setPopupMenu(PopupMenu1);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setIndicator(true);
    DBGridEh1->setLines(true);
    DBGridEh1->setFlat(true);
    DBGridEh1->setTabKeyNavigation(true);
    DBGridEh1->setFont(gridFont());
    setFont(gridFont());
    // Must follow setFont, since the height comes from the grid's current font: metrics of 16
    // pixels give rows of 21.
    DBGridEh1->setRowHeight(DBGridEh1->fontMetrics().height() + 5);
    DBGridEh1->setOnGetCellParams(
        [this](DBGridColumnEh *c, QFont &f, QColor &fc, QColor &bg, GridDrawState s) {
            DBGridEh1GetCellParams(DBGridEh1, c, f, fc, bg, s);
        });
    DBGridEh1->setOnDrawColumnCell(
        [this](QPainter &p, const QRect &r, int dataCol, DBGridColumnEh *c, GridDrawState s) {
            DBGridEh1DrawColumnCell(DBGridEh1, p, r, dataCol, c, s);
        });
    connect(DBGridEh1, &DBGridEh::gridDblClick, this, &TBaseListFrame::GridListDblClickAt);
    connect(DBGridEh1, &DBGridEh::gridKeyDown, this, &TBaseListFrame::DBGridEh1KeyDown);
}

QFont TBaseListFrame::gridFont()
{
    return windowFont(13);
}

// ---- properties ----------------------------------------------------------------------------

bool TBaseListFrame::FindEnabled() const
{
    // No separate flag is kept; find counts as enabled exactly while acFind has an execute
    // handler.
    return ActionList1->hasOnExecute(acFind);
}

void TBaseListFrame::SetFindEnabled(bool value)
{
    if (value == FindEnabled()) return;
    if (value)
        ActionList1->setOnExecute(acFind, [this](QAction *) { acFindExecute(); });
    else
        ActionList1->setOnExecute(acFind, {});
    // Updates the state at once. Even with the handler back, the action stays disabled while there
    // are no rows or no findable columns.
    acFindUpdate(acFind);
}

// A non-empty hook reveals the open action and makes it the double-click default again, replacing
// a default chosen earlier. An empty hook leaves visibility and default as they are.
void TBaseListFrame::SetOnOpenNode(TEditNodeEvent h)
{
    m_onOpenNode = std::move(h);
    if (m_onOpenNode) {
        acOpen->setVisible(true);
        Nac_Sep1->setVisible(true);
        PopupMenu1->setDefaultAction(NacOpen);
    }
}

// ---- actions -------------------------------------------------------------------------------

QVariant TBaseListFrame::NodeIDForAction(bool firstSelectedOnly) const
{
    // With keys 3 and 5 selected in that order and the cursor on 7, the result is 3. With an empty
    // selection, firstSelectedOnly gives an invalid key, otherwise 7 is used. A list without a
    // selection object uses the cursor row in both cases.
    if (FSelection) {
        if (FSelection->Count() > 0) return FSelection->Get(0);
        if (firstSelectedOnly) return {};
    }
    return GetCurrentNodeID();
}

void TBaseListFrame::runNodeAction(const TEditNodeEvent &event, bool firstSelectedOnly, bool reload)
{
    if (!event) return;
    const QVariant key = NodeIDForAction(firstSelectedOnly);
    // An invalid key means there is no row to act on, so the hook is not called.
    if (!key.isValid() || !KeyFieldsPresent()) return;
    const bool result = event(key);
    // The key goes along to the reload; a hook that returns false leaves the list as it is.
    if (reload && result) RefreshData(key);
}

void TBaseListFrame::acAddExecute()
{
    if (!m_onAddNode) return;
    // The key starts invalid and is filled by the hook through its reference parameter. No current
    // row is needed, so adding also works in an empty list.
    QVariant key;
    if (m_onAddNode(key)) RefreshData(key);
}

void TBaseListFrame::acOpenExecute()
{
    // Opening falls back to the cursor row and ignores the hook's result, so it does not reload.
    runNodeAction(m_onOpenNode, false, false);
}

void TBaseListFrame::acEditExecute()
{
    runNodeAction(m_onEditNode, false, true);
}

void TBaseListFrame::acDelExecute()
{
    // When a selection object exists but is empty, deletion does nothing rather than falling back
    // to the cursor row.
    runNodeAction(m_onDelNode, true, true);
}

void TBaseListFrame::acUndoExecute()
{
    runNodeAction(m_onUndoNode, true, true);
}

void TBaseListFrame::acVerifyExecute()
{
    runNodeAction(m_onVerifyNode, true, true);
}

void TBaseListFrame::acUnVerifyExecute()
{
    runNodeAction(m_onUnVerifyNode, true, true);
}

void TBaseListFrame::acRefreshExecute()
{
    RefreshList();
}

void TBaseListFrame::acCloseExecute()
{
    QWidget *form = window();
    // A frame without a parent is its own window and is not closed from here.
    if (form && form != this) form->close();
}

static bool hasRows(const qnfa::DataSet *ds)
{
    // The order matters: null is ruled out first, then a closed data set, before emptiness is
    // asked.
    return ds && ds->isOpen() && !ds->isEmpty();
}

void TBaseListFrame::acSelectUpdate(QAction *Sender)
{
    if (!Sender) return;
    // A list without a selection object passes this test; one with an empty selection disables the
    // action.
    const bool selectionOk = !FSelection || FSelection->Count() > 0;
    Sender->setEnabled(hasRows(dataSet()) && ActionList1->hasOnExecute(Sender) && selectionOk);
}

void TBaseListFrame::acFindUpdate(QAction *Sender)
{
    // A list without a column to filter on has nothing to find.
    if (Sender)
        Sender->setEnabled(hasRows(dataSet()) && ActionList1->hasOnExecute(Sender) &&
                           !FindableColumns().isEmpty());
}

// ---- grid events ---------------------------------------------------------------------------

void TBaseListFrame::GridListDblClick()
{
    // For callers without a position: takes the mouse position at the time of the call, converted
    // to grid coordinates.
    GridListDblClickAt(DBGridEh1->mapFromGlobal(QCursor::pos()));
}

void TBaseListFrame::GridListDblClickAt(const QPoint &gridPos)
{
    const DBGridEh::GridCoord cell = DBGridEh1->cellAt(gridPos);
    // With titles shown, row 0 is the title row and the first data row is 1; without titles, row 0
    // is already data. A negative column means no cell was hit.
    if (cell.col < 0 || cell.row < (DBGridEh1->showTitles() ? 1 : 0)) return;
    // Runs an entry only if it is the menu's default, preferring the action it is linked to at
    // that moment. With some other entry as default, a double click does nothing.
    auto runEntry = [this](QAction *entry, QAction *fallback) {
        if (PopupMenu1->defaultAction() != entry) return;
        if (QAction *a = linkedAction(entry))
            ActionList::executeAction(a);
        else
            ActionList::executeAction(fallback);
    };
    runEntry(NacEdit, acEdit);
    runEntry(NacOpen, acOpen);
}

void TBaseListFrame::DBGridEh1KeyDown(QKeyEvent *event, bool &handled)
{
    if (!(event->modifiers() & Qt::ControlModifier) || event->key() != Qt::Key_C) return;
    // Set before the checks below, so Ctrl+C counts as taken even when there is nothing to copy.
    handled = true;
    const QString field = DBGridEh1->selectedField();
    qnfa::DataSet *ds = DBGridEh1->dataSet();
    if (field.isEmpty() || !hasRows(ds)) return;
    // What the cell shows; a column that shows no field's text (check boxes) leaves the clipboard.
    const QString text = CellText(DBGridEh1->findColumn(field), ds->recNo());
    // Null and empty differ here: an empty but non-null cell text is still copied and replaces the
    // clipboard's content.
    if (!text.isNull()) QApplication::clipboard()->setText(text);
}

void TBaseListFrame::SetZOrder(bool TopMost)
{
    if (!TopMost) {
        lower();
        return;
    }
    raise();
    // Focus goes to the frame if its policy accepts it, and its proxy passes it on to the grid;
    // otherwise the grid is focused directly.
    if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
    else if (DBGridEh1->isVisible() && DBGridEh1->isEnabled())
        DBGridEh1->setFocus(Qt::OtherFocusReason);
    // Called explicitly because focusChanged does not fire when the focus was already here or
    // could not be taken.
    BringActionsToFront();
}

void TBaseListFrame::BringActionsToFront()
{
    if (window() == this) return;
    // Position 0 is already the front, so focus moves inside the same frame cause no reordering; a
    // negative position is left alone too.
    if (ActionList1->positionInWindow() >= 1) ActionList1->moveToFront();
}
