/*
 * Decides whether a text was touched by comparing, not by tracking edits. The received text sits
 * in a dynamic property of the editor; it and the document's raw text are both brought to LF form
 * and compared on each call. An edit that is taken back by hand therefore counts as untouched
 * again.
 */
#include "WholeText.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

namespace wholetext {
namespace {
const char *const kReceived = "wholeText.received";
constexpr char16_t kParagraphSeparator = 0x2029;
} // namespace

LineBreak lineBreakOf(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) return LineBreak::LF;
        // Only the first break decides: "a\r\nb" is CRLF, while "a\rb" or a CR at the very end is
        // CR.
        if (c == QLatin1Char('\r'))
            return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? LineBreak::CRLF
                                                                              : LineBreak::CR;
    }
    return LineBreak::LF;
}

QString toLF(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a pair, so "a\r\nb" becomes "a\nb" and not two breaks.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            out += QLatin1Char('\n');
        } else if (c.unicode() == kParagraphSeparator) {
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}

QString withLineBreaks(const QString &lfText, LineBreak style)
{
    // Expects LF breaks only: an "\r\n" already in the text would become "\r\r\n" under CRLF.
    QString out = lfText;
    if (style == LineBreak::CRLF)
        out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (style == LineBreak::CR)
        out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return out;
}

void setWholeText(QPlainTextEdit *edit, const QString &text)
{
    edit->setPlainText(text);
    // An empty text is still a valid QVariant, so it counts as received; the property is invalid
    // only where no text was set through here.
    edit->setProperty(kReceived, text);
}

namespace {
// The raw text keeps U+00A0; blocks are separated by U+2029.
QString shownText(const QPlainTextEdit *edit)
{
    return toLF(edit->document()->toRawText());
}
} // namespace

QString wholeText(const QPlainTextEdit *edit)
{
    const QString shown = shownText(edit);
    const QVariant received = edit->property(kReceived);
    if (!received.isValid()) return shown;
    const QString text = received.toString();
    if (toLF(text) == shown) return text;
    // Edited: "a\r\nb" changed to show "a\nbc" goes back as "a\r\nbc". A text of mixed breaks
    // takes the style of its first one throughout.
    return withLineBreaks(shown, lineBreakOf(text));
}

bool isEdited(const QPlainTextEdit *edit)
{
    const QVariant received = edit->property(kReceived);
    return !received.isValid() || toLF(received.toString()) != shownText(edit);
}

} // namespace wholetext
