/*
 * Stands in for the service provider and answers calls from per-service queues. Both entry points
 * first record the call, then go through answer(), which tries the queue, then a repeated last
 * answer, then the fallback, and fails if none applies. Calls through callEx share one queue under
 * a reserved key, whatever their envelope.
 */
#include "ScriptedHost.h"

namespace testsupport {
namespace {
// Queue key of the BussinessMethodEx answers; cannot clash with a service name.
const QString kExKey = QStringLiteral("\x01"
                                      "BussinessMethodEx");
} // namespace

ScriptedHost::ScriptedHost()
{
    m_previous = qnfa::serviceProvider();
    qnfa::setServiceProvider(this);
}

ScriptedHost::~ScriptedHost()
{
    // Puts the earlier provider back only while this host is the current one, so a provider
    // installed later is not displaced.
    if (qnfa::serviceProvider() == this) qnfa::setServiceProvider(m_previous);
}

ScriptedHost &ScriptedHost::reply(const QString &service, int code, const QVariant &result,
                                  const QString &error)
{
    m_queues[service].answers.push_back({code, result, error});
    return *this;
}

ScriptedHost &ScriptedHost::replyEx(int code, const QVariant &result, const QString &error)
{
    return reply(kExKey, code, result, error);
}

ScriptedHost &ScriptedHost::sticky(const QString &service)
{
    // Creates the queue if needed, so the mark may come before or after the replies.
    m_queues[service].sticky = true;
    return *this;
}

ScriptedHost &ScriptedHost::stickyEx()
{
    return sticky(kExKey);
}

void ScriptedHost::setFallback(Fallback fallback)
{
    m_fallback = std::move(fallback);
}

QList<ScriptedHost::Call> ScriptedHost::callsTo(const QString &service) const
{
    QList<Call> out;
    for (const Call &c : m_calls)
        if (!c.ex && c.service == service) out.append(c);
    return out;
}

QString ScriptedHost::lastParam(const QString &service) const
{
    // Searches backwards, so the latest call wins.
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it)
        if (!it->ex && it->service == service) return it->param;
    return QString();
}

QStringList ScriptedHost::services() const
{
    QStringList out;
    for (const Call &c : m_calls)
        out.append(c.service);
    return out;
}

QStringList ScriptedHost::envelopes() const
{
    QStringList out;
    for (const Call &c : m_calls)
        if (c.ex) out.append(c.service);
    return out;
}

int ScriptedHost::pending(const QString &service) const
{
    auto it = m_queues.constFind(service);
    return it == m_queues.constEnd() ? 0 : int(it->answers.size());
}

void ScriptedHost::clear()
{
    m_queues.clear();
    m_calls.clear();
    m_fallback = nullptr;
}

int ScriptedHost::answer(const QString &key, const Call &call, QVariant &result, QString &error)
{
    auto it = m_queues.find(key);
    if (it != m_queues.end()) {
        Queue &q = *it;
        if (!q.answers.empty()) {
            // The answer is kept before it is popped, because a sticky queue repeats it later.
            // With codes 1 and 2 queued and the queue sticky, successive calls return 1, 2, 2 and
            // so on.
            q.last = q.answers.front();
            q.hasLast = true;
            q.answers.pop_front();
            result = q.last.result;
            error = q.last.error;
            return q.last.code;
        }
        // A sticky queue that has never given an answer has nothing to repeat and falls through to
        // the fallback.
        if (q.sticky && q.hasLast) {
            result = q.last.result;
            error = q.last.error;
            return q.last.code;
        }
    }
    if (m_fallback) {
        // Calling a copy keeps the running function alive if it calls setFallback() or clear().
        const Fallback fallback = m_fallback; // it may replace itself
        return fallback(call, result, error);
    }
    result = QVariant();
    error = QStringLiteral("no scripted answer for %1")
                .arg(call.ex ? QStringLiteral("BussinessMethodEx") : call.service);
    return -1;
}

int ScriptedHost::call(const QString &service, const QString &param, bool ansi, QVariant &result,
                       QString &error)
{
    const Call c{service, param, ansi, false};
    m_calls.append(c);
    return answer(service, c, result, error);
}

int ScriptedHost::callEx(const QString &envelope, const QString &param, QVariant &result, QString &error)
{
    const Call c{envelope, param, true, true};
    // Recorded before answering, so a fallback that inspects the host already sees this call.
    m_calls.append(c);
    return answer(kExKey, c, result, error);
}

} // namespace testsupport
