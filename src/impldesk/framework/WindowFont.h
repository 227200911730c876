#pragma once

#include <QFont>
#include <QString>

// The fonts of the library's windows.
//
// Family names are made at run time on purpose: Qt's font database and font cache keep the names
// they are asked for for the life of the process, and a name that pointed into this library's
// constant data (a string literal) would be read by the host after the library was unloaded.

// A family name as the font caches may keep it.
QString fontFamily(const char *utf8Name);
// "宋体" at the pixel size, with SimSun and the installed CJK fonts standing in where it is missing.
QFont windowFont(int pixelSize);
// "Courier New" (or the system's fixed-pitch font) for SQL and other code.
QFont codeFont(int pixelSize);
