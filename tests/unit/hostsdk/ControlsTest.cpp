/*
 * Drives the value combo box, the date picker and the calendar through their own methods, and
 * checks the state that the underlying Qt widgets then show. Keys are sent to a widget directly,
 * so no window has to be shown.
 */
#include <qnlib/Qncalendar.h>
#include <qnlib/Qnctrls.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
void pressKey(QWidget *w, int key)
{
    // sendEvent delivers the key before it returns, so the result can be checked at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST(ComboBoxValue, ValuesFollowTheSelection)
{
    qnlib::TqnComboBoxValue box;
    EXPECT_TRUE(box.isEditable()) << "the default style has an edit part";
    box.AddItemValue(QStringLiteral("上海证券交易所"), "1");
    box.AddItemValue(QStringLiteral("深圳证券交易所"), "2");
    box.SetValue("2");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.Value(), "2");
    // The value can also be read by name through Qt's property system.
    EXPECT_EQ(box.property("Value").toString(), "2");
    box.SetValue("9");
    EXPECT_EQ(box.currentIndex(), -1) << "no item has that value: none selected";
    EXPECT_EQ(box.Value(), "");
    EXPECT_EQ(box.IndexOfValue("1"), 0);
    // An index past the end gives an empty text.
    EXPECT_EQ(box.ValueAt(5), "");
    box.ClearItems();
    EXPECT_EQ(box.count(), 0);
}

TEST(ComboBoxValue, ReadOnlyRefusesKeys)
{
    qnlib::TqnComboBoxValue box;
    box.setEditable(false);
    box.AddItemValue("a", "1");
    box.AddItemValue("b", "2");
    box.SetValue("1");
    // Read-only blocks keys only; the value set from code stays, and the same key moves to the
    // second item once the flag is cleared.
    box.SetReadOnly(true);
    pressKey(&box, Qt::Key_Down);
    EXPECT_EQ(box.Value(), "1");
    box.SetReadOnly(false);
    pressKey(&box, Qt::Key_Down);
    EXPECT_EQ(box.Value(), "2");
}

TEST(DateTimePicker, CheckboxAndDate)
{
    qnlib::TqnfDateTimePicker p;
    EXPECT_FALSE(p.ShowCheckbox());
    p.SetShowCheckbox(true);
    EXPECT_TRUE(p.ShowCheckbox());
    p.SetChecked(false);
    EXPECT_FALSE(p.Checked());
    // Unticking the box also disables the date edit.
    EXPECT_FALSE(p.dateEdit()->isEnabled());
    p.SetChecked(true);
    EXPECT_TRUE(p.dateEdit()->isEnabled());
    p.SetDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    // The picker keeps only the date: 10:00 comes back as midnight.
    EXPECT_EQ(p.DateTime(), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));

    qnlib::TqnfCommonCalendar cal;
    cal.SetDateTime(QDateTime(QDate(2023, 1, 31), QTime(0, 0)));
    EXPECT_EQ(cal.DateTime().date(), QDate(2023, 1, 31));
}
} // namespace
