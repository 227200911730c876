/*
 * Appends tab-separated records to a text file: open must succeed first, since write silently
 * drops its record while no file is open, and write passes its three text values through escape
 * before joining them.
 */
#include "TraceLog.h"

#include <QDateTime>

namespace implhost {

bool TraceLog::open(const QString &fileName, QString *error)
{
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) *error = QStringLiteral("无法打开跟踪文件 %1: %2").arg(fileName, m_file.errorString());
        return false;
    }
    return true;
}

// Works in one pass, so a backslash it has just added is not escaped again: a backslash followed
// by the letter t becomes \\t, which stays distinct from a real tab's \t.
QString TraceLog::escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void TraceLog::write(const QString &service, const QString &param, int code, const QString &error)
{
    if (!m_file.isOpen()) return;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char('\t') +
                         escape(service) + QLatin1Char('\t') + escape(param) + QLatin1Char('\t') +
                         QString::number(code) + QLatin1Char('\t') + escape(error) + QLatin1Char('\n');
    m_file.write(line.toUtf8());
    // Without this, the line could sit in QFile's buffer and be lost if the process died.
    m_file.flush();
}

} // namespace implhost
