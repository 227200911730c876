#pragma once

#include "Base_DlgForm.h"

#include <QStringList>
#include <array>

class CurrencyEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace qnlib {
class TqnComboBoxValue;
class TqnfDateTimePicker;
} // namespace qnlib
namespace Ui {
class TSelectForm;
}

// The filter-condition dialog of a list's find: up to ten rows, each a field (zd), a condition (tj)
// and a value, edited in a text edit (Edit), a number edit (cEdit) or a date picker (dEdit) as the
// field's type asks. The list frame fills the field boxes and FieldTypes before showing it. The last
// conditions are remembered in section "LastSelect" of the host's configuration file (at OK) and
// offered again at the next show, in any list that has the same fields.
class TSelectForm : public TBaseDialogForm
{
    Q_OBJECT
public:
    static constexpr int MaxRows = 10;

    explicit TSelectForm(QWidget *parent = nullptr);
    ~TSelectForm() override;

    // Type word of each field-box entry, in entry order: "string", "number" or "date".
    QStringList FieldTypes;
    // Condition rows shown, 1 to 10.
    int RowCount = 1;

    QFrame *PanelMiddle = nullptr;
    QPushButton *ToolButton1 = nullptr; // "新增筛选项"
    // Row n's controls, n from 1 to 10.
    qnlib::TqnComboBoxValue *zd(int n) const { return m_zd.at(size_t(n - 1)); }
    qnlib::TqnComboBoxValue *tj(int n) const { return m_tj.at(size_t(n - 1)); }
    QLineEdit *Edit(int n) const { return m_edit.at(size_t(n - 1)); }
    CurrencyEdit *cEdit(int n) const { return m_cEdit.at(size_t(n - 1)); }
    qnlib::TqnfDateTimePicker *dEdit(int n) const { return m_dEdit.at(size_t(n - 1)); }

    void FormCreate() override;
    void FormShow() override; // restores the remembered conditions
    void BBtnOKClick();       // remembers the conditions; the dialog closes with OK
    void ToolButton1Click();  // adds a row; the dialog grows around its middle
    void SetupConditionRow(const QString &RowNo);

    // The entry a field or condition box has selected: the entry whose text the box shows, -1 when
    // the typed text matches none.
    static int SelectedEntry(const qnlib::TqnComboBoxValue *box);
    // The type word of row n's selected field; empty when none is selected.
    QString RowType(int n) const;
    // Row n's value as the find compares it: the text edit's text for a "string" row, the number
    // edit's value as a plain number for a "number" row, and for a "date" row the picker's date as
    // "yyyy-MM-dd" when its check box is ticked, empty otherwise.
    QString RowValue(int n) const;
    // The condition code of row n's selected condition entry; empty when none is selected.
    QString RowCondition(int n) const;

    // The plain text of a number: no digit groups, no trailing zeros ("1234.5", "-3", "0").
    static QString plainNumber(double value);

private:
    void centreOnScreen(); // the screen of the host's main window
    void showRow(int n);
    void grow();

    Ui::TSelectForm *ui;
    std::array<qnlib::TqnComboBoxValue *, MaxRows> m_zd{};
    std::array<qnlib::TqnComboBoxValue *, MaxRows> m_tj{};
    std::array<QLineEdit *, MaxRows> m_edit{};
    std::array<CurrencyEdit *, MaxRows> m_cEdit{};
    std::array<qnlib::TqnfDateTimePicker *, MaxRows> m_dEdit{};
};
