/*
 * Builds fonts sized in pixels, passing each family name through fontFamily so that Qt receives a
 * run-time copy.
 */
#include "WindowFont.h"

#include <QStringList>

QString fontFamily(const char *utf8Name)
{
    return QString::fromUtf8(utf8Name);
}

QFont windowFont(int pixelSize)
{
    QStringList families;
    // Order is preference: Qt tries later families when earlier ones are missing.
    for (const char *name : {"宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC"})
        families << fontFamily(name);
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    return f;
}

QFont codeFont(int pixelSize)
{
    QFont f(fontFamily("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}
