#pragma once

#include "framework/Base_DlgForm.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TZZGSConditionForm;
}

// "凭证执行条件维护": description and execution condition of one voucher of a formula. The dialog
// saves by itself on "确定" and stays open when the host refuses.
class TZZGSConditionForm : public TBaseDialogForm
{
    Q_OBJECT
public:
    explicit TZZGSConditionForm(QWidget *parent = nullptr);
    ~TZZGSConditionForm() override;

    QFrame *RzGroupBar1 = nullptr;
    QGroupBox *RzGroup1 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *EDT_SM = nullptr;
    QLabel *lb_MXSQL = nullptr;
    QPlainTextEdit *Edt_CONDITION = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;

    int FFundID = 0;
    int FItemID = 0;
    int FPzh = 0;

    void FormCreate() override;
    void RzBitBtn1Click();
    bool SaveCondition();

private:
    Ui::TZZGSConditionForm *ui;
};

// Edits the description and execution condition of voucher Pzh of a formula; true when the user
// confirmed and the texts were saved.
bool EditZZGSPzCondition(int FundID, int ItemID, int Pzh);
