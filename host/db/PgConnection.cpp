/*
 * Runs SQL on a PostgreSQL server through libpq, with parameters and results both travelling as
 * text. A connection is opened and configured, prepare numbers the placeholders and hands out a
 * statement, and that statement is used in the order bind, exec, next, then the value getters.
 * exec holds the whole result in memory, so reading rows only moves an index. Statements and
 * connection share the last SQLSTATE, which each command overwrites and lastWasConflict reads. A
 * statement keeps a plain pointer to its connection and must not run after the connection is gone.
 */
#include "PgConnection.h"

#include "DeclaredTypes.h"
#include "SqlText.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace implhost::db {

namespace {
// Type OIDs of the built-in types (pg_type.oid; fixed across server versions).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700
};

// The server's primary message alone, without severity or detail; with no result or no such field,
// the connection's own message. The field points into the result, so this must run before PQclear.
QString resultError(const PGresult *res, PGconn *conn)
{
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary) return QString::fromUtf8(primary);
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

ColumnInfo columnInfo(const PGresult *res, int i)
{
    ColumnInfo c;
    c.name = QString::fromUtf8(PQfname(res, i));
    const int mod = PQfmod(res, i);
    switch (PQftype(res, i)) {
    case BoolOid:
        c.kind = DeclaredKind::Boolean;
        break;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        c.kind = DeclaredKind::Integer;
        break;
    case Float4Oid:
    case Float8Oid:
        c.kind = DeclaredKind::Real;
        break;
    case NumericOid:
        c.kind = DeclaredKind::Numeric;
        // The modifier is -1 when no precision was declared. Otherwise it is ((precision << 16) |
        // scale) + 4: NUMERIC(18,2) gives 1179654, less 4 is 1179650, whose high half is 18 and
        // low half 2.
        if (mod >= 4) {
            c.size = ((mod - 4) >> 16) & 0xffff;
            c.scale = (mod - 4) & 0xffff;
        }
        break;
    case DateOid:
        c.kind = DeclaredKind::Date;
        break;
    case TimestampOid:
    case TimestampTzOid:
        c.kind = DeclaredKind::DateTime;
        break;
    case ByteaOid:
        c.kind = DeclaredKind::Blob;
        break;
    case VarcharOid:
    case BpcharOid:
        c.kind = DeclaredKind::Text;
        // The length is stored plus 4: VARCHAR(20) has modifier 24. Without a declared length it
        // is -1 and size keeps its default.
        if (mod >= 4) c.size = mod - 4;
        break;
    default:
        c.kind = DeclaredKind::Text;
        break;
    }
    return c;
}

// One SQL text with its bound values and its latest result. It owns the PGresult and frees it on
// the next exec or on destruction, but it does not own the connection.
class PgStatement : public Statement
{
public:
    PgStatement(PgConnection *c, QByteArray sql, int params)
        : m_conn(c), m_sql(std::move(sql)), m_params(params)
    {
        m_writes = statementWrites(m_sql);
    }
    ~PgStatement() override { PQclear(m_res); }

    bool bind(const QVariantList &values, QString &error) override
    {
        // A statement prepared without placeholders has m_params 0, so it accepts only an empty
        // list.
        if (values.size() != m_params) {
            error =
                QStringLiteral("参数个数不符: 语句需要 %1 个, 给了 %2 个").arg(m_params).arg(values.size());
            return false;
        }
        // The three vectors run in parallel: index 0 describes $1, index 1 describes $2. They must
        // grow together, once per value.
        m_values.clear();
        m_types.clear();
        m_null.clear();
        for (const QVariant &v : values) {
            Oid type = 0;
            QByteArray text;
            const bool null = !v.isValid() || v.isNull();
            if (!null) {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Long:
                    // Signed and smaller unsigned integers all go as int8, which holds each of
                    // them. An unsigned 64-bit value is not listed and takes the untyped default,
                    // as it may exceed int8.
                    type = Int8Oid;
                    text = QByteArray::number(v.toLongLong());
                    break;
                case QMetaType::Bool:
                    type = BoolOid;
                    text = v.toBool() ? "true" : "false";
                    break;
                case QMetaType::Double:
                case QMetaType::Float: {
                    type = Float8Oid;
                    char buf[40];
                    // to_chars gives the shortest text that reads back as the same double, 0.1 as
                    // "0.1", whatever the locale. Such a text needs at most 24 characters, so the
                    // buffer suffices.
                    text = QByteArray(buf, std::to_chars(buf, buf + sizeof buf, v.toDouble()).ptr - buf);
                    break;
                }
                default:
                    // Untyped: the server reads the text as the type the statement needs there.
                    text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                    break;
                }
            }
            m_values.push_back(text);
            m_types.push_back(type);
            m_null.push_back(null);
        }
        return true;
    }

    bool exec(QString &error) override
    {
        PQclear(m_res);
        m_res = nullptr;
        m_row = -1;
        // These pointers refer to the buffers of m_values, which must stay unchanged until
        // PQexecParams returns. A null pointer is how libpq is told of an SQL NULL; an empty
        // string stays an empty string.
        std::vector<const char *> values(m_values.size());
        for (size_t i = 0; i < m_values.size(); ++i)
            values[i] = m_null[i] ? nullptr : m_values[i].constData();
        // Null lengths and formats mean zero-terminated text parameters, and the final 0 asks for
        // text results, which the getters below rely on. PQexecParams takes a single statement;
        // scripts go through command instead.
        m_res = PQexecParams(m_conn->handle(), m_sql.constData(), int(values.size()),
                             m_types.empty() ? nullptr : m_types.data(),
                             values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
        const ExecStatusType st = m_res ? PQresultStatus(m_res) : PGRES_FATAL_ERROR;
        // Noted on success too, where the field is null and clears the old state. It must come
        // before PQclear, because the string belongs to the result.
        m_conn->noteState(m_res ? PQresultErrorField(m_res, PG_DIAG_SQLSTATE) : nullptr);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            error = resultError(m_res, m_conn->handle());
            PQclear(m_res);
            m_res = nullptr;
            return false;
        }
        m_changes = 0;
        const char *tuples = PQcmdTuples(m_res);
        // PQcmdTuples also gives a count for a SELECT, hence the status test: an UPDATE of three
        // rows sets 3, while a statement that returns rows leaves 0.
        if (tuples && *tuples && st == PGRES_COMMAND_OK) m_changes = std::strtoll(tuples, nullptr, 10);
        m_classes.clear();
        for (int i = 0; i < PQnfields(m_res); ++i)
            m_classes.push_back(classOf(PQftype(m_res, i)));
        return true;
    }

    bool next() override
    {
        if (!m_res) return false;
        // m_row starts at -1 and stops at the row count. With three rows it goes 0, 1, 2, then 3,
        // and further calls stay there and return false.
        if (m_row + 1 >= PQntuples(m_res)) {
            m_row = PQntuples(m_res);
            return false;
        }
        ++m_row;
        return true;
    }
    // The rows are already in memory once exec succeeds, so stepping through them cannot fail.
    bool failed(QString &) const override { return false; }
    bool rewind(QString &) override
    {
        m_row = -1;
        return m_res != nullptr;
    }

    int columnCount() const override { return m_res ? PQnfields(m_res) : 0; }
    ColumnInfo column(int i) const override { return columnInfo(m_res, i); }
    // Like the other value getters, this uses m_row unchecked: call it only after next returned
    // true.
    ValueClass valueClass(int i) const override
    {
        if (PQgetisnull(m_res, m_row, i)) return ValueClass::Null;
        return m_classes[size_t(i)];
    }
    qint64 int64(int i) const override
    {
        const char *v = PQgetvalue(m_res, m_row, i);
        // The server writes a boolean as "t" or "f", which strtoll would read as 0 in both cases.
        if (m_classes[size_t(i)] == ValueClass::Integer && PQftype(m_res, i) == BoolOid)
            return v[0] == 't' ? 1 : 0;
        return std::strtoll(v, nullptr, 10);
    }
    double real(int i) const override
    {
        const std::string_view v = bytes(i);
        double out = 0;
        std::from_chars(v.data(), v.data() + v.size(), out);
        if (v == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (v == "Infinity") return std::numeric_limits<double>::infinity();
        if (v == "-Infinity") return -std::numeric_limits<double>::infinity();
        return out;
    }
    // The view points into the result, so it outlives next and rewind but not the next exec or the
    // statement.
    std::string_view bytes(int i) const override
    {
        return std::string_view(PQgetvalue(m_res, m_row, i), size_t(PQgetlength(m_res, m_row, i)));
    }
    qint64 changes() const override { return m_changes; }
    bool writes() const override { return m_writes; }

private:
    static ValueClass classOf(Oid type)
    {
        switch (type) {
        case BoolOid:
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return ValueClass::Integer;
        case Float4Oid:
        case Float8Oid:
            return ValueClass::Real;
        case NumericOid:
            return ValueClass::Decimal;
        case ByteaOid:
            return ValueClass::Blob;
        // Dates and timestamps land here as well: their values are text, and only columnInfo tells
        // that the column holds dates.
        default:
            return ValueClass::Text;
        }
    }

    PgConnection *m_conn;
    QByteArray m_sql;
    int m_params = 0;
    bool m_writes = true;
    std::vector<QByteArray> m_values;
    std::vector<Oid> m_types;
    std::vector<bool> m_null;
    std::vector<ValueClass> m_classes;
    PGresult *m_res = nullptr;
    int m_row = -1;
    qint64 m_changes = 0;
};

// Without a processor of our own, libpq prints notices to stderr.
void ignoreNotice(void *, const char *) {}
} // namespace

std::shared_ptr<PgConnection> PgConnection::open(const QString &uri, QString &error)
{
    // libpq reads the password from the URI, PGPASSFILE (~/.pgpass) or PGPASSWORD by itself.
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    // PQconnectdb returns null only when it cannot allocate the object; other failures give an
    // object that carries the message and must still be finished.
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        error = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("内存不足");
        PQfinish(conn);
        return nullptr;
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    // From here the shared pointer owns the connection, so a failing configure closes it through
    // the destructor.
    std::shared_ptr<PgConnection> c(new PgConnection(conn));
    if (!c->configure(&error)) return nullptr;
    return c;
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

// Values travel as UTF-8 text; dates as ISO 8601; doubles as the shortest exact text. A request
// waits for another connection's lock only so long.
bool PgConnection::configure(QString *error)
{
    // PQsetClientEncoding returns 0 on success. These settings belong to the session, so begin
    // repeats them after a reset, with the lock timeout last asked for.
    if (PQsetClientEncoding(m_conn, "UTF8") != 0) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        return false;
    }
    const QByteArray sql =
        "SET DateStyle = 'ISO, YMD'; SET IntervalStyle = 'iso_8601'; SET extra_float_digits = 1; "
        "SET client_min_messages = 'warning'; SET lock_timeout = " +
        QByteArray::number(m_lockTimeout);
    return command(sql.constData(), error);
}

void PgConnection::setBusyTimeout(int milliseconds)
{
    // At least 1, because PostgreSQL takes a lock_timeout of 0 as no limit at all.
    m_lockTimeout = std::max(milliseconds, 1);
    command(("SET lock_timeout = " + QByteArray::number(m_lockTimeout)).constData(), nullptr);
}

void PgConnection::noteState(const char *sqlState)
{
    m_lastState = sqlState ? QByteArray(sqlState) : QByteArray();
}

bool PgConnection::command(const char *sql, QString *error)
{
    // PQexec accepts several statements separated by semicolons and returns the last result, which
    // configure and execScript depend on. An empty text counts as success here, unlike in a
    // statement's exec.
    PGresult *res = PQexec(m_conn, sql);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    noteState(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
    if (!ok && error) *error = resultError(res, m_conn);
    PQclear(res);
    return ok;
}

QByteArray PgConnection::numberPlaceholders(const QByteArray &sql, int &count)
{
    count = 0;
    QByteArray out;
    out.reserve(sql.size() + 16);
    const QList<SqlPiece> pieces = sqlPieces(sql, Dialect::PostgreSql);
    for (const SqlPiece &p : pieces) {
        const QByteArray text = sql.mid(p.begin, p.end - p.begin);
        if (p.kind != SqlPiece::Code) {
            out += text;
            continue;
        }
        for (char ch : text) {
            // For example "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with count 1. A '?'
            // operator in code is replaced as well, so SQL that uses one has to be prepared
            // without placeholders.
            if (ch == '?')
                out += '$' + QByteArray::number(++count);
            else
                out += ch;
        }
    }
    return out;
}

std::unique_ptr<Statement> PgConnection::prepare(const QByteArray &utf8, bool placeholders, QString &error)
{
    // Nothing is sent to the server here, so a syntax error shows up only in exec. A dropped
    // connection is refused, not reopened; that is left to begin.
    if (PQstatus(m_conn) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        return nullptr;
    }
    int params = 0;
    QByteArray sql = placeholders ? numberPlaceholders(utf8, params) : utf8;
    if (sql.trimmed().isEmpty()) {
        error = QStringLiteral("SQL 语句为空");
        return nullptr;
    }
    return std::make_unique<PgStatement>(this, std::move(sql), params);
}

bool PgConnection::execScript(const QByteArray &utf8, QString &error)
{
    return command(utf8.constData(), &error);
}

bool PgConnection::begin(bool readOnly, QString &error)
{
    // A connection the server dropped (restart, network) is opened again for the next request.
    if (PQstatus(m_conn) != CONNECTION_OK) {
        PQreset(m_conn);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            return false;
        }
        if (!configure(&error)) return false;
    }
    if (!command("BEGIN ISOLATION LEVEL SERIALIZABLE", &error)) return false;
    if (readOnly && !command("SET TRANSACTION READ ONLY", &error)) {
        // Ends the transaction just opened, so that the next begin does not find it still running.
        rollback();
        return false;
    }
    return true;
}

bool PgConnection::commit(QString &error)
{
    // COMMIT of a transaction that a failed statement aborted only rolls it back: say so.
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        error = QStringLiteral("事务中有语句执行失败, 已回滚");
        rollback();
        return false;
    }
    // A SERIALIZABLE transaction can be refused as late as here, so a caller that retries
    // conflicts must check lastWasConflict after a failed commit too.
    return command("COMMIT", &error);
}

void PgConnection::rollback()
{
    if (PQtransactionStatus(m_conn) == PQTRANS_IDLE) return;
    // A successful ROLLBACK would clear the state through noteState. Keeping it lets the caller
    // roll back first and ask lastWasConflict afterwards.
    const QByteArray state = m_lastState;
    command("ROLLBACK", nullptr);
    m_lastState = state;
}

bool PgConnection::lastWasConflict() const
{
    // serialization_failure, deadlock_detected, lock_not_available
    return m_lastState == "40001" || m_lastState == "40P01" || m_lastState == "55P03";
}

} // namespace implhost::db
