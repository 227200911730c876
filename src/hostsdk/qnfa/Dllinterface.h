#pragma once

#include "QnfaGlobal.h"
#include "data/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace qnfa {

// Business services. Negative = failure with error set (it may be empty); 0 or more = success,
// with the recordset XML text (or nothing) in result. Without a service provider every call fails
// with an error text that says so.
QNFA_EXPORT int BussinessMethod(const QString &service, const QString &param, QVariant &result, QString &error);
// The ANSI overload: service and parameter in the ANSI code page (toAnsi).
QNFA_EXPORT int BussinessMethod(const QByteArray &service, const QByteArray &param, QVariant &result,
                                QString &error);
// SQL envelopes (a Proc element); ANSI only.
QNFA_EXPORT int BussinessMethodEx(const QByteArray &envelope, const QByteArray &param, QVariant &result,
                                  QString &error);

// Reads a service's result into a recordset. False (and a reason in *error) when the text is no
// recordset XML; `rs` is then left untouched.
QNFA_EXPORT bool XmlToRecordSet(const QString &xml, Recordset &rs, QString *error = nullptr);
QNFA_EXPORT bool XmlToRecordSet(const char *ansiXml, Recordset &rs, QString *error = nullptr); // ANSI
QNFA_EXPORT bool XmlToRecordSet(const QVariant &result, Recordset &rs, QString *error = nullptr);
// A service's result as hosts send it: recordset XML as UTF-8 bytes (QByteArray) or as a QString.
// True when it holds no text but blanks (or nothing); looks at the text in place, without a copy.
QNFA_EXPORT bool IsEmptyResult(const QVariant &result);

// An entry point of a host library looked up by name ("qnCommon" finds libqnCommon.so / qnCommon.dll);
// null when the library or the entry is missing. Libraries stay loaded once found.
QNFA_EXPORT void *GetLibProcAddress(const QString &libraryName, const char *entryName);
// Where GetLibProcAddress looks first (the host's library directory); the platform's search follows.
QNFA_EXPORT void setHostLibraryPath(const QString &directory);

// The ANSI code page of this system's texts: code page 936, with GB18030's four-byte sequences for
// the characters it lacks (qnlib::toAnsi).
QNFA_EXPORT QByteArray toAnsi(const QString &text);
QNFA_EXPORT QString fromAnsi(const QByteArray &bytes);

// Attribute text for XML parameter templates: & < > " ' become entity references, tab, LF and CR
// character references (so that they are not read back as blanks).
QNFA_EXPORT QString xmlAttrEscape(const QString &text);
// The same without touching the apostrophe, for templates whose readers expect it as typed.
QNFA_EXPORT QString xmlAttrEscapeKeepApostrophe(const QString &text);
// Element text: & < > as entity references, CR as a character reference; quotes, tabs and LF as typed.
QNFA_EXPORT QString xmlTextEscape(const QString &text);
// Text for SQL literals: each single quote doubled.
QNFA_EXPORT QString sqlQuote(const QString &text);

} // namespace qnfa
