/*
 * Runs a modal picker in which rows of auxiliary items are ticked and given a condition, then
 * sends the ticked rows to the host as the links of one formula entry. EditZZGSAccFZHS sets the
 * order: the condition choices go into the grid column, the items are fetched and widened by two
 * fields, the existing links are ticked in them, and then the dialog is shown. These steps share
 * the data set adodsFZHS, which the grid shows through DataSource1 and which is left without rows
 * when the kind has no items. An OK that fails the condition check or is refused by the host shows
 * the dialog again with the ticks kept.
 */
#include "Tool_ZZGS_AccFZHS.h"
#include "ui_Tool_ZZGS_AccFZHS.h"

#include "Tool_ZZGS_Items_p.h"
#include "Tool_ZZGS_PickerButtons.h"
#include "framework/Base_DlgForm.h"
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Qnxmloperate.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnwinutils.h>

#include <QDialogButtonBox>
#include <QShowEvent>

using namespace zzgsitems;

namespace {

const QString kItemsCaption = QStringLiteral("获取指定辅助核算项目的明细列表");
const QString kLinksCaption = QStringLiteral("获取转账公式分录的关联辅助核算项");

// XZ: variable-length numeric, nullable; FZHSTJ: Unicode text of 4, nullable, updatability unknown.
const QString kAddedFields =
    QStringLiteral("\t<FIELD Name=\"XZ\" DataType=\"139\" Option=\"96\" Size=\"38\" Precision=\"255\" "
                   "NumScale=\"255\"/>\t<FIELD Name=\"FZHSTJ\" DataType=\"202\" Option=\"104\" Size=\"4\" "
                   "Precision=\"255\" NumScale=\"255\"/>");

// One grid column: the data set field it shows, its heading as UTF-8 text and its width in pixels.
struct PickColumn
{
    const char *field;
    const char *title;
    int width;
};
// The order counts: the constructor addresses the columns by position, 0 for the check box, 1 and
// 2 as read-only, 3 for the condition list.
const PickColumn kColumns[] = {
    {"XZ", "选择", 27},
    {"VC_CODE", "辅助核算代码", 77},
    {"VC_NAME", "辅助核算名称", 149},
    {"FZHSTJ", "辅助核算条件", 200},
};

// BussinessMethod through the ANSI overload.
int callAnsi(const QString &service, const QString &param, QVariant &result, QString &error)
{
    // Both outputs are reset first, so a caller that reuses its variables does not take an earlier
    // answer or message for this call's.
    result = QVariant();
    error.clear();
    return qnfa::BussinessMethod(qnfa::toAnsi(service), qnfa::toAnsi(param), result, error);
}

QString resultText(const QVariant &result)
{
    // A byte array is decoded as UTF-8, other types go through QVariant's own conversion. An empty
    // result becomes an empty string, which ExtendItemsXml then rejects because it holds no field
    // list.
    return result.typeId() == QMetaType::QByteArray ? QString::fromUtf8(result.toByteArray())
                                                    : result.toString();
}

bool isTicked(const qnfa::DataSet &ds, int recNo, int xz)
{
    // XZ is declared as a numeric field, so it is compared as a number. Record numbers count from
    // 1 here, while the rows of a Recordset count from 0.
    return ds.value(recNo, xz).toDouble() == 1.0;
}

} // namespace

TZZGSAccFZHSForm::TZZGSAccFZHSForm(QWidget *parent) : QDialog(parent), ui(new Ui::TZZGSAccFZHSForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ZZGSAccFZHSForm"));
    setFont(TBaseDialogForm::dialogFont(12));
    DBGridEh1 = ui->DBGridEh1;
    RzDialogButtons1 = ui->RzDialogButtons1;

    adodsFZHS = new qnfa::DataSet(this);
    adodsFZHS->setObjectName(QStringLiteral("adodsFZHS"));
    DataSource1 = new qnfa::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setDataSet(adodsFZHS);
    DBGridEh1->setDataSource(DataSource1);

    for (const PickColumn &c : kColumns) {
        DBGridColumnEh *col =
            DBGridEh1->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        col->setAutoWidth(false);
    }
    DBGridEh1->column(0)->setCheckBox(true); // ticked: 1, not ticked: 0
    DBGridEh1->column(1)->setReadOnly(true);
    DBGridEh1->column(2)->setReadOnly(true);
    DBGridEh1->column(3)->setDropDownRows(28);
    // Only the check box and the condition list change a row: typed characters are dropped.
    connect(DBGridEh1, &DBGridEh::gridKeyPress, this, [](const QString &, bool &discard) { discard = true; });

    zzgsitems::setUpPickerButtons(RzDialogButtons1, this);
    resize(497, 439);
}

TZZGSAccFZHSForm::~TZZGSAccFZHSForm()
{
    delete ui;
}

void TZZGSAccFZHSForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; the dialog then stays where the user put it.
    if (event->spontaneous()) return;
    // Centred on the host's main window, as the other dialogs of the editor (the window it belongs
    // to is the hidden application object, which gives the window system no place for it).
    QWidget *main = qnlib::Application::instance() ? qnlib::Application::instance()->mainWindow() : nullptr;
    // rect().center() is half the dialog's size. At 497 x 439 it is (248, 219), so a main window
    // centred at (800, 450) puts the dialog's corner at (552, 231).
    if (main && main->isVisible()) move(main->geometry().center() - rect().center());
}

bool TZZGSAccFZHSForm::ExtendItemsXml(QString &xml)
{
    // The text is extended before it is parsed, so the recset is built with the two picker fields
    // from the start and needs no change of structure later.
    const qsizetype open = xml.indexOf(QLatin1String("<FIELDS"));
    if (open < 0) return false;
    const qsizetype close = xml.indexOf(QLatin1Char('>'), open);
    if (close < 0) return false;
    xml.insert(close + 1, kAddedFields);
    // For example <ROW VC_CODE="01"/> becomes <ROW XZ="0" FZHSTJ="" VC_CODE="01"/>. The blank that
    // ends the search text keeps longer element names that begin with ROW from matching.
    xml.replace(QLatin1String("<ROW "), QLatin1String("<ROW XZ=\"0\" FZHSTJ=\"\" "));
    return true;
}

bool TZZGSAccFZHSForm::CheckConditions()
{
    // With no open data set, or without one of the two fields, there is nothing to check and the
    // test passes.
    if (!adodsFZHS->isOpen()) return true;
    const int xz = adodsFZHS->fieldIndex(QStringLiteral("XZ"));
    const int tj = adodsFZHS->fieldIndex(QStringLiteral("FZHSTJ"));
    if (xz < 0 || tj < 0) return true;
    for (int recNo = 1; recNo <= adodsFZHS->recordCount(); ++recNo) {
        // A condition made of blanks counts as missing. The loop stops at the first such row, so
        // one OK gives at most one message.
        if (!isTicked(*adodsFZHS, recNo, xz) || !adodsFZHS->text(recNo, tj).trimmed().isEmpty()) continue;
        qnlib::qnMsgBox(QStringLiteral("第") + QString::number(recNo) +
                            QStringLiteral("条辅助核算项目请选择辅助核算条件"),
                        QStringLiteral("提示"), qnlib::MB_ICONINFORMATION);
        // The cursor is moved so that the row in question is current when EditZZGSAccFZHS shows
        // the dialog again.
        adodsFZHS->setRecNo(recNo);
        return false;
    }
    return true;
}

QString TZZGSAccFZHSForm::UpdateDocument(int FundID, int ItemID, int Hh, const QString &FZHSType)
{
    qnfa::TXMLOperator doc(QStringLiteral("<param/>"));
    doc.SetElement({},
                   {QStringLiteral("FundID"), QStringLiteral("ItemID"), QStringLiteral("Hh"),
                    QStringLiteral("FZHSType")},
                   {QString::number(FundID), QString::number(ItemID), QString::number(Hh), FZHSType});
    // Without an open data set the document still carries the four values that name the entry and
    // the kind, with no Item element. The same holds below when a field is missing.
    if (!adodsFZHS->isOpen()) return doc.xml();
    const int xz = adodsFZHS->fieldIndex(QStringLiteral("XZ"));
    const int code = adodsFZHS->fieldIndex(QStringLiteral("VC_CODE"));
    const int tj = adodsFZHS->fieldIndex(QStringLiteral("FZHSTJ"));
    if (xz < 0 || code < 0 || tj < 0) return doc.xml();
    // The rows are read in place; the grid is not redrawn and the cursor stays where the user left it.
    adodsFZHS->disableControls();
    // Counts the ticked rows alone, as the index of the Item to write: ticks on records 2 and 5
    // give Items 0 and 1.
    int item = 0;
    for (int recNo = 1; recNo <= adodsFZHS->recordCount(); ++recNo) {
        if (!isTicked(*adodsFZHS, recNo, xz)) continue;
        doc.SetElement(QStringLiteral("Item"), {QStringLiteral("fzhsdm"), QStringLiteral("tjid")},
                       {adodsFZHS->text(recNo, code), adodsFZHS->text(recNo, tj)}, {}, item++);
    }
    // Pairs with disableControls above. The loop between them has no return; one added there would
    // leave the grid's updates switched off.
    adodsFZHS->enableControls();
    return doc.xml();
}

namespace {

void fillConditions(DBGridColumnEh *column)
{
    if (!column) return;
    QVariant result;
    QString error;
    // A failure here is reported but does not stop the picker: the dialog still opens, without
    // choices in the condition column.
    if (callAnsi(QStringLiteral("Account_QN_ZZGS_TJList"), {}, result, error) < 0) {
        showServiceError(error, QStringLiteral("获取转账公式的条件列表"));
        return;
    }
    qnfa::Recordset rs;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_ZZGS_TJList"), result, QStringLiteral("获取转账公式的条件列表"),
                             rs, {QStringLiteral("L_TJID"), QStringLiteral("VC_NAME")}))
        return;
    QStringList ids, names;
    for (int row = 0; row < rs.rowCount(); ++row) {
        ids << textOf(rs, row, "L_TJID");
        names << textOf(rs, row, "VC_NAME");
    }
    // The two lists run in parallel, the id at a position belonging to the name at the same
    // position, which is why one loop fills both.
    column->setKeyList(ids);
    column->setPickList(names);
}

// The kind's items with the two fields of the picker; false after a message.
bool loadItems(TZZGSAccFZHSForm &dialog, int FundID, const QString &FZHSType)
{
    QVariant result;
    QString error;
    // The free text is put in last, so a percent sign in it cannot be taken for a place marker by
    // a later arg().
    const QString param =
        QStringLiteral("<Param FundID=\"%1\" Type=\"%2\"/>").arg(FundID).arg(qnfa::xmlAttrEscape(FZHSType));
    if (callAnsi(QStringLiteral("FZHS_Item"), param, result, error) < 0) {
        showServiceError(error, kItemsCaption);
        return false;
    }
    QString xml = resultText(result);
    if (!TZZGSAccFZHSForm::ExtendItemsXml(xml)) {
        qnlib::qnMsgBox(QStringLiteral("辅助核算项目的明细列表缺少字段定义 <FIELDS>，无法选择辅助核算项目。"),
                        kItemsCaption, qnlib::MB_ICONEXCLAMATION);
        return false;
    }
    qnfa::Recordset rs;
    QString why;
    if (!qnfa::XmlToRecordSet(xml, rs, &why)) {
        qnlib::qnMsgBox(why, kItemsCaption, qnlib::MB_ICONEXCLAMATION);
        return false;
    }
    // An empty list still counts as success: the data set is left unfilled and the dialog opens
    // with an empty grid.
    if (rs.rowCount() > 0) dialog.adodsFZHS->setRecordset(rs);
    return true;
}

// Ticks the items the entry is linked to, each with its condition; links to codes that are not
// among the kind's items are left out. False after telling of an answer that is no list of links:
// the dialog is not shown then, as its OK would replace the links with none.
bool tickLinkedItems(TZZGSAccFZHSForm &dialog, int FundID, int ItemID, int Hh, const QString &FZHSType)
{
    QVariant result;
    QString error;
    const QString param = QStringLiteral("<Param FundID=\"%1\" zbbh=\"%2\" hh=\"%3\" FZHSType=\"%4\"/>")
                              .arg(FundID)
                              .arg(ItemID)
                              .arg(Hh)
                              .arg(qnfa::xmlAttrEscape(FZHSType));
    if (callAnsi(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), param, result, error) < 0) {
        showServiceError(error, kLinksCaption);
        return true;
    }
    qnfa::Recordset links;
    qnfa::DataSet *ds = dialog.adodsFZHS;
    // Without items there is nothing to tick, so the answer is not examined.
    if (!ds->isOpen()) return true;
    switch (ServiceAnswer::check(QStringLiteral("Account_QN_ZZGS_FZHSLinks"), result,
                                 {QStringLiteral("FZHSDM"), QStringLiteral("VC_TJID")}, links, &error)) {
    case ServiceAnswer::Outcome::Bad:
        qnlib::qnMsgBox(error, kLinksCaption, qnlib::MB_ICONEXCLAMATION);
        return false;
    case ServiceAnswer::Outcome::Empty:
        return true;
    case ServiceAnswer::Outcome::Read:
        break;
    }
    // Updates of the grid are suspended while the cursor jumps from match to match. first() runs
    // before they are switched on again, so the grid comes back at the first row.
    ds->disableControls();
    for (int row = 0; row < links.rowCount(); ++row) {
        // locate makes the matching row current, and the edit below applies to that row; this is
        // why a code that is not found has to skip the rest of the pass.
        if (!ds->locate(QStringLiteral("VC_CODE"), textOf(links, row, "FZHSDM"))) continue;
        ds->edit();
        ds->setFieldValue(QStringLiteral("XZ"), 1);
        ds->setFieldValue(QStringLiteral("FZHSTJ"), textOf(links, row, "VC_TJID"));
        ds->post();
    }
    ds->first();
    ds->enableControls();
    return true;
}

} // namespace

bool EditZZGSAccFZHS(int FundID, int ItemID, int Hh, const QString &FZHSType)
{
    QWidget *owner = qnlib::Application::instance() ? qnlib::Application::instance()->owner() : nullptr;
    TZZGSAccFZHSForm dialog(owner);
    fillConditions(FindGridColumn(dialog.DBGridEh1, QStringLiteral("FZHSTJ")));
    if (!loadItems(dialog, FundID, FZHSType)) return false;
    if (!tickLinkedItems(dialog, FundID, ItemID, Hh, FZHSType)) return false;

    while (qnlib::showModal(dialog) == QDialog::Accepted) {
        // A kind without items has nothing to save.
        if (!dialog.adodsFZHS->isOpen()) return false;
        // A row the user is still editing is posted first, since CheckConditions and
        // UpdateDocument read the rows of the data set.
        if (dialog.adodsFZHS->state() == qnfa::DataSet::Edit) dialog.adodsFZHS->post();
        // Goes back to showModal on the same dialog, so what was ticked so far is kept.
        if (!dialog.CheckConditions()) continue;
        QVariant result;
        QString error;
        // A negative result means refusal. It falls through to the message, and the loop then
        // shows the dialog again.
        if (callService(QStringLiteral("Account_QN_ZZGS_UpdateFZHS"),
                        dialog.UpdateDocument(FundID, ItemID, Hh, FZHSType), result, error) >= 0)
            return true;
        showServiceError(error, QStringLiteral("更新转账公式分录的关联辅助核算项"));
    }
    return false;
}
