#pragma once

#include "QnlibGlobal.h"

#include <QComboBox>

namespace qnlib {
// A combo box whose items carry value texts. Its default style has an edit part; setEditable(false)
// in a layout gives the pure drop-down list.
class QNLIB_EXPORT TqnComboBoxValue : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE SetValue USER true)
public:
    explicit TqnComboBoxValue(QWidget *parent = nullptr);

    void AddItemValue(const QString &text, const QString &value);
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }
    QString Value() const;                // value text of the selected item; "" when none
    void SetValue(const QString &value);  // selects the item with that value; none when no item has it
    QString ValueAt(int index) const;
    int IndexOfValue(const QString &value) const;
    void ClearItems();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showPopup() override;

private:
    bool m_readOnly = false;
};
}  // namespace qnlib
