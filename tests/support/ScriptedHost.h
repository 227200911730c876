#pragma once

#include "QtPrinters.h"

#include <qnfa/ServiceProvider.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>

namespace testsupport {

// A service provider that records every call and answers from queues. Constructing it installs it
// as the provider; destroying it uninstalls it.
//
// Calls through BussinessMethodEx are recorded with ex = true, service = the envelope (the Proc
// element) and param = the second argument; their answers come from replyEx.
class ScriptedHost : public qnfa::ServiceProvider
{
public:
    struct Call
    {
        QString service;
        QString param;
        bool ansi = false;
        bool ex = false;
    };
    using Fallback = std::function<int(const Call &call, QVariant &result, QString &error)>;

    ScriptedHost();
    ~ScriptedHost() override;
    ScriptedHost(const ScriptedHost &) = delete;
    ScriptedHost &operator=(const ScriptedHost &) = delete;

    // Queues an answer for the service (first in, first out).
    ScriptedHost &reply(const QString &service, int code, const QVariant &result = {},
                        const QString &error = {});
    // Queues an answer for BussinessMethodEx.
    ScriptedHost &replyEx(int code, const QVariant &result = {}, const QString &error = {});
    // The service's last queued answer keeps answering once its queue runs dry.
    ScriptedHost &sticky(const QString &service);
    ScriptedHost &stickyEx();
    // Answers calls that have nothing queued (instead of failing them).
    void setFallback(Fallback fallback);

    QList<Call> calls() const { return m_calls; }
    QList<Call> callsTo(const QString &service) const;
    QString lastParam(const QString &service) const; // "" when the service was not called
    QStringList services() const;                    // names in call order (envelopes for ex calls)
    QStringList envelopes() const;                   // the envelopes of the ex calls, in order
    int pending(const QString &service) const;       // answers still queued
    void clear();                                    // forgets calls, queues, sticky marks and fallback

    int call(const QString &service, const QString &param, bool ansi, QVariant &result,
             QString &error) override;
    int callEx(const QString &envelope, const QString &param, QVariant &result, QString &error) override;

private:
    struct Answer
    {
        int code = 0;
        QVariant result;
        QString error;
    };
    struct Queue
    {
        std::deque<Answer> answers;
        bool sticky = false;
        bool hasLast = false;
        Answer last;
    };
    int answer(const QString &key, const Call &call, QVariant &result, QString &error);

    QHash<QString, Queue> m_queues;
    QList<Call> m_calls;
    Fallback m_fallback;
    qnfa::ServiceProvider *m_previous = nullptr;
};

} // namespace testsupport
