// The row key and the reload-and-relocate cycle of the list frame.
#include "Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnlib/Qnobjutils.h>
#include <qnlib/Qnwinutils.h>

#include <QGuiApplication>
#include <QPointer>

// Builds a row key from the fields named in LookField and uses it to return the cursor to the same
// row after a reload. SetLookField splits the text into FKeyFields, and ReadNodeID reads those
// fields into a key value. RefreshData takes the key first, lets the m_onRefresh event reload,
// binds the dataset again if it changed, and only then locates the key. While m_lookField is
// empty, ReadNodeID gives no key.
qnfa::DataSet *TBaseListFrame::dataSet() const
{
    return dsData->dataSet();
}

// Commas and bars become semicolons, and one separator is cut from each end: ",ID|Code;" is stored
// as "ID;Code" with FKeyFields ID and Code. Text made only of separators leaves both empty.
void TBaseListFrame::SetLookField(const QString &value)
{
    if (value == m_lookField) return;
    QString text = value.trimmed();
    m_lookField = text;
    if (text.isEmpty()) return; // the key field list stays; rows have no key while LookField is empty
    text.replace(QLatin1Char(','), QLatin1Char(';')).replace(QLatin1Char('|'), QLatin1Char(';'));
    if (text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
    if (text.endsWith(QLatin1Char(';'))) text.chop(1);
    QStringList names;
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) names.append(name);
    }
    FKeyFields = names;
    m_lookField = names.isEmpty() ? QString() : text;
}

// recNo counts from 1. One key field gives its plain value, several give a list in FKeyFields
// order, the same order RefreshData passes to locate. An invalid QVariant means there is no key.
QVariant TBaseListFrame::ReadNodeID(int recNo) const
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen() || ds->isEmpty() || m_lookField.isEmpty() || FKeyFields.isEmpty()) return {};
    if (recNo < 1 || recNo > ds->recordCount()) return {};
    auto read = [ds, recNo](const QString &name) -> QVariant {
        const int f = ds->fieldIndex(name);
        if (f < 0) return ds->fieldValue(name); // the dataset reports the missing field
        return ds->value(recNo, f);
    };
    if (FKeyFields.size() == 1) return read(FKeyFields.first());
    QVariantList key;
    key.reserve(FKeyFields.size());
    for (const QString &name : FKeyFields)
        key.append(read(name));
    return key;
}

// Stops at the first missing field and reports only that one. Without a dataset there is nothing
// to check, so the answer is true.
bool TBaseListFrame::KeyFieldsPresent() const
{
    qnfa::DataSet *ds = dataSet();
    if (!ds) return true;
    for (const QString &name : FKeyFields) {
        if (ds->fieldIndex(name) >= 0) continue;
        const QString dataSetName = ds->objectName().isEmpty() ? QStringLiteral("数据集") : ds->objectName();
        qnlib::qnMsgBox(QStringLiteral("%1: 找不到字段“%2”。").arg(dataSetName, name), QStringLiteral("提示"),
                        qnlib::MB_ICONSTOP);
        return false;
    }
    return true;
}

QVariant TBaseListFrame::GetCurrentNodeID() const
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen() || ds->isEmpty()) return {};
    return ReadNodeID(ds->recNo());
}

bool TBaseListFrame::NeedsRecordsetKeys() const
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen()) return false;
    auto wideBcd = [](const qnfa::FieldDef &f) {
        return f.isBcd() && f.numericScale != 255 && f.numericScale > 4;
    };
    if (m_lookField.isEmpty()) return ds->fieldCount() > 0 && wideBcd(ds->fieldDef(0));
    for (const QString &name : FKeyFields) {
        const int i = ds->fieldIndex(name);
        if (i < 0) continue;
        const qnfa::FieldDef &f = ds->fieldDef(i);
        // A BCD field is judged by its scale alone, even when hidden: scale 6 gives true, scale 4
        // does not. Other field types count when they are hidden.
        if (f.isBcd() ? wideBcd(f) : f.isHidden()) return true;
    }
    return false;
}

void TBaseListFrame::RefreshList()
{
    RefreshData(QVariant());
}

namespace {
// Resumes what a reload suspended, also when an owner's event throws.
struct ReloadGuard
{
    // QPointer turns null if the event deletes the dataset, so the destructor does not touch a
    // dead object.
    QPointer<qnfa::DataSet> disabled;
    ~ReloadGuard()
    {
        if (disabled) disabled->enableControls();
        QGuiApplication::restoreOverrideCursor();
    }
};
} // namespace

// A valid NodeID is the row to find, with the old record number as fallback. Without one, the
// current row's key is taken and there is no fallback.
void TBaseListFrame::RefreshData(const QVariant &NodeID)
{
    if (!m_onRefresh) return;
    qnfa::DataSet *ds = dataSet();
    ReloadGuard guard;
    if (ds && ds->isOpen()) {
        ds->disableControls();
        guard.disabled = ds;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    QVariant key = NodeID;
    int position = -1;
    if (!key.isValid())
        key = GetCurrentNodeID();
    else
        position = ds && ds->isOpen() ? ds->recNo() : -1;

    if (m_sortEnabled && ds) {
        const QString sort = ds->sort();
        m_onRefresh(ds);
        if (ds && !sort.isEmpty() && ds->sort() != sort) ds->setSort(sort);
    } else {
        m_onRefresh(ds);
    }
    if (ds != dsData->dataSet()) {
        // Bind the new dataset with its display suspended like the old one, so one update follows.
        if (ds && ds->isOpen() && !guard.disabled) {
            ds->disableControls();
            guard.disabled = ds;
        }
        dsData->setDataSet(ds);
    }
    if (ds && ds->isOpen()) FKeyFromRecordset = NeedsRecordsetKeys();
    PruneSelection();
    if (!ds || !ds->isOpen()) return;
    if (m_lookField.isEmpty()) {
        if (ds->fieldCount() > 0) SetLookField(ds->fieldDef(0).name);
    } else if (key.isValid() && !ds->isEmpty()) {
        // The old position is clamped to the new count: position 12 in a list that now has 9
        // records selects record 9.
        if (!ds->locate(FKeyFields.join(QLatin1Char(';')), key, qnfa::DataSet::CaseInsensitive) &&
            position > 0)
            ds->setRecNo(qMin(position, ds->recordCount()));
    }
}
