/*
 * Steps one statement of a Database through prepare, exec and next, with m_active set by a
 * successful exec and m_onRow while a row can be read. Failures leave their text in m_error for
 * lastError. Bound values are kept until the next prepare.
 */
#include "SqlQuery.h"

namespace implhost::db {

bool SqlQuery::prepare(const QString &sql)
{
    m_values.clear();
    m_active = m_onRow = false;
    m_error.clear();
    m_stmt = m_db.prepare(sql, m_error);
    return m_stmt != nullptr;
}

bool SqlQuery::exec()
{
    m_active = m_onRow = false;
    if (!m_stmt) {
        // A message left by a failed prepare is more useful, so it is kept.
        if (m_error.isEmpty()) m_error = QStringLiteral("没有准备好的语句");
        return false;
    }
    if (!m_stmt->bind(m_values, m_error) || !m_stmt->exec(m_error)) return false;
    m_active = true;
    return true;
}

bool SqlQuery::exec(const QString &sql)
{
    return prepare(sql) && exec();
}

bool SqlQuery::next()
{
    m_onRow = m_active && m_stmt->next();
    // The end of the rows and a failure look alike in next; failed fetches the error text, if any.
    if (!m_onRow && m_active) m_stmt->failed(m_error);
    return m_onRow;
}

QVariant SqlQuery::value(int column) const
{
    if (!m_onRow || column < 0 || column >= m_stmt->columnCount()) return QVariant();
    return m_stmt->value(column);
}

bool SqlQuery::isNull(int column) const
{
    return !m_onRow || column < 0 || column >= m_stmt->columnCount() ||
           m_stmt->valueClass(column) == ValueClass::Null;
}

int SqlRecord::indexOf(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

SqlRecord SqlQuery::record() const
{
    SqlRecord r;
    if (m_stmt) {
        for (int i = 0; i < m_stmt->columnCount(); ++i)
            r.names << m_stmt->column(i).name;
    }
    return r;
}

int SqlQuery::numRowsAffected() const
{
    // -1 until an exec has succeeded.
    return m_active ? int(m_stmt->changes()) : -1;
}

} // namespace implhost::db
