#pragma once

#include "QnfaGlobal.h"

#include <QString>
#include <QVariant>

// A host answers every business service through one provider.
namespace qnfa {
class QNFA_EXPORT ServiceProvider
{
public:
    virtual ~ServiceProvider();
    // BussinessMethod (both overloads arrive here as Unicode; ansi says which one the caller used).
    // Return < 0 with error set on failure; >= 0 with result (recordset XML text or empty) on success.
    virtual int call(const QString &service, const QString &param, bool ansi, QVariant &result,
                     QString &error) = 0;
    // BussinessMethodEx: envelope is the Proc element, param the second argument.
    virtual int callEx(const QString &envelope, const QString &param, QVariant &result, QString &error) = 0;
};
QNFA_EXPORT void setServiceProvider(ServiceProvider *provider);  // not owned; none set: every call fails
QNFA_EXPORT ServiceProvider *serviceProvider();
}  // namespace qnfa
