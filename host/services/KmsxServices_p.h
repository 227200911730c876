#pragma once

// Internal to the account-attribute services: parameter reading shared by their files.

#include "ServiceRegistry.h"

#include <QString>
#include <QVariant>

namespace implhost::kmsx {

// The thirty columns of taccount_qn in the order the services return them.
extern const char *const AccountColumns;

// A book number from attribute name: false with a readable error when missing or no integer.
bool bookAttr(const ServiceRequest &req, const char *name, qint64 &book, QString &error);
// A required attribute; false with an error when it is missing.
bool requiredAttr(const ServiceRequest &req, const char *name, QString &value, QString &error);
// The value of an integer column from its attribute text: "" gives 0 (what the host's database makes
// of an empty number), "null" gives SQL null, anything else must be a whole number.
bool intColumnValue(const char *name, const QString &text, QVariant &value, QString &error);

void registerLookups(ServiceRegistry &registry); // KmsxServices_Lookups.cpp
void registerRecords(ServiceRegistry &registry); // KmsxServices_Records.cpp

} // namespace implhost::kmsx
