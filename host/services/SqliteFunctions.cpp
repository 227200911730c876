// SQL functions that the formulas of a fund-accounting host are written with, added to every
// connection: to_date(text, format), to_char(value[, format]) and nvl(a, b). Dates travel as ISO
// text ("2024-03-15", "2024-03-15 09:30:00"), the form the host's tables store them in, so a
// formula's "d_rq = to_date(20240315, 'yyyymmdd')" compares a stored date with the preview's date.
#include "SqliteFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <sqlite3.h>

namespace implhost::detail {

namespace {

// One element of a date format: a numeric field, or a character to be matched as written.
struct FormatToken
{
    enum Kind { Year, Month, Day, Hour, Minute, Second, Literal } kind;
    int width = 0;
    QChar literal;
};

QList<FormatToken> parseFormat(const QString &format)
{
    static const struct
    {
        const char *name;
        FormatToken::Kind kind;
        int width;
    } names[] = {{"YYYY", FormatToken::Year, 4}, {"HH24", FormatToken::Hour, 2},
                 {"MM", FormatToken::Month, 2},  {"DD", FormatToken::Day, 2},
                 {"HH", FormatToken::Hour, 2},   {"MI", FormatToken::Minute, 2},
                 {"SS", FormatToken::Second, 2}};
    QList<FormatToken> out;
    const QString f = format.toUpper();
    qsizetype i = 0;
    while (i < f.size()) {
        bool matched = false;
        for (const auto &n : names) {
            const QLatin1String name(n.name);
            if (QStringView(f).mid(i).startsWith(name)) {
                out.append({n.kind, n.width, {}});
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched) out.append({FormatToken::Literal, 0, f.at(i++)});
    }
    return out;
}

bool hasTime(const QList<FormatToken> &tokens)
{
    for (const FormatToken &t : tokens)
        if (t.kind == FormatToken::Hour || t.kind == FormatToken::Minute || t.kind == FormatToken::Second)
            return true;
    return false;
}

// Reads text by the format. A numeric field takes its width of digits; between separators it may
// take fewer ("2024-3-5" for "yyyy-mm-dd"), next to another numeric field it must take all of them.
bool readDate(const QString &text, const QList<FormatToken> &tokens, QDateTime &out)
{
    int field[6] = {0, 1, 1, 0, 0, 0};
    qsizetype i = 0;
    const auto numericAt = [&](qsizetype k) {
        return k >= 0 && k < tokens.size() && tokens.at(k).kind != FormatToken::Literal;
    };
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const FormatToken &t = tokens.at(k);
        if (t.kind == FormatToken::Literal) {
            if (i >= text.size() || text.at(i).toUpper() != t.literal) return false;
            ++i;
            continue;
        }
        int value = 0, digits = 0;
        while (digits < t.width && i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            value = value * 10 + text.at(i).digitValue();
            ++digits;
            ++i;
        }
        if (digits == 0 || (digits < t.width && (numericAt(k - 1) || numericAt(k + 1)))) return false;
        field[t.kind] = value;
    }
    if (i != text.size()) return false;
    const QDate date(field[0], field[1], field[2]);
    const QTime time(field[3], field[4], field[5]);
    if (!date.isValid() || !time.isValid()) return false;
    out = QDateTime(date, time);
    return true;
}

QString isoText(const QDateTime &dt, bool withTime)
{
    return dt.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

QString argText(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text ? text : "", sqlite3_value_bytes(v)).trimmed();
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// A stored date or date-time as the host keeps them (ISO text, "T" or a blank before the time).
bool readStoredDate(const QString &text, QDateTime &out)
{
    QString t = text;
    if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    out = QDateTime::fromString(t, Qt::ISODate);
    if (out.isValid()) return true;
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) return false;
    out = QDateTime(d, QTime(0, 0));
    return true;
}

// to_date(text[, format]): the date the text gives in the format (ISO or yyyymmdd without one).
void toDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int a = 0; a < argc; ++a)
        if (sqlite3_value_type(argv[a]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString text = argText(argv[0]);
    QDateTime dt;
    bool withTime = false;
    bool ok = false;
    if (argc > 1) {
        const QString format = argText(argv[1]);
        const QList<FormatToken> tokens = parseFormat(format);
        withTime = hasTime(tokens);
        ok = readDate(text, tokens, dt);
        if (!ok)
            return resultError(
                ctx, QStringLiteral("to_date: \"%1\" 不是格式 \"%2\" 的有效日期").arg(text, format));
    } else {
        ok = readDate(text, parseFormat(QStringLiteral("yyyymmdd")), dt) || readStoredDate(text, dt);
        withTime = ok && dt.time() != QTime(0, 0);
        if (!ok) return resultError(ctx, QStringLiteral("to_date: \"%1\" 不是有效日期").arg(text));
    }
    resultText(ctx, isoText(dt, withTime));
}

// to_char(value[, format]): the value as text; a stored date in the format when one is given.
void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        return sqlite3_result_text(ctx, text ? text : "", sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
    }
    const QString text = argText(argv[0]);
    QDateTime dt;
    if (!readStoredDate(text, dt))
        return resultError(ctx, QStringLiteral("to_char: \"%1\" 不是日期").arg(text));
    QString out;
    for (const FormatToken &t : parseFormat(argText(argv[1]))) {
        switch (t.kind) {
        case FormatToken::Year:
            out += QString::number(dt.date().year()).rightJustified(4, QLatin1Char('0'));
            break;
        case FormatToken::Month:
            out += QString::number(dt.date().month()).rightJustified(2, QLatin1Char('0'));
            break;
        case FormatToken::Day:
            out += QString::number(dt.date().day()).rightJustified(2, QLatin1Char('0'));
            break;
        case FormatToken::Hour:
            out += QString::number(dt.time().hour()).rightJustified(2, QLatin1Char('0'));
            break;
        case FormatToken::Minute:
            out += QString::number(dt.time().minute()).rightJustified(2, QLatin1Char('0'));
            break;
        case FormatToken::Second:
            out += QString::number(dt.time().second()).rightJustified(2, QLatin1Char('0'));
            break;
        case FormatToken::Literal:
            out += t.literal;
            break;
        }
    }
    resultText(ctx, out);
}

// nvl(a, b): a unless it is null.
void nvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

} // namespace

bool registerSqlFunctions(sqlite3 *db, QString *error)
{
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    const struct
    {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    } functions[] = {{"to_date", 1, toDate},
                     {"to_date", 2, toDate},
                     {"to_char", 1, toChar},
                     {"to_char", 2, toChar},
                     {"nvl", 2, nvl}};
    for (const auto &f : functions) {
        if (sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

} // namespace implhost::detail
