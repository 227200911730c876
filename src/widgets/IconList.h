#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

// An image list (TImageList): pictures of one size addressed by index.
class IconList
{
public:
    explicit IconList(QSize size = QSize(16, 16)) : m_size(size) {}

    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    int count() const { return int(m_pixmaps.size()); }
    int add(const QPixmap &pixmap); // scaled to the list's size when it differs; returns its index
    void clear() { m_pixmaps.clear(); }
    QPixmap pixmap(int index) const; // null when out of range
    QIcon icon(int index) const;     // empty icon when out of range (Qt makes the disabled look)

private:
    QSize m_size;
    QList<QPixmap> m_pixmaps;
};
