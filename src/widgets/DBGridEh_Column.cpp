/*
 * Holds one grid column's settings and turns a record number into the text or check state that its
 * cells show. Most setters store a value and then report through changed(), which tells the grid
 * whether only the look or also the layout is affected. On the reading side, displayText() and
 * checkState() ask an installed provider first and otherwise go through fieldIndex() to the grid's
 * dataset. Record numbers count from 1, so the model passes its row plus one.
 */
#include "DBGridEh.h"
#include "DBGridEh_p.h"

#include "data/DataSet.h"

DBGridColumnEh::DBGridColumnEh(DBGridEh *grid) : QObject(grid), m_grid(grid) {}

int DBGridColumnEh::index() const
{
    return m_grid ? int(m_grid->columns().indexOf(const_cast<DBGridColumnEh *>(this))) : -1;
}

void DBGridColumnEh::setIndex(int index)
{
    const int from = this->index();
    // A column the grid does not list has index -1 and is refused here, as is a target outside 0
    // to columnCount() - 1.
    if (!m_grid || from < 0 || index < 0 || index >= m_grid->columnCount() || index == from) return;
    m_grid->moveColumn(from, index);
}

void DBGridColumnEh::changed(bool layout)
{
    if (m_grid) m_grid->columnChanged(this, layout);
}

void DBGridColumnEh::setFieldName(const QString &name)
{
    if (m_fieldName == name) return;
    m_fieldName = name;
    // Drops the cached index: 0 differs from the generation of a model that has reloaded, so the
    // next fieldIndex() looks up the new name.
    m_fieldCacheGen = 0;
    changed(false);
}

int DBGridColumnEh::fieldIndex() const
{
    qnfa::DataSet *ds = m_grid ? m_grid->dataSet() : nullptr;
    if (!ds || !ds->isOpen() || m_fieldName.isEmpty()) return -1;
    const quint64 gen = m_grid->gridModel()->generation();
    // The name is looked up once per model generation. DBGridModel::reload() raises the
    // generation, so an index found before a reload is not used after it.
    if (m_fieldCacheGen != gen) {
        m_fieldIndexCache = ds->fieldIndex(m_fieldName);
        m_fieldCacheGen = gen;
    }
    return m_fieldIndexCache;
}

void DBGridColumnEh::setTitle(const QString &title)
{
    if (m_title == title) return;
    m_title = title;
    changed(false);
}

void DBGridColumnEh::setTitleAlignment(Qt::Alignment a)
{
    m_titleAlignment = a;
    changed(false);
}

void DBGridColumnEh::setTitleEllipsis(bool on)
{
    m_titleEllipsis = on;
    changed(false);
}

void DBGridColumnEh::setTitleSortMarker(int marker)
{
    if (marker < 0 || marker > 2) marker = 0;
    if (m_sortMarker == marker) return;
    m_sortMarker = marker;
    changed(false);
}

void DBGridColumnEh::setWidth(int width)
{
    // A limit of 0 means no limit. The maximum is applied last and wins: with minimum 80 and
    // maximum 50, a width of 60 becomes 80 and then 50.
    if (m_minWidth > 0 && width < m_minWidth) width = m_minWidth;
    if (m_maxWidth > 0 && width > m_maxWidth) width = m_maxWidth;
    width = qMax(0, width);
    if (m_width == width) return;
    m_width = width;
    changed(true);
}

void DBGridColumnEh::setMinWidth(int w)
{
    m_minWidth = qMax(0, w);
    if (m_minWidth > 0 && m_width < m_minWidth)
        setWidth(m_minWidth);
    else
        changed(true);
}

void DBGridColumnEh::setMaxWidth(int w)
{
    m_maxWidth = qMax(0, w);
    if (m_maxWidth > 0 && m_width > m_maxWidth)
        setWidth(m_maxWidth);
    else
        changed(true);
}

void DBGridColumnEh::setAutoWidth(bool on)
{
    m_autoWidth = on;
    changed(true);
}

void DBGridColumnEh::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    changed(false);
}

void DBGridColumnEh::setWordWrap(bool on)
{
    m_wordWrap = on;
    changed(false);
}

void DBGridColumnEh::setCheckBox(bool on)
{
    m_checkBox = on;
    changed(false);
}

void DBGridColumnEh::setVisible(bool on)
{
    if (m_visible == on) return;
    m_visible = on;
    changed(true);
}

void DBGridColumnEh::setReadOnly(bool on)
{
    // The model's flags() and setData() read this at each call, so the next edit attempt sees it
    // without a notice to the grid.
    m_readOnly = on;
}

void DBGridColumnEh::setKeyList(const QStringList &keys)
{
    m_keyList = keys;
    changed(false);
}

void DBGridColumnEh::setPickList(const QStringList &texts)
{
    m_pickList = texts;
    changed(false);
}

void DBGridColumnEh::setTextProvider(TextProvider provider)
{
    m_textProvider = std::move(provider);
    changed(false);
}

QString DBGridColumnEh::displayText(int recNo) const
{
    if (m_textProvider) return m_textProvider(recNo);
    const int field = fieldIndex();
    if (field < 0) return {};
    // A field index of 0 or more implies a grid with an open dataset, so no further null check is
    // needed.
    qnfa::DataSet *ds = m_grid->dataSet();
    const QString text = ds->text(recNo, field);
    if (m_keyList.isEmpty()) return text;
    // Keys and pick texts pair by position: with keys 1, 2 and texts Low, High, a stored 2 shows
    // High. A value without a key, or a key without a text, shows empty.
    const int at = int(m_keyList.indexOf(text));
    return at >= 0 && at < m_pickList.size() ? m_pickList.at(at) : QString();
}

bool DBGridColumnEh::checkState(int recNo) const
{
    if (m_checkProvider) return m_checkProvider(recNo);
    const int field = fieldIndex();
    if (field < 0) return false;
    const QVariant v = m_grid->dataSet()->value(recNo, field);
    if (!v.isValid() || v.isNull()) return false;
    // Text counts as checked when it is "true" in any case or a number other than zero: " TRUE "
    // and "1" are checked, "0.0" and "yes" are not.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d != 0;
}
