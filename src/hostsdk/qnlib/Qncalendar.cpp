/*
 * Builds the date picker from a check box and a date edit, and strips the month calendar of grid
 * and week numbers. The edit is enabled while the box is hidden or checked, a rule applied both
 * when the box is toggled and when it is shown or hidden. A change in either child leaves the
 * picker as the one signal changed().
 */
#include "Qncalendar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace qnlib {

TqnfDateTimePicker::TqnfDateTimePicker(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("CheckBox"));
    m_check->setChecked(true);
    m_check->setVisible(false);
    m_edit = new QDateEdit(this);
    m_edit->setObjectName(QStringLiteral("DateEdit"));
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_edit->setDate(QDate::currentDate());
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on || !ShowCheckbox());
        Q_EMIT changed();
    });
    connect(m_edit, &QDateEdit::dateChanged, this, [this] { Q_EMIT changed(); });
}

void TqnfDateTimePicker::SetShowCheckbox(bool show)
{
    m_check->setVisible(show);
    m_edit->setEnabled(!show || m_check->isChecked());
}

bool TqnfDateTimePicker::ShowCheckbox() const
{
    // isVisible() would also be false while the picker's window is not yet shown; isHidden()
    // reports just the box's own setting.
    return !m_check->isHidden();
}

void TqnfDateTimePicker::SetChecked(bool checked)
{
    m_check->setChecked(checked);
}

bool TqnfDateTimePicker::Checked() const
{
    return m_check->isChecked();
}

void TqnfDateTimePicker::SetDateTime(const QDateTime &dt)
{
    // An invalid date-time leaves both the date and the check box untouched.
    if (dt.isValid()) m_edit->setDate(dt.date());
}

QDateTime TqnfDateTimePicker::DateTime() const
{
    return QDateTime(m_edit->date(), QTime(0, 0));
}

TqnfCommonCalendar::TqnfCommonCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
}
} // namespace qnlib
