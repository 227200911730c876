// Cell parameters and cell drawing of the list frame, in the host's colours.
#include "Base_ListFrame.h"

#include "qnPubUtils.h"

#include "data/DataSet.h"

#include <qnlib/Qnobjutils.h>

#include <QPainter>

namespace {
struct RowColours
{
    QColor row, alt, sel, stateFont;
};

// The host's colours, read at paint time. Without a colour block (or one the host never wrote)
// the rows would be black on black, so the usual window colours stand in.
RowColours hostColours()
{
    RowColours c{qnPubUtils::RowColor(), qnPubUtils::AltRowColor(), qnPubUtils::SelRowColor(),
                 qnPubUtils::StateFontColor()};
    const bool unwritten =
        !qnPubUtils::ColourBlockMapped() ||
        (c.row.rgb() == 0xFF000000 && c.alt.rgb() == 0xFF000000 && c.sel.rgb() == 0xFF000000);
    if (unwritten)
        c = RowColours{QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF6, 0xFC), QColor(0xC6, 0xDB, 0xF5),
                       QColor(0xC0, 0x00, 0x00)};
    return c;
}

DBGridEh *gridOf(QObject *sender, DBGridEh *fallback)
{
    auto *g = qobject_cast<DBGridEh *>(sender);
    return g ? g : fallback;
}
} // namespace

void TBaseListFrame::DBGridEh1GetCellParams(QObject *Sender, DBGridColumnEh *Column, QFont &AFont,
                                            QColor &AFontColor, QColor &Background, GridDrawState State)
{
    DBGridEh *grid = gridOf(Sender, DBGridEh1);
    qnfa::DataSet *ds = grid->dataSet();
    const bool open = ds && ds->isOpen();
    const int recNo = grid->drawingRecNo();
    bool marked;
    if (FSelection)
        marked = IsRowSelected(recNo);
    else
        marked = (State & gdSelected) && open && !ds->isEmpty();

    const RowColours colours = hostColours();
    Background = colours.row;
    if (marked) {
        Background = colours.sel;
        if (Column && Column->fieldName() == QLatin1String("_SerialNO")) AFont.setBold(true);
    } else if (open && recNo % 2 == 0) {
        Background = colours.alt;
    }
    AFontColor = QColor(0, 0, 0);
    if (m_verifyEnabled && open) {
        const int f = ds->fieldIndex(QStringLiteral("state"));
        if (f >= 0) {
            // Rows not (yet) verified; a null or unknown state paints as a normal row.
            bool ok = false;
            const int state = ds->value(recNo, f).toInt(&ok);
            if (ok && (state == 0 || (state >= 2 && state <= 5))) AFontColor = colours.stateFont;
        }
    }
}

QString TBaseListFrame::CellText(DBGridColumnEh *Column, int recNo) const
{
    if (!Column) return {};
    QString text;
    if (Column->fieldName() == QLatin1String("_SerialNO"))
        text = recNo > 0 ? QString::number(recNo) : QString();
    else if (Column->fieldIndex() >= 0)
        text = Column->displayText(recNo);
    else
        return {};
    if (text.isNull()) text = QLatin1String(""); // an empty cell: empty, not null
    return text;
}

void TBaseListFrame::DBGridEh1DrawColumnCell(QObject *Sender, QPainter &Canvas, const QRect &Rect,
                                             int DataCol, DBGridColumnEh *Column, GridDrawState State)
{
    if (!Column) return;
    DBGridEh *grid = gridOf(Sender, DBGridEh1);
    const int recNo = grid->drawingRecNo();
    const bool serial = Column->fieldName() == QLatin1String("_SerialNO");
    const bool ownerChecks = Column->checkBox() && FSelection && m_onCanSelect;
    // The grid's own drawing has just painted this very content with the same brush, pen and font.
    if (grid->defaultDrawing() && !serial && !ownerChecks) return;
    QRect rect = Rect;
    int dx = 2;
    if (grid->dataCells3D()) {
        rect.adjust(1, 1, -1, -1);
        dx = 1;
    }
    const int dy = grid->flat() ? dx - 1 : dx;
    const QBrush brush = Canvas.brush();

    if (Column->checkBox()) {
        Canvas.fillRect(Rect, brush);
        bool selectable = true;
        if (FSelection && m_onCanSelect && Column->fieldName() == QLatin1String("_Select")) {
            m_onCanSelect(ReadNodeID(recNo), selectable);
        }
        grid->drawCheckBox(Canvas, rect, selectable && Column->checkState(recNo), selectable);
        return;
    }

    const QString text = CellText(Column, recNo);
    Canvas.fillRect(Rect, brush);
    if (text.isEmpty()) return;
    int flags = int(Column->alignment() & Qt::AlignHorizontal_Mask);
    if (!flags) flags = Qt::AlignLeft;
    flags |= Column->wordWrap() ? (Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignVCenter | Qt::TextSingleLine);
    Canvas.drawText(rect.adjusted(dx, dy, -dx, -dy), flags, text);
}
