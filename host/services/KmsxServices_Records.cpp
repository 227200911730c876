/*
 * Reads and writes the rows of taccount_qn, where a row is addressed by its book (L_ZTBH) and its
 * code (VC_CODE). The reading services share one select and differ in their condition. Insert and
 * update take their columns from the WriteColumns table, and the bound values must follow that
 * table's order. Both look for missing or duplicate rows before they write, so the caller gets a
 * readable message. Handlers return -1 on failure with the reason in error.
 */
#include "KmsxServices_p.h"

#include <QStringList>
#include <iterator>

// The rows of taccount_qn: list, script source, one record, existence, insert, update, delete.
namespace implhost::kmsx {

namespace {
// One entry ties a request attribute to the column it fills. The order of the table fixes the
// order of the bound values, and the code must stay first because insert and update read it with
// constFirst(). VC_FZHS is selected but has no entry, so an update leaves it unchanged.
struct WriteColumn
{
    const char *attr;   // parameter attribute
    const char *column; // taccount_qn column
    // True sends the text through intColumnValue, where blank becomes 0 and null becomes NULL;
    // false stores the text exactly as received.
    bool integer;
};

// The attributes an insert or update carries, besides ztbh (and oldcode for an update);
// an update names the code attribute newcode.
const WriteColumn WriteColumns[] = {
    {"code", "VC_CODE", false},
    {"name", "VC_NAME_QN", false},
    {"sclb", "L_SCLB", true},
    {"zqlb", "L_ZQLB", true},
    {"zqlbmx1", "L_ZQLBMX1", true},
    {"zqlbmx2", "L_ZQLBMX2", true},
    {"mxbz", "L_MXBZ", true},
    {"mxfs", "VC_MXFS", false},
    {"zdzj", "L_ZDZJ", true},
    {"cbdygz", "VC_CBDYGZ", false},
    {"bzw", "VC_BZW", false},
    {"jsbz", "VC_JSBZ", false},
    {"dyjyrlx", "C_DYJYRLX", false},
    {"dkfx", "L_DKFX", true},
    {"cbbz", "L_CBBZ", true},
    {"sjcode", "VC_SJCODE", false},
    {"cbdylx", "VC_CBDYLX", false},
    {"cbdygl", "VC_CBDYGL", false},
    {"ywms", "VC_YWMS", false},
    {"cbdyzyj", "VC_CBDYZYJ", false},
    {"qssd", "L_QSSD", true},
    {"tzlx", "L_TZLX", true},
    {"cbdyjzzb", "VC_CBDYJZZB", false},
    {"cplxbzw", "VC_CPLXBZW", false},
    {"jdfx", "VC_JDFX", false},
    {"cbdylxsds", "VC_CBDYLXSDS", false},
    {"cbdygzsds", "VC_CBDYGZSDS", false},
    {"ccfl", "L_CCFL", true},
};

// The condition is pasted into the SQL as it stands, so pass only fixed text with ? marks and bind
// the request's values separately.
QString accountSelect(const char *where)
{
    return QStringLiteral("SELECT %1 FROM taccount_qn WHERE %2 ORDER BY L_ZTBH, VC_CODE")
        .arg(QLatin1String(AccountColumns), QLatin1String(where));
}

// The column values of an insert or update, in WriteColumns order.
bool writeValues(const ServiceRequest &req, bool update, QVariantList &values, QString &error)
{
    for (const WriteColumn &c : WriteColumns) {
        // The message for a missing attribute uses this name too, so an update without a new code
        // reports newcode.
        const char *attr = (update && qstrcmp(c.attr, "code") == 0) ? "newcode" : c.attr;
        QString text;
        // Every attribute must be present, even when its column is not meant to change; leaving
        // one out fails the whole request instead of keeping the old value.
        if (!requiredAttr(req, attr, text, error)) return false;
        if (!c.integer) {
            values << text;
            continue;
        }
        QVariant v;
        if (!intColumnValue(attr, text, v, error)) return false;
        values << v;
    }
    // The first value is the code. It is not trimmed, so only a truly empty code is refused.
    if (values.constFirst().toString().isEmpty()) {
        error = QStringLiteral("科目代码不能为空");
        return false;
    }
    return true;
}

// The return value tells whether the query ran; the answer itself is in exists. Callers must check
// both.
bool rowExists(const ServiceRequest &req, qint64 book, const QString &code, bool &exists, QString &error)
{
    SqlQuery q(req.db);
    if (!execSql(q, QStringLiteral("SELECT COUNT(*) FROM taccount_qn WHERE L_ZTBH = ? AND VC_CODE = ?"),
                 {book, code}, error))
        return false;
    exists = q.next() && q.value(0).toLongLong() > 0;
    return true;
}

// False covers a failed query as well as an unknown book, with error set in either case.
bool bookExists(const ServiceRequest &req, qint64 book, QString &error)
{
    SqlQuery q(req.db);
    if (!execSql(q, QStringLiteral("SELECT 1 FROM tbook WHERE l_ztbh = ?"), {book}, error)) return false;
    if (!q.next()) {
        error = QStringLiteral("账套 %1 不存在").arg(book);
        return false;
    }
    return true;
}

// Attributes are checked first, then the book, then the code, so the first problem found decides
// the message. Success returns 1 and sets no result.
int insertRecord(ServiceRequest &req, QVariant &, QString &error)
{
    qint64 book = 0;
    QVariantList values;
    if (!bookAttr(req, "ztbh", book, error) || !writeValues(req, false, values, error) ||
        !bookExists(req, book, error))
        return -1;
    bool exists = false;
    if (!rowExists(req, book, values.constFirst().toString(), exists, error)) return -1;
    if (exists) {
        error = QStringLiteral("账套 %1 中已有科目代码 %2").arg(book).arg(values.constFirst().toString());
        return -1;
    }
    QStringList columns{QStringLiteral("L_ZTBH")};
    for (const WriteColumn &c : WriteColumns)
        columns << QLatin1String(c.column);
    // The book goes in front to match L_ZTBH at the head of columns. From here on constFirst() is
    // the book and no longer the code. With the 28 table entries this makes 29 columns, 29 marks
    // and 29 values.
    values.prepend(book);
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    SqlQuery q(req.db);
    const QString sql = QStringLiteral("INSERT INTO taccount_qn (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1String(", ")), marks.join(','));
    return execSql(q, sql, values, error) ? 1 : -1;
}

// The row is found by oldcode and may be renamed to newcode in the same statement. An unknown book
// has no check of its own and is reported as a missing code.
int updateRecord(ServiceRequest &req, QVariant &, QString &error)
{
    qint64 book = 0;
    QVariantList values;
    QString oldCode;
    if (!bookAttr(req, "ztbh", book, error) || !writeValues(req, true, values, error) ||
        !requiredAttr(req, "oldcode", oldCode, error))
        return -1;
    bool exists = false;
    if (!rowExists(req, book, oldCode, exists, error)) return -1;
    if (!exists) {
        error = QStringLiteral("账套 %1 中没有科目代码 %2").arg(book).arg(oldCode);
        return -1;
    }
    const QString newCode = values.constFirst().toString();
    // The duplicate check runs only for a rename. With an unchanged code it would find the row
    // being updated and refuse it. Changing 1102 to 1103 fails when the book already has 1103.
    if (newCode != oldCode) {
        if (!rowExists(req, book, newCode, exists, error)) return -1;
        if (exists) {
            error = QStringLiteral("账套 %1 中已有科目代码 %2").arg(book).arg(newCode);
            return -1;
        }
    }
    QStringList sets;
    for (const WriteColumn &c : WriteColumns)
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(c.column));
    // These two fill the marks of the WHERE clause, so they must come after the 28 SET values. The
    // old code is used because the row still carries it when the condition is tested.
    values << book << oldCode;
    SqlQuery q(req.db);
    const QString sql = QStringLiteral("UPDATE taccount_qn SET %1 WHERE L_ZTBH = ? AND VC_CODE = ?")
                            .arg(sets.join(QLatin1String(", ")));
    return execSql(q, sql, values, error) ? 1 : -1;
}
} // namespace

void registerRecords(ServiceRegistry &registry)
{
    // <Param FundID="1"/>: the book's rows for the list; an empty FundID (no book chosen) lists nothing.
    registry.add(QStringLiteral("Account_QN_GetData"),
                 [](ServiceRequest &req, QVariant &result, QString &error) {
                     qint64 book = 0;
                     // This test has to come before bookAttr, which would reject an empty FundID
                     // as not an integer. The condition 1 = 0 matches no row but keeps the same
                     // column list as a real listing.
                     if (req.attr("FundID").trimmed().isEmpty())
                         return selectToResult(req.db, accountSelect("1 = 0"), {}, result, error);
                     if (!bookAttr(req, "FundID", book, error)) return -1;
                     return selectToResult(req.db, accountSelect("L_ZTBH = ?"), {book}, result, error);
                 });

    // <Param ztbh="1"/>: the book's rows with the thirty columns, in code order (the script's source).
    registry.add(QStringLiteral("Account_QN_GetRawData"),
                 [](ServiceRequest &req, QVariant &result, QString &error) {
                     qint64 book = 0;
                     if (!bookAttr(req, "ztbh", book, error)) return -1;
                     return selectToResult(req.db, accountSelect("L_ZTBH = ?"), {book}, result, error);
                 });

    // <Param ztbh="1" code="1102"/>: the one row; no row when the code is not there.
    registry.add(QStringLiteral("Account_QN_GetRecord"),
                 [](ServiceRequest &req, QVariant &result, QString &error) {
                     qint64 book = 0;
                     QString code;
                     if (!bookAttr(req, "ztbh", book, error) || !requiredAttr(req, "code", code, error))
                         return -1;
                     return selectToResult(req.db, accountSelect("L_ZTBH = ? AND VC_CODE = ?"), {book, code},
                                           result, error);
                 });

    // <Param ztbh="1" code="1102"/>: l_count, 1 when the book has the code, else 0.
    registry.add(QStringLiteral("Account_QN_ExistRecord"), [](ServiceRequest &req, QVariant &result,
                                                              QString &error) {
        qint64 book = 0;
        QString code;
        if (!bookAttr(req, "ztbh", book, error) || !requiredAttr(req, "code", code, error)) return -1;
        return selectToResult(
            req.db,
            QStringLiteral("SELECT COUNT(*) AS l_count FROM taccount_qn WHERE L_ZTBH = ? AND VC_CODE = ?"),
            {book, code}, result, error);
    });

    // Insert names the code attribute code, while update expects newcode and oldcode; both return
    // 1 when the statement succeeds.
    registry.add(QStringLiteral("Account_QN_InsertRecord"), insertRecord);
    registry.add(QStringLiteral("Account_QN_UpdateRecord"), updateRecord);

    // <Param ztbh="1" code="1102"/>: deletes the row; a code the book does not have is an error.
    registry.add(QStringLiteral("Account_QN_DelRecord"), [](ServiceRequest &req, QVariant &, QString &error) {
        qint64 book = 0;
        QString code;
        if (!bookAttr(req, "ztbh", book, error) || !requiredAttr(req, "code", code, error)) return -1;
        SqlQuery q(req.db);
        if (!execSql(q, QStringLiteral("DELETE FROM taccount_qn WHERE L_ZTBH = ? AND VC_CODE = ?"),
                     {book, code}, error))
            return -1;
        // The delete itself succeeds when nothing matches, so the affected row count is what
        // reveals an unknown code. On success that count is the return value.
        if (q.numRowsAffected() < 1) {
            error = QStringLiteral("账套 %1 中没有科目代码 %2").arg(book).arg(code);
            return -1;
        }
        return q.numRowsAffected();
    });
}

} // namespace implhost::kmsx
