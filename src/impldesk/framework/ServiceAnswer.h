#pragma once

#include "data/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// What every window does with a read service's successful answer before it touches its own state:
// the text must be recordset XML and hold every field the window reads. A window that finds the
// answer wanting says why under the request's caption and keeps what it had.
namespace ServiceAnswer {

enum class Outcome {
    Read,  // rs holds the answer
    Empty, // nothing came back
    Bad,   // no recordset XML, or a field the window needs is missing (the reason in *why)
};

// rs is set only for Read. Field names are matched without regard to letter case.
Outcome check(const QString &service, const QVariant &result, const QStringList &fields, qnfa::Recordset &rs,
              QString *why);

// The same, showing a bad answer's reason under caption (message-box flags as given); true only
// for Read. An empty answer is reported only when `required` (the window cannot go on without rows).
bool read(const QString &service, const QVariant &result, const QString &caption, qnfa::Recordset &rs,
          const QStringList &fields = {}, bool required = false, int flags = 48);

// The first of fields the recordset lacks; empty when it has them all.
QString missingField(const qnfa::Recordset &rs, const QStringList &fields);

} // namespace ServiceAnswer
