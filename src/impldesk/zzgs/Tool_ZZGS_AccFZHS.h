#pragma once

#include <QDialog>
#include <QString>

class DBGridEh;
class QDialogButtonBox;
namespace qnfa {
class DataSet;
class DataSource;
} // namespace qnfa
namespace Ui {
class TZZGSAccFZHSForm;
}

// Lets the user tick the items of auxiliary-accounting kind FZHSType that entry Hh of formula
// ItemID in book FundID is linked to, each with a condition; true when the host accepted the
// selection as the entry's links of that kind.
bool EditZZGSAccFZHS(int FundID, int ItemID, int Hh, const QString &FZHSType);

// "设置转账公式分录的辅助核算项目": every item of one kind, a check box and a condition per item.
class TZZGSAccFZHSForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZZGSAccFZHSForm(QWidget *parent = nullptr);
    ~TZZGSAccFZHSForm() override;

    // Components, named as objectNames.
    DBGridEh *DBGridEh1 = nullptr;
    QDialogButtonBox *RzDialogButtons1 = nullptr;
    qnfa::DataSet *adodsFZHS = nullptr;
    qnfa::DataSource *DataSource1 = nullptr;

    // Every ticked row has a condition; otherwise a note names the first row without one, which
    // becomes the current row.
    bool CheckConditions();
    // The request of Account_QN_ZZGS_UpdateFZHS: one Item per ticked row, in row order.
    QString UpdateDocument(int FundID, int ItemID, int Hh, const QString &FZHSType);

    // The items of FZHS_Item as text, with the fields XZ (ticked) and FZHSTJ (condition id) added in
    // front of the host's fields and "0" and "" in front of every row's values. False when the text
    // has no field list to extend (nothing is changed then).
    static bool ExtendItemsXml(QString &xml);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TZZGSAccFZHSForm *ui;
};
