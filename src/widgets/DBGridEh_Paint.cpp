/*
 * Paints the grid with plain QPainter calls: data cells, check boxes, column titles and the narrow
 * indicator column. For a data cell, paintDataCell asks cellLook for font, colours and state, has
 * drawCellContent fill the background and draw a check box or text, then lets the draw hook, the
 * grid lines and the dotted focus frame go on top in that order. Single-line text passes through
 * DBGridTextCache, which keeps laid-out texts between repaints. Titles and indicator cells share
 * drawFixedCell for their face. The hooks get no record number as an argument; m_drawingRecNo
 * holds it while they run.
 */
#include "DBGridEh_p.h"

#include "data/DataSet.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Mixes in floating point: t = 0 gives a, t = 1 gives b, and t has to stay between them. The
// result is opaque, as alpha is not carried over.
QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}
} // namespace

// The pointer leads into one of the two hashes, so it holds only until the next call, which may
// insert or clear. On null the caller has to draw the text itself.
const QStaticText *DBGridTextCache::get(const QString &text, const QFont &font, const QFont &gridFont)
{
    // The hashes are keyed by text alone, so their layouts fit one grid font only; a new font
    // empties both.
    if (!(m_font == gridFont)) {
        m_font = gridFont;
        m_plain.clear();
        m_bold.clear();
    }
    QHash<QString, QStaticText> *cache = nullptr;
    if (font == gridFont) {
        cache = &m_plain;
    } else {
        // Only the grid's font with nothing but bold added passes; an italic or larger bold font
        // differs from this copy and ends in null.
        QFont bold = gridFont;
        bold.setBold(true);
        if (!(font == bold)) return nullptr;
        cache = &m_bold;
    }
    auto it = cache->find(text);
    if (it == cache->end()) {
        // A full hash is emptied as a whole instead of dropping single entries: the 8193rd
        // different text starts again with one entry.
        if (cache->size() >= 8192) cache->clear();
        QStaticText st(text);
        // Without this, Qt would guess the format, and a value that looks like HTML would be drawn
        // as rich text.
        st.setTextFormat(Qt::PlainText);
        st.setPerformanceHint(QStaticText::AggressiveCaching);
        // Lays the text out now for this font and an unscaled painter, so size() is right before
        // the first drawing. Drawing with another font would force a new layout.
        st.prepare(QTransform(), font);
        it = cache->insert(text, st);
    }
    return &it.value();
}

void drawFixedCell(QPainter &painter, const QRect &rect, const QColor &face, bool flat)
{
    painter.fillRect(rect, face);
    const QColor dark = face.darker(150);
    painter.setPen(dark);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (!flat) {
        // The light edges stop one pixel short, so the dark right and bottom lines keep the
        // corners.
        painter.setPen(face.lighter(135));
        painter.drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
        painter.drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
    }
}

// ---- data cells ----------------------------------------------------------------------------

DBGridEh::CellLook DBGridEh::cellLook(int recNo, int col, bool selected, bool focused) const
{
    CellLook look;
    DBGridColumnEh *c = column(col);
    qnfa::DataSet *ds = dataSet();
    look.font = this->font();
    const QPalette &pal = palette();
    look.fontColor = pal.color(QPalette::Text);
    look.background = pal.color(QPalette::Base);
    // Record numbers start at 1. A row outside the dataset gets the plain palette look, and the
    // hooks are not called for it.
    if (!c || !ds || !ds->isOpen() || recNo < 1 || recNo > ds->recordCount()) return look;
    const bool currentRow = recNo == ds->recNo();
    // The current row counts as selected whatever the caller passed in.
    if (currentRow) look.state |= gdCurrentRow | gdSelected;
    if (selected) look.state |= gdSelected;
    if (focused && currentRow) look.state |= gdFocused;
    // Focus wins over selection. A row that is only selected gets a quarter of the highlight
    // colour: a channel of 255 in the base and 0 in the highlight becomes about 191.
    if (look.state & gdFocused) {
        look.background = pal.color(QPalette::Highlight);
        look.fontColor = pal.color(QPalette::HighlightedText);
    } else if (look.state & gdSelected) {
        look.background = blend(pal.color(QPalette::Base), pal.color(QPalette::Highlight), 0.25);
    }
    // The hooks see the row asked about as the painted row (also when asked in the middle of
    // painting another one).
    const int painted = m_drawingRecNo;
    m_drawingRecNo = recNo;
    // The column's hook runs after the grid's, so where both change the same thing the column's
    // choice stands.
    if (m_onCellParams) m_onCellParams(c, look.font, look.fontColor, look.background, look.state);
    if (c->m_onCellParams) c->m_onCellParams(c, look.font, look.fontColor, look.background, look.state);
    m_drawingRecNo = painted;
    return look;
}

void DBGridEh::paintDataCell(QPainter &painter, const QRect &rect, int recNo, int col, bool selected,
                             bool focused) const
{
    DBGridColumnEh *c = column(col);
    qnfa::DataSet *ds = dataSet();
    if (!c || !ds || !ds->isOpen() || recNo > ds->recordCount()) return;
    const CellLook look = cellLook(recNo, col, selected, focused);
    const GridDrawState state = look.state;
    const QFont &font = look.font;
    const QColor &fontColor = look.fontColor, &background = look.background;

    // Set only after cellLook, which puts back the value it found; from here on it covers the
    // content, the draw hook and the band-row question.
    m_drawingRecNo = recNo;
    // With m_defaultDrawing off not even the background is filled here, which leaves the inside of
    // the cell to the draw hook.
    if (m_defaultDrawing) drawCellContent(painter, rect, c, recNo, background, fontColor, font);
    if (m_onDrawCell) {
        // The hook finds brush, pen and font already set to the cell's look; saving the painter
        // keeps its changes out of the lines and the focus frame.
        painter.save();
        painter.setBrush(background);
        painter.setPen(fontColor);
        painter.setFont(font);
        m_onDrawCell(painter, rect, col, c, state);
        painter.restore();
    }
    // The lines take the last pixel column and row of rect itself, so they must come after the
    // content and the hook, which would paint over them. A band row loses its vertical line but
    // keeps the horizontal one.
    if (m_lines) {
        if (!m_onBandRow || !m_onBandRow(recNo))
            painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), m_lineColor);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), m_lineColor);
    }
    // Light text suggests a dark background, so the dots turn white, otherwise black. A one-pixel
    // drawRect covers one pixel more than the rectangle's width: with lines on, a cell at 0 and
    // 100 wide gets a frame from 0 to 98, leaving column 99 to the grid line.
    if ((state & gdFocused) && !m_rowSelect) {
        painter.save();
        QPen pen(fontColor.lightness() > 128 ? Qt::white : Qt::black, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, m_lines ? -2 : -1, m_lines ? -2 : -1));
        painter.restore();
    }
    // Back to -1, the value for no row being painted.
    m_drawingRecNo = -1;
}

void DBGridEh::drawCellContent(QPainter &painter, const QRect &rect, DBGridColumnEh *c, int recNo,
                               const QColor &background, const QColor &fontColor, const QFont &font) const
{
    // Filled before the early returns, so a cell without column or text still covers what was
    // there before.
    painter.fillRect(rect, background);
    if (!c) return;
    if (c->checkBox()) {
        drawCheckBox(painter, rect, c->checkState(recNo), true);
        return;
    }
    const QString text = c->displayText(recNo);
    if (text.isEmpty()) return;
    // The inset comes to 2 pixels left and right, and 2 above and below or 1 when flat. With
    // m_dataCells3D one of these pixels is added in the next step, so dx starts at 1 instead of 2.
    const int dx = m_dataCells3D ? 1 : 2;
    const int dy = m_flat ? dx - 1 : dx;
    const QRect r =
        m_dataCells3D ? rect.adjusted(1 + dx, 1 + dy, -1 - dx, -1 - dy) : rect.adjusted(dx, dy, -dx, -dy);
    painter.setFont(font);
    painter.setPen(fontColor);
    if (!c->wordWrap()) {
        drawSingleLine(painter, r, c->alignment(), text, font);
        return;
    }
    // Wrapped text starts at the top whatever the column's vertical alignment; without a
    // horizontal alignment it goes left.
    int flags = int(c->alignment() & Qt::AlignHorizontal_Mask);
    painter.drawText(r, (flags ? flags : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, text);
}

void DBGridEh::drawSingleLine(QPainter &painter, const QRect &r, Qt::Alignment align, const QString &text,
                              const QFont &font) const
{
    // Painting is const, so the cache is created here at the first text drawn, past the const.
    if (!m_textCache) const_cast<DBGridEh *>(this)->m_textCache = std::make_unique<DBGridTextCache>();
    const QStaticText *st = m_textCache->get(text, font, this->font());
    // A font the cache does not serve: drawText uses the painter's current font, which
    // drawCellContent has set.
    if (!st) {
        int h = int(align & Qt::AlignHorizontal_Mask);
        painter.drawText(r, (h ? h : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    // drawStaticText takes only a point, so alignment is worked out by hand. right() is the last
    // pixel inside, hence the + 1: with left 10 and width 50 it is 59, and a text 20 wide starts
    // at 40 and ends with the rectangle.
    const QSizeF size = st->size();
    qreal x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - size.width()) / 2;
    const qreal y = r.top() + (r.height() - size.height()) / 2;
    // drawStaticText does not stop at the cell's edge, so a text that is too big needs a clip.
    // Texts that fit skip the cost of saving and clipping.
    if (size.width() > r.width() || size.height() > r.height()) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.drawStaticText(QPointF(x, y), *st);
        painter.restore();
    } else {
        painter.drawStaticText(QPointF(x, y), *st);
    }
}

namespace {
// The box and its tick, drawn into box.
void paintCheckBox(QPainter &painter, const QRect &box, bool checked, bool enabled, bool flat,
                   const QColor &disabledFace)
{
    painter.save();
    // The edges are one-pixel lines and have to stay sharp; only the tick is smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor face = enabled ? QColor(Qt::white) : disabledFace;
    painter.fillRect(box, face);
    if (flat) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    } else {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawLine(box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1));
        painter.drawLine(box.topLeft() + QPoint(1, 1), box.bottomLeft() + QPoint(1, -1));
        painter.setPen(QColor(0xF0, 0xF0, 0xF0));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }
    // A disabled box shows its face but no tick, even when checked. For a 13-pixel box at 0,0 the
    // centre is 6.5, so the tick runs from 3,6.5 down to 5.5,9 and up to 10,3.5.
    if (checked && enabled) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(0x10, 0x10, 0x10), 2);
        painter.setPen(pen);
        const QPointF c = QRectF(box).center();
        QPainterPath tick;
        tick.moveTo(c.x() - 3.5, c.y());
        tick.lineTo(c.x() - 1, c.y() + 2.5);
        tick.lineTo(c.x() + 3.5, c.y() - 3);
        painter.drawPath(tick);
    }
    painter.restore();
}
} // namespace

void DBGridEh::drawCheckBox(QPainter &painter, const QRect &rect, bool checked, bool enabled) const
{
    // The box is 13 pixels square and centred; a side with less room shrinks to the cell. Both
    // ends count as inside: a cell at 0 and 40 wide gives 14 to 26, which is 13 pixels.
    QRect box;
    if (rect.width() < 13)
        box.setCoords(rect.left(), 0, rect.right(), 0);
    else
        box.setCoords(rect.left() + rect.width() / 2 - 6, 0, rect.left() + rect.width() / 2 - 6 + 12, 0);
    if (rect.height() < 13) {
        box.setTop(rect.top());
        box.setBottom(rect.bottom());
    } else {
        box.setTop(rect.top() + rect.height() / 2 - 6);
        box.setBottom(box.top() + 12);
    }
    const QColor disabledFace = palette().color(QPalette::Button);
    // The cache holds only full-size boxes, as its key has no size; a shrunken one is painted
    // directly.
    if (box.width() != 13 || box.height() != 13) {
        paintCheckBox(painter, box, checked, enabled, m_flat, disabledFace);
        return;
    }
    // Every painted row of a check-box column draws one: the few different boxes are drawn once.
    static QHash<quint64, QImage> cache;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Bits 0 to 2 hold the three flags, bits 3 to 10 the pixel ratio in eighths (1.5 gives 12) and
    // bits 16 to 47 the colour. Whatever changes the picture must be part of the key, or a stale
    // image would be drawn.
    const quint64 key = quint64(checked) | quint64(enabled) << 1 | quint64(m_flat) << 2 |
                        quint64(qRound(dpr * 8) & 0xFF) << 3 | quint64(disabledFace.rgba()) << 16;
    auto it = cache.constFind(key);
    if (it == cache.cend()) {
        // The image is allocated in device pixels, 20 by 20 at a ratio of 1.5, while setting the
        // ratio lets the drawing below go on in units of 13.
        QImage img(QSize(13, 13) * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter p(&img);
        paintCheckBox(p, QRect(0, 0, 13, 13), checked, enabled, m_flat, disabledFace);
        // QImage makes a deep copy while a painter is active on it, so the painter ends before the
        // image goes into the cache.
        p.end();
        it = cache.insert(key, img);
    }
    painter.drawImage(box.topLeft(), it.value());
}

// ---- titles --------------------------------------------------------------------------------

DBGridHeader::DBGridHeader(DBGridEh *grid, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionsMovable(false);
    setSortIndicatorShown(false);
    setMinimumSectionSize(4);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize DBGridHeader::sizeHint() const
{
    return QSize(length(), fontMetrics().height() + 6); // the style's per-section measuring is not needed
}

void DBGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    DBGridColumnEh *c = m_grid->column(logicalIndex);
    painter->save();
    drawFixedCell(*painter, rect, m_grid->fixedColor(), m_grid->flat());
    if (c) {
        QRect textRect = rect.adjusted(3, 1, -3, -1);
        const int marker = c->titleSortMarker();
        // 0 means no marker, 2 points up and other values point down. The triangle spans 12 to 4
        // pixels from the right edge; the text then ends 15 pixels from it and keeps clear.
        if (marker) {
            const int s = 4;
            const int cx = rect.right() - 8, cy = rect.center().y();
            QPolygon tri;
            if (marker == 2) // ascending: point up
                tri << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2 - 1);
            else
                tri << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2 + 1);
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x30, 0x50, 0x90));
            painter->drawPolygon(tri);
            painter->setRenderHint(QPainter::Antialiasing, false);
            textRect.setRight(textRect.right() - 12);
        }
        // The font has to be set before the measuring below, and the marker must already have
        // narrowed textRect, or the shortened title would run under it.
        painter->setFont(m_grid->font());
        painter->setPen(m_grid->palette().color(QPalette::WindowText));
        QString text = c->title();
        if (c->titleEllipsis())
            text = painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
        int align = int(c->titleAlignment() & Qt::AlignHorizontal_Mask);
        // A title wider than its column gives up its padding first, then keeps its beginning readable.
        if (painter->fontMetrics().horizontalAdvance(text) > textRect.width()) {
            textRect.adjust(-2, 0, 2, 0);
            align = Qt::AlignLeft;
        }
        painter->drawText(textRect,
                          (align ? align : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}

// ---- indicator -----------------------------------------------------------------------------

DBGridIndicator::DBGridIndicator(DBGridEh *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumWidth(12);
    setMaximumWidth(12);
}

QSize DBGridIndicator::sizeHint() const
{
    return QSize(12, 0);
}

void DBGridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    drawFixedCell(*painter, rect, m_grid->fixedColor(), m_grid->flat());
    qnfa::DataSet *ds = m_grid->dataSet();
    // Sections count from 0, records from 1.
    const bool current = ds && ds->isOpen() && ds->recNo() == logicalIndex + 1;
    if (current) {
        const QPoint c = rect.center();
        QPolygon tri;
        tri << QPoint(c.x() - 2, c.y() - 4) << QPoint(c.x() - 2, c.y() + 4) << QPoint(c.x() + 2, c.y());
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawPolygon(tri);
    }
    painter->restore();
    const int recNo = logicalIndex + 1;
    // The draw hook is called for indicator cells too, with column -1 and no column object, so a
    // handler must expect null. Rows without a record are left out.
    if (!m_grid->m_onDrawCell || !ds || !ds->isOpen() || recNo > ds->recordCount()) return;
    painter->save();
    painter->setBrush(m_grid->fixedColor());
    painter->setPen(m_grid->palette().color(QPalette::WindowText));
    painter->setFont(m_grid->font());
    m_grid->m_drawingRecNo = recNo;
    m_grid->m_drawingLeft = m_grid->leftEdgeIn(viewport());
    GridDrawState state;
    if (current) state |= gdCurrentRow | gdSelected;
    m_grid->m_onDrawCell(*painter, rect, -1, nullptr, state);
    m_grid->m_drawingRecNo = -1;
    painter->restore();
}

int DBGridEh::leftEdgeIn(const QWidget *widget) const
{
    // Turns the grid's left content edge into the widget's own coordinates: with the edge at 1 and
    // the widget starting at 13 the result is -12. mapTo needs a widget inside the grid.
    return contentsRect().left() - widget->mapTo(this, QPoint(0, 0)).x();
}
