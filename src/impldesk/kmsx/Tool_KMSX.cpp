/*
 * Lists one book's account attributes in a grid and passes the user's actions on to host services
 * and the attribute dialog. The constructor prepares toolbar, columns, book list and export before
 * it connects the book combo and the code edit, so the set-up itself triggers no refresh. Rows are
 * fetched when the window is shown, and again when the book changes; they land in ADODataSet1,
 * which the list frame is then given. The selection in cbZT is the shared state: refresh, dialogs,
 * deletion and script export each read the book from it at the moment they run.
 */
#include "Tool_KMSX.h"
#include "ui_Tool_KMSX.h"

#include "KmsxRequest.h"
#include "Tool_KMSX_Edit.h"
#include "Tool_KMSX_Script.h"
#include "framework/Base_DlgForm.h"
#include "framework/Base_ListFrame.h"
#include "qnPubUtils.h"
#include "widgets/ActionList.h"
#include "widgets/DBGridEh.h"
#include "widgets/ToolBar.h"

#include "data/DataSet.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Qnexportutils.h>
#include <qnfa/Qnwaitform.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QAction>
#include <QDir>
#include <QShowEvent>
#include <QToolButton>

namespace {
constexpr int TemplateBooksOption = 160; // the host lists its template books too
constexpr QSize ToolButtonSize(43, 53);
} // namespace

// The order matters: buildToolBar takes its actions and images from ListFrame, FormCreate looks up
// grid columns that must exist by then and links btnExcel, and the two connections come last so
// that filling cbZT calls no handler.
TKMSXForm::TKMSXForm(QWidget *owner) : QWidget(owner, Qt::Window), ui(new Ui::TKMSXForm)
{
    ui->setupUi(this);
    setFont(TBaseDialogForm::dialogFont(12));
    ToolBar1 = ui->ToolBar1;
    cbZT = ui->cbZT;
    edtKMDW = ui->edtKMDW;
    ListFrame = ui->ListFrame;
    ListFrame->setFont(TBaseDialogForm::dialogFont(13));
    // Owned by the window as a QObject child, so the destructor does not delete it.
    ADODataSet1 = new qnfa::DataSet(this);
    ADODataSet1->setObjectName(QStringLiteral("ADODataSet1"));
    buildToolBar();
    kmsx::setUpGridColumns(ListFrame->DBGridEh1);
    FormCreate();
    connect(cbZT, &QComboBox::currentIndexChanged, this, [this] { cbZTChange(); });
    connect(edtKMDW, &QLineEdit::textChanged, this, [this] { edtKMDWChange(); });
}

TKMSXForm::~TKMSXForm()
{
    delete ui;
}

QString TKMSXForm::caption()
{
    return QStringLiteral("会计科目属性设置");
}

void TKMSXForm::buildToolBar()
{
    ToolBar1->setImages(ListFrame->ImageList);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    // Braced initialisation runs from left to right, so the list order is also the order in which
    // the buttons are added. Two members are assigned along the way: ToolButton10 gets its click
    // handler below, while btnExcel gets its action later, in createExportAction.
    const QList<QToolButton *> buttons = {
        ToolBar1->addButton(ListFrame->acAdd, QStringLiteral("ToolButton1")),
        ToolBar1->addButton(ListFrame->acEdit, QStringLiteral("ToolButton2")),
        ToolBar1->addButton(ListFrame->acDel, QStringLiteral("ToolButton3")),
        ToolBar1->addButton(ListFrame->acRefresh, QStringLiteral("ToolButton4")),
        btnExcel = ToolBar1->addPlainButton(QStringLiteral("btnExcel"), QStringLiteral("导出"), 9),
        ToolButton10 = ToolBar1->addPlainButton(QStringLiteral("ToolButton10"), QStringLiteral("脚本"), 11),
        ToolBar1->addButton(ListFrame->acClose, QStringLiteral("ToolButton5")),
    };
    for (QToolButton *b : buttons)
        b->setFixedSize(ToolButtonSize);
    connect(ToolButton10, &QToolButton::clicked, this, [this] { ToolButton10Click(); });
}

// The list frame gets its handlers first. loadBooks has to run before fillLookupColumns, which
// copies the entries of cbZT into the book column.
void TKMSXForm::FormCreate()
{
    ListFrame->SetLookField(QStringLiteral("vc_code"));
    ListFrame->setOnRefresh([this](qnfa::DataSet *&ds) { ListFrameRefresh(ds); });
    ListFrame->setOnAddNode([this](QVariant &id) { return ListFrameAddNode(id); });
    ListFrame->setOnEditNode([this](const QVariant &id) { return ListFrameEditNode(id); });
    ListFrame->setOnDelNode([this](const QVariant &id) { return ListFrameDelNode(id); });
    ListFrame->SetOnOpenNode([this](const QVariant &id) { return ListFrameOpenNode(id); });
    for (QAction *a : {ListFrame->acAdd, ListFrame->acEdit, ListFrame->acDel}) {
        ListFrame->ActionList1->setOnUpdate(a, [this](QAction *sender) { DisableActionUpdate(sender); });
        DisableActionUpdate(a); // held disabled from the start, not only from the first idle
    }
    loadBooks();
    fillLookupColumns();
    createExportAction();
    ListFrame->SetSortEnabled(true);
}

void TKMSXForm::loadBooks()
{
    const QString param = kmsx::fillTemplate("<Param bxmbxzz=\"%d\"/>",
                                             {qnPubUtils::HasAddedValue(TemplateBooksOption) ? "1" : "0"});
    qnfa::Recordset rs;
    // Keeps the insertions and the selection below from reaching cbZTChange, should the books ever
    // be loaded after the combo is connected.
    const QSignalBlocker block(cbZT);
    if (kmsx::callRecordset(
            {"TSYSINFO_GetBook", param, QStringLiteral("获取账套"), qnlib::MB_ICONEXCLAMATION, false}, rs, false,
            {QStringLiteral("l_id"), QStringLiteral("vc_name")})) {
        QStringList ids, names;
        kmsx::readPairs(rs, QStringLiteral("l_id"), QStringLiteral("vc_name"), ids, names);
        for (int i = 0; i < ids.size(); ++i)
            cbZT->AddItemValue(names.at(i), ids.at(i));
    }
    // Selected by value, not by position, and attempted even when the call failed and added no
    // books.
    cbZT->SetValue(QStringLiteral("9999"));
}

namespace {
// The grid columns whose key and pick lists come from a host look-up, in the order they are asked.
struct LookupColumn
{
    const char *field;
    const char *service;
    const char *param;
    const char *caption; // of the message that tells the service's failure
    const char *keyField;
    const char *textField;
    // When false, the answer is appended to the lists that the column already has.
    bool replaceOnRows; // the lists are replaced, and only when the answer has rows
    bool codeInText;    // the pick text reads code "_" name
};

const LookupColumn LookupColumns[] = {
    {"l_zqlb", "DicClass_List", "<Param DicClassFlag = \"10205\"/>", "获取证券类别", "c_lemma_item",
     "vc_item_name", true, false},
    {"vc_mxfs", "TMXFS_GetData", "", "获取明细方式", "vc_bh", "vc_mc", false, false},
    {"vc_jsbz", "Exchange_List_Enum2", "", "获取结算币种", "VC_GJBM", "VC_NAME", false, true},
    {"c_dyjyrlx", "TDICTIONARY_GetName", "", "获取交易日类型", "c_lemma_item", "vc_item_name", false, false},
};

// Turns a host answer into the key and pick lists of one column. A failed call leaves the column
// as it was. With codeInText a code CNY named X is shown as "CNY_X" while its key stays "CNY".
void fillFromLookup(DBGridColumnEh *column, const LookupColumn &lookup)
{
    qnfa::Recordset rs;
    if (!kmsx::callRecordset({lookup.service, QString::fromUtf8(lookup.param),
                              QString::fromUtf8(lookup.caption), qnlib::MB_ICONEXCLAMATION, false},
                             rs, false, {QLatin1String(lookup.keyField), QLatin1String(lookup.textField)}))
        return;
    if (lookup.replaceOnRows && rs.rowCount() == 0) return;
    // The appending columns start from their present lists. The fixed layout gives them none, so
    // the first run yields just the host's entries; a second run without rebuilding the columns
    // would add the same entries again.
    QStringList keys = lookup.replaceOnRows ? QStringList() : column->keyList();
    QStringList picks = lookup.replaceOnRows ? QStringList() : column->pickList();
    QStringList codes, texts;
    kmsx::readPairs(rs, QLatin1String(lookup.keyField), QLatin1String(lookup.textField), codes, texts);
    for (int i = 0; i < codes.size(); ++i)
        picks << (lookup.codeInText ? codes.at(i) + QLatin1Char('_') + texts.at(i) : texts.at(i));
    // Keys and picks belong together by position, so both must grow by the same number of entries
    // in the same order.
    column->setKeyList(keys + codes);
    column->setPickList(picks);
}
} // namespace

// Needs the columns from setUpGridColumns and the books from loadBooks. A column that the grid
// does not have is passed over, and for the four table-driven ones the host is then not asked
// either.
void TKMSXForm::fillLookupColumns()
{
    DBGridEh *grid = ListFrame->DBGridEh1;
    if (DBGridColumnEh *c = FindGridColumn(grid, QStringLiteral("l_ztbh"))) {
        QStringList ids, names;
        for (int i = 0; i < cbZT->count(); ++i) {
            ids << cbZT->ValueAt(i);
            names << cbZT->itemText(i);
        }
        c->setKeyList(ids);
        c->setPickList(names);
    }
    for (const LookupColumn &lookup : LookupColumns)
        if (DBGridColumnEh *c = FindGridColumn(grid, QLatin1String(lookup.field))) fillFromLookup(c, lookup);
    if (DBGridColumnEh *c = FindGridColumn(grid, QStringLiteral("l_sclb"))) {
        QStringList codes, names;
        qnPubUtils::FillDictionaryToItems(QStringLiteral("交易市场"), &codes, &names);
        // The codes 0 and 9999 are put around the dictionary's entries and are shown as
        // themselves: dictionary codes 1 and 2 give the keys 0, 1, 2, 9999. Each insertion is made
        // in both lists to keep the pairs aligned.
        codes.prepend(QStringLiteral("0"));
        names.prepend(QStringLiteral("0"));
        codes << QStringLiteral("9999");
        names << QStringLiteral("9999");
        c->setKeyList(codes);
        c->setPickList(names);
        c->setAlignment(Qt::AlignLeft);
    }
}

// Runs after buildToolBar, since it links the export action to the btnExcel created there. The
// window caption serves as both sheet title and file title.
void TKMSXForm::createExportAction()
{
    actExportExcel = new qnfa::TRepExportExcel(this);
    actExportExcel->setObjectName(QStringLiteral("actExportExcel"));
    actExportExcel->setText(QStringLiteral("导出"));
    setActionImageIndex(actExportExcel, 9);
    actExportExcel->setGrid(ListFrame->DBGridEh1);
    actExportExcel->setShowTitle(true);
    actExportExcel->setFreezeTitles(true);
    actExportExcel->setTitle(caption());
    actExportExcel->setFileTitle(caption());
    ToolBar1->linkButton(btnExcel, actExportExcel, 9);
}

void TKMSXForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they do not fetch the rows again.
    if (!event->spontaneous()) FormShow();
}

void TKMSXForm::FormShow()
{
    ListFrame->RefreshList();
}

QString TKMSXForm::CurrentBook() const
{
    return cbZT->Value();
}

// Text that is not a valid int also gives 0. The dialogs take this number, while the refresh,
// delete and script requests send the book's text.
int TKMSXForm::currentBookId() const
{
    return CurrentBook().toInt(); // no book selected: 0
}

// The refresh comes first because it replaces the rows; locating before it would place the cursor
// in the previous book's data.
void TKMSXForm::cbZTChange()
{
    ListFrame->RefreshList();
    locateCode();
}

void TKMSXForm::edtKMDWChange()
{
    locateCode();
}

void TKMSXForm::locateCode()
{
    // PartialKey lets the start of a code suffice: typing 1102 can find 110201. Without open,
    // filled data there is nothing to search.
    if (ADODataSet1->isOpen() && !ADODataSet1->isEmpty())
        ADODataSet1->locate(QStringLiteral("VC_CODE"), edtKMDW->text(), qnfa::DataSet::PartialKey);
}

// Supplies the list frame with its rows through the reference parameter. If the call fails,
// ADODataSet1 keeps the rows it had and is handed over all the same.
void TKMSXForm::ListFrameRefresh(qnfa::DataSet *&ADataSet)
{
    const QString param = kmsx::fillTemplate("<Param FundID=\"%s\"/>", {CurrentBook()});
    qnfa::Recordset rs;
    if (kmsx::callRecordset(
            {"Account_QN_GetData", param, QStringLiteral("获取数据错误"), qnlib::MB_ICONSTOP, true}, rs, false,
            {QStringLiteral("vc_code")}))
        ADODataSet1->setRecordset(rs);
    ADataSet = ADODataSet1;
    DBGridEh *grid = ListFrame->DBGridEh1;
    for (const char *name : {"l_ztbh", "l_zqlb", "l_tzlx", "l_ccfl"}) {
        if (ADODataSet1->hasField(QLatin1String(name)))
            if (DBGridColumnEh *c = FindGridColumn(grid, QLatin1String(name))) c->setAlignment(Qt::AlignLeft);
    }
    // Keeps the first two columns of the layout, account code and account name, in place while the
    // rest scroll sideways.
    grid->setFrozenCols(2);
}

bool TKMSXForm::ListFrameAddNode(QVariant &NodeID)
{
    return AddKMSX(NodeID, currentBookId());
}

bool TKMSXForm::ListFrameEditNode(const QVariant &NodeID)
{
    return EditKMSX(NodeID, currentBookId());
}

bool TKMSXForm::ListFrameOpenNode(const QVariant &NodeID)
{
    return ViewKMSX(NodeID, currentBookId());
}

// The second button, Cancel, is the default, so pressing Enter straight away deletes nothing. A
// result of zero or more from the host counts as success, and the return value passes that on to
// the list frame.
bool TKMSXForm::ListFrameDelNode(const QVariant &NodeID)
{
    if (qnlib::qnMsgBox(QStringLiteral("请确认是否删除所选的科目属性记录"), QStringLiteral("确认删除"),
                        qnlib::MB_OKCANCEL | qnlib::MB_ICONQUESTION | qnlib::MB_DEFBUTTON2) != qnlib::IDOK)
        return false;
    const QString param =
        kmsx::fillTemplate("<Param ztbh=\"%s\" code=\"%s\"/>", {CurrentBook(), NodeID.toString()});
    return kmsx::call({"Account_QN_DelRecord", param, QStringLiteral("删除科目属性记录"),
                       qnlib::MB_ICONEXCLAMATION, false}) >= 0;
}

void TKMSXForm::DisableActionUpdate(QObject *Sender)
{
    if (auto *action = qobject_cast<QAction *>(Sender)) action->setEnabled(false);
}

// Writes the selected book's raw rows as an SQL script, then refreshes the grid and returns to the
// account that was current before. Nothing is fetched until the book id has passed the check and a
// file has been chosen.
void TKMSXForm::ToolButton10Click()
{
    const QString book = CurrentBook();
    // The book id stands bare in the script's statements: only a whole number may.
    if (!kmsx::isScriptBookId(book)) {
        qnlib::qnMsgBox(book.isEmpty() ? QStringLiteral("请先选择账套")
                                       : QStringLiteral("账套编号“%1”不是整数，不能写成SQL脚本").arg(book),
                        QStringLiteral("导出SQL脚本"), qnlib::MB_ICONEXCLAMATION);
        return;
    }
    // Book 12 is proposed as "12_taccount_qn".
    SaveDialog1.FileName = book + QStringLiteral("_taccount_qn");
    const QString fileName =
        qnlib::getSaveFileName(this, SaveDialog1.FileName, SaveDialog1.Filter, SaveDialog1.DefaultExt);
    if (fileName.isEmpty()) return;
    // The current code is remembered now because the refresh at the end replaces the rows and with
    // them the cursor position.
    qnfa::DataSet *ds = ListFrame->dataSet();
    const QString code =
        ds && ds->isOpen() && !ds->isEmpty() ? ds->fieldText(QStringLiteral("vc_code")) : QString();

    // From here on each way out has to close the wait form, and before any message box is shown
    // for a failed write.
    qnfa::ShowWaitForm(QStringLiteral("正在导出SQL脚本，请稍候..."));
    const QString param = kmsx::fillTemplate("<Param ztbh=\"%s\"/>", {book});
    qnfa::Recordset rs;
    // Without a recordset from the host no script is written: one with only its delete would empty
    // the book (a recordset without rows is a book without rows, and gives just that).
    if (!kmsx::callRecordset(
            {"Account_QN_GetRawData", param, QStringLiteral("获取数据错误"), qnlib::MB_ICONSTOP, true}, rs,
            true, kmsx::scriptColumnNames())) {
        qnfa::CloseWaitForm();
        return;
    }
    QString error;
    const bool written = kmsx::writeScriptFile(fileName, book, rs, &error);
    if (!written) {
        qnfa::CloseWaitForm();
        qnlib::qnMsgBox(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), error),
                        QStringLiteral("导出SQL脚本"), qnlib::MB_ICONSTOP);
        return;
    }
    // The data set is asked for again after the refresh, as the handler hands one over anew. No
    // PartialKey here: the whole code has to match, regardless of case.
    ListFrame->RefreshList();
    if (qnfa::DataSet *after = ListFrame->dataSet(); after && after->isOpen() && !code.isEmpty())
        after->locate(QStringLiteral("VC_CODE"), code, qnfa::DataSet::CaseInsensitive);
    qnfa::CloseWaitForm();
}
