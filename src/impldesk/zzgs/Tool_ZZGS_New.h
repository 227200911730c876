#pragma once

#include "framework/Base_DlgForm.h"

#include <QString>
#include <QVariantList>

class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLineEdit;
namespace qnlib {
class TqnComboBoxValue;
}
namespace Ui {
class TZZGSAddForm;
}

// "新建转账公式": number, description and voucher type of a new formula.
class TZZGSAddForm : public TBaseDialogForm
{
    Q_OBJECT
public:
    explicit TZZGSAddForm(QWidget *parent = nullptr);
    ~TZZGSAddForm() override;

    QFrame *RzGroupBar1 = nullptr;
    QGroupBox *RzGroup1 = nullptr;
    QDoubleSpinBox *Edt_BH = nullptr;
    QLineEdit *Edt_SM = nullptr;
    qnlib::TqnComboBoxValue *PzlxComboBox = nullptr;
    QDialogButtonBox *RzDialogButtons1 = nullptr;

    void FormCreate() override;

private:
    Ui::TZZGSAddForm *ui;
};

// Shows the dialog with typeCode preselected and creates the formula on the host; after a refused
// insert the dialog comes back with the user's entries. key[0] holds the book on entry; on true
// key[1] and key[2] are the new formula's number (a whole number as a double) and type code.
bool AddZZGSFormula(QVariantList &key, const QString &typeCode);
