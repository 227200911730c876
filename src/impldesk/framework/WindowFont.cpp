#include "WindowFont.h"

#include <QStringList>

QFont windowFont(int pixelSize)
{
    QStringList families;
    for (const char *name : {"宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC"})
        families << QString::fromUtf8(name);
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    return f;
}
