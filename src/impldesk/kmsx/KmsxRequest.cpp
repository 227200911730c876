/*
 * Carries a request from template to rows: fillTemplate builds the parameter text, call sends it
 * and reports failures, callRecordset hands the answer to ServiceAnswer, and readPairs splits two
 * columns into parallel lists.
 */
#include "KmsxRequest.h"

#include "framework/ServiceAnswer.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnwinutils.h>

namespace kmsx {

QString fillTemplate(const char *templ, const QStringList &values)
{
    const QString t = QString::fromUtf8(templ);
    QString out;
    out.reserve(t.size() + 64);
    qsizetype next = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Only %s and %d count, and both insert text alike; any other percent sign is copied as it
        // stands.
        if (t[i] == u'%' && i + 1 < t.size() && (t[i + 1] == u's' || t[i + 1] == u'd')) {
            // A placeholder without a value becomes empty: a="%s" b="%d" with the single value x
            // gives a="x" b="".
            if (next < values.size()) out += qnfa::xmlAttrEscape(values.at(next));
            ++next;
            ++i;
            continue;
        }
        out += t[i];
    }
    return out;
}

int call(const Request &request, QVariant *result)
{
    QVariant value;
    QString error;
    const int code = qnfa::BussinessMethod(qnfa::toAnsi(QString::fromLatin1(request.service)),
                                           qnfa::toAnsi(request.param), value, error);
    if (code < 0) {
        // An empty error text is shown only if the request insists, but the negative code is
        // returned either way.
        if (request.always || !error.isEmpty()) qnlib::qnMsgBox(error, request.caption, request.flags);
        return code;
    }
    if (result) *result = value;
    return code;
}

bool callRecordset(const Request &request, qnfa::Recordset &rs, bool required, const QStringList &fields)
{
    QVariant result;
    if (call(request, &result) < 0) return false;
    return ServiceAnswer::read(QLatin1String(request.service), result, request.caption, rs, fields, required,
                               request.flags);
}

void readPairs(const qnfa::Recordset &rs, const QString &keyField, const QString &textField,
               QStringList &keys, QStringList &texts)
{
    const int k = rs.fieldIndex(keyField), t = rs.fieldIndex(textField);
    for (int r = 0; r < rs.rowCount(); ++r) {
        // A missing column yields empty strings, so both lists still grow by one entry per row and
        // stay aligned.
        keys << (k >= 0 ? rs.text(r, k) : QString());
        texts << (t >= 0 ? rs.text(r, t) : QString());
    }
}

} // namespace kmsx
