/*
 * Declares two date widgets that share their names for setting the date, the check state and the
 * check box option. The picker keeps its state in its child widgets, the calendar in its base
 * class and two flags. Both deal in whole days: a time passed in is dropped, and DateTime()
 * returns midnight.
 */
#pragma once

#include "QnlibGlobal.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace qnlib {
// A date picker with an optional check box in front (unchecked = no date chosen).
class QNLIB_EXPORT TqnfDateTimePicker : public QWidget
{
    Q_OBJECT
public:
    explicit TqnfDateTimePicker(QWidget *parent = nullptr);
    void SetShowCheckbox(bool show);
    bool ShowCheckbox() const;
    void SetChecked(bool checked);
    // Independent of whether the box is shown; it starts out true.
    bool Checked() const;
    void SetDateTime(const QDateTime &dt);
    QDateTime DateTime() const;
    QDateEdit *dateEdit() const { return m_edit; }
Q_SIGNALS:
    // Emitted for changes made through the setters as well as by the user.
    void changed();
private:
    QCheckBox *m_check;
    QDateEdit *m_edit;
};

// A month calendar with the same setters.
class QNLIB_EXPORT TqnfCommonCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit TqnfCommonCalendar(QWidget *parent = nullptr);
    void SetShowCheckbox(bool show) { m_showCheckbox = show; }
    void SetChecked(bool checked) { m_checked = checked; }
    bool Checked() const { return m_checked; }
    void SetDateTime(const QDateTime &dt) { setSelectedDate(dt.date()); }
    QDateTime DateTime() const { return QDateTime(selectedDate(), QTime(0, 0)); }
private:
    bool m_showCheckbox = false;
    bool m_checked = true;
};
}  // namespace qnlib
