#pragma once

#include "data/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// How the account-attribute windows talk to the host: fill a parameter template, call the ANSI
// BussinessMethod, and report a failure under the request's caption.
namespace kmsx {

// Fills the %s and %d placeholders of a parameter template in order (as Format does), each value
// written as XML attribute text.
QString fillTemplate(const char *templ, const QStringList &values);

struct Request
{
    const char *service;
    QString param;
    QString caption; // title of the message box that shows the host's error text
    int flags;       // its message-box style
    bool always;     // show it even when the error text is empty
};

// Negative on failure (the message shown as the request says), the host's code otherwise.
int call(const Request &request, QVariant *result = nullptr);
// The result as a recordset: false on failure, when nothing came back, or when the host's text is
// no recordset XML or lacks one of `fields` (that reason is shown under the request's caption).
// Nothing coming back is reported only when the caller requires a recordset.
bool callRecordset(const Request &request, qnfa::Recordset &rs, bool required = false,
                   const QStringList &fields = {});
// The rows of two columns (read as text) of a recordset, appended in order.
void readPairs(const qnfa::Recordset &rs, const QString &keyField, const QString &textField,
               QStringList &keys, QStringList &texts);

} // namespace kmsx
