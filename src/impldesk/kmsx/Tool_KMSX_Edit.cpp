/*
 * Runs the modal dialog that adds, edits or views one account's attributes. The three entry
 * functions store mode, book and code in namespace variables before they create the dialog,
 * because its constructor already fills the lists, applies the mode and loads the record from
 * them. A stored row reaches the controls by matching values against combo entries and by decoding
 * flag strings into check boxes. As this state is shared by all instances, only one dialog can be
 * in use at a time.
 */
#include "Tool_KMSX_Edit.h"
#include "ui_Tool_KMSX_Edit.h"

#include "KmsxRequest.h"
#include "Tool_KMSX_Edit_Flags.h"
#include "Tool_KMSX_Script.h"
#include "qnPubUtils.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace Tool_KMSX_Edit {
// Has to be set before the dialog is constructed, like the two variables after it in edit and view
// mode; changing it later does not rearrange controls that are already set up.
int EditMode = 0;
int EditFundID = 0;
// Outlives the dialog: AddKMSX reads the new row's code from here after the dialog is gone.
QString EditCode;
// Running totals, not the lengths of single levels. The first entry is 0, and entry n is the
// length of a full code down to level n.
QList<int> CodeLengths;
} // namespace Tool_KMSX_Edit

using namespace Tool_KMSX_Edit;

namespace {
const QColor ReadOnlyColour(0xF0, 0xF0, 0xF0);
const QString TemplateType9986 = QStringLiteral("9986");

// Sets three roles because edits, combos and other widgets do not all draw their background from
// the same one.
void paintReadOnly(QWidget *w)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        p.setColor(role, ReadOnlyColour);
    w->setPalette(p);
}

// Adds a front entry and leaves the selection as it was before (inserting moves the current index).
void insertFront(qnlib::TqnComboBoxValue *box, const QString &text, const QString &value)
{
    const int current = box->currentIndex();
    box->insertItem(0, text, value);
    // An entry selected at 2 sits at 3 after the insertion. Having no selection must be restored
    // explicitly, since Qt selects the first entry put into an empty combo.
    box->setCurrentIndex(current < 0 ? -1 : current + 1);
}

// The texts decide the count; a text without a matching value gets an empty one.
void addEntries(qnlib::TqnComboBoxValue *box, const QStringList &texts, const QStringList &values)
{
    for (int i = 0; i < texts.size(); ++i)
        box->AddItemValue(texts.at(i), values.value(i));
}

// An edit's length limit holds for typing: a stored text that is longer shows whole (and so goes
// back unchanged), and typing cannot make it longer still.
void setStoredText(QLineEdit *edit, const QString &text)
{
    // The limit has to be raised before the text is set, because QLineEdit cuts text to its limit:
    // with a limit of 4, a stored 6-character text would lose two characters.
    if (text.size() > edit->maxLength()) edit->setMaxLength(int(text.size()));
    edit->setText(text);
}
} // namespace

// Copies the designer's widgets into members, adds the fixed combo entries and only then calls
// FormCreate, which relies on both and may already load a record.
TKMSXEditForm::TKMSXEditForm(QWidget *parent) : TBaseDialogForm(parent), ui(new Ui::TKMSXEditForm)
{
    // The layout goes into the base dialog's client panel, so title, description and buttons
    // remain those of the base.
    ui->setupUi(PanelClient);
    setObjectName(QStringLiteral("KMSXEditForm"));
    setClientSize(681, 595);
    LabelDesc->setText(QStringLiteral("维护会计科目属性信息"));
    edtKMDM = ui->edtKMDM, edtKMMC = ui->edtKMMC, edtZQLBMX1 = ui->edtZQLBMX1, edtZQLBMX2 = ui->edtZQLBMX2;
    edtSJDM = ui->edtSJDM, edtDYLX = ui->edtDYLX, edtJZZB = ui->edtJZZB, edtDYGZ = ui->edtDYGZ;
    edtDYGL = ui->edtDYGL, edtDYZYJ = ui->edtDYZYJ, edtGZSDS = ui->edtGZSDS, edtLXSDS = ui->edtLXSDS;
    cbSCLB = ui->cbSCLB, cbZQLB = ui->cbZQLB, cbJYRLX = ui->cbJYRLX, cbMXFS = ui->cbMXFS, cbQSSD = ui->cbQSSD;
    cbTZLX = ui->cbTZLX, cbJSBZ = ui->cbJSBZ, cbCCFL = ui->cbCCFL;
    cbYWMS1 = ui->cbYWMS1, cbYWMS3 = ui->cbYWMS3, cbBZW8 = ui->cbBZW8;
    GroupBox1 = ui->GroupBox1, GroupBox3 = ui->GroupBox3, GroupBox4 = ui->GroupBox4,
    GroupBox5 = ui->GroupBox5;
    // The boxes are laid out for a frame whose top line runs through the middle of the title, with
    // the first row of boxes just below it; drawn that way, no box sits on the frame.
    for (QGroupBox *g : {GroupBox1, GroupBox3, GroupBox4, GroupBox5})
        g->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
            " padding: 0px 2px; }"));
    Panel1 = ui->Panel1;
    cbYWMS2 = ui->cbYWMS2, cbYWMS4 = ui->cbYWMS4, cbYWMS5 = ui->cbYWMS5, cbYWMS6 = ui->cbYWMS6;
    cbCPLX1 = ui->cbCPLX1, cbCPLX2 = ui->cbCPLX2, cbJDFX1 = ui->cbJDFX1, cbJDFX2 = ui->cbJDFX2;
    cbCBBZ = ui->cbCBBZ, cbDKFX = ui->cbDKFX, cbZDZJ = ui->cbZDZJ, cbMXBZ = ui->cbMXBZ;
    // The slot at index 7 stays null because the eighth flag has three choices and is shown by the
    // combo cbBZW8. Loops over cbBZW must test for null.
    QCheckBox *bzw[10] = {ui->cbBZW1, ui->cbBZW2, ui->cbBZW3, ui->cbBZW4, ui->cbBZW5,
                          ui->cbBZW6, ui->cbBZW7, nullptr,    ui->cbBZW9, ui->cbBZW10};
    std::copy(std::begin(bzw), std::end(bzw), cbBZW);

    // The fixed entries of the layout.
    cbQSSD->AddItemValue(QString(), QStringLiteral("null"));
    cbQSSD->AddItemValue(QStringLiteral("T+0"), QStringLiteral("0"));
    cbQSSD->AddItemValue(QStringLiteral("T+1"), QStringLiteral("1"));
    // Undoes the selection Qt makes when the first entry is added, leaving the field unset until a
    // record or the user sets it.
    cbQSSD->setCurrentIndex(-1);
    const QList<std::pair<const char *, const char *>> ccfl = {{"普通", "0"},
                                                               {"转融券借出证券", "402"},
                                                               {"融资融券信用持仓", "501"},
                                                               {"融资融券交易性金融负债", "502"},
                                                               {"融资融券余券", "503"}};
    for (const auto &[text, value] : ccfl)
        cbCCFL->AddItemValue(QString::fromUtf8(text), QString::fromLatin1(value));
    cbCCFL->setCurrentIndex(0);
    cbYWMS1->AddItemValue(QStringLiteral("0_无关"), QStringLiteral("0"));
    cbYWMS1->AddItemValue(QStringLiteral("1_TA转换与申购款项不在同一科目"), QStringLiteral("1"));
    cbYWMS1->AddItemValue(QStringLiteral("2_TA转换与申购款项在同一科目"), QStringLiteral("2"));
    cbYWMS1->setCurrentIndex(0);
    cbYWMS3->AddItemValue(QStringLiteral("0_无关"), QStringLiteral("0"));
    cbYWMS3->AddItemValue(QStringLiteral("1_场外基金<申购认购赎回>独立科目"), QStringLiteral("1"));
    cbYWMS3->AddItemValue(QStringLiteral("2_场外基金<申购认购赎回>不独立科目"), QStringLiteral("2"));
    cbYWMS3->setCurrentIndex(0);
    cbBZW8->AddItemValue(QStringLiteral("0_套利"), QStringLiteral("0"));
    cbBZW8->AddItemValue(QStringLiteral("1_套保"), QStringLiteral("1"));
    cbBZW8->AddItemValue(QStringLiteral("2_投机"), QStringLiteral("2"));
    cbBZW8->setCurrentIndex(0);

    connect(BBtnOK, &QPushButton::clicked, this, [this] { BBtnOKClick(); });
    FormCreate();
}

TKMSXEditForm::~TKMSXEditForm()
{
    delete ui;
}

// Lists are filled before the record is loaded, because SetValue can only select entries that
// exist. The book's level lengths are read in between, for add mode as well.
void TKMSXEditForm::FormCreate()
{
    TBaseDialogForm::FormCreate();
    // KeyPreview: the dialog sees every key first; the three code edits put "0" back when left empty.
    installEventFilter(this);
    // Key and focus events go to the widget that has the focus, so the filter must sit on every
    // child. Widgets created after this point would not be covered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    InitControls();

    // Starts with the standard choices; a positive answer from the host swaps them for a set that
    // has values 8 and 9 and lacks 1, 3 and 4.
    cbTZLX->ClearItems();
    const QList<std::pair<const char *, const char *>> standard = {{"<无>", "0"},
                                                                   {"持有到期", "1"},
                                                                   {"交易性金融资产", "2"},
                                                                   {"可供出售", "3"},
                                                                   {"贷款及应收账款", "4"}};
    for (const auto &[text, value] : standard)
        cbTZLX->AddItemValue(QString::fromUtf8(text), QString::fromLatin1(value));
    {
        QVariant result;
        QString error;
        const QString param = kmsx::fillTemplate("<param FundID=\"%s\" type=\"%s\" />",
                                                 {QString::number(EditFundID), TemplateType9986});
        const int code = qnfa::BussinessMethod(qnfa::toAnsi(QStringLiteral("Check_Ztmb")),
                                               qnfa::toAnsi(param), result, error);
        // Zero or a negative result keeps the standard choices, and a message appears only if the
        // host supplied an error text.
        if (code > 0) {
            cbTZLX->ClearItems();
            const QList<std::pair<const char *, const char *>> pension = {
                {"<无>", "0"}, {"交易性金融资产", "2"}, {"持有金融资产", "8"}, {"持有待售金融资产", "9"}};
            for (const auto &[text, value] : pension)
                cbTZLX->AddItemValue(QString::fromUtf8(text), QString::fromLatin1(value));
        } else if (!error.isEmpty()) {
            qnlib::qnMsgBox(error, QStringLiteral("获取账套模板类型"), qnlib::MB_ICONEXCLAMATION);
        }
    }
    cbTZLX->setCurrentIndex(-1);

    // The level table of this book. Without one, no level is known and the checks refuse to save
    // rather than measure codes against another book's levels.
    qnfa::Recordset levels;
    // Each row adds its length to the last total: lengths 4, 2 and 2 give 0, 4, 6, 8. An
    // unreadable length counts as 0 and repeats the previous total. If the call fails, only the
    // leading 0 remains.
    QList<int> lengths{0};
    if (kmsx::callRecordset({"TLEVELDEFS_GetLength",
                             kmsx::fillTemplate("<Param ztbh=\"%d\"/>", {QString::number(EditFundID)}),
                             QStringLiteral("获取科目代码长度设置"), qnlib::MB_ICONEXCLAMATION, false},
                            levels, false, {QStringLiteral("l_length")})) {
        const int f = levels.fieldIndex(QStringLiteral("l_length"));
        for (int r = 0; r < levels.rowCount(); ++r)
            lengths << lengths.constLast() + (f >= 0 ? levels.text(r, f).trimmed().toInt() : 0);
    }
    // Assigned as a whole and also after a failed call, so the lengths of a previously opened book
    // never linger.
    CodeLengths = lengths;

    if (EditMode == ViewMode || EditMode == EditModeValue) loadRecord();
    setTitle();
}

void TKMSXEditForm::InitControls()
{
    fillLookups();
    applyMode();
}

// Fills the combos whose entries come from the host. The neutral entry is inserted in front
// afterwards, so for detail method and trading day type it is there even when the call failed.
void TKMSXEditForm::fillLookups()
{
    const int warn = qnlib::MB_ICONEXCLAMATION;
    QStringList codes, names;
    qnPubUtils::FillDictionaryToItems(QStringLiteral("交易市场"), &codes, &names);
    addEntries(cbSCLB, names, codes);
    insertFront(cbSCLB, QStringLiteral("<无>"), QStringLiteral("0"));
    cbSCLB->AddItemValue(QStringLiteral("9999"), QStringLiteral("9999"));
    cbSCLB->setCurrentIndex(0);

    qnfa::Recordset rs;
    QStringList keys, texts;
    if (kmsx::callRecordset({"TMXFS_GetData", QString(), QStringLiteral("获取明细方式"), warn, false}, rs,
                            false, {QStringLiteral("vc_bh"), QStringLiteral("vc_mc")})) {
        kmsx::readPairs(rs, QStringLiteral("vc_bh"), QStringLiteral("vc_mc"), keys, texts);
        addEntries(cbMXFS, texts, keys);
    }
    insertFront(cbMXFS, QString(), QString());
    cbMXFS->setCurrentIndex(-1);

    // Only an answer with rows replaces the entries; a failure or an empty answer leaves the combo
    // as the layout made it.
    if (kmsx::callRecordset({"DicClass_List", QStringLiteral("<Param DicClassFlag = \"10205\"/>"),
                             QStringLiteral("获取证券类别"), warn, false},
                            rs, false, {QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name")}) &&
        rs.rowCount() > 0) {
        keys.clear(), texts.clear();
        kmsx::readPairs(rs, QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name"), keys, texts);
        cbZQLB->ClearItems();
        addEntries(cbZQLB, texts, keys);
        insertFront(cbZQLB, QStringLiteral("<无>"), QStringLiteral("0"));
        cbZQLB->setCurrentIndex(0);
    }

    codes.clear(), names.clear();
    qnPubUtils::FillDictionaryToItems(QStringLiteral("结算币种"), &codes, &names);
    addEntries(cbJSBZ, names, codes);
    // The value of this entry is a single space, not an empty string.
    insertFront(cbJSBZ, QStringLiteral("<无>"), QStringLiteral(" "));
    // The preset for a new record; loadRow overrides it when a stored row is shown.
    cbJSBZ->SetValue(QStringLiteral("CNY"));

    if (kmsx::callRecordset({"TDICTIONARY_GetName", QString(), QStringLiteral("获取交易日类型"), warn, false},
                            rs, false, {QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name")})) {
        keys.clear(), texts.clear();
        kmsx::readPairs(rs, QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name"), keys, texts);
        addEntries(cbJYRLX, texts, keys);
    }
    insertFront(cbJYRLX, QString(), QString());
    cbJYRLX->setCurrentIndex(-1);
}

// Add mode needs no changes here. View mode locks edits and combos one by one, and disables the
// group boxes as a whole because a check box has no read-only state in Qt. Edit mode locks only
// the account code, which identifies the row.
void TKMSXEditForm::applyMode()
{
    if (EditMode == ViewMode) {
        for (QLineEdit *e : {edtKMDM, edtKMMC, edtZQLBMX1, edtZQLBMX2, edtSJDM, edtDYLX, edtJZZB, edtDYGZ,
                             edtDYGL, edtDYZYJ, edtGZSDS, edtLXSDS}) {
            e->setReadOnly(true);
            paintReadOnly(e);
        }
        for (qnlib::TqnComboBoxValue *c : {cbSCLB, cbZQLB, cbJYRLX, cbMXFS, cbQSSD, cbTZLX, cbJSBZ, cbCCFL}) {
            c->SetReadOnly(true);
            paintReadOnly(c);
        }
        for (qnlib::TqnComboBoxValue *c : {cbYWMS1, cbYWMS3, cbBZW8})
            paintReadOnly(c);
        for (QWidget *w :
             std::initializer_list<QWidget *>{GroupBox1, GroupBox3, GroupBox4, GroupBox5, Panel1})
            w->setEnabled(false);
    } else if (EditMode == EditModeValue) {
        edtKMDM->setReadOnly(true);
        paintReadOnly(edtKMDM);
        edtKMDM->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    }
}

void TKMSXEditForm::setTitle()
{
    const char *mode = EditMode == ViewMode ? "查看" : EditMode == EditModeValue ? "编辑" : "新建";
    LabelTitle->setText(QStringLiteral("会计科目属性_") + QString::fromUtf8(mode));
    setWindowTitle(QString::fromUtf8(mode));
}

// Only the first row is used. If the call fails or finds nothing, the controls keep their initial
// values.
void TKMSXEditForm::loadRecord()
{
    const QString param =
        kmsx::fillTemplate("<Param ztbh=\"%d\" code=\"%s\"/>", {QString::number(EditFundID), EditCode});
    qnfa::Recordset rs;
    if (!kmsx::callRecordset({"Account_QN_GetRecord", param, QStringLiteral("获取科目属性记录"),
                              qnlib::MB_ICONEXCLAMATION, false},
                             rs, false, kmsx::scriptColumnNames()) ||
        rs.rowCount() < 1)
        return;
    QHash<QString, QString> row;
    // Names are stored in upper case because loadRow looks them up that way, whatever case the
    // host answers in.
    for (int f = 0; f < rs.fieldCount(); ++f)
        row.insert(rs.field(f).name.toUpper(), rs.text(0, f));
    loadRow(row);
}

// A column missing from the row reads as empty text, so it is treated like an empty stored value.
void TKMSXEditForm::loadRow(const QHash<QString, QString> &row)
{
    auto v = [&row](const char *column) { return row.value(QLatin1String(column)); };
    edtKMDM->setText(v("VC_CODE"));
    edtKMMC->setText(v("VC_NAME_QN"));
    cbSCLB->SetValue(v("L_SCLB"));
    cbZQLB->SetValue(v("L_ZQLB"));
    setStoredText(edtZQLBMX1, v("L_ZQLBMX1"));
    setStoredText(edtZQLBMX2, v("L_ZQLBMX2"));
    cbJYRLX->SetValue(v("C_DYJYRLX"));
    cbMXFS->SetValue(v("VC_MXFS"));
    cbQSSD->SetValue(v("L_QSSD"));
    cbTZLX->SetValue(v("L_TZLX"));
    cbJSBZ->SetValue(v("VC_JSBZ"));
    cbCCFL->SetValue(v("L_CCFL"));
    edtDYLX->setText(v("VC_CBDYLX"));
    edtSJDM->setText(v("VC_SJCODE"));
    edtJZZB->setText(v("VC_CBDYJZZB"));
    edtDYGZ->setText(v("VC_CBDYGZ"));
    edtDYGL->setText(v("VC_CBDYGL"));
    edtDYZYJ->setText(v("VC_CBDYZYJ"));
    edtGZSDS->setText(v("VC_CBDYGZSDS"));
    edtLXSDS->setText(v("VC_CBDYLXSDS"));

    // The flags start from the present state of the boxes, so whatever a decoder leaves untouched
    // is written back unchanged. All four flag strings are decoded before any box is set.
    kmsx::AttributeFlags f;
    f.ywms2 = cbYWMS2->isChecked(), f.ywms4 = cbYWMS4->isChecked(), f.ywms5 = cbYWMS5->isChecked();
    f.ywms6 = cbYWMS6->isChecked(), f.cplx1 = cbCPLX1->isChecked(), f.cplx2 = cbCPLX2->isChecked();
    f.jdfx1 = cbJDFX1->isChecked(), f.jdfx2 = cbJDFX2->isChecked();
    for (int i = 0; i < 10; ++i)
        f.bzw[size_t(i)] = cbBZW[i] && cbBZW[i]->isChecked();
    kmsx::decodeYwms(v("VC_YWMS"), f);
    kmsx::decodeCplx(v("VC_CPLXBZW"), f);
    kmsx::decodeJdfx(v("VC_JDFX"), f);
    kmsx::decodeBzw(v("VC_BZW"), f);
    cbYWMS1->SetValue(f.ywms1);
    cbYWMS2->setChecked(f.ywms2);
    cbYWMS3->SetValue(f.ywms3);
    cbYWMS4->setChecked(f.ywms4);
    cbYWMS5->setChecked(f.ywms5);
    cbYWMS6->setChecked(f.ywms6);
    cbCPLX1->setChecked(f.cplx1);
    cbCPLX2->setChecked(f.cplx2);
    cbJDFX1->setChecked(f.jdfx1);
    cbJDFX2->setChecked(f.jdfx2);
    for (int i = 0; i < 10; ++i)
        if (cbBZW[i]) cbBZW[i]->setChecked(f.bzw[size_t(i)]);
    cbBZW8->SetValue(f.bzw8);

    const QString one = QStringLiteral("1");
    // This box and the two others tested the same way are only ever switched on here; another
    // value leaves them as they were. The direction box is set both ways, so a stored -1 clears
    // it.
    if (v("L_MXBZ") == one) cbMXBZ->setChecked(true);
    if (v("L_ZDZJ") == one) cbZDZJ->setChecked(true);
    // A stored currency that matches no entry leaves nothing selected; the front entry inserted by
    // fillLookups is chosen instead.
    if (cbJSBZ->currentIndex() < 0) cbJSBZ->setCurrentIndex(0);
    cbDKFX->setChecked(v("L_DKFX") == one);
    if (v("L_CBBZ") == one) cbCBBZ->setChecked(true);
}

void TKMSXEditForm::FormShow()
{
    TBaseDialogForm::FormShow();
    if (EditMode == ViewMode)
        BBtnCancel->setFocus();
    else
        edtKMDM->setFocus();
}

// Only truly empty text is replaced; blanks stay as typed. A null edit is ignored.
void TKMSXEditForm::edtSJDMExit(QLineEdit *edit)
{
    if (edit && edit->text().isEmpty()) edit->setText(QStringLiteral("0"));
}

// Makes Enter move to the next field as Tab does and gives three edits their "0" back on leaving
// them. The base dialog's filter still sees each event and decides whether it is consumed.
bool TKMSXEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *w = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        // Enter on a focused button presses it (the base dialog) and stays there.
        const bool onButton = qobject_cast<QAbstractButton *>(w) && !static_cast<QAbstractButton *>(w)->isCheckable();
        // Qt reports the main and the keypad Enter as different keys. Check boxes are checkable
        // buttons, so they count as fields here and Enter moves on from them; push buttons are
        // excluded. Widgets in another window, such as an open popup, are left alone.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && w && w->window() == this && !onButton) {
            // A key the field does not use travels on to its parents: act on its first stop only.
            const bool sameKey = m_enterEvent == event && m_enterTarget && w->isAncestorOf(m_enterTarget);
            // The event's address alone proves nothing, since a later key press may reuse it; the
            // widget must also be an ancestor of the first stop. Without this check one Enter
            // could skip several fields.
            if (!sameKey) {
                m_enterEvent = event;
                m_enterTarget = w;
                // Posted rather than sent, so the focus moves only after the current Enter has
                // been dealt with. Qt takes ownership of the new event, and as a Tab it does not
                // enter this branch again.
                QCoreApplication::postEvent(this,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
            }
        }
        // The Enter key itself goes on unchanged.
    } else if (event->type() == QEvent::FocusOut) {
        // Acts when the focus leaves, not while typing, so the user can clear the field before
        // entering a new value.
        if (watched == edtSJDM || watched == edtZQLBMX1 || watched == edtZQLBMX2)
            edtSJDMExit(static_cast<QLineEdit *>(watched));
    }
    return TBaseDialogForm::eventFilter(watched, event);
}

namespace {
// Runs the dialog owned by the host's application object and frees it afterwards, whatever happens.
int runDialog(const std::function<void(TKMSXEditForm &)> &prepare = {})
{
    // Without an application object the dialog simply has no owner. With one, deleting it through
    // the smart pointer is still sound, because a QObject removes itself from its parent when
    // destroyed.
    QWidget *owner = qnlib::Application::instance() ? qnlib::Application::instance()->owner() : nullptr;
    std::unique_ptr<TKMSXEditForm> dialog(new TKMSXEditForm(owner));
    // Runs after construction, when the record is already loaded, and before the dialog appears,
    // so it can adjust the finished controls.
    if (prepare) prepare(*dialog);
    return qnlib::showModal(*dialog);
}
} // namespace

// NodeID is written only on acceptance; after a cancel the caller's value is untouched.
bool AddKMSX(QVariant &NodeID, int FundID)
{
    EditMode = NewMode;
    EditFundID = FundID;
    const bool ok = runDialog() == QDialog::Accepted;
    if (ok) NodeID = EditCode;
    return ok;
}

// The code must be in place before runDialog, since the constructor loads the record by it.
bool EditKMSX(const QVariant &NodeID, int FundID)
{
    EditMode = EditModeValue;
    EditFundID = FundID;
    EditCode = NodeID.toString();
    return runDialog() == QDialog::Accepted;
}

bool ViewKMSX(const QVariant &NodeID, int FundID)
{
    EditMode = ViewMode;
    EditFundID = FundID;
    EditCode = NodeID.toString();
    // Viewing reuses the dialog with its OK button hidden and the cancel button relabelled as
    // close.
    return runDialog([](TKMSXEditForm &d) {
               d.BBtnOK->hide();
               d.BBtnCancel->setText(QStringLiteral("关闭"));
           }) == QDialog::Accepted;
}
