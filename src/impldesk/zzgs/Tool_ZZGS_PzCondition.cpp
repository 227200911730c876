#include "Tool_ZZGS_PzCondition.h"
#include "ui_Tool_ZZGS_PzCondition.h"

#include "framework/WindowFont.h"
#include "data/Recordset.h"
#include "framework/ServiceAnswer.h"
#include "widgets/WholeText.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnwinutils.h>

#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Leading and trailing blanks and control characters go.
QString trimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// A text as it came while the user has not touched it; an edited one without the blanks and
// control characters around it, its line breaks in the style the text came with.
QString sentText(const QPlainTextEdit *edit)
{
    const QString text = wholetext::wholeText(edit);
    return wholetext::isEdited(edit) ? trimText(text) : text;
}

void setCodeLook(QPlainTextEdit *edit)
{
    edit->setFont(codeFont(12));
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    edit->setPalette(pal);
}
} // namespace

TZZGSConditionForm::TZZGSConditionForm(QWidget *parent)
    : TBaseDialogForm(parent), ui(new Ui::TZZGSConditionForm)
{
    setObjectName(QStringLiteral("ZZGSConditionForm"));
    setWindowTitle(QStringLiteral("凭证执行条件维护"));
    ui->setupUi(PanelClient);
    RzGroupBar1 = ui->RzGroupBar1;
    RzGroup1 = ui->RzGroup1;
    Label1 = ui->Label1;
    EDT_SM = ui->EDT_SM;
    lb_MXSQL = ui->lb_MXSQL;
    Edt_CONDITION = ui->Edt_CONDITION;
    Panel1 = ui->Panel1;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;
    setCodeLook(EDT_SM);
    setCodeLook(Edt_CONDITION);
    RzBitBtn1->setIcon(okGlyph());
    RzBitBtn2->setIcon(cancelGlyph());
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2})
        b->setStyleSheet(QStringLiteral( // button colour 15791348, frame colour 7617536, hot tracking
            "QPushButton { background: #F4F4F0; border: 1px solid #003C74; padding: 3px 12px; }"
            "QPushButton:hover { background: #FFFFFF; }"));

    connect(RzBitBtn1, &QPushButton::clicked, this, &TZZGSConditionForm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The base dialog's footer is hidden; its OK, used by automation, does what RzBitBtn1 does.
    if (BBtnOK) connect(BBtnOK, &QPushButton::clicked, this, &TZZGSConditionForm::RzBitBtn1Click);

    FormCreate();
    // After the head and foot panels are hidden, so that the size is not the one they needed.
    setClientSize(387, 274);
}

TZZGSConditionForm::~TZZGSConditionForm()
{
    delete ui;
}

void TZZGSConditionForm::FormCreate()
{
    TBaseDialogForm::FormCreate();
    PanelHead->hide();
    PanelFoot->hide();
}

void TZZGSConditionForm::RzBitBtn1Click()
{
    if (SaveCondition()) accept();
}

bool TZZGSConditionForm::SaveCondition()
{
    const QString param =
        QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzh=\"%3\" SM=\"%4\" CONDITION=\"%5\"/>")
            .arg(FFundID)
            .arg(FItemID)
            .arg(FPzh)
            .arg(qnfa::xmlAttrEscapeKeepApostrophe(sentText(EDT_SM)),
                 qnfa::xmlAttrEscapeKeepApostrophe(sentText(Edt_CONDITION)));
    QVariant result;
    QString error;
    if (qnfa::BussinessMethod(QStringLiteral("Account_QN_ZZGS_PzConditionEdit"), param, result, error) < 0) {
        qnlib::qnMsgBox(error, QStringLiteral("提示"), 48);
        return false;
    }
    return true;
}

bool EditZZGSPzCondition(int FundID, int ItemID, int Pzh)
{
    TZZGSConditionForm dialog;
    dialog.RzGroup1->setTitle(QStringLiteral("第 %1 张凭证").arg(Pzh));
    dialog.FFundID = FundID;
    dialog.FItemID = ItemID;
    dialog.FPzh = Pzh;

    const QString param =
        QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzh=\"%3\"/>").arg(FundID).arg(ItemID).arg(Pzh);
    QVariant result;
    QString error;
    if (qnfa::BussinessMethod(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), param, result, error) < 0) {
        qnlib::qnMsgBox(error, QStringLiteral("提示"), 48);
        return false;
    }
    qnfa::Recordset rs;
    switch (ServiceAnswer::check(QStringLiteral("Account_QN_ZZGS_GetPzCondition"), result,
                                 {QStringLiteral("vc_sm"), QStringLiteral("vc_condition")}, rs, &error)) {
    case ServiceAnswer::Outcome::Bad:
        // Saving would overwrite the voucher's condition with what the answer did not carry.
        qnlib::qnMsgBox(error, QStringLiteral("提示"), 48);
        return false;
    case ServiceAnswer::Outcome::Empty:
    case ServiceAnswer::Outcome::Read:
        break;
    }
    if (rs.rowCount() > 0) {
        const int sm = rs.fieldIndex(QStringLiteral("vc_sm"));
        const int condition = rs.fieldIndex(QStringLiteral("vc_condition"));
        wholetext::setWholeText(dialog.EDT_SM, sm < 0 ? QString() : rs.text(0, sm));
        wholetext::setWholeText(dialog.Edt_CONDITION, condition < 0 ? QString() : rs.text(0, condition));
    }
    return qnlib::showModal(dialog) == QDialog::Accepted;
}
