#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// The python interpreter that has openpyxl; "" when none is installed. IMPLDESK_PYTHON names one;
// else the system interpreter /usr/bin/python3, which the python3-openpyxl package of
// scripts/bootstrap installs for (the first python3 on the path may be another one); else python3.
QString pythonWithOpenpyxl();
// Why no workbook can be read back; "" when the reader is there.
QString xlsxReaderMissing();
// A run under continuous integration (CI set, as CI services do, and not "0" or "false"): there a
// missing reader is a failure, so that a green run means every workbook was read back.
bool underCi();

} // namespace kmsxtest

// At the start of a test (or its SetUp) that reads a workbook back: without the reader the test is
// skipped on a workstation and fails under CI.
#define KMSX_REQUIRE_XLSX_READER()                                                                           \
    do {                                                                                                     \
        const QString kmsxMissing = kmsxtest::xlsxReaderMissing();                                           \
        if (!kmsxMissing.isEmpty()) {                                                                        \
            if (kmsxtest::underCi()) FAIL() << kmsxMissing.toStdString();                                    \
            GTEST_SKIP() << kmsxMissing.toStdString();                                                       \
        }                                                                                                    \
    } while (false)

namespace kmsxtest {
// Reads the first sheet; false with *error when the file cannot be read.
bool readXlsx(const QString &fileName, XlsxSheet &sheet, QString *error);

} // namespace kmsxtest
