/*
 * Builds the host's palette and font and applies both to a dialog. Each call makes fresh values,
 * so nothing is shared between dialogs.
 */
#include "qnSkin.h"

#include <QWidget>

QStringList qnSkinFontFamilies()
{
    // Qt tries the families in this order; the first two are the Chinese and the English name of
    // the same font.
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Noto Sans CJK SC")};
}

QFont qnSkinFont()
{
    QFont f;
    f.setFamilies(qnSkinFontFamilies());
    // A size in pixels, not points, does not change with the logical DPI.
    f.setPixelSize(12);
    return f;
}

QPalette qnSkinPalette()
{
    QPalette p;
    const QColor window(0xF0, 0xF3, 0xF7);
    const QColor text(0x20, 0x26, 0x30);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF2, 0xF8));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xE6, 0xEB, 0xF2));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0xB8, 0xD4, 0xF0));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFB, 0xE6));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x88, 0x94));
    // The calls above set a role for all colour groups, Disabled included, so the greyed texts
    // must be set after them.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x96, 0xA0));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x96, 0xA0));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x96, 0xA0));
    return p;
}

extern "C" void QN_STDCALL SkinDialogForm(QWidget *dialog, qint32)
{
    if (!dialog) return;
    // Child widgets inherit palette and font unless they have set their own.
    dialog->setPalette(qnSkinPalette());
    dialog->setFont(qnSkinFont());
}
