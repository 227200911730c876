#pragma once

// A fixed date through the host's date service: qnCommon's GetDatabaseDate asks the service
// "Host_DatabaseDate" and the plug-in's account date follows it, so tests that see dates do not
// depend on the clock or the hour they run at.
#include "RecordsetBuilder.h"
#include "ScriptedHost.h"

#include <qnlib/Qndateutils.h>

#include <QDateTime>

namespace testsupport {
inline void answerDatabaseDate(ScriptedHost &host, const QDateTime &when)
{
    const QString service = QStringLiteral("Host_DatabaseDate");
    host.reply(service, 0,
               xmlFor({field(QStringLiteral("F_DATE"), qnfa::DataType::Double)}, {{qnlib::toOleDate(when)}}))
        .sticky(service);
}
} // namespace testsupport
