// The 31 tool-bar pictures (36 x 34) of the list frame, drawn once at start-up.
#include "Base_ListFrame.h"

#include "widgets/IconList.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Paints the pictures from simple shapes with QPainter and hands them out as one shared IconList.
// The helpers draw reusable parts such as a page, a badge or an arrow head, and the entries of
// kPictures combine them; later shapes cover earlier ones, so the order of calls matters. Most
// helpers leave their pen and brush set on the painter, so the next step has to choose its own.
// sharedImages runs the entries in array order, which makes an entry's position its index in the
// list.
const QColor kInk(0x3A, 0x46, 0x55);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kBlue(0x2F, 0x6F, 0xB3);
const QColor kGreen(0x2E, 0x8B, 0x57);
const QColor kRed(0xC8, 0x3A, 0x2E);
const QColor kOrange(0xE0, 0x8A, 0x1E);
const QColor kGold(0xF2, 0xC1, 0x4E);
const QColor kGrey(0x8A, 0x96, 0xA3);

QPen pen(const QColor &c, qreal w = 1.6)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page with a folded corner in the left part of the picture.
void page(QPainter &p, const QRectF &r = QRectF(8.5, 4.5, 17, 23))
{
    QPainterPath path;
    const qreal fold = 5;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xE4, 0xE8, 0xEE));
    // The corner path stays open: the fill closes it by itself, while the pen draws just its two
    // inner sides. The slanted side already belongs to the page outline.
    p.drawPath(corner);
    p.setPen(pen(QColor(0xB8, 0xC2, 0xCE), 1.2));
    // The text lines depend on the height. The default page (top 4.5, bottom 27.5) gets them at
    // 13.5, 17.5 and 21.5; a page 20 high gets two.
    for (qreal y = r.top() + 9; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - 3.5, y));
}

// A round badge at the lower right.
void badge(QPainter &p, const QColor &c, const QPointF &centre = QPointF(25, 23), qreal radius = 7)
{
    // The paper-coloured rim sets the badge off from the page beneath. With the default centre and
    // radius it reaches about x 32.75 and y 30.75, still inside the picture.
    p.setPen(pen(kPaper, 1.5));
    p.setBrush(c);
    p.drawEllipse(centre, radius, radius);
}

void plusMark(QPainter &p, const QPointF &c, qreal s = 3.6)
{
    p.setPen(pen(kPaper, 2.2));
    p.drawLine(c + QPointF(-s, 0), c + QPointF(s, 0));
    p.drawLine(c + QPointF(0, -s), c + QPointF(0, s));
}

void crossMark(QPainter &p, const QPointF &c, const QColor &col = kPaper, qreal s = 3.0, qreal w = 2.2)
{
    p.setPen(pen(col, w));
    p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
    p.drawLine(c + QPointF(s, -s), c + QPointF(-s, s));
}

// s scales the three points but not the pen, so a larger tick needs a larger w as well.
void checkMark(QPainter &p, const QPointF &c, const QColor &col = kPaper, qreal s = 1.0, qreal w = 2.2)
{
    QPainterPath t;
    t.moveTo(c + QPointF(-4, 0) * s);
    t.lineTo(c + QPointF(-1.2, 3) * s);
    t.lineTo(c + QPointF(4, -3.2) * s);
    p.setPen(pen(col, w));
    // Without this the brush left by badge would fill the open tick as a triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(t);
}

void pencil(QPainter &p)
{
    p.save();
    // The pencil is drawn upright around the origin, then moved and turned 45 degrees clockwise.
    // Its tip at (0, 8) lands near (18.3, 22.7), pointing down and left. save and restore keep the
    // transform away from later shapes.
    p.translate(24, 17);
    p.rotate(45);
    p.setPen(pen(kInk, 1.0));
    p.setBrush(kGold);
    p.drawRect(QRectF(-2.6, -11, 5.2, 14));
    p.setBrush(QColor(0xE8, 0x8A, 0x9A));
    p.drawRect(QRectF(-2.6, -13.5, 5.2, 2.5));
    QPainterPath tip;
    tip.moveTo(-2.6, 3);
    tip.lineTo(2.6, 3);
    tip.lineTo(0, 8);
    tip.closeSubpath();
    p.setBrush(QColor(0xF3, 0xDD, 0xB5));
    p.drawPath(tip);
    p.restore();
}

void magnifier(QPainter &p, const QPointF &c = QPointF(15, 14), qreal r = 7.5)
{
    // The handle goes first so that the lens covers its inner end, which starts at 0.7 r on both
    // axes, almost exactly on the rim.
    p.setPen(pen(kInk, 3.2));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.75, r * 1.75));
    p.setPen(pen(kBlue, 2.4));
    p.setBrush(QColor(0xDD, 0xEB, 0xF8));
    p.drawEllipse(c, r, r);
    p.setPen(pen(kPaper, 1.6));
    // Qt takes arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
    // highlight runs from 100 to 170 degrees, at the upper left.
    p.drawArc(QRectF(c.x() - r + 2.5, c.y() - r + 2.5, 2 * r - 5, 2 * r - 5), 100 * 16, 70 * 16);
}

// The tip is the origin and the body lies behind it on the negative x side, so angle 0 points
// right. Positive angles turn clockwise because y grows downwards.
void arrowHead(QPainter &p, const QPointF &tip, qreal angleDeg, const QColor &c, qreal size = 5)
{
    p.save();
    p.translate(tip);
    p.rotate(angleDeg);
    QPainterPath h;
    h.moveTo(0, 0);
    h.lineTo(-size, -size * 0.8);
    h.lineTo(-size, size * 0.8);
    h.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(h);
    p.restore();
}

void sheet(QPainter &p, const QRectF &r = QRectF(6.5, 6.5, 19, 19))
{
    p.setPen(pen(kGreen, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(kGreen);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 4.5));
    p.setPen(pen(QColor(0x9C, 0xC9, 0xAE), 1.0));
    // Two column lines split the width in thirds. At width 19 they stand near 12.8 and 19.2; the
    // margin of 1 keeps a third line off the right border, whatever the rounding of the sum.
    for (qreal x = r.left() + r.width() / 3; x < r.right() - 1; x += r.width() / 3)
        p.drawLine(QPointF(x, r.top() + 4.5), QPointF(x, r.bottom()));
    for (qreal y = r.top() + 9; y < r.bottom(); y += 4.5)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

// Angles are in degrees, counterclockwise from three o'clock, and a negative spanDeg runs
// clockwise. The head sits at the end of the arc.
void circularArrow(QPainter &p, const QPointF &c, qreal r, int startDeg, int spanDeg, const QColor &col)
{
    p.setPen(pen(col, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startDeg * 16, spanDeg * 16);
    const qreal end = qDegreesToRadians(qreal(startDeg + spanDeg));
    // The sine is subtracted because arc angles count upwards while y grows downwards.
    const QPointF tip(c.x() + r * qCos(end), c.y() - r * qSin(end));
    // Converts the arc's end angle to the clockwise angle of arrowHead and turns it a quarter
    // along the direction of travel. Start 0 with span 200 gives -290, which equals 70: down and
    // slightly right, as a counterclockwise arc moves at its left side.
    const qreal tangent = -(startDeg + spanDeg) + (spanDeg > 0 ? -90 : 90);
    arrowHead(p, tip, tangent, col, 5.5);
}

void navArrow(QPainter &p, bool right, bool bar)
{
    const QPointF c(18, 16);
    QPainterPath t;
    // d mirrors the x offsets around 18: the tip is at x 24 for right and 12 for left, with the
    // bar beyond it at 26.5 or 9.5.
    const qreal d = right ? 1 : -1;
    t.moveTo(c + QPointF(-5 * d, -8));
    t.lineTo(c + QPointF(6 * d, 0));
    t.lineTo(c + QPointF(-5 * d, 8));
    t.closeSubpath();
    p.setPen(pen(kBlue.darker(120), 1.2));
    p.setBrush(kBlue);
    p.drawPath(t);
    if (bar) {
        p.setPen(pen(kBlue.darker(120), 3.0));
        p.drawLine(c + QPointF(8.5 * d, -8), c + QPointF(8.5 * d, 8));
    }
}

void verticalArrow(QPainter &p, bool up)
{
    // d mirrors the y offsets around 16: pointing down, the tip is at 27 and the tail at 6;
    // pointing up, they are at 5 and 26.
    const qreal d = up ? -1 : 1;
    QPainterPath a;
    a.moveTo(18, 16 + 11 * d);
    a.lineTo(27, 16 + 1 * d);
    a.lineTo(21.5, 16 + 1 * d);
    a.lineTo(21.5, 16 - 10 * d);
    a.lineTo(14.5, 16 - 10 * d);
    a.lineTo(14.5, 16 + 1 * d);
    a.lineTo(9, 16 + 1 * d);
    a.closeSubpath();
    p.setPen(pen(kGreen.darker(130), 1.2));
    p.setBrush(kGreen);
    p.drawPath(a);
}

void gear(QPainter &p, const QPointF &c)
{
    QPainterPath g;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between radius 11 for a tooth and 8 for a gap. Each
    // step covers about 10.2 degrees either side of its centre, and the 2 degrees left between
    // steps form the slanted flanks.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = M_PI * i / teeth;
        const qreal r = (i % 2) ? 8.0 : 11.0;
        const qreal a1 = a - M_PI / teeth / 2.2, a2 = a + M_PI / teeth / 2.2;
        const QPointF p1(c.x() + r * qCos(a1), c.y() + r * qSin(a1));
        const QPointF p2(c.x() + r * qCos(a2), c.y() + r * qSin(a2));
        if (i == 0)
            g.moveTo(p1);
        else
            g.lineTo(p1);
        g.lineTo(p2);
    }
    g.closeSubpath();
    g.addEllipse(c, 3.5, 3.5);
    // The odd-even rule turns the inner circle into a hole; the transparent background shows
    // through it.
    g.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGrey);
    p.drawPath(g);
}

using Painter = void (*)(QPainter &);

// Keep the array size equal to the number of entries: a missing entry would be a null pointer,
// which sharedImages calls without a test. Inserting an entry in the middle shifts the index of
// those after it.
const Painter kPictures[31] = {
    // 0 delete
    [](QPainter &p) {
        page(p);
        badge(p, kRed);
        crossMark(p, QPointF(25, 23));
    },
    // 1 verify
    [](QPainter &p) {
        page(p);
        badge(p, kGreen);
        checkMark(p, QPointF(25, 23));
    },
    // 2 cancel verification
    [](QPainter &p) {
        page(p);
        badge(p, kOrange);
        checkMark(p, QPointF(25, 23));
        p.setPen(pen(kRed.darker(110), 2.0));
        // Drawn last so that the stroke crosses the tick; it spans the badge from rim to rim.
        p.drawLine(QPointF(20, 28), QPointF(30, 18));
    },
    // 3 close
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.4));
        p.setBrush(QColor(0xC9, 0x8B, 0x4E));
        p.drawRect(QRectF(8.5, 4.5, 13, 24));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(18.5, 17), 1.3, 1.3);
        p.setPen(pen(kRed, 3.0));
        // The shaft ends at 29, inside the head that covers 26.5 to 32, so no gap shows between
        // them.
        p.drawLine(QPointF(20, 16.5), QPointF(29, 16.5));
        arrowHead(p, QPointF(32, 16.5), 0, kRed, 5.5);
    },
    // 4 save
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.3));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(7.5, 5.5, 21, 22), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(11.5, 5.5, 13, 8));
        p.setBrush(QColor(0xDD, 0xE3, 0xEA));
        p.drawRect(QRectF(11.5, 18.5, 13, 9));
        p.setBrush(kInk);
        p.drawRect(QRectF(20, 7, 2.5, 5));
    },
    // 5 print
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(11.5, 4.5, 13, 9));
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(6.5, 12.5, 23, 11), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(11.5, 19.5, 13, 9));
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(26, 16), 1.2, 1.2);
    },
    // 6 copy
    [](QPainter &p) {
        page(p, QRectF(6.5, 3.5, 15, 20));
        page(p, QRectF(13.5, 9.5, 15, 20));
    },
    // 7 paste
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(0xC9, 0x8B, 0x4E));
        p.drawRoundedRect(QRectF(7.5, 6.5, 17, 22), 2, 2);
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(11.5, 4.5, 9, 4), 1, 1);
        page(p, QRectF(15.5, 12.5, 14, 17));
    },
    // 8 edit
    [](QPainter &p) {
        page(p);
        pencil(p);
    },
    // 9 export to a workbook
    [](QPainter &p) {
        sheet(p);
        p.setPen(pen(kOrange, 3.0));
        p.drawLine(QPointF(20, 21), QPointF(28, 21));
        arrowHead(p, QPointF(32, 21), 0, kOrange, 5);
    },
    // 10 import
    [](QPainter &p) {
        sheet(p, QRectF(12.5, 6.5, 19, 19));
        p.setPen(pen(kOrange, 3.0));
        p.drawLine(QPointF(3, 21), QPointF(12, 21));
        // The tip at 16 lies inside the sheet, whose left edge is 12.5, so the arrow enters it; in
        // picture 9 it leaves the sheet.
        arrowHead(p, QPointF(16, 21), 0, kOrange, 5);
    },
    // 11 script
    [](QPainter &p) {
        page(p, QRectF(7.5, 3.5, 19, 26));
        QFont f;
        // A size in pixels keeps the letters fitted to the 20 x 10 label whatever the screen's
        // resolution.
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        // This pen serves twice: it outlines the label and gives the text its colour, since
        // drawText ignores the brush.
        p.setPen(kPaper);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(11, 17, 20, 10), 2, 2);
        p.drawText(QRectF(11, 17, 20, 10), Qt::AlignCenter, QStringLiteral("SQL"));
    },
    // 12 up
    [](QPainter &p) { verticalArrow(p, true); },
    // 13 down
    [](QPainter &p) { verticalArrow(p, false); },
    // 14 filter
    [](QPainter &p) {
        QPainterPath f;
        f.moveTo(7, 6);
        f.lineTo(29, 6);
        f.lineTo(20.5, 16);
        f.lineTo(20.5, 27);
        f.lineTo(15.5, 24);
        f.lineTo(15.5, 16);
        f.closeSubpath();
        p.setPen(pen(kInk, 1.3));
        p.setBrush(kBlue);
        p.drawPath(f);
    },
    // 15 new
    [](QPainter &p) {
        page(p);
        badge(p, kGreen);
        plusMark(p, QPointF(25, 23));
    },
    // 16 open
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(0xD9, 0xA4, 0x41));
        p.drawRoundedRect(QRectF(5.5, 7.5, 24, 19), 1.5, 1.5);
        QPainterPath front;
        front.moveTo(9, 13.5);
        front.lineTo(32, 13.5);
        front.lineTo(28.5, 26.5);
        front.lineTo(5.5, 26.5);
        front.closeSubpath();
        p.setBrush(kGold);
        p.drawPath(front);
    },
    // 17 view / find
    [](QPainter &p) { magnifier(p); },
    // 18 settings
    [](QPainter &p) { gear(p, QPointF(18, 16)); },
    // 19 help
    [](QPainter &p) {
        p.setPen(pen(kBlue.darker(120), 1.2));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(18, 16), 11, 11);
        QFont f;
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kPaper);
        p.drawText(QRectF(7, 5, 22, 22), Qt::AlignCenter, QStringLiteral("?"));
    },
    // 20 refresh
    [](QPainter &p) {
        // Two clockwise arcs half a turn apart: one runs from 200 to 50 degrees, the other from 20
        // to -130, leaving 30 degrees free between each head and the next tail.
        circularArrow(p, QPointF(18, 16), 9, 200, -150, kGreen);
        circularArrow(p, QPointF(18, 16), 9, 20, -150, kBlue);
    },
    // 21 first
    [](QPainter &p) { navArrow(p, false, true); },
    // 22 prior
    [](QPainter &p) { navArrow(p, false, false); },
    // 23 next
    [](QPainter &p) { navArrow(p, true, false); },
    // 24 last
    [](QPainter &p) { navArrow(p, true, true); },
    // 25 undo
    [](QPainter &p) { circularArrow(p, QPointF(19, 18), 9, 0, 200, kBlue); },
    // 26 redo
    [](QPainter &p) { circularArrow(p, QPointF(17, 18), 9, 180, -200, kBlue); },
    // 27 lock
    [](QPainter &p) {
        p.setPen(pen(kInk, 2.6));
        p.setBrush(Qt::NoBrush);
        // The upper half of the ellipse ends at y 12, where the two straight sides go on down to
        // 15. The body, drawn later from 14.5, hides their ends.
        p.drawArc(QRectF(12, 5, 12, 14), 0, 180 * 16);
        p.drawLine(QPointF(12, 12), QPointF(12, 15));
        p.drawLine(QPointF(24, 12), QPointF(24, 15));
        p.setPen(pen(kInk, 1.2));
        p.setBrush(kGold);
        p.drawRoundedRect(QRectF(8.5, 14.5, 19, 14), 2, 2);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(18, 20.5), 1.8, 1.8);
    },
    // 28 user
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(kBlue);
        QPainterPath body;
        body.moveTo(6.5, 29);
        body.cubicTo(6.5, 19, 29.5, 19, 29.5, 29);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(0xF3, 0xD2, 0xB0));
        p.drawEllipse(QPointF(18, 11.5), 6, 6);
    },
    // 29 calendar
    [](QPainter &p) {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(6.5, 6.5, 23, 21), 2, 2);
        p.setBrush(kRed);
        p.drawRect(QRectF(6.5, 6.5, 23, 5.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        // Twelve day cells in three rows of four, from x 9.5 to 27.5 and y 14.5 to 25, so they
        // stay within the frame.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(9.5 + c * 5, 14.5 + r * 4, 3, 2.5));
    },
    // 30 confirm
    [](QPainter &p) {
        badge(p, kGreen, QPointF(18, 16), 11);
        checkMark(p, QPointF(18, 16.5), kPaper, 1.5, 3.0);
    },
};
} // namespace

const IconList &TBaseListFrame::sharedImages()
{
    // Built on the first call and kept until the program ends. QPixmap needs a running
    // QGuiApplication, so that call must not come before the application object exists.
    static const IconList images = [] {
        IconList list(QSize(36, 34));
        for (Painter paint : kPictures) {
            QImage img(36, 34, QImage::Format_ARGB32_Premultiplied);
            // A QImage created by size starts with undefined pixels; without the fill, the parts
            // left unpainted would show garbage.
            img.fill(Qt::transparent);
            // A new painter for each picture means that no pen, brush or font carries over from
            // the one before.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            paint(p);
            // The painter has to finish with the image before it is converted to a pixmap.
            p.end();
            list.add(QPixmap::fromImage(img));
        }
        return list;
    }();
    return images;
}
