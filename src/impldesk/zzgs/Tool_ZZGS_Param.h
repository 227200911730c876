#pragma once

#include "framework/Base_DlgForm.h"

#include <QString>

class QCalendarWidget;
class QDialogButtonBox;
class QLabel;
namespace qnlib {
class TqnComboBoxValue;
}
namespace Ui {
class TZZGSQueryForm;
}

// "设置数据查询参数": the book and the date a formula's SQL is previewed for.
class TZZGSQueryForm : public TBaseDialogForm
{
    Q_OBJECT
public:
    explicit TZZGSQueryForm(QWidget *parent = nullptr);
    ~TZZGSQueryForm() override;

    QLabel *Label1 = nullptr;
    qnlib::TqnComboBoxValue *ZTComboBox = nullptr;
    QCalendarWidget *MonthCalendar1 = nullptr;
    QDialogButtonBox *RzDialogButtons1 = nullptr;

    // Hides the base dialog's head and foot and fills the book list from Account_List.
    void FormCreate() override;
    // OK closes the dialog only when a book is selected.
    void RzDialogButtons1ClickOk();

private:
    Ui::TZZGSQueryForm *ui;
};

// Asks for the book and the date of a preview in the one query dialog of the library, which stays
// alive between calls so that the last choice is offered again. True on OK, with the book id and
// the date as "yyyymmdd".
bool GetZZGSQueryParam(QString &Ztbh, QString &Date);
// The dialog GetZZGSQueryParam keeps, or none before its first call.
TZZGSQueryForm *ZZGSQueryForm();
// Frees the kept dialog (the library does so when it is unloaded); the next call creates it anew.
void FreeZZGSQueryForm();
