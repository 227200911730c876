#pragma once

// Internal to the transfer-formula services: parameter reading and the checks their files share.

#include "ServiceRegistry.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace implhost::zzgs {

// Runs sql with values bound in order; on failure error is the database's own text (for a refused
// value the name of the constraint, which says what is wrong).
bool exec(SqlQuery &q, const QString &sql, const QVariantList &values, QString &error);
// The first column of the first row of a query, or an invalid QVariant when there is no row.
bool scalar(const ServiceRequest &req, const QString &sql, const QVariantList &values, QVariant &out,
            QString &error);

// An integer attribute that must lie within [min, max]; what is wrong is named in error.
bool intInRange(const ServiceRequest &req, const char *name, int min, int max, const QString &what, int &out,
                QString &error);

// The formula (book, number) must exist; otherwise a readable error.
bool requireFormula(const ServiceRequest &req, int book, int formula, QString &error);
bool requireBook(const ServiceRequest &req, int book, QString &error);

// Kind codes of the book's auxiliary accounting, in display order; codes that are not plain
// identifiers are left out (they become column names).
bool fzhsKinds(const ServiceRequest &req, int book, QStringList &codes, QString &error);

// A voucher keeps its description and condition only while it holds entries.
bool dropEmptyVoucherConditions(const ServiceRequest &req, int book, int formula, QString &error);

void registerCatalogue(ServiceRegistry &registry);  // ZzgsServices_Catalogue.cpp
void registerEntries(ServiceRegistry &registry);    // ZzgsServices_Entries.cpp
void registerEntryMoves(ServiceRegistry &registry); // ZzgsServices_Moves.cpp
void registerVouchers(ServiceRegistry &registry);   // ZzgsServices_Vouchers.cpp
void registerLinks(ServiceRegistry &registry);      // ZzgsServices_Links.cpp
void registerLookups(ServiceRegistry &registry);    // ZzgsServices_Lookups.cpp

} // namespace implhost::zzgs
