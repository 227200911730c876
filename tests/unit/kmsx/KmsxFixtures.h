#pragma once

#include "data/Recordset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace kmsxtest {

// The thirty columns of taccount_qn as the host sends them (integers for L_*, text otherwise).
QList<qnfa::FieldDef> accountFields();
// The worked example row (book 1, code 1102, 交易性金融资产, ...) with some columns replaced;
// an invalid QVariant stands for null.
QVariantList accountRow(const QHash<QString, QVariant> &changes = {});
qnfa::Recordset accountRecordset(const QList<QVariantList> &rows);
QString accountXml(const QList<QVariantList> &rows);

// Recordset XML of two text columns, one row per pair.
QString pairsXml(const QString &keyField, const QString &textField,
                 const QList<QPair<QString, QString>> &rows);

} // namespace kmsxtest
