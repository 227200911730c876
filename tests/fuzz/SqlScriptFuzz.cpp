// The account-attribute SQL script on any cell texts: the script, run by SQLite, puts back exactly
// the rows it was written from (texts as the code page carries them, numbers as numbers, nulls as
// the rules say), so no stored text can become part of a statement. Input: rows separated by 0x1D, cells by
// 0x1E; a cell of a number column holds a number as text (the storage a host's text answer gives).
#include "FuzzCheck.h"

#include "kmsx/Tool_KMSX_Script.h"

#include <qnfa/Dllinterface.h>

#include <sqlite3.h>

#include <cstdint>

using kmsx::ScriptValue;

namespace {

struct Db
{
    sqlite3 *db = nullptr;
    Db() { sqlite3_open(":memory:", &db); }
    ~Db() { sqlite3_close(db); }
};

QString createTable()
{
    QStringList columns;
    for (const kmsx::ScriptColumn &c : kmsx::scriptColumns())
        columns << QString::fromLatin1(c.name);
    return QStringLiteral("create table taccount_qn (%1);").arg(columns.join(QStringLiteral(", ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // U+0000 cannot stand in an SQL text handed to SQLite as a C string; a blank takes its place.
    const QString input = fuzzsupport::text(data, size).replace(QChar(0), QLatin1Char(' '));
    const auto &columns = kmsx::scriptColumns();
    QList<qnfa::FieldDef> fields;
    for (const kmsx::ScriptColumn &c : columns) {
        qnfa::FieldDef f;
        f.name = QString::fromLatin1(c.name);
        f.dataType = qnfa::DataType::VarWChar;
        fields << f;
    }
    qnfa::Recordset rs(fields);
    const QStringList rows = input.split(QChar(0x1D));
    for (const QString &r : rows) {
        const int row = rs.appendRow();
        const QStringList cells = r.split(QChar(0x1E));
        for (int c = 0; c < cells.size() && c < int(columns.size()); ++c)
            if (!cells.at(c).isEmpty() || c % 2) rs.setText(row, c, cells.at(c));
    }
    const QByteArray script = kmsx::buildScript(QStringLiteral("7"), rs);
    FUZZ_CHECK(script.endsWith("\r\n"), QString());

    Db db;
    char *msg = nullptr;
    const QByteArray sql = (createTable() + qnfa::fromAnsi(script)).toUtf8();
    FUZZ_CHECK(sqlite3_exec(db.db, sql.constData(), nullptr, nullptr, &msg) == SQLITE_OK,
               QString::fromUtf8(msg ? msg : "") + QStringLiteral("\n") + QString::fromUtf8(sql));
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db.db, "select * from taccount_qn order by rowid", -1, &stmt, nullptr);
    int row = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        FUZZ_CHECK(row < rs.rowCount(), QStringLiteral("more rows than written"));
        for (int c = 0; c < int(columns.size()); ++c) {
            // What the code page carries of the text: the system's GB18030 codec does not give back
            // every character it writes (U+478D is read as U+E847), and the script is written with it.
            const QString cell = qnfa::fromAnsi(qnfa::toAnsi(rs.text(row, c)));
            const int type = sqlite3_column_type(stmt, c);
            const QString got =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            if (columns[size_t(c)].kind == ScriptValue::Text) {
                FUZZ_CHECK(type == SQLITE_TEXT && got == cell,
                           QStringLiteral("%1: \"%2\" came back as \"%3\"")
                               .arg(QLatin1String(columns[size_t(c)].name), cell, got));
            } else if (cell.isEmpty()) {
                FUZZ_CHECK(type == SQLITE_NULL, QString::fromLatin1(columns[size_t(c)].name));
            } else if (type == SQLITE_TEXT) {
                FUZZ_CHECK(got == cell, QStringLiteral("%1: \"%2\" came back as \"%3\"")
                                            .arg(QLatin1String(columns[size_t(c)].name), cell, got));
            } else {
                FUZZ_CHECK(type == SQLITE_INTEGER || type == SQLITE_FLOAT, cell);
            }
        }
        ++row;
    }
    sqlite3_finalize(stmt);
    FUZZ_CHECK(row == rs.rowCount(), QStringLiteral("%1 rows of %2 came back").arg(row).arg(rs.rowCount()));
    return 0;
}
