/*
 * Replaces and splits text. Replacement scans left to right and copies the untouched stretches
 * between matches into a new string, so inserted text is never searched again.
 */
#include "Qnstrutils.h"

namespace qnlib {
namespace {
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool wholeWordAt(const QString &text, qsizetype at, qsizetype length)
{
    if (at > 0 && isWordChar(text.at(at - 1))) return false;
    const qsizetype end = at + length;
    return end >= text.size() || !isWordChar(text.at(end));
}
} // namespace

QString qnStrReplace(const QString &text, const QString &oldText, const QString &newText, ReplaceFlags flags)
{
    if (oldText.isEmpty() || text.isEmpty()) return text;
    const Qt::CaseSensitivity cs = flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;   // search position
    qsizetype copied = 0; // text before this is in out
    while (true) {
        const qsizetype at = text.indexOf(oldText, from, cs);
        if (at < 0) break;
        if (flags.testFlag(rfWholeWord) && !wholeWordAt(text, at, oldText.size())) {
            // A rejected match moves the search on by one character but leaves copied alone, so
            // the skipped text is still copied later. Replacing ":NAME" in ":NAME2 :NAME" rejects
            // position 0 and replaces at 7.
            from = at + 1;
            continue;
        }
        out += QStringView(text).mid(copied, at - copied);
        out += newText;
        copied = from = at + oldText.size();
        if (!flags.testFlag(rfReplaceAll)) break;
    }
    // oldText is not empty, so copied is still 0 only when nothing was replaced.
    if (copied == 0) return text;
    out += QStringView(text).mid(copied);
    return out;
}

QStringList StrToArray(const QString &text, const QString &separator)
{
    if (text.isEmpty()) return {};
    if (separator.isEmpty()) return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}
} // namespace qnlib
