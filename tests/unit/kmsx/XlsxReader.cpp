/*
 * Reads a workbook back by running a short Python script with openpyxl in a child process and
 * parsing the JSON it prints. The interpreter is searched for once, and the other functions depend
 * on that result: xlsxReaderMissing() turns an empty one into an explanation, and readXlsx() fails
 * with the same text.
 */
#include "XlsxReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace kmsxtest {
namespace {
// The file name arrives as sys.argv[1]. Each cell is turned into text and an empty cell into "",
// so a number 5 and a text "5" look alike to the tests. Only the first worksheet is read.
const char ReadScript[] = R"(
import json, sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = [["" if v is None else str(v) for v in row] for row in ws.iter_rows(values_only=True)]
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
print(json.dumps({"title": ws.title, "rows": rows, "widths": widths,
                  "freeze": ws.freeze_panes or "", "doc": wb.properties.title or ""}))
)";

bool hasOpenpyxl(const QString &python)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // waitForFinished() is also false when the program could not be started, so a path that does
    // not exist simply counts as unsuitable.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

QString pythonWithOpenpyxl()
{
    // Run on the first call only, and an empty result is kept as well: changing the environment
    // afterwards has no effect.
    static const QString found = [] {
        QStringList candidates;
        // A named interpreter is tried first, then the system's python3, then whichever one the
        // search path gives.
        if (!qEnvironmentVariableIsEmpty("IMPLDESK_PYTHON"))
            candidates << qEnvironmentVariable("IMPLDESK_PYTHON");
        candidates << QStringLiteral("/usr/bin/python3") << QStringLiteral("python3");
        for (const QString &c : candidates)
            if (hasOpenpyxl(c)) return c;
        return QString();
    }();
    return found;
}

QString xlsxReaderMissing()
{
    // An empty string means that reading is possible; otherwise the text says what to install.
    if (!pythonWithOpenpyxl().isEmpty()) return QString();
    return QStringLiteral(
        "no python with openpyxl to read the workbook back: run scripts/bootstrap "
        "(python3-openpyxl for /usr/bin/python3) or name an interpreter in IMPLDESK_PYTHON");
}

bool underCi()
{
    const QString ci = qEnvironmentVariable("CI").trimmed().toLower();
    // CI set to "0" or " False " counts as not running under CI, thanks to the trimming and
    // lower-casing.
    return !ci.isEmpty() && ci != QLatin1String("0") && ci != QLatin1String("false");
}

bool readXlsx(const QString &fileName, XlsxSheet &sheet, QString *error)
{
    const QString python = pythonWithOpenpyxl();
    // error must point to a string, since the failure paths write through it. They return before
    // the sheet is touched.
    if (python.isEmpty()) {
        *error = xlsxReaderMissing();
        return false;
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(ReadScript), fileName});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    sheet.title = o.value(QStringLiteral("title")).toString();
    sheet.freezePanes = o.value(QStringLiteral("freeze")).toString();
    sheet.docTitle = o.value(QStringLiteral("doc")).toString();
    sheet.rows.clear();
    for (const QJsonValue &row : o.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        // The script has already turned the cells into strings, so toString() loses nothing.
        for (const QJsonValue &c : row.toArray())
            cells << c.toString();
        sheet.rows << cells;
    }
    const QJsonObject widths = o.value(QStringLiteral("widths")).toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
        sheet.widths.insert(it.key(), it.value().toDouble());
    return true;
}

} // namespace kmsxtest
