/*
 * Turns a service's raw answer into a recordset in stages: empty test, XML parse, then field test,
 * stopping at the first that fails. check reports the outcome and a reason without any display,
 * and read wraps it with the message box.
 */
#include "ServiceAnswer.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnwinutils.h>

namespace ServiceAnswer {

namespace {
// Looked at in place: a trimmed() copy of a whole book's answer is what the list can do without.
bool isEmptyAnswer(const QVariant &result)
{
    return qnfa::IsEmptyResult(result);
}
} // namespace

QString missingField(const qnfa::Recordset &rs, const QStringList &fields)
{
    // Order matters only for the report: the earliest absent name in the list is the one returned.
    for (const QString &f : fields)
        if (rs.fieldIndex(f) < 0) return f;
    return QString();
}

Outcome check(const QString &service, const QVariant &result, const QStringList &fields, qnfa::Recordset &rs,
              QString *why)
{
    if (isEmptyAnswer(result)) {
        if (why) *why = QStringLiteral("业务服务 %1 没有返回记录集").arg(service);
        return Outcome::Empty;
    }
    // Parsed into a local recordset, so a failed parse or a missing field leaves the caller's rs
    // as it was.
    qnfa::Recordset read;
    QString reason;
    if (!qnfa::XmlToRecordSet(result, read, &reason)) {
        if (why) *why = reason;
        return Outcome::Bad;
    }
    if (const QString missing = missingField(read, fields); !missing.isEmpty()) {
        if (why) *why = QStringLiteral("业务服务 %1 返回的记录集缺少字段 %2").arg(service, missing);
        return Outcome::Bad;
    }
    rs = read;
    return Outcome::Read;
}

bool read(const QString &service, const QVariant &result, const QString &caption, qnfa::Recordset &rs,
          const QStringList &fields, bool required, int flags)
{
    QString why;
    const Outcome o = check(service, result, fields, rs, &why);
    // An empty answer that was not required returns false silently, so the caller cannot tell it
    // from a bad one by the result alone.
    if (o == Outcome::Bad || (o == Outcome::Empty && required)) qnlib::qnMsgBox(why, caption, flags);
    return o == Outcome::Read;
}

} // namespace ServiceAnswer
