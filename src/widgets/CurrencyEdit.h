#pragma once

#include <QLineEdit>

// A number edit that shows its value in the display format ",0.00;-,0.00" (digit groups, two
// decimals, a leading minus), also while the user types, in at most 21 characters. Typing keeps
// the digit groups in place as the number grows; leaving the edit completes the two decimals.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    static constexpr int MaxTextLength = 21;

    explicit CurrencyEdit(QWidget *parent = nullptr);

    double value() const;        // 0 for an empty edit
    void setValue(double value); // shown in the display format; a value too long to show keeps the old
    // The display format's text of a value: "1,234.50", "-0.30", "0.00".
    static QString formatValue(double value);
    // The number a text holds, digit groups ignored; false when it holds none.
    static bool parseText(const QString &text, double &value);

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reformatWhileEditing(const QString &typed);
    void completeFormat();

    QString m_lastGood;
};
