/*
 * Appends pixmaps to a single list, scaling them on entry where needed, and looks them up with a
 * bounds check.
 */
#include "IconList.h"

int IconList::add(const QPixmap &pixmap)
{
    // A null pixmap is stored as it is and still takes an index.
    m_pixmaps.append(pixmap.size() == m_size || pixmap.isNull()
                         ? pixmap
                         : pixmap.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(m_pixmaps.size()) - 1;
}

QPixmap IconList::pixmap(int index) const
{
    return index >= 0 && index < m_pixmaps.size() ? m_pixmaps.at(index) : QPixmap();
}

QIcon IconList::icon(int index) const
{
    const QPixmap pm = pixmap(index);
    return pm.isNull() ? QIcon() : QIcon(pm);
}
