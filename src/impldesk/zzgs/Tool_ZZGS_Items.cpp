/*
 * Opens one formula in a modal window and keeps it open until it is saved or cancelled.
 * ShowZZGSItemsForm asks the host for the formula row, and LoadFormula spreads that row over the
 * controls, then loads the links, the entries and the auxiliary pages. The constructor wires
 * everything first, in a fixed order: control pointers, group handlers, editors, actions, lists,
 * preview and start state. The row read at opening stays in FFormula, and FFundID, FItemID and
 * FTextBook keep its numbers for the other methods. Window place and splitter position go through
 * the configuration file, read in FormShow and written by FormClose from done().
 */
#include "Tool_ZZGS_Items.h"
#include "ui_Tool_ZZGS_Items.h"

#include "Tool_ZZGS_Items_GroupBar.h"
#include "Tool_ZZGS_Items_p.h"
#include "framework/Base_DlgForm.h"
#include "framework/Base_ListFrame.h"
#include "framework/WindowFont.h"
#include "qnPubUtils.h"
#include "widgets/ActionList.h"
#include "widgets/NoDefaultButton.h"
#include "widgets/PopupMenu.h"
#include "widgets/WholeText.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>
#include <qnlib/Qnwinutils.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>

namespace zzgsitems {

// Both outputs are emptied before the call, so a caller that reuses its variables cannot take an
// earlier answer or message for this one. Callers here treat a negative return as failure.
int callService(const QString &service, const QString &param, QVariant &result, QString &error)
{
    result = QVariant();
    error.clear();
    return qnfa::BussinessMethod(service, param, result, error);
}

// A failure that comes with an empty text shows no message box.
void showServiceError(const QString &error, const QString &caption)
{
    if (!error.isEmpty()) qnlib::qnMsgBox(error, caption, qnlib::MB_ICONEXCLAMATION);
}

// ShowZZGSItemsForm passes this list along when it reads the formula answer. A column newly used
// by LoadFormula belongs here as well, because formulaText turns a missing column into an empty
// text without complaint.
QStringList formulaFields()
{
    // What LoadFormula shows and what SaveEnvelope writes back.
    return {QStringLiteral("VC_SM"),   QStringLiteral("VC_SQL"),  QStringLiteral("vc_fclssql"),
            QStringLiteral("vc_data"), QStringLiteral("VC_TYPE"), QStringLiteral("l_sqltype"),
            QStringLiteral("l_ztbh"),  QStringLiteral("vc_name"), QStringLiteral("l_xh"),
            QStringLiteral("vc_ywbm"), QStringLiteral("vc_pzzd"), QStringLiteral("vc_tzzd")};
}

QStringList entryKeyFields()
{
    return {QStringLiteral("l_ztbh"), QStringLiteral("l_zbbh"), QStringLiteral("l_hh"),
            QStringLiteral("l_pzh")};
}

// The entry key without l_pzh: a link hangs on the entry's line, whichever voucher number that
// entry carries.
QStringList linkKeyFields()
{
    return {QStringLiteral("l_ztbh"), QStringLiteral("l_zbbh"), QStringLiteral("l_hh")};
}

// An unknown column, a row out of range and a null all give an empty string, so callers cannot
// tell them apart. LoadFormula relies on this: a missing l_sqltype becomes an empty text, fails
// the integer check and ends in its message.
QString textOf(const qnfa::Recordset &rs, int row, const char *field)
{
    const int f = rs.fieldIndex(QString::fromLatin1(field));
    if (f < 0 || row < 0 || row >= rs.rowCount() || rs.isNull(row, f)) return {};
    return rs.text(row, f);
}

// The lambda copies the action pointers and the enter function, and the connection ends when
// context is destroyed. Either action may be null and enter may be empty; the matching key is then
// left to the grid.
void routeListKeys(DBGridEh *grid, QObject *context, QAction *ins, QAction *del, std::function<void()> enter)
{
    QObject::connect(grid, &DBGridEh::gridKeyDown, context, [=](QKeyEvent *event, bool &handled) {
        // Enter on the numeric keypad carries KeypadModifier and must pass. Any other modifier, as
        // in Ctrl+Insert or Shift+Delete, leaves the key unhandled.
        if (event->modifiers() & ~Qt::KeypadModifier) return;
        QAction *command = event->key() == Qt::Key_Insert   ? ins
                           : event->key() == Qt::Key_Delete ? del
                                                            : nullptr;
        if (command) {
            // Goes through the action list rather than triggering the action directly, so that the
            // action's update rule is applied before it runs.
            ActionList::executeAction(command);
        } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enter) {
            enter();
        } else {
            return;
        }
        handled = true;
    });
}

} // namespace zzgsitems

using namespace zzgsitems;

TZZGSItemsForm::TZZGSItemsForm(QWidget *parent) : QDialog(parent), ui(new Ui::TZZGSItemsForm)
{
    ui->setupUi(this);
    // This name is also the section under which FormShow and FormClose keep the window's place and
    // splitter; with another name the stored values would no longer be found.
    setObjectName(QStringLiteral("ZZGSItemsForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setFont(TBaseDialogForm::dialogFont(12));

    RzGroupBar1 = ui->RzGroupBar1;
    rgZzgs = ui->rgZzgs;
    rgSjll = ui->rgSjll;
    rgFlpz = ui->rgFlpz;
    PzlxComboBox = ui->PzlxComboBox;
    Edt_ZZGS_Note = ui->Edt_ZZGS_Note;
    RzPageControl1 = ui->RzPageControl1;
    Edt_SQL = ui->Edt_SQL;
    Edt_FCSQL = ui->Edt_FCSQL;
    Edt_LSSQL = ui->Edt_LSSQL;
    lst_sqldata = ui->lst_sqldata;
    lst_lsdata = ui->lst_lsdata;
    RzSplitter1 = ui->RzSplitter1;
    lst_items = ui->lst_items;
    RzPageControl = ui->RzPageControl;
    TabSheet_KMSX = ui->TabSheet_KMSX;
    lst_links = ui->lst_links;
    RzDialogButtons1 = ui->RzDialogButtons1;
    // The layout made the voucher-type box a plain drop-down list; the line edit it had is only
    // deleted later, and would take the window's focus with it when it goes.
    for (QLineEdit *edit : PzlxComboBox->findChildren<QLineEdit *>())
        delete edit;

    // OK closes with OK, Cancel with Cancel; OK is not the default button (Enter stays in the editors).
    RzDialogButtons1->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    RzDialogButtons1->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    RzDialogButtons1->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    RzDialogButtons1->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    keepWithoutDefaultButton(RzDialogButtons1);
    // accept() and reject() both end in done(), which is where the layout is stored, so either way
    // of closing remembers it.
    connect(RzDialogButtons1, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(RzDialogButtons1, &QDialogButtonBox::rejected, this, &QDialog::reject);

    RzSplitter1->setStretchFactor(0, 65);
    RzSplitter1->setStretchFactor(1, 35);
    RzSplitter1->setSizes({650, 350});
    ui->RzSplitter2->setStretchFactor(0, 1);
    // With factor 0 the second pane keeps its size when the window grows, and the first takes the
    // whole gain.
    ui->RzSplitter2->setStretchFactor(1, 0);
    ui->RzSplitter2->setSizes({700, 255});

    for (ZzgsGroup *g : RzGroupBar1->groups())
        g->setOnClose([this](ZzgsGroup *group) { rgFlpzClose(group); });
    RzGroupBar1->setOnResize([this](ZzgsGroupBar *) { RzGroupBar1Resize(); });

    setupEditors();
    createActions();
    setupItemsList();
    setupLinksList();
    setupPreview();
    // Comes last because it opens and closes groups and touches the preview grid, which need the
    // handlers and controls set up above.
    FormCreate();
}

TZZGSItemsForm::~TZZGSItemsForm()
{
    // Frees only the struct of pointers; the widgets are children of the window and go with it.
    delete ui;
}

void TZZGSItemsForm::setupEditors()
{
    const QFont code = codeFont(16);
    for (QPlainTextEdit *e : {Edt_SQL, Edt_FCSQL, Edt_LSSQL}) {
        e->setFont(code);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Text, QColor(0, 0, 128));
        e->setPalette(pal);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // PopupMenu1 is still null when this is connected. The lambda reads the member when a menu
        // is requested, by which time createActions has set it.
        connect(e, &QWidget::customContextMenuRequested, this,
                [this, e](const QPoint &pos) { PopupMenu1->popupFor(e, e->mapToGlobal(pos)); });
    }
}

void TZZGSItemsForm::createActions()
{
    ActionList1 = new ActionList(this, this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    Act_Query = ActionList1->addAction(QStringLiteral("Act_Query"), QStringLiteral("数据浏览"));
    Act_Item_Add = ActionList1->addAction(QStringLiteral("Act_Item_Add"), QStringLiteral("增加分录"));
    Act_Item_Edit = ActionList1->addAction(QStringLiteral("Act_Item_Edit"), QStringLiteral("修改分录"));
    Act_Item_Del = ActionList1->addAction(QStringLiteral("Act_Item_Del"), QStringLiteral("删除分录"));
    Act_Item_Up = ActionList1->addAction(QStringLiteral("Act_Item_Up"), QStringLiteral("↑"));
    Act_Item_Down = ActionList1->addAction(QStringLiteral("Act_Item_Down"), QStringLiteral("↓"));
    // With the window-wide context set below, these shortcuts also work while the focus is in an
    // editor, not just in the entries list.
    Act_Item_Up->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    Act_Item_Down->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction *a : {Act_Item_Up, Act_Item_Down})
        a->setShortcutContext(Qt::WindowShortcut);

    ActionList1->setOnExecute(Act_Item_Add, [this](QAction *) { Act_Item_AddExecute(); });
    ActionList1->setOnExecute(Act_Item_Edit, [this](QAction *) { Act_Item_EditExecute(); });
    ActionList1->setOnExecute(Act_Item_Del, [this](QAction *) { Act_Item_DelExecute(); });
    ActionList1->setOnExecute(Act_Item_Up, [this](QAction *) { Act_Item_UpExecute(); });
    ActionList1->setOnExecute(Act_Item_Down, [this](QAction *) { Act_Item_DownExecute(); });
    // One rule enables edit, delete, up and down; each of them runs it before it executes, so a
    // shortcut never acts on a state older than the current row.
    for (QAction *a : {Act_Item_Edit, Act_Item_Del, Act_Item_Up, Act_Item_Down})
        ActionList1->setOnUpdate(a, [this](QAction *) { Act_Item_EditUpdate(); });

    PopupMenu1 = new PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(Act_Query);

    PopupMenu2 = new PopupMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(Act_Item_Add);
    PopupMenu2->addAction(Act_Item_Edit);
    PopupMenu2->addAction(Act_Item_Del);
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(Act_Item_Up);
    PopupMenu2->addAction(Act_Item_Down);
    PopupMenu2->setDefaultAction(Act_Item_Edit);
    // Refreshes the enabled states just before the menu appears, so they match the current row.
    connect(PopupMenu2, &QMenu::aboutToShow, ActionList1, &ActionList::updateActions);
}

void TZZGSItemsForm::FormCreate()
{
    rgSjll->setOpened(false);
    rgZzgs->setOpened(true);
    rgFlpz->setOpened(true);
    lst_sqldata->DBGridEh1->setTitleButtons(true);

    // Codes and names are parallel lists; the loop stops at the shorter one. The name is what the
    // user sees, the code is what LoadFormula selects by.
    QStringList codes, names;
    qnPubUtils::FillDictionaryToItems(QStringLiteral("凭证分类"), &codes, &names);
    for (int i = 0; i < codes.size() && i < names.size(); ++i)
        PzlxComboBox->AddItemValue(names.at(i), codes.at(i));
    // No type is preselected; LoadFormula sets the one stored in the formula.
    PzlxComboBox->setCurrentIndex(-1);
}

void TZZGSItemsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not move the window again. Reopening after a refused save does run
    // FormShow, which then reads back what done() has just stored.
    if (!event->spontaneous()) FormShow();
}

void TZZGSItemsForm::FormShow()
{
    // The window opens in its first field, the voucher type.
    if (!focusWidget()) PzlxComboBox->setFocus(Qt::TabFocusReason);
    // Centred on the host's main window unless the configuration file remembers a place.
    QWidget *main = qnlib::Application::instance() ? qnlib::Application::instance()->mainWindow() : nullptr;
    // For example, a host centre of (800,500) and a 1000x600 window, whose own centre is
    // (499,299), give the position (301,201).
    if (main && main->isVisible()) move(main->geometry().center() - rect().center());
    const QString section = objectName();
    qnlib::ReadControlPos(this, qnlib::IniFilename(), section);
    int pos = 0;
    if (qnlib::ReadIniValue(qnlib::IniFilename(), section, QStringLiteral("Splitter"), pos)) {
        // The splitter learns its width from the window's layout, so lay out before placing it.
        if (layout()) layout()->activate();
        if (rgFlpz->layout()) rgFlpz->layout()->activate();
        const int total = RzSplitter1->width() - RzSplitter1->handleWidth();
        // The stored value is the first pane's size and the second gets the rest: a total of 995
        // and a stored 600 give 600 and 395. Zero, negative values and values that leave nothing
        // for the second pane are ignored.
        if (pos > 0 && total > pos) RzSplitter1->setSizes({pos, total - pos});
    }
}

void TZZGSItemsForm::FormClose()
{
    const QString section = objectName();
    qnlib::SaveControlPos(this, qnlib::IniFilename(), section);
    const QList<int> sizes = RzSplitter1->sizes();
    if (!sizes.isEmpty())
        qnlib::WriteIniValue(qnlib::IniFilename(), section, QStringLiteral("Splitter"), sizes.first());
}

// The layout is stored before QDialog::done hides the window, while its sizes are still those the
// user saw. A window that was never shown writes nothing.
void TZZGSItemsForm::done(int r)
{
    if (isVisible()) FormClose();
    QDialog::done(r);
}

// Keeps exactly one group closed: the one just closed stays so and all others open.
// RzGroupBar1Resize counts on this when it shares out the height. The close handlers are taken off
// meanwhile, so that changing the groups here cannot lead back into this method, and are put back
// at the end.
void TZZGSItemsForm::rgFlpzClose(ZzgsGroup *Sender)
{
    const QList<ZzgsGroup *> groups = RzGroupBar1->groups();
    for (ZzgsGroup *g : groups)
        g->setOnClose({});
    for (ZzgsGroup *g : groups)
        g->setOpened(g != Sender);
    RzGroupBar1Resize();
    RzGroupBar1->arrangeGroups();
    for (ZzgsGroup *g : groups)
        g->setOnClose([this](ZzgsGroup *group) { rgFlpzClose(group); });
}

void TZZGSItemsForm::RzGroupBar1Resize()
{
    const QList<ZzgsGroup *> groups = RzGroupBar1->groups();
    const int count = int(groups.size());
    if (count == 0) return;
    // Takes off one border above, below and between the groups, plus one pixel. With height 700,
    // three groups and a border of 8 this is 700 - 32 - 1 = 667.
    const int available = RzGroupBar1->height() - (count + 1) * RzGroupBar1->groupBorderSize() - 1;
    if (count == 1) {
        groups.first()->setOpenedHeight(available);
    } else {
        // One group is closed and needs only its caption; the open ones share the rest. With 667
        // available and a caption of 20, each gets 647 / 2 = 323. A single group is handled above,
        // as count - 1 would be zero.
        for (ZzgsGroup *g : groups)
            g->setOpenedHeight((available - g->captionHeight()) / (count - 1));
    }
    RzGroupBar1->arrangeGroups();
}

QString TZZGSItemsForm::formulaText(const char *field) const
{
    return textOf(FFormula, 0, field);
}

bool TZZGSItemsForm::LoadFormula(const QVariantList &Key, const qnfa::Recordset &Formula,
                                 const QString &linksParam)
{
    // Must come first, since formulaText reads every value below from this row.
    FFormula = Formula;
    FFundID = Key.value(0).toInt();
    FItemID = Key.value(1).toInt();

    Edt_ZZGS_Note->setText(formulaText("VC_SM"));
    wholetext::setWholeText(Edt_SQL, formulaText("VC_SQL"));
    wholetext::setWholeText(Edt_FCSQL, formulaText("vc_fclssql"));
    wholetext::setWholeText(Edt_LSSQL, formulaText("vc_data"));
    PzlxComboBox->SetValue(formulaText("VC_TYPE"));

    bool okText = false, okOwn = false;
    const QString textBook = formulaText("l_sqltype"), ownBook = formulaText("l_ztbh");
    FTextBook = textBook.trimmed().toInt(&okText);
    const int own = ownBook.trimmed().toInt(&okOwn);
    // The message quotes l_sqltype if that one failed, otherwise l_ztbh. Returning false makes
    // ShowZZGSItemsForm give up before the window is shown.
    if (!okText || !okOwn) {
        qnlib::qnMsgBox(
            QStringLiteral("转账公式的账套编号“%1”不是有效的整数。").arg(okText ? ownBook : textBook),
            QStringLiteral("获取转账公式"), qnlib::MB_ICONEXCLAMATION);
        return false;
    }
    // The texts can be edited only in the book that holds them: l_sqltype 5 with l_ztbh 7 makes
    // the three editors read-only, 7 with 7 leaves them writable. The description and voucher type
    // are not locked by this.
    const bool foreignTexts = FTextBook != own;
    for (QPlainTextEdit *e : {Edt_SQL, Edt_FCSQL, Edt_LSSQL})
        e->setReadOnly(foreignTexts);

    QVariant result;
    QString error;
    // Opening goes on even if the links cannot be read; the entries are still loaded.
    if (callService(QStringLiteral("Account_QN_ZZGS_Links"), linksParam, result, error) >= 0) {
        qnfa::Recordset rs;
        if (ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_Links"), result,
                                QStringLiteral("获取科目属性链接"), rs, linkKeyFields()))
            m_links->setRecordset(rs);
    }

    RefreshItems(0);
    // Drops the pointer to the page grid before the pages are built. The stars are set last,
    // because they go on the pages that BuildFZHSPages creates.
    FFZHSGrid = nullptr;
    BuildFZHSPages(FFundID);
    MarkFromLinks();
    return true;
}

namespace {
// A key element as text. The new-formula dialog hands its number over as a floating-point
// value; it prints as the whole number (100000, never "1e+05").
QString keyText(const QVariant &v)
{
    // The cast drops any fraction, so 12.0 becomes "12"; other types use their normal text form.
    if (v.typeId() == QMetaType::Double) return QString::number(qint64(v.toDouble()));
    return v.toString();
}
} // namespace

bool ShowZZGSItemsForm(const QVariant &Key)
{
    const QVariantList key = Key.toList();
    // A Key that is not a list converts to an empty one and is turned away here as well.
    if (key.size() < 3) return false;
    // The three values are filled in by a single arg() call, so a "%2" inside one of them is not
    // replaced in turn. LoadFormula sends the same text again to ask for the links.
    const QString param =
        QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzlx=\"%3\"/>")
            .arg(qnfa::xmlAttrEscape(keyText(key.at(0))), qnfa::xmlAttrEscape(keyText(key.at(1))),
                 qnfa::xmlAttrEscape(keyText(key.at(2))));
    QVariant result;
    QString error;
    if (callService(QStringLiteral("Account_QN_ZZGS"), param, result, error) < 0) {
        showServiceError(error, QStringLiteral("获取转账公式"));
        return false;
    }
    qnfa::Recordset formula;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS"), result, QStringLiteral("获取转账公式"),
                             formula, formulaFields()) ||
        formula.rowCount() != 1)
        return false;

    // One window object serves every pass of the loop below, which is why the user's texts survive
    // a refused save.
    TZZGSItemsForm form;
    if (!form.LoadFormula(key, formula, param)) return false;
    // A refused save leaves the window open with the user's texts, to try again or to cancel.
    while (qnlib::showModal(form) == QDialog::Accepted) {
        if (form.SaveFormula()) break;
    }
    return false;
}
