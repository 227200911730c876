#pragma once

#include "widgets/IconList.h"

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QKeyEvent;
class QLineEdit;
class ReportListView;
namespace qnlib {
class TqnComboBoxValue;
}
namespace Ui {
class TZZGSAccPropForm;
}

// Lets the user mark the account attributes that entry Hh of formula ItemID in book FundID applies
// to; true when the user confirmed and the host accepted the marked set as the entry's links.
bool EditZZGSAccProp(int FundID, int ItemID, int Hh);

// "设置转账公式分录的科目属性": every account attribute of the book with its market and security
// classification; a click on a row's check image marks or unmarks it.
class TZZGSAccPropForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZZGSAccPropForm(QWidget *parent = nullptr);
    ~TZZGSAccPropForm() override;

    // Components, named as objectNames.
    ReportListView *AccQnView = nullptr;
    QDialogButtonBox *RzDialogButtons1 = nullptr;
    QLineEdit *edtCodePos = nullptr;
    qnlib::TqnComboBoxValue *cbbPosType = nullptr;
    IconList ImageList1{QSize(15, 15)}; // 0 unmarked, 1 marked

    // The marked codes: first those linked when the dialog opened (in the host's order), then
    // those marked since, in the order they were marked.
    QStringList FSelCodes;

    // Fills the list: one row per attribute of rs (Account_QN_Propertys), markets named from the
    // market table ("code=name" entries).
    void FillAttributes(const QVariant &properties, const QStringList &markets);
    // Toggles the mark of a row (what a click on its image does).
    void ToggleItem(int item);
    // The value of qn_code: the marked codes quoted, quotes inside doubled, joined by commas.
    QString CodeList() const;

    void FormCreate();
    void FormDestroy();
    int AccQnViewGetImageIndex(int item) const;
    void AccQnViewMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos);
    void edtCodePosKeyDown(QKeyEvent *event);
    void cbbPosTypeChange();
    void LocateItem();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::TZZGSAccPropForm *ui;
};
