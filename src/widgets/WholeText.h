#pragma once

#include <QString>

class QPlainTextEdit;

// Texts that go back to the host whole. A plain-text editor keeps its lines in blocks and gives them
// back joined by LF, with U+00A0 turned into a blank; a text the host stored with CR LF or lone CR
// line breaks, or with no-break spaces, would come back changed although nobody touched it.
// setWholeText remembers the text as it came; wholeText gives exactly that text while the editor
// still shows it, and otherwise the editor's text with the line-break style the text came with.
namespace wholetext {

enum class LineBreak { LF, CRLF, CR };

// The style of a text's first line break; LF for a text without one.
LineBreak lineBreakOf(const QString &text);
// The text with every line break (CR LF, lone CR, lone LF, U+2029) as LF.
QString toLF(const QString &text);
// A text with LF line breaks written with the given style.
QString withLineBreaks(const QString &lfText, LineBreak style);

void setWholeText(QPlainTextEdit *edit, const QString &text);
QString wholeText(const QPlainTextEdit *edit);
// False while the editor shows the text setWholeText gave it.
bool isEdited(const QPlainTextEdit *edit);

} // namespace wholetext
