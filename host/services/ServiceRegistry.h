#pragma once

#include "Database.h"
#include "SqlQuery.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <pugixml.hpp>

// The reference host's business services: one function per service name, registered by area.
// The provider runs each call inside one transaction (committed when the function returns >= 0,
// rolled back otherwise), so a service never opens a transaction of its own; use a SAVEPOINT when a
// part of the work must be undone alone. Every outside value reaches SQL as a bound parameter.
namespace implhost {

using db::Database;
using db::SqlQuery;

struct ServiceRequest
{
    QString name;         // the service name as the caller sent it
    QString paramText;    // the parameter text as sent
    bool ansi = false;    // which BussinessMethod overload the caller used
    pugi::xml_node param; // root element of paramText; empty when the text is empty
    Database db;

    // Attribute of the parameter element (exact name first, then ignoring letter case); "" when missing.
    QString attr(const char *name) const;
    bool hasAttr(const char *name) const;
    // The attribute as an integer; false with a readable error when it is missing or no integer.
    bool intAttr(const char *name, int &out, QString &error) const;
    // The text content of the parameter element (text and CDATA children joined).
    QString text() const;
};

using ServiceFn = std::function<int(ServiceRequest &req, QVariant &result, QString &error)>;

class ServiceRegistry
{
public:
    // Names are matched without regard to letter case; adding a name again replaces the function.
    void add(const QString &name, ServiceFn fn);
    bool contains(const QString &name) const;
    const ServiceFn *find(const QString &name) const; // null when unknown
    QStringList names() const;                        // as added, sorted

private:
    struct Entry
    {
        QString name;
        ServiceFn fn;
    };
    QHash<QString, Entry> m_services; // keyed by the lower-case name
};

// Prepares sql, binds values in order and executes; false with the database's text on failure.
bool execSql(SqlQuery &q, const QString &sql, const QVariantList &values, QString &error);
// Runs a query and puts its rows into result as recordset XML (UTF-8 bytes in a QByteArray):
// 0 on success, -1 with the database's text.
int selectToResult(const Database &db, const QString &sql, const QVariantList &values, QVariant &result,
                   QString &error);

void registerCommonServices(ServiceRegistry &registry); // CommonServices.cpp
void registerZzgsServices(ServiceRegistry &registry);   // ZzgsServices*.cpp
void registerKmsxServices(ServiceRegistry &registry);   // KmsxServices*.cpp
void registerAllServices(ServiceRegistry &registry);    // the three above

} // namespace implhost
