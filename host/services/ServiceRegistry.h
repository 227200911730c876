#pragma once

#include "data/Recordset.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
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

struct ServiceRequest
{
    QString name;         // the service name as the caller sent it
    QString paramText;    // the parameter text as sent
    bool ansi = false;    // which BussinessMethod overload the caller used
    pugi::xml_node param; // root element of paramText; empty when the text is empty
    QSqlDatabase db;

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

// Rows of an executed query as a recordset.
// fields empty: one field per column, the type taken from the column's declared SQLite type and
// checked against the values (a column whose values do not fit its declared type becomes text, so
// nothing is lost); expression columns take the type of their values.
// fields given: the recordset has exactly these fields, each filled from the column of the same
// name (letter case ignored); a field without a column stays null.
qnfa::Recordset queryToRecordset(QSqlQuery &q, const QList<qnfa::FieldDef> &fields = {});
QString recordsetXml(const qnfa::Recordset &rs);

// Prepares sql, binds values in order and executes; false with the database's text on failure.
bool execSql(QSqlQuery &q, const QString &sql, const QVariantList &values, QString &error);
// Runs a query and puts its rows into result as recordset XML: 0 on success, -1 with error.
int selectToResult(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QVariant &result,
                   QString &error, const QList<qnfa::FieldDef> &fields = {});

void registerCommonServices(ServiceRegistry &registry); // CommonServices.cpp
void registerZzgsServices(ServiceRegistry &registry);   // ZzgsServices*.cpp
void registerKmsxServices(ServiceRegistry &registry);   // KmsxServices*.cpp
void registerAllServices(ServiceRegistry &registry);    // the three above

} // namespace implhost
