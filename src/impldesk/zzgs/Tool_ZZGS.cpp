/*
 * Joins a book combo box, a type tree and a grid into one window over host services. The chosen
 * book, FCurPzlx and FCurItemID are the filter: the combo box and tree handlers ask the list frame
 * to refresh, and ZZGSFrameRefresh, its refresh callback, turns the filter into a request and puts
 * the answer into a dataset. Construction fills the book list; the type tree follows at the first
 * show, or when RefreshNavPanel is called. Rebuilding the tree detaches its change handler until
 * the nodes are in place, then selects a node to load the list.
 */
#include "Tool_ZZGS.h"
#include "ui_Tool_ZZGS.h"

#include "Tool_ZZGS_Items.h"
#include "Tool_ZZGS_New.h"
#include "framework/Base_DlgForm.h"
#include "framework/Base_ListFrame.h"
#include "framework/ServiceAnswer.h"
#include "qnPubUtils.h"
#include "widgets/ActionList.h"
#include "widgets/IconList.h"
#include "widgets/ToolBar.h"

#include "data/DataSet.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QMdiSubWindow>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int ShowTemplatesOption = 160;

// The tree's two pictures: a plain node and the selected node.
const IconList &treeImages()
{
    // Painted at the first call and then shared by all trees. The local static delays the work
    // until a window needs it, because a QPixmap needs a running GUI application.
    static const IconList list = [] {
        IconList l(QSize(20, 20));
        // The order fixes the indexes: 0 is the plain picture and 1 the selected one, as the icon
        // calls below expect.
        for (const QColor &fill : {QColor(0xF0, 0xC0, 0x60), QColor(0x30, 0x80, 0xE0)}) {
            QPixmap pm(20, 20);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(fill.darker(140));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3.5, 5.5, 13, 10), 2, 2);
            p.drawRect(QRectF(3.5, 3.5, 6, 3));
            // Painting must be finished before the pixmap is handed to the list.
            p.end();
            l.add(pm);
        }
        return l;
    }();
    return list;
}

// Text of one part of a composite key; an index past the end gives an empty string. With the parts
// "3" and 12.0, index 1 gives "12".
QString keyText(const QVariant &key, int index)
{
    const QVariantList parts = key.toList();
    if (index >= parts.size()) return QString();
    const QVariant &v = parts.at(index);
    // A whole number held as a floating-point value prints without decimals.
    if (v.typeId() == QMetaType::Double) return QString::number(qint64(v.toDouble()));
    return v.toString();
}

// Runs a service; on failure shows the host's text (when there is one) under caption.
bool callService(const QString &service, const QString &param, const QString &caption, QVariant &result)
{
    QString error;
    // A negative return is failure. If the host gives no text, the failure is silent and the
    // caller sees only false.
    if (qnfa::BussinessMethod(service, param, result, error) >= 0) return true;
    if (!error.isEmpty()) qnlib::qnMsgBox(error, caption, 48);
    return false;
}
} // namespace

TMyNode::TMyNode(const QString &text, const QString &typeCode, const QString &itemCode)
    : QTreeWidgetItem(QStringList{text})
{
    setData(0, TypeCodeRole, typeCode);
    setData(0, ItemCodeRole, itemCode);
    setIcon(0, treeImages().icon(0));
}

// The order matters: setupUi creates the widgets, the member pointers are taken from it, the
// toolbar uses the list frame's actions, and FormCreate comes last because it works through those
// pointers.
TZZGSForm::TZZGSForm(QWidget *owner) : QWidget(owner, Qt::Window), ui(new Ui::TZZGSForm)
{
    ui->setupUi(this);
    setFont(TBaseDialogForm::dialogFont(12));
    PnList = ui->PnList;
    Panel1 = ui->Panel1;
    ZTComboBox = ui->ZTComboBox;
    TreeView1 = ui->TreeView1;
    ZZGSFrame = ui->ZZGSFrame;
    ilTreeView = &treeImages();

    ToolBar1 = new ToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setImages(ZZGSFrame->ImageList);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The bar is exactly as high as its buttons: no frame, margins or spacing of its own.
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 0px; }"));
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->setFixedHeight(53);
    ToolBar1->setButtonSize(QSize(43, 53));
    ToolBar1->addButton(ZZGSFrame->acAdd, QStringLiteral("tbtnAdd"));
    ToolBar1->addButton(ZZGSFrame->acEdit, QStringLiteral("tbtnEdit"));
    ToolBar1->addButton(ZZGSFrame->acDel, QStringLiteral("tbtnDel"));
    ToolBar1->addButton(ZZGSFrame->acRefresh, QStringLiteral("tbtnRefresh"));
    ToolBar1->addButton(ZZGSFrame->acClose, QStringLiteral("tbtnClose"));
    ui->vlMain->insertWidget(0, ToolBar1);

    // Only the right pane takes up extra width; the tree pane keeps its size when the window
    // grows.
    ui->spMain->setStretchFactor(1, 1);
    ui->spMain->setSizes({190, 602});
    // Handle 1 lies between the two panes; a splitter's handle 0 is never visible.
    Splitter1 = ui->spMain->handle(1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));

    // Background 16776444 (a pale blue); the selection stays visible without the focus.
    QPalette pal = TreeView1->palette();
    // The number is 0xFFFCFC in blue-green-red order, so fromTColor gives red 252, green 252, blue
    // 255.
    pal.setColor(QPalette::Base, qnPubUtils::fromTColor(16776444));
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    TreeView1->setPalette(pal);

    // The grid's double click is the window's: it acts as the edit button.
    disconnect(ZZGSFrame->DBGridEh1, &DBGridEh::gridDblClick, ZZGSFrame, nullptr);
    // With titles shown, row 0 is the title line, so a double click counts from row 1 on; without
    // titles it counts from row 0. Negative rows are ignored in both cases.
    connect(ZZGSFrame->DBGridEh1, &DBGridEh::gridDblClick, this, [this](const QPoint &pos) {
        if (ZZGSFrame->DBGridEh1->cellAt(pos).row >= (ZZGSFrame->DBGridEh1->showTitles() ? 1 : 0))
            ZZGSFrameDBGridEh1DblClick();
    });
    // Separate from the connection held in FTreeChange, so the pictures follow the current node
    // even while that one is detached. Every node is visited, which also resets the one selected
    // before.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current && current->treeWidget())
            for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
                (*it)->setIcon(0, treeImages().icon(*it == current ? 1 : 0));
    });

    FormCreate();
}

TZZGSForm::~TZZGSForm()
{
    // Set first, so that TreeView1Change returns at once if it is still reached during teardown.
    FDestroying = true;
    setTreeChangeAttached(false);
    // The children go after this destructor; none of their signals may reach the window then.
    disconnect(TreeView1, nullptr, this, nullptr);
    disconnect(ZTComboBox, nullptr, this, nullptr);
    disconnect(ZZGSFrame->DBGridEh1, nullptr, this, nullptr);
    delete ui;
}

// Connects the list frame to this window and loads the books. If the book request fails or has no
// rows, no book is added and the window still opens.
void TZZGSForm::FormCreate()
{
    // The key order is book, formula number, type. ZZGSFrameAddNode builds its parts in this
    // order, and ZZGSFrameDelNode sends part 0 as FundID and part 1 as ItemID.
    ZZGSFrame->SetLookField(QStringLiteral("L_ZTBH;L_BH;VC_TYPE"));
    ZZGSFrame->SetSortEnabled(true);
    ZZGSFrame->setOnRefresh([this](qnfa::DataSet *&ds) { ZZGSFrameRefresh(ds); });
    ZZGSFrame->setOnAddNode([this](QVariant &key) { return ZZGSFrameAddNode(key); });
    ZZGSFrame->setOnEditNode([this](const QVariant &key) { return ZZGSFrameEditNode(key); });
    ZZGSFrame->setOnDelNode([this](const QVariant &key) { return ZZGSFrameDelNode(key); });
    DBGridEh *grid = ZZGSFrame->DBGridEh1;
    grid->addColumn(QStringLiteral("L_BH"), QStringLiteral("转账公式编号"), 80);
    grid->addColumn(QStringLiteral("VC_TYPE"), QStringLiteral("转账公式类型"), 99);
    grid->addColumn(QStringLiteral("VC_SM"), QStringLiteral("公式说明"), 421);

    // HasAddedValue compares whole list entries between commas, so an entry 1600 does not switch
    // on option 160.
    const QString param = QStringLiteral("<Param State=\"0\" bxmbxzz=\"%1\"/>")
                              .arg(qnPubUtils::HasAddedValue(ShowTemplatesOption) ? 1 : 0);
    QVariant result;
    qnfa::Recordset books;
    if (callService(QStringLiteral("Account_QN_ZZGS_Port"), param, QStringLiteral("获取账套列表"), result) &&
        ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_Port"), result, QStringLiteral("获取账套列表"),
                            books, {QStringLiteral("L_ID"), QStringLiteral("VC_NAME")}) &&
        books.rowCount() > 0) {
        const int id = books.fieldIndex(QStringLiteral("L_ID"));
        const int name = books.fieldIndex(QStringLiteral("VC_NAME"));
        for (int r = 0; r < books.rowCount(); ++r) {
            // A missing field gives empty text instead of a read at index -1. Book 3 named ABC is
            // listed as "3_ABC" with the value "3".
            const QString value = id < 0 ? QString() : books.text(r, id);
            ZTComboBox->AddItemValue(value + QLatin1Char('_') + (name < 0 ? QString() : books.text(r, name)),
                                     value);
        }
        ZTComboBox->setCurrentIndex(0);
    }
    // Connected after the first book is selected, so filling the box starts no refresh; the first
    // load comes from the tree's selection.
    connect(ZTComboBox, &QComboBox::currentIndexChanged, this, [this] { ZTComboBoxChange(); });
    // The same codes as the root node, which stands for no restriction to a type.
    FCurItemID = 0;
    FCurPzlx = QStringLiteral("0");
}

void TZZGSForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not rebuild the tree. FShown is set before FormShow, so a show event nested in it does
    // not run it again.
    if (!FShown && !event->spontaneous()) {
        FShown = true;
        FormShow();
    }
}

void TZZGSForm::FormShow()
{
    // A host that embeds the window as a child of its multi-document frame calls RefreshNavPanel itself.
    if (!qobject_cast<QMdiSubWindow *>(parentWidget())) BuildTypeTree();
}

// Hands the panel with the tree to the caller and hides the splitter handle beside it; nothing
// here shows the handle again.
QWidget *TZZGSForm::GetNavPanel()
{
    Splitter1->hide();
    return PnList;
}

void TZZGSForm::RefreshNavPanel()
{
    BuildTypeTree();
}

// The old connection is dropped first, so attaching twice still gives one call per change.
void TZZGSForm::setTreeChangeAttached(bool attached)
{
    if (FTreeChange) disconnect(FTreeChange);
    FTreeChange = {};
    if (attached)
        FTreeChange = connect(TreeView1, &QTreeWidget::currentItemChanged, this,
                              [this](QTreeWidgetItem *node) { TreeView1Change(node); });
}

// Asks for the types before touching the tree: a failed, unreadable or empty answer leaves the old
// nodes and the selection as they were.
void TZZGSForm::BuildTypeTree()
{
    QVariant result;
    QString error;
    if (qnfa::BussinessMethod(QByteArray("Account_QN_ZZGS_Pzlx"), QByteArray(), result, error) < 0) {
        if (!error.isEmpty()) qnlib::qnMsgBox(error, QStringLiteral("获取凭证类型列表"), 48);
        return;
    }
    qnfa::Recordset types;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_Pzlx"), result,
                             QStringLiteral("获取凭证类型列表"), types,
                             {QStringLiteral("VC_BH"), QStringLiteral("VC_NAME")}) ||
        types.rowCount() == 0)
        return;

    // The codes are copied out because clear() deletes the items, and the old selection can then
    // be found again only by value.
    QString typeCode;
    QString itemCode;
    if (QTreeWidgetItem *sel = TreeView1->currentItem()) {
        typeCode = sel->data(0, TMyNode::TypeCodeRole).toString();
        itemCode = sel->data(0, TMyNode::ItemCodeRole).toString();
    }
    // Without this, clearing and filling could change the current node and request the list for a
    // passing state.
    setTreeChangeAttached(false);
    TreeView1->clear();
    auto *root = new TMyNode(QStringLiteral("全部"), QStringLiteral("0"), QStringLiteral("0"));
    TreeView1->addTopLevelItem(root);

    DBGridColumnEh *typeColumn = ZZGSFrame->DBGridEh1->findColumn(QStringLiteral("VC_TYPE"));
    // Both lists grow together, so entry r of one belongs to entry r of the other.
    QStringList keys;
    QStringList picks;
    const int bh = types.fieldIndex(QStringLiteral("VC_BH"));
    const int name = types.fieldIndex(QStringLiteral("VC_NAME"));
    for (int r = 0; r < types.rowCount(); ++r) {
        const QString code = bh < 0 ? QString() : types.text(r, bh);
        const QString text = name < 0 ? QString() : types.text(r, name);
        root->addChild(new TMyNode(text, code, QStringLiteral("0")));
        keys << code;
        picks << text;
    }
    if (typeColumn) {
        typeColumn->setKeyList(keys);
        typeColumn->setPickList(picks);
    }
    // Attached before the selection below, so that setting the current node runs TreeView1Change
    // and loads the list.
    setTreeChangeAttached(true);
    TreeView1->expandAll();

    // Both codes are empty when no node was selected, as at the first build, and the root is
    // taken. If the earlier type is gone, FindTypeNode also falls back to the root.
    QTreeWidgetItem *target = root;
    if (!typeCode.isEmpty() || !itemCode.isEmpty()) target = FindTypeNode(typeCode, itemCode);
    TreeView1->setCurrentItem(target);
}

// Parents are visited before their children and the first node matching both codes wins. The
// result is null only for an empty tree.
QTreeWidgetItem *TZZGSForm::FindTypeNode(const QString &typeCode, const QString &itemCode) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->data(0, TMyNode::TypeCodeRole).toString() == typeCode &&
            (*it)->data(0, TMyNode::ItemCodeRole).toString() == itemCode)
            return *it;
    }
    return TreeView1->topLevelItemCount() > 0 ? TreeView1->topLevelItem(0) : nullptr;
}

void TZZGSForm::TreeView1Change(QTreeWidgetItem *node)
{
    // The node is null when the tree loses its current item; the filter then keeps its last
    // values.
    if (!node || FDestroying) return;
    FCurPzlx = node->data(0, TMyNode::TypeCodeRole).toString();
    FCurItemID = node->data(0, TMyNode::ItemCodeRole).toString().toInt();
    ZZGSFrame->RefreshList();
}

void TZZGSForm::ZTComboBoxChange()
{
    ZZGSFrame->RefreshList();
}

// Each early return leaves ADataSet untouched. For book 3 with the root selected, the request
// carries FundID 3, ItemID 0 and Pzlx 0.
void TZZGSForm::ZZGSFrameRefresh(qnfa::DataSet *&ADataSet)
{
    if (ZTComboBox->currentIndex() < 0) return;
    // One multi-argument fill: the host's texts never meet a later placeholder.
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzlx=\"%3\"/>")
                              .arg(qnfa::xmlAttrEscape(ZTComboBox->Value()), QString::number(FCurItemID),
                                   qnfa::xmlAttrEscape(FCurPzlx));
    QVariant result;
    if (!callService(QStringLiteral("Account_QN_ZZGS"), param, QStringLiteral("获取转账公式列表"), result))
        return;
    qnfa::Recordset rs;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS"), result, QStringLiteral("获取转账公式列表"),
                             rs, ZZGSFrame->KeyFields()))
        return;
    // One dataset is made at the first need and reused later; a dataset passed in by the caller is
    // refilled instead.
    if (!ADataSet) {
        if (!FDataSet) FDataSet = new qnfa::DataSet(this);
        ADataSet = FDataSet;
    }
    ADataSet->setRecordset(rs);
}

// The key goes back to the caller even when nothing was inserted. The result tells only of the
// insert; what the editor returns afterwards does not change it.
bool TZZGSForm::ZZGSFrameAddNode(QVariant &key)
{
    QVariantList parts{ZTComboBox->Value(), QVariant(), QVariant()};
    const bool inserted = AddZZGSFormula(parts, FCurPzlx);
    key = parts;
    if (inserted) ShowZZGSItemsForm(key);
    return inserted;
}

bool TZZGSForm::ZZGSFrameEditNode(const QVariant &key)
{
    const bool result = ShowZZGSItemsForm(key);
    // Refreshes whatever the editor returned, so the list is requested again even after a false
    // result.
    ZZGSFrame->RefreshList();
    return result;
}

// Any answer but 1 keeps the formula and returns false, before a request is sent. The description
// shown comes from the dataset, while the ids sent come from the key.
bool TZZGSForm::ZZGSFrameDelNode(const QVariant &key)
{
    const qnfa::DataSet *ds = ZZGSFrame->dataSet();
    const QString description = ds ? ds->fieldValue(QStringLiteral("vc_sm")).toString() : QString();
    if (qnlib::qnMsgBox(QStringLiteral("请确认是否删除转账公式“%1”？").arg(description),
                        QStringLiteral("确认删除"), 33) != 1)
        return false;
    const QString param =
        QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\"/>")
            .arg(qnfa::xmlAttrEscape(keyText(key, 0)), qnfa::xmlAttrEscape(keyText(key, 1)));
    QVariant result;
    QString error;
    return qnfa::BussinessMethod(QStringLiteral("Account_QN_ZZGS_Delete"), param, result, error) >= 0;
}

void TZZGSForm::ZZGSFrameDBGridEh1DblClick()
{
    // What a click on tbtnEdit does: the edit action runs when it is enabled.
    ActionList::executeAction(ZZGSFrame->acEdit);
}
