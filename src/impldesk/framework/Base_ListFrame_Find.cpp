// Find: the filter dialog, the condition tests and the walk that removes the failing rows.
#include "BaseListFrame_Select.h"
#include "Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"

#include <qnfa/Qnwaitform.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QStringMatcher>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {
const QString kString = QStringLiteral("string");
const QString kNumber = QStringLiteral("number");
const QString kDate = QStringLiteral("date");

// A decimal number in the C form, or in the system's form when its decimal separator differs;
// digit groups are not numbers.
std::optional<double> toNumber(QStringView text)
{
    bool ok = false;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    double v = c.toDouble(text, &ok);
    if (ok) return v;
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".") && text.contains(point)) {
        QString t = text.toString();
        t.replace(point, QStringLiteral("."));
        v = c.toDouble(t, &ok);
        if (ok) return v;
    }
    return std::nullopt;
}

int conditionCode(const QString &cond)
{
    bool ok = false;
    const int code = cond.toInt(&ok);
    return ok ? code : 99;
}

// MatchCondition on prepared texts (trimmed, "-" removed for dates).
bool matchPrepared(QStringView value, QStringView text, int code, std::optional<double> valueNumber)
{
    switch (code) {
    case 0:
        return text == value;
    case 1:
        return text != value;
    case 2:
        return !value.isEmpty() && text.startsWith(value);
    case 3:
        return text.endsWith(value);
    case 4:
        return !value.isEmpty() && text.contains(value);
    case 5:
        return value.isEmpty() || !text.contains(value);
    case 6:
    case 7: {
        if (!valueNumber) return false;
        const std::optional<double> t = toNumber(text);
        if (!t) return false;
        return code == 6 ? *t > *valueNumber : *t < *valueNumber;
    }
    default:
        return true;
    }
}

// The text of a cell as find compares it: integers in digits, other numbers as plain numbers
// without trailing zeros, dates as the day ("yyyy-MM-dd"; the picker chooses days), times as
// "HH:mm:ss", everything else as the recordset holds it. Null is empty.
QString findText(const qnfa::Recordset &rs, int row, int field)
{
    if (rs.isNull(row, field)) return {};
    const qnfa::FieldDef &f = rs.field(field);
    if (f.isDate()) {
        const QVariant v = rs.value(row, field);
        if (f.dataType == qnfa::DataType::DBTime) return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        return (v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date()).toString(Qt::ISODate);
    }
    if (f.isFloat()) return TSelectForm::plainNumber(rs.value(row, field).toDouble());
    QString text = rs.text(row, field);
    if (f.isDecimal() && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        if (text == QLatin1String("-0")) text = QStringLiteral("0");
    }
    return text;
}

// One condition row of the dialog, ready to be tested against every row of the list.
struct FindCondition
{
    int field = -1;
    QString value;
    int code = 99;
    bool isDate = false;
    bool pickList = false;
    QSet<QString> keys; // pick-list rows: the keys whose texts pass
};

// Marks in keep (one entry per view position) the rows that fail the condition; rows already
// failing are not looked at again. One pass over the column's storage.
class ConditionPass
{
public:
    ConditionPass(const qnfa::DataSet &ds, const FindCondition &c, std::vector<char> &keep)
        : m_rs(ds.recordset()), m_view(ds.viewRows()), m_c(c), m_keep(keep)
    {}

    void run()
    {
        if (m_c.pickList) return generic();
        const qnfa::FieldDef &f = m_rs.field(m_c.field);
        if (f.isText() && textColumn()) return;
        if (f.isInteger() && f.dataType != qnfa::DataType::Boolean && integerColumn()) return;
        if (f.isDate() && f.dataType != qnfa::DataType::DBTime && dateColumn()) return;
        generic();
    }

private:
    template <class Test> void each(Test test)
    {
        for (size_t i = 0; i < m_view.size(); ++i)
            if (m_keep[i] && !test(m_view[i])) m_keep[i] = 0;
    }

    QString preparedValue() const
    {
        QString v = m_c.value.trimmed();
        if (m_c.isDate) v.remove(QLatin1Char('-'));
        return v;
    }

    void generic()
    {
        const QString value = preparedValue();
        const std::optional<double> number = toNumber(value);
        each([&](int row) {
            const QString text = findText(m_rs, row, m_c.field);
            if (m_c.pickList) return m_c.keys.contains(text);
            QString t = text.trimmed();
            if (m_c.isDate) t.remove(QLatin1Char('-'));
            return matchPrepared(value, t, m_c.code, number);
        });
    }

    bool textColumn()
    {
        if (m_c.isDate) return false;
        std::vector<QStringView> cells(size_t(m_rs.rowCount()));
        if (!m_rs.textViews(m_c.field, 0, m_rs.rowCount(), cells.data())) return false;
        const QString value = preparedValue();
        const std::optional<double> number = toNumber(value);
        if ((m_c.code == 4 || m_c.code == 5) && !value.isEmpty()) {
            // "包含" and "不包含": one prepared search for all rows.
            const QStringMatcher matcher(value, Qt::CaseSensitive);
            const bool wanted = m_c.code == 4;
            each([&](int row) { return (matcher.indexIn(cells[size_t(row)].trimmed()) >= 0) == wanted; });
            return true;
        }
        each([&](int row) { return matchPrepared(value, cells[size_t(row)].trimmed(), m_c.code, number); });
        return true;
    }

    // Integer cells read as their digits: equality is equality with the value's digits, order is
    // order of the numbers. A null cell's text is empty.
    bool integerColumn()
    {
        if (m_c.isDate || (m_c.code != 0 && m_c.code != 1 && m_c.code != 6 && m_c.code != 7)) return false;
        const int n = m_rs.rowCount();
        const size_t cells = size_t(n);
        std::vector<qint64> values(cells);
        std::unique_ptr<bool[]> nulls(new bool[cells]);
        if (!m_rs.integerValues(m_c.field, 0, n, values.data(), nulls.get())) return false;
        const QString value = preparedValue();
        bool isInt = false;
        const qint64 iv = value.toLongLong(&isInt);
        isInt = isInt && QString::number(iv) == value;
        const std::optional<double> number = toNumber(value);
        const int code = m_c.code;
        each([&](int row) {
            const bool null = nulls[size_t(row)];
            if (code == 0 || code == 1) {
                const bool same = null ? value.isEmpty() : (isInt && values[size_t(row)] == iv);
                return code == 0 ? same : !same;
            }
            if (null || !number) return false;
            const double v = double(values[size_t(row)]);
            return code == 6 ? v > *number : v < *number;
        });
        return true;
    }

    // Date cells read as "yyyyMMdd" once "-" is gone: equality is equality of the day, order the
    // order of those eight digits as a number.
    bool dateColumn()
    {
        if (!m_c.isDate || (m_c.code != 0 && m_c.code != 1 && m_c.code != 6 && m_c.code != 7)) return false;
        const int n = m_rs.rowCount();
        const size_t cells = size_t(n);
        std::vector<qint64> values(cells);
        std::unique_ptr<bool[]> nulls(new bool[cells]);
        if (!m_rs.dateValues(m_c.field, 0, n, values.data(), nulls.get())) return false;
        const QString value = preparedValue();
        const std::optional<double> number = toNumber(value);
        const int code = m_c.code;
        // The value as a day when it is the eight digits of one: then the rows' days compare as
        // julian days, which order like their digits (years 1 to 9999).
        const QDate day =
            value.size() == 8 && number ? QDate::fromString(value, QStringLiteral("yyyyMMdd")) : QDate();
        constexpr qint64 msecsPerDay = 86400000;
        const qint64 firstDay = QDate(1, 1, 1).toJulianDay(), lastDay = QDate(9999, 12, 31).toJulianDay();
        auto julianOf = [](qint64 cell) {
            return cell >= 0 ? cell / msecsPerDay : -((-cell + msecsPerDay - 1) / msecsPerDay);
        };
        auto digitsOf = [&](qint64 julian) {
            const QDate d = QDate::fromJulianDay(julian);
            return d.year() * 10000.0 + d.month() * 100 + d.day();
        };
        each([&](int row) {
            const bool null = nulls[size_t(row)];
            if (code == 0 || code == 1) {
                const bool same = null
                                      ? value.isEmpty()
                                      : (day.isValid() && julianOf(values[size_t(row)]) == day.toJulianDay());
                return code == 0 ? same : !same;
            }
            if (null || !number) return false;
            const qint64 julian = julianOf(values[size_t(row)]);
            if (julian < firstDay || julian > lastDay) return false;
            if (day.isValid()) return code == 6 ? julian > day.toJulianDay() : julian < day.toJulianDay();
            const double d = digitsOf(julian);
            return code == 6 ? d > *number : d < *number;
        });
        return true;
    }

    qnfa::Recordset m_rs;
    const std::vector<int> &m_view;
    const FindCondition &m_c;
    std::vector<char> &m_keep;
};

// Resumes the display and closes the wait window whichever way the walk ends.
struct FindGuard
{
    QPointer<qnfa::DataSet> ds;
    ~FindGuard()
    {
        if (ds) ds->enableControls();
        qnfa::CloseWaitForm();
    }
};
} // namespace

bool TBaseListFrame::MatchCondition(const QString &Value, const QString &Text, const QString &Cond,
                                    bool IsDate)
{
    QString value = Value.trimmed(), text = Text.trimmed();
    if (IsDate) {
        value.remove(QLatin1Char('-'));
        text.remove(QLatin1Char('-'));
    }
    return matchPrepared(value, text, conditionCode(Cond), toNumber(value));
}

QString TBaseListFrame::MatchPickList(DBGridEh *Grid, int ColumnIndex, const QString &Value,
                                      const QString &Cond)
{
    DBGridColumnEh *c = Grid ? Grid->column(ColumnIndex) : nullptr;
    if (!c) return {};
    const QStringList picks = c->pickList();
    // A column with a pick list only stores the texts themselves.
    const QStringList keys = c->keyList().isEmpty() ? picks : c->keyList();
    QString result;
    for (int i = 0; i < picks.size() && i < keys.size(); ++i)
        if (MatchCondition(Value, picks.at(i), Cond, false)) result += keys.at(i) + QLatin1Char(';');
    return result;
}

QList<DBGridColumnEh *> TBaseListFrame::FindableColumns() const
{
    QList<DBGridColumnEh *> out;
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen()) return out;
    for (DBGridColumnEh *c : DBGridEh1->columns())
        if (c->visible() && !c->checkBox() && ds->fieldIndex(c->fieldName()) >= 0) out << c;
    return out;
}

void TBaseListFrame::FindRemoveRows(qnfa::DataSet *DataSet, const QList<int> &RecNos)
{
    DataSet->deleteRecords(RecNos);
}

void TBaseListFrame::acFindExecute()
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen() || ds->isEmpty() || DBGridEh1->columnCount() == 0) return;
    const QList<DBGridColumnEh *> columns = FindableColumns();
    if (columns.isEmpty()) return; // nothing to filter on

    TSelectForm dialog;
    for (DBGridColumnEh *c : columns) {
        const qnfa::FieldDef &f = ds->fieldDef(ds->fieldIndex(c->fieldName()));
        const bool picks = !c->pickList().isEmpty();
        const bool number =
            (f.isInteger() && f.dataType != qnfa::DataType::Boolean) || f.isFloat() || f.isBcd();
        // A date column with a pick list shows texts: it is filtered through the text edit too.
        dialog.FieldTypes << (picks ? kString : number ? kNumber : f.isDate() ? kDate : kString);
    }
    for (int n = 1; n <= TSelectForm::MaxRows; ++n) {
        const QSignalBlocker block(dialog.zd(n)); // filling is no change of the row's field
        for (DBGridColumnEh *c : columns)
            dialog.zd(n)->AddItemValue(c->title(), c->fieldName());
        dialog.zd(n)->setCurrentIndex(0);
    }
    dialog.SetupConditionRow(QStringLiteral("1"));
    if (qnlib::showModal(dialog) != QDialog::Accepted) return;

    // The conditions, read once; a row without a selected field or condition keeps every row.
    std::vector<FindCondition> conditions;
    for (int j = 1; j <= dialog.RowCount; ++j) {
        const int k = TSelectForm::SelectedEntry(dialog.zd(j));
        const QString cond = dialog.RowCondition(j);
        if (k < 0 || k >= columns.size() || cond.isEmpty()) continue;
        DBGridColumnEh *column = columns.at(k);
        FindCondition c;
        c.field = ds->fieldIndex(column->fieldName());
        c.code = conditionCode(cond);
        if (c.code < 0 || c.code > 7) continue; // the empty condition: every row passes
        c.pickList = !column->pickList().isEmpty();
        if (c.pickList) {
            const QString keys = MatchPickList(DBGridEh1, column->index(), dialog.Edit(j)->text(), cond);
            for (const QString &key : keys.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                c.keys.insert(key);
        } else {
            c.value = dialog.RowValue(j);
            c.isDate = dialog.FieldTypes.at(k) == kDate;
        }
        conditions.push_back(std::move(c));
    }

    FindGuard guard;
    ds->disableControls();
    guard.ds = ds;
    qnfa::ShowWaitForm(QStringLiteral("正在努力为您筛选数据，请稍候..."));
    std::vector<char> keep(ds->viewRows().size(), 1);
    for (const FindCondition &c : conditions)
        ConditionPass(*ds, c, keep).run();
    QList<int> failing;
    for (size_t i = 0; i < keep.size(); ++i)
        if (!keep[i]) failing << int(i) + 1;
    if (!failing.isEmpty()) FindRemoveRows(ds, failing);
    ds->first(); // the walk ends at the beginning of the list
    qnfa::ShowWaitForm(QStringLiteral("筛选数据成功"));
}
