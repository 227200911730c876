/*
 * Cuts SQL text into code, literal, quoted-name and comment pieces in one left-to-right scan and
 * builds the other functions on that scan. The pieces are half-open byte ranges that follow each
 * other without gaps, so together they cover the whole text. Splitting a script looks for ';' in
 * code pieces only, and the keyword functions collect words from code pieces only, so a semicolon
 * or keyword inside a string or comment has no effect. No state is kept between calls.
 */
#include "SqlText.h"

#include <sqlite3.h>

namespace implhost::db {

namespace {
bool isWordChar(char c)
{
    // Bytes from 0x80 up count as word characters, so a name in multi-byte UTF-8 stays one word.
    // The cast is needed because plain char may be signed.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

// The end of a PostgreSQL dollar quote that starts at i ("$$" or "$tag$"), or -1 when none starts there.
qsizetype dollarQuoteEnd(const QByteArray &s, qsizetype i)
{
    // A tag cannot start with a digit: at "$1" the loop stops on the '1', which is not '$', and
    // the parameter is left as code.
    qsizetype j = i + 1;
    while (j < s.size() && isWordChar(s.at(j)) && !(s.at(j) >= '0' && s.at(j) <= '9' && j == i + 1))
        ++j;
    if (j >= s.size() || s.at(j) != '$') return -1;
    if (i > 0 && isWordChar(s.at(i - 1))) return -1; // part of a name such as a$b
    // The tag includes both dollar signs. For "$a$x$a$" at i = 0, j is 2, the tag is "$a$", the
    // search from 3 finds 4, and the returned end is 4 + 3 = 7.
    const QByteArray tag = s.mid(i, j - i + 1);
    const qsizetype close = s.indexOf(tag, j + 1);
    return close < 0 ? s.size() : close + tag.size();
}

// Words of the code pieces of a statement, upper case.
QList<QByteArray> codeWords(const QByteArray &st)
{
    QList<QByteArray> words;
    for (const SqlPiece &p : sqlPieces(st, Dialect::PostgreSql)) {
        if (p.kind != SqlPiece::Code) continue;
        qsizetype i = p.begin;
        // Each code piece is scanned by itself, so a literal, quoted name or comment between two
        // words also separates them.
        while (i < p.end) {
            if (!isWordChar(st.at(i))) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < p.end && isWordChar(st.at(j)))
                ++j;
            words << st.mid(i, j - i).toUpper();
            i = j;
        }
    }
    return words;
}
} // namespace

QList<SqlPiece> sqlPieces(const QByteArray &s, Dialect dialect)
{
    QList<SqlPiece> out;
    // Start of the code run that has not been output yet; it is flushed when another kind of piece
    // begins and once more at the end of the text.
    qsizetype code = 0;
    auto flushCode = [&](qsizetype upTo) {
        if (upTo > code) out << SqlPiece{SqlPiece::Code, code, upTo};
    };
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const char c = s.at(i);
        // Stays -1 when no special piece starts at this byte; the byte then simply belongs to the
        // running code piece.
        qsizetype end = -1;
        SqlPiece::Kind kind = SqlPiece::Literal;
        if (c == '\'') {
            // '' inside a literal is a quote; E'..' literals of PostgreSQL also escape with a backslash.
            const bool backslash = dialect == Dialect::PostgreSql && i > 0 &&
                                   (s.at(i - 1) == 'E' || s.at(i - 1) == 'e') &&
                                   (i < 2 || !isWordChar(s.at(i - 2)));
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) break;
                if (backslash && s.at(j) == '\\') {
                    j += 2;
                    continue;
                }
                if (s.at(j) == '\'') {
                    if (j + 1 < n && s.at(j + 1) == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // j can stand at n, or beyond it after a trailing backslash, so the end is clamped to
            // the text.
            end = std::min(j + 1, n);
        } else if (c == '"' || (c == '`' && dialect == Dialect::Sqlite) ||
                   (c == '[' && dialect == Dialect::Sqlite)) {
            const char close = c == '[' ? ']' : c;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) break;
                if (s.at(j) == close) {
                    // A doubled closing quote stands for the quote itself, as in "a""b", which is
                    // one name. Brackets have no such escape, so the first ']' ends the name.
                    if (close != ']' && j + 1 < n && s.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            end = std::min(j + 1, n);
            kind = SqlPiece::QuotedName;
        } else if (c == '-' && i + 1 < n && s.at(i + 1) == '-') {
            const qsizetype nl = s.indexOf('\n', i);
            end = nl < 0 ? n : nl + 1;
            kind = SqlPiece::Comment;
        } else if (c == '/' && i + 1 < n && s.at(i + 1) == '*') {
            // PostgreSQL nests block comments; SQLite does not.
            int depth = 1;
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (s.at(j) == '*' && j + 1 < n && s.at(j + 1) == '/') {
                    --depth;
                    j += 2;
                } else if (dialect == Dialect::PostgreSql && s.at(j) == '/' && j + 1 < n &&
                           s.at(j + 1) == '*') {
                    ++depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            end = j;
            kind = SqlPiece::Comment;
        } else if (c == '$' && dialect == Dialect::PostgreSql) {
            end = dollarQuoteEnd(s, i);
        }
        if (end < 0) {
            ++i;
            continue;
        }
        flushCode(i);
        out << SqlPiece{kind, i, end};
        i = end;
        code = end;
    }
    flushCode(n);
    return out;
}

QList<QByteArray> splitStatements(const QByteArray &sql, Dialect dialect)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    // Takes the text from start up to end, the position of a ';' or the size of the script, and
    // moves start past that ';'.
    auto take = [&](qsizetype end) {
        const QByteArray st = sql.mid(start, end - start);
        bool onlyComments = true;
        // The statement is scanned again by itself because the offsets must be relative to st, not
        // to the script.
        for (const SqlPiece &p : sqlPieces(st, dialect)) {
            if (p.kind != SqlPiece::Comment && !st.mid(p.begin, p.end - p.begin).trimmed().isEmpty())
                onlyComments = false;
        }
        if (!onlyComments) out << st.trimmed();
        start = end + 1;
    };
    int trigger = -1; // the statement being read is an SQLite CREATE TRIGGER (-1: not known yet)
    for (const SqlPiece &p : sqlPieces(sql, dialect)) {
        if (p.kind != SqlPiece::Code) continue;
        for (qsizetype i = p.begin; i < p.end; ++i) {
            if (sql.at(i) != ';') continue;
            // A ';' inside a trigger body does not end the CREATE TRIGGER statement.
            if (dialect == Dialect::Sqlite) {
                // The ';' is included because sqlite3_complete reports a statement as complete
                // only when it ends in one; for a trigger that means the ';' after END.
                const QByteArray so = sql.mid(start, i - start + 1);
                // Decided once per statement, at its first ';'. TRIGGER is a plain substring test,
                // so it also matches a table called trigger_log, but sqlite3_complete accepts that
                // statement at its first ';' anyway.
                if (trigger < 0)
                    trigger = firstKeyword(so) == "CREATE" && so.toUpper().contains("TRIGGER") ? 1 : 0;
                if (trigger == 1 && !sqlite3_complete(so.constData())) continue;
            }
            take(i);
            trigger = -1;
        }
    }
    // The last statement needs no ';' of its own.
    if (start < sql.size()) take(sql.size());
    return out;
}

QByteArray firstKeyword(const QByteArray &statement)
{
    const QList<QByteArray> words = codeWords(statement);
    return words.isEmpty() ? QByteArray() : words.first();
}

bool statementWrites(const QByteArray &statement)
{
    const QList<QByteArray> words = codeWords(statement);
    if (words.isEmpty()) return false;
    const QByteArray &first = words.first();
    if (first == "SELECT" || first == "VALUES" || first == "TABLE" || first == "SHOW") {
        // SELECT ... INTO creates a table.
        return first == "SELECT" && words.contains("INTO");
    }
    // EXPLAIN ANALYZE really runs the statement it explains, so it counts as writing even around a
    // SELECT.
    if (first == "EXPLAIN") return words.contains("ANALYZE") || words.contains("ANALYSE");
    if (first == "WITH") {
        // The words are searched in the whole statement, since a data-changing part may sit inside
        // the WITH list or after it.
        for (const char *w : {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO"}) {
            if (words.contains(w)) return true;
        }
        return false;
    }
    // A first word that is not known to read counts as writing.
    return true;
}

} // namespace implhost::db
