#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kmsxtest {

// A workbook read back by a real spreadsheet reader (python3 with openpyxl).
struct XlsxSheet
{
    QString title;
    QList<QStringList> rows;      // cell texts, row by row; an empty cell is ""
    QMap<QString, double> widths; // column letter -> width, as stored
    QString freezePanes;          // e.g. "A3"; "" when none
    QString docTitle;             // the workbook's document title
};

// The python interpreter that has openpyxl; "" when none is installed.
QString pythonWithOpenpyxl();
// Reads the first sheet; false with *error when the file cannot be read.
bool readXlsx(const QString &fileName, XlsxSheet &sheet, QString *error);

} // namespace kmsxtest
