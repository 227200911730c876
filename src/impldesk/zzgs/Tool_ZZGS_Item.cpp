/*
 * Builds and runs the dialog for one entry of a transfer formula, for adding as well as editing.
 * The fixed fields come from the ui, while BuildFZHSEdits adds one line edit per
 * auxiliary-accounting kind of the book; these carry RuntimeTag and the kind's code in their
 * objectName, from which loading, saving and the list of expected fields take the field name.
 * BuildFZHSEdits therefore has to run before ItemFields, LoadItem and AddFZHSValues. On OK,
 * EntryDocument writes the fixed fields into a one-element request, AddFZHSValues adds the others,
 * and the host gets the result.
 */
#include "Tool_ZZGS_Item.h"
#include "ui_Tool_ZZGS_Item.h"

#include "Tool_ZZGS_Items_GroupBar.h"
#include "Tool_ZZGS_Items_p.h"
#include "framework/WindowFont.h"

#include "data/Recordset.h"
#include "widgets/WholeText.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <pugixml.hpp>

using namespace zzgsitems;

namespace {

// Design geometry of the two columns of labelled controls.
constexpr int kLeftLabelX = 5, kLeftEditX = 67, kRightLabelX = 498, kRightEditX = 551;
constexpr int kDesignClientWidth = 1073;
// The dialog's outer height is its client height plus the frame of the design (602 - 554).
constexpr int kFrameHeight = 48;

// The request text of a one-element document: <Param a="1" b="2"/> or <Param ...>text</Param>.
QString xmlText(const pugi::xml_document &doc)
{
    // Writes the root's name, attributes and text and nothing below it, so a child element added
    // to one of these documents would be lost here.
    const pugi::xml_node root = doc.document_element();
    QString out = QLatin1Char('<') + QString::fromUtf8(root.name());
    for (const pugi::xml_attribute a : root.attributes())
        out += QLatin1Char(' ') + QString::fromUtf8(a.name()) + QLatin1String("=\"") +
               qnfa::xmlAttrEscape(QString::fromUtf8(a.value())) + QLatin1Char('"');
    const QString text = QString::fromUtf8(root.text().get());
    if (text.isEmpty()) return out + QLatin1String("/>");
    return out + QLatin1Char('>') + qnfa::xmlTextEscape(text) + QLatin1String("</") +
           QString::fromUtf8(root.name()) + QLatin1Char('>');
}

std::string utf8(const QString &s)
{
    // The callers use c_str() of the returned temporary within one statement; that is long enough,
    // as pugixml copies the value it is given.
    return s.toUtf8().toStdString();
}

} // namespace

TZZGSItemForm::TZZGSItemForm(QWidget *parent) : TBaseDialogForm(parent), ui(new Ui::TZZGSItemForm)
{
    setObjectName(QStringLiteral("ZZGSItemForm"));
    setWindowTitle(QStringLiteral("转账公式分录定义"));
    // The controls go into the base dialog's client panel, not onto the form itself, which also
    // has the head and foot panels.
    ui->setupUi(PanelClient);

    RzGroupBar1 = ui->RzGroupBar1;
    RzGroup1 = ui->RzGroup1;
    Edt_SM = ui->Edt_SM;
    Edt_ZY = ui->Edt_ZY;
    CBox_FX = ui->CBox_FX;
    CBox_FXBD = ui->CBox_FXBD;
    Edt_JE = ui->Edt_JE;
    Edt_SLGS = ui->Edt_SLGS;
    Edt_KM = ui->Edt_KM;
    Edt_DJGS = ui->Edt_DJGS;
    Edt_WB_JE = ui->Edt_WB_JE;
    Edt_ZQNMGS = ui->Edt_ZQNMGS;
    Edt_HLGS = ui->Edt_HLGS;
    Edt_Cjje = ui->Edt_Cjje;
    Edt_WbCjje = ui->Edt_WbCjje;
    CBox_PZH = ui->CBox_PZH;
    CBox_FLMS = ui->CBox_FLMS;
    Edt_MXSQL = ui->Edt_MXSQL;
    Panel1 = ui->Panel1;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;

    // Each item pairs the text shown with the code that Value() gives and EntryDocument sends.
    CBox_FX->AddItemValue(QStringLiteral("借"), QStringLiteral("1"));
    CBox_FX->AddItemValue(QStringLiteral("贷"), QStringLiteral("-1"));
    CBox_FXBD->AddItemValue(QStringLiteral("不变"), QStringLiteral("0"));
    CBox_FXBD->AddItemValue(QStringLiteral("变动(V<0时变动借贷方向)"), QStringLiteral("1"));
    for (int i = 1; i <= 9; ++i)
        CBox_PZH->AddItemValue(QString::number(i), QString::number(i));
    CBox_FLMS->AddItemValue(QStringLiteral("普通"), QStringLiteral("0"));
    CBox_FLMS->AddItemValue(QStringLiteral("动态"), QStringLiteral("1"));
    // The first choices are set before the signal is connected, so CBox_FLMSChange does not run
    // here. AddZZGSItem and LoadItem call it themselves.
    CBox_FX->setCurrentIndex(0);
    CBox_FXBD->setCurrentIndex(0);
    CBox_PZH->setCurrentIndex(0);
    CBox_FLMS->setCurrentIndex(0);

    Edt_MXSQL->setFont(codeFont(16));
    QPalette pal = Edt_MXSQL->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    Edt_MXSQL->setPalette(pal);

    connect(CBox_FLMS, &QComboBox::currentIndexChanged, this, [this](int) { CBox_FLMSChange(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &TZZGSItemForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The base dialog's footer is hidden; its OK, used by automation, does what RzBitBtn1 does.
    if (BBtnOK) connect(BBtnOK, &QPushButton::clicked, this, &TZZGSItemForm::RzBitBtn1Click);

    FitLabelColumns();
    FormCreate();
    // After FormCreate: the hidden head and foot panels take no room.
    if (layout()) layout()->activate();
    setClientSize(kDesignClientWidth, Panel1->maximumHeight() + RzGroupBar1->maximumHeight());
}

void TZZGSItemForm::FitLabelColumns()
{
    constexpr int kLabelGap = 4; // between a label's text and its field
    const QList<QWidget *> children = RzGroup1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    int leftText = 0, rightText = 0;
    // The first pass stores the design places and finds the widest label text of each column; the
    // second pass below moves the widgets by the result.
    for (QWidget *w : children) {
        // Places are worked out from the design geometry, so fitting again starts afresh.
        if (!w->property("designGeometry").isValid()) w->setProperty("designGeometry", w->geometry());
        auto *label = qobject_cast<QLabel *>(w);
        if (!label) continue;
        const int text = label->fontMetrics().horizontalAdvance(label->text());
        const int x = w->property("designGeometry").toRect().x();
        (x >= kRightLabelX ? rightText : leftText) = qMax(x >= kRightLabelX ? rightText : leftText, text);
    }
    // The fields move by what the widest label needs beyond its room. A left text of 58 pixels
    // just fits (5 + 58 + 4 = 67), one of 60 moves the left fields by 2. Right fields move by that
    // plus their own lack: a right text of 55 lacks 6 (498 + 55 + 4 - 551), which makes 8 in all.
    const int left = qMax(0, kLeftLabelX + leftText + kLabelGap - kLeftEditX);
    const int right = left + qMax(0, kRightLabelX + rightText + kLabelGap - kRightEditX);
    const int limit = RzGroup1->width() - kLeftLabelX; // the right margin stays
    for (QWidget *w : children) {
        QRect r = w->property("designGeometry").toRect();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            r.setWidth(qMax(r.width(), label->fontMetrics().horizontalAdvance(label->text())));
            // Right-hand labels follow the shift of the left column only; the extra shift of the
            // right fields is the room these labels gain.
            if (r.x() >= kRightLabelX) r.translate(left, 0);
        } else if (r.x() >= kRightEditX) {
            r.translate(right, 0);
        } else if (r.x() >= kLeftEditX - 1) {
            // Tested before the shift, as the shift itself could carry the end of a left field
            // past the limit. A field that spans both columns is moved and then shortened by the
            // same amount.
            const bool spansBoth = r.right() > kRightLabelX;
            r.translate(left, 0);
            if (spansBoth) r.setRight(r.right() - left); // keeps its right end
        }
        // A field pushed past the right margin is cut back to it. Labels are exempt, so that their
        // text is not clipped.
        if (r.right() > limit && !qobject_cast<QLabel *>(w)) r.setRight(limit);
        w->setGeometry(r);
    }
}

TZZGSItemForm::~TZZGSItemForm()
{
    delete ui;
}

void TZZGSItemForm::FormCreate()
{
    // The check keeps the base class's FormCreate from running twice.
    if (!formCreated()) TBaseDialogForm::FormCreate();
    if (PanelHead) PanelHead->hide();
    if (PanelFoot) PanelFoot->hide();
}

QList<QLineEdit *> TZZGSItemForm::FZHSEdits() const
{
    QList<QLineEdit *> edits;
    for (QLineEdit *e : RzGroup1->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        // The labels built at run time carry the same tag; they stay out because the search is for
        // line edits.
        if (e->property("tag").toInt() == RuntimeTag) edits << e;
    }
    return edits;
}

void TZZGSItemForm::BuildFZHSEdits(int FundID)
{
    // Controls of an earlier build go first. They are deleted at once and not later, so FZHSEdits
    // cannot find them beside the new ones; the loop runs over a list made beforehand, which the
    // deletion does not disturb.
    for (QWidget *w : RzGroup1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->property("tag").toInt() == RuntimeTag) delete w;
    }
    // The vertical gap is taken from the design, as the space between the bottom of Edt_SM and the
    // top of CBox_FX.
    const int gap = CBox_FX->y() - Edt_SM->y() - Edt_SM->height();
    int y = Edt_MXSQL->y() + Edt_MXSQL->height() + gap;

    qnfa::Recordset rs;
    if (!fzhsList(FundID, rs) || rs.rowCount() == 0) return;

    const int rowHeight = Edt_SM->height();
    for (int row = 0; row < rs.rowCount(); ++row) {
        // Even rows go to the left column and odd rows to the right, and y moves down after a
        // right-hand field.
        const bool left = row % 2 == 0;
        const QString code = textOf(rs, row, "VC_TYPE");
        auto *edit = new QLineEdit(RzGroup1);
        // The prefix "Edt_" has four characters; the mid(4) calls elsewhere cut it off to get the
        // code back. Changing its length means changing those too.
        edit->setObjectName(QStringLiteral("Edt_") + code);
        edit->setProperty("tag", RuntimeTag);
        edit->setGeometry(left ? kLeftEditX : kRightEditX, y, Edt_SM->width(), rowHeight);
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid #7f9db9; }")); // frame colour 12164479
        // A child made after its parent was shown stays hidden until it is shown itself.
        edit->show();
        auto *label = new QLabel(textOf(rs, row, "VC_NAME"), RzGroup1);
        label->setObjectName(QStringLiteral("Lbl_") + code);
        label->setProperty("tag", RuntimeTag);
        label->move(left ? kLeftLabelX : kRightLabelX, y + 4);
        label->adjustSize();
        label->show();
        if (!left) y += rowHeight + gap;
    }
    // Adds the height of a last line that has a left field only. With rows 21 high and a gap of 5,
    // three kinds move y by 26 in the loop and by 26 here.
    if (rs.rowCount() % 2 == 1) y += rowHeight + gap;
    // The new labels may be wider than those of the design, so both columns are fitted again.
    FitLabelColumns();

    RzGroup1->setOpenedHeight(y);
    // Equal minimum and maximum fix the height of the bar. It is 16 more than the group's, and the
    // group below is 16 narrower than the bar.
    RzGroupBar1->setMinimumHeight(y + 16);
    RzGroupBar1->setMaximumHeight(y + 16);
    RzGroup1->resize(RzGroupBar1->width() - 16, y);
    // The dialog's height is y + 100 with its frame.
    if (layout()) layout()->activate();
    // With y at 500 the client height becomes 552, which makes 600 with the frame.
    setClientSize(kDesignClientWidth, y + 100 - kFrameHeight);
}

void TZZGSItemForm::AddFZHSValues(QString &ParamXml) const
{
    pugi::xml_document doc;
    const QByteArray text = ParamXml.toUtf8();
    if (!doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8) ||
        !doc.document_element())
        return;
    pugi::xml_node root = doc.document_element();
    for (QLineEdit *e : FZHSEdits()) {
        const std::string name = utf8(e->objectName().mid(4));
        if (name.empty()) continue;
        // An attribute that is already there gets the new value; appending a second one of the
        // same name would make the XML ill-formed.
        pugi::xml_attribute a = root.attribute(name.c_str());
        if (!a) a = root.append_attribute(name.c_str());
        a.set_value(utf8(e->text()).c_str());
    }
    // The document is written anew from the parsed root, so the detail SQL held as its text is
    // carried over. When parsing failed above, ParamXml stays as it was.
    ParamXml = xmlText(doc);
}

QString TZZGSItemForm::EntryDocument(const QList<QPair<QString, QString>> &keys) const
{
    pugi::xml_document doc;
    pugi::xml_node param = doc.append_child("Param");
    auto add = [&param](const char *name, const QString &value) {
        param.append_attribute(name).set_value(utf8(value).c_str());
    };
    // The keys come first; they are the only part in which the insert and update requests differ.
    for (const auto &k : keys)
        add(k.first.toLatin1().constData(), k.second);
    add("l_fx", CBox_FX->Value());
    add("l_fxbd", CBox_FXBD->Value());
    add("vc_jegs", Edt_JE->text());
    add("vc_hlgs", Edt_HLGS->text());
    add("vc_slgs", Edt_SLGS->text());
    add("vc_djgs", Edt_DJGS->text());
    add("vc_zqnmgs", Edt_ZQNMGS->text());
    add("vc_wbgs", Edt_WB_JE->text());
    add("vc_cjgs", Edt_Cjje->text());
    add("vc_wbcjgs", Edt_WbCjje->text());
    add("Pzh", CBox_PZH->currentText());
    // The entry type is sent as flms but read back as l_fllb in LoadItem.
    add("flms", CBox_FLMS->Value());
    add("vc_sm", Edt_SM->text());
    add("vc_zy", Edt_ZY->text());
    add("vc_kjkm", Edt_KM->text());
    // The detail SQL belongs to a dynamic entry only.
    if (CBox_FLMS->Value() != QLatin1String("0"))
        param.text().set(utf8(wholetext::wholeText(Edt_MXSQL)).c_str());
    return xmlText(doc);
}

QString TZZGSItemForm::InsertDocument(int FundID, int ItemID) const
{
    return EntryDocument({{QStringLiteral("FundID"), QString::number(FundID)},
                          {QStringLiteral("GSID"), QString::number(ItemID)}});
}

QString TZZGSItemForm::UpdateDocument(int FundID, int ItemID, int Hh) const
{
    // The same ids travel under other names than in the insert request: FundID as Ztbh and ItemID
    // as Zbbh, with Hh to name the entry.
    return EntryDocument({{QStringLiteral("Ztbh"), QString::number(FundID)},
                          {QStringLiteral("Zbbh"), QString::number(ItemID)},
                          {QStringLiteral("Hh"), QString::number(Hh)}});
}

QList<QPair<QLineEdit *, const char *>> TZZGSItemForm::formulaEdits() const
{
    // Pairs each text field with its name in the host's answer, for both ItemFields and LoadItem.
    // EntryDocument has its own list, so a new field has to be added there as well.
    return {{Edt_SM, "vc_sm"},     {Edt_ZY, "vc_zy"},     {Edt_JE, "vc_jegs"},      {Edt_SLGS, "vc_slgs"},
            {Edt_KM, "vc_kjkm"},   {Edt_DJGS, "vc_djgs"}, {Edt_WB_JE, "vc_wbgs"},   {Edt_ZQNMGS, "vc_zqnmgs"},
            {Edt_HLGS, "vc_hlgs"}, {Edt_Cjje, "vc_cjgs"}, {Edt_WbCjje, "vc_wbcjgs"}};
}

QStringList TZZGSItemForm::ItemFields() const
{
    QStringList fields;
    for (const auto &e : formulaEdits())
        fields << QString::fromLatin1(e.second);
    // These are loaded one by one in LoadItem and so are not among the pairs above, but the answer
    // is checked for them too.
    for (const char *f : {"VC_MXSQL", "l_fx", "l_fxbd", "l_fllb", "l_pzh"})
        fields << QString::fromLatin1(f);
    for (QLineEdit *e : FZHSEdits())
        fields << e->objectName().mid(4);
    return fields;
}

void TZZGSItemForm::LoadItem(const qnfa::Recordset &rs)
{
    if (rs.rowCount() == 0) return;
    for (const auto &e : formulaEdits())
        e.first->setText(textOf(rs, 0, e.second));
    wholetext::setWholeText(Edt_MXSQL, textOf(rs, 0, "VC_MXSQL"));
    CBox_FX->SetValue(textOf(rs, 0, "l_fx"));
    CBox_FXBD->SetValue(textOf(rs, 0, "l_fxbd"));
    CBox_FLMS->SetValue(textOf(rs, 0, "l_fllb"));
    // The number is looked up by its text; one that is not among the items gives -1, which leaves
    // the box without a choice.
    CBox_PZH->setCurrentIndex(CBox_PZH->findText(textOf(rs, 0, "l_pzh")));
    // Called directly because the signal is not sent when the loaded type equals the one already
    // chosen, and the SQL field would then keep its old state.
    CBox_FLMSChange();
    for (QLineEdit *e : FZHSEdits())
        e->setText(textOf(rs, 0, e->objectName().mid(4).toLatin1().constData()));
}

void TZZGSItemForm::CBox_FLMSChange()
{
    // An ordinary entry keeps its SQL visible but locked, and EntryDocument leaves it out of the
    // request.
    Edt_MXSQL->setReadOnly(CBox_FLMS->Value() == QLatin1String("0"));
}

void TZZGSItemForm::RzBitBtn1Click()
{
    const bool dynamic = CBox_FLMS->Value() == QLatin1String("1");
    const QString phs = QStringLiteral("phs");
    // The whole text is compared without regard to case: "PHS" is refused, a longer formula
    // containing it is not. Returning before accept() keeps the dialog open with the input.
    if (dynamic && Edt_JE->text().compare(phs, Qt::CaseInsensitive) == 0) {
        qnlib::qnMsgBox(QStringLiteral("动态分录的金额公式不允许录成平衡数"), QStringLiteral("提示"),
                        qnlib::MB_ICONINFORMATION);
        return;
    }
    if (dynamic && Edt_WB_JE->text().compare(phs, Qt::CaseInsensitive) == 0) {
        qnlib::qnMsgBox(QStringLiteral("动态分录的外币金额不允许录成平衡数"), QStringLiteral("提示"),
                        qnlib::MB_ICONINFORMATION);
        return;
    }
    accept();
}

bool AddZZGSItem(int FundID, int ItemID, int &NewHh)
{
    TZZGSItemForm dlg;
    dlg.BuildFZHSEdits(FundID);
    // The type box has not changed since the constructor, so no signal has set the state of the
    // SQL field yet.
    dlg.CBox_FLMSChange();
    if (qnlib::showModal(dlg) != QDialog::Accepted) return false;
    QString doc = dlg.InsertDocument(FundID, ItemID);
    dlg.AddFZHSValues(doc);
    QVariant result;
    QString error;
    // The result is the number of the new entry, so success means above zero here, not zero or
    // more as with the update. After a refusal NewHh holds the result of the failed call; after a
    // cancel it is untouched.
    NewHh = callService(QStringLiteral("Account_QN_ZZGS_InsertItem"), doc, result, error);
    if (NewHh > 0) return true;
    showServiceError(error, QStringLiteral("新增转账公式分录"));
    return false;
}

bool EditZZGSItem(int FundID, int ItemID, int Hh)
{
    TZZGSItemForm dlg;
    dlg.BuildFZHSEdits(FundID);
    QVariant result;
    QString error;
    const QString itemParam =
        QStringLiteral("<Param Ztbh=\"%1\" Zbbh=\"%2\" Hh=\"%3\"/>").arg(FundID).arg(ItemID).arg(Hh);
    if (callService(QStringLiteral("Account_QN_ZZGS_Item"), itemParam, result, error) < 0) return false;
    qnfa::Recordset rs;
    switch (
        ServiceAnswer::check(QStringLiteral("Account_QN_ZZGS_Item"), result, dlg.ItemFields(), rs, &error)) {
    case ServiceAnswer::Outcome::Read:
        dlg.LoadItem(rs);
        break;
    case ServiceAnswer::Outcome::Empty:
        // Without a record the fields keep the constructor's defaults.
        break;
    case ServiceAnswer::Outcome::Bad:
        // Saving blanks for what the answer lacks would overwrite the entry: it is not edited.
        qnlib::qnMsgBox(error, QStringLiteral("获取分录"), qnlib::MB_ICONEXCLAMATION);
        return false;
    }
    // Read after loading and before the dialog is shown, so it is the stored voucher number that
    // the user's choice is compared with.
    const QString oldPzh = dlg.CBox_PZH->currentText().trimmed();

    if (qnlib::showModal(dlg) != QDialog::Accepted) return false;
    QString doc = dlg.UpdateDocument(FundID, ItemID, Hh);
    const QString newPzh = dlg.CBox_PZH->currentText().trimmed();
    if (newPzh.compare(oldPzh, Qt::CaseInsensitive) != 0) {
        // The host is told of the old voucher number before the entry moves to the new one.
        const QString param = QStringLiteral("<Param Ztbh=\"%1\" Zbbh=\"%2\" OldPzh=\"%3\" />")
                                  .arg(FundID)
                                  .arg(ItemID)
                                  .arg(qnfa::xmlAttrEscape(oldPzh));
        result = QVariant();
        error.clear();
        // A refusal of this notice is reported and the entry is still sent below.
        if (qnfa::BussinessMethod(qnfa::toAnsi(QStringLiteral("Account_QN_ZZGS_UpdatePzh")),
                                  qnfa::toAnsi(param), result, error) < 0)
            showServiceError(error, QStringLiteral("更新转账公式分录凭证号"));
    }
    // Has to come before the call below, since the request from UpdateDocument lacks the run-time
    // fields.
    dlg.AddFZHSValues(doc);
    if (callService(QStringLiteral("Account_QN_ZZGS_UpdateItem"), doc, result, error) >= 0) return true;
    showServiceError(error, QStringLiteral("更新转账公式分录"));
    return false;
}
