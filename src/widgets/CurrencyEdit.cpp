/*
 * Keeps an amount readable while it is typed. Text arrives in two ways: setValue writes the
 * finished format, and a user's edit passes the validator and then reformatWhileEditing, which
 * regroups the digits and puts the cursor back. Both record the result in m_lastGood, the text an
 * over-long edit falls back to. The number itself is not stored, so value() parses the text on
 * each call.
 */
#include "CurrencyEdit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {
// What a user may type: a minus, digits with or without group commas, one point, two decimals.
const QRegularExpression kTyping(QStringLiteral("^-?[0-9,]*(\\.[0-9]{0,2})?$"));

QString groupDigits(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits still to copy are a multiple of three: 1234567 has n =
        // 7, so commas come at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// Index in text just after the count-th digit (or sign/point) that is not a group comma.
int positionAfter(const QString &text, int count)
{
    int seen = 0, i = 0;
    for (; i < text.size() && seen < count; ++i)
        if (text.at(i) != QLatin1Char(',')) ++seen;
    return i;
}

int significantBefore(const QString &text, int pos)
{
    int n = 0;
    for (int i = 0; i < pos && i < text.size(); ++i)
        if (text.at(i) != QLatin1Char(',')) ++n;
    return n;
}
} // namespace

CurrencyEdit::CurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(MaxTextLength);
    setValidator(new QRegularExpressionValidator(kTyping, this));
    setText(formatValue(0));
    m_lastGood = text();
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::reformatWhileEditing);
}

QString CurrencyEdit::formatValue(double value)
{
    const double rounded = std::round(value * 100) / 100;
    QString plain = QLocale::c().toString(std::fabs(rounded), 'f', 2);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString text = groupDigits(plain.left(dot)) + plain.mid(dot);
    // The sign is taken after rounding, so -0.004 becomes 0.00 without a minus.
    if (rounded < 0) text.prepend(QLatin1Char('-'));
    return text;
}

bool CurrencyEdit::parseText(const QString &text, double &value)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    // A lone minus sets 0 but returns false; an empty text sets 0 and returns true. Other
    // unreadable texts leave value untouched.
    if (plain.isEmpty() || plain == QLatin1String("-")) {
        value = 0;
        return plain.isEmpty();
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    if (ok) value = v;
    return ok;
}

double CurrencyEdit::value() const
{
    double v = 0;
    return parseText(text(), v) ? v : 0;
}

void CurrencyEdit::setValue(double value)
{
    const QString formatted = formatValue(value);
    if (formatted.size() > MaxTextLength || !std::isfinite(value)) return;
    const double before = this->value();
    setText(formatted);
    m_lastGood = formatted;
    // Both sides are parsed from the text, so setting 1.001 over 1.00 emits nothing.
    if (before != this->value()) emit valueChanged(this->value());
}

void CurrencyEdit::reformatWhileEditing(const QString &typed)
{
    // Must be read before setText moves the cursor. Typing 1234 gives keep = 4, and in 1,234 that
    // is position 5.
    const int keep = significantBefore(typed, cursorPosition());
    QString plain = typed;
    plain.remove(QLatin1Char(','));
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative) plain.remove(0, 1);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? plain : plain.left(dot);
    const int typedWhole = int(whole.size());
    const QString fraction = dot < 0 ? QString() : plain.mid(dot);
    // One digit stays, so 0.5 keeps its zero while 007 becomes 7.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString text = (negative ? QStringLiteral("-") : QString()) + groupDigits(whole) + fraction;
    if (text.size() > MaxTextLength) {
        // Too long once grouped: the edit is refused, as one past the length limit would be.
        const int at = qMax(0, cursorPosition() - 1);
        setText(m_lastGood);
        setCursorPosition(qMin(at, int(m_lastGood.size())));
        return;
    }
    const int strippedZeros = typedWhole - int(whole.size()); // leading zeros, before the cursor
    setText(text);
    setCursorPosition(positionAfter(text, qMax(0, keep - strippedZeros)));
    m_lastGood = text;
    emit valueChanged(value());
}

void CurrencyEdit::completeFormat()
{
    const QString formatted = formatValue(value());
    // An empty text or a lone minus becomes 0.00. A number that fits only without its decimals
    // stays as typed.
    if (formatted != text() && formatted.size() <= MaxTextLength) setText(formatted);
    m_lastGood = text();
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    // Runs before the base class, whose handler can emit editingFinished, so listeners read the
    // completed text.
    completeFormat();
    QLineEdit::focusOutEvent(event);
}
