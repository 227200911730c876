#pragma once

#include "framework/Base_DlgForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ZzgsGroup;
class ZzgsGroupBar;
namespace qnlib {
class TqnComboBoxValue;
}
namespace qnfa {
class Recordset;
}
namespace Ui {
class TZZGSItemForm;
}

// New entry of formula ItemID in book FundID; true when the host created it, NewHh is then its
// line number.
bool AddZZGSItem(int FundID, int ItemID, int &NewHh);
// Edits the entry with line number Hh; true when the host accepted the update.
bool EditZZGSItem(int FundID, int ItemID, int Hh);

// The entry editor "转账公式分录定义": the fixed fields of an entry and one formula per
// auxiliary-accounting kind of the book (edits made at run time, tag 999).
class TZZGSItemForm : public TBaseDialogForm
{
    Q_OBJECT
public:
    static constexpr int RuntimeTag = 999; // marks the controls made at run time

    explicit TZZGSItemForm(QWidget *parent = nullptr);
    ~TZZGSItemForm() override;

    // Components, named as objectNames.
    ZzgsGroupBar *RzGroupBar1 = nullptr;
    ZzgsGroup *RzGroup1 = nullptr;
    QLineEdit *Edt_SM = nullptr;
    QLineEdit *Edt_ZY = nullptr;
    qnlib::TqnComboBoxValue *CBox_FX = nullptr;
    qnlib::TqnComboBoxValue *CBox_FXBD = nullptr;
    QLineEdit *Edt_JE = nullptr;
    QLineEdit *Edt_SLGS = nullptr;
    QLineEdit *Edt_KM = nullptr;
    QLineEdit *Edt_DJGS = nullptr;
    QLineEdit *Edt_WB_JE = nullptr;
    QLineEdit *Edt_ZQNMGS = nullptr;
    QLineEdit *Edt_HLGS = nullptr;
    QLineEdit *Edt_Cjje = nullptr;
    QLineEdit *Edt_WbCjje = nullptr;
    qnlib::TqnComboBoxValue *CBox_PZH = nullptr;
    qnlib::TqnComboBoxValue *CBox_FLMS = nullptr;
    QPlainTextEdit *Edt_MXSQL = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;

    void FormCreate() override;
    // Makes one labelled edit per auxiliary-accounting kind of the book and grows the dialog to fit.
    void BuildFZHSEdits(int FundID);
    // Sets one attribute per auxiliary-accounting edit on the request document; a text that does
    // not parse is left as it is.
    void AddFZHSValues(QString &ParamXml) const;
    // Fills the dialog from an entry row (row 0 of rs).
    void LoadItem(const qnfa::Recordset &rs);
    QStringList ItemFields() const; // the fields LoadItem reads (and the save writes back)
    // The request of Account_QN_ZZGS_InsertItem (keys FundID, GSID) or _UpdateItem (Ztbh, Zbbh, Hh),
    // without the auxiliary-accounting values.
    QString InsertDocument(int FundID, int ItemID) const;
    QString UpdateDocument(int FundID, int ItemID, int Hh) const;
    QList<QLineEdit *> FZHSEdits() const;
    QList<QPair<QLineEdit *, const char *>>
    formulaEdits() const; // each formula edit and its field // the edits made at run time, in creation order

    void CBox_FLMSChange();
    void RzBitBtn1Click();

private:
    QString EntryDocument(const QList<QPair<QString, QString>> &keys) const;
    // Moves the fields of a column right of its widest label, so every label shows its whole text
    // in the font we have (a host's kind may be called 现金流量项目).
    void FitLabelColumns();

    Ui::TZZGSItemForm *ui;
};
