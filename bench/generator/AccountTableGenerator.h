#pragma once

#include "data/Recordset.h"

#include <QByteArray>
#include <QList>

// The account-attribute table taccount_qn of one book as a host returns it: thirty columns, account
// codes on the levels 4-2-2 in code order, Chinese names, markets, security kinds, currencies and
// flag strings. The same rows and seed give the same table.
qnfa::Recordset generateAccountTable(int rows, int seed = 1);
// The same table as recordset XML (UTF-8).
QByteArray generateAccountTableXml(int rows, int seed = 1);
// Its field definitions, in column order.
QList<qnfa::FieldDef> accountTableFields();
