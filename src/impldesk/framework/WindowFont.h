#pragma once

#include <QFont>

// The font of the library's windows: "宋体" at the given pixel size, with SimSun and the installed
// CJK fonts standing in where it is missing.
//
// The family names are made at run time on purpose: Qt's font database and font cache keep the
// names they are asked for for the life of the process, and a name that pointed into this
// library's constant data would be read by the host after the library has been unloaded.
QFont windowFont(int pixelSize);
