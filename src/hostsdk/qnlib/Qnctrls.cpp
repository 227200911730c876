/*
 * Implements a combo box that keeps a value text with each item and selects by it. Value() and
 * SetValue() translate between the current index and the value, so the selection itself is the
 * only state behind them. Read-only mode is enforced by hand in the key, wheel, mouse and
 * drop-down overrides; code can still change the selection.
 */
#include "Qnctrls.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace qnlib {
namespace {
// Must stay the role under which addItem() stores its user data, as AddItemValue() relies on that.
constexpr int ValueRole = Qt::UserRole;
}

TqnComboBoxValue::TqnComboBoxValue(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void TqnComboBoxValue::AddItemValue(const QString &text, const QString &value)
{
    addItem(text, value);
}

void TqnComboBoxValue::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (QLineEdit *edit = lineEdit()) edit->setReadOnly(readOnly);
}

QString TqnComboBoxValue::Value() const
{
    return ValueAt(currentIndex());
}

void TqnComboBoxValue::SetValue(const QString &value)
{
    setCurrentIndex(IndexOfValue(value));
}

QString TqnComboBoxValue::ValueAt(int index) const
{
    if (index < 0 || index >= count()) return QString();
    return itemData(index, ValueRole).toString();
}

int TqnComboBoxValue::IndexOfValue(const QString &value) const
{
    // With duplicate values the first item wins; case matters.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, ValueRole).toString() == value) return i;
    return -1;
}

void TqnComboBoxValue::ClearItems()
{
    clear();
}

// Read-only: the selection cannot be changed by keys, wheel or the drop-down; Tab still moves on.
void TqnComboBoxValue::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        // Ignored events travel on to the parent, so a dialog can still react to Enter or Escape.
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TqnComboBoxValue::wheelEvent(QWheelEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TqnComboBoxValue::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QComboBox::mousePressEvent(event);
}

void TqnComboBoxValue::showPopup()
{
    if (!m_readOnly) QComboBox::showPopup();
}
} // namespace qnlib
