/*
 * Provides the C entries through which a plug-in gets the host's option list, a dictionary's codes
 * and names, and the database date. The option list comes from the host's ini file; the other two
 * send a named request to a service provider and read the XML answer as a record set. The provider
 * and the file name are plain globals without a lock, read again on each call, so a change counts
 * from the next call on.
 */
#include "qnCommon.h"

#include <qnfa/Dllinterface.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

namespace {
qnfa::ServiceProvider *g_provider = nullptr;
QString g_configFile;

qnfa::ServiceProvider *provider()
{
    return g_provider ? g_provider : qnfa::serviceProvider();
}

QString attrEscape(const QString &s)
{
    return qnfa::xmlAttrEscape(s);
}

double oleDate(const QDateTime &dt)
{
    // Day 0 of OLE dates, with the time as a fraction of a day: 1900-01-01 12:00 is 2 days and
    // 43200000 / 86400000, so 2.5.
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(dt.date())) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

// A setting with commas reads back as a list when written without quotes.
QString settingText(const QVariant &v)
{
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}
} // namespace

void qnCommonSetProvider(qnfa::ServiceProvider *p)
{
    g_provider = p;
}

void qnCommonSetConfigFile(const QString &fileName)
{
    g_configFile = fileName;
}

QString qnCommonConfigFile()
{
    if (!g_configFile.isEmpty()) return g_configFile;
    return qnCommonConfigFileFor(QCoreApplication::applicationFilePath());
}

QString qnCommonConfigFileFor(const QString &program)
{
    const QFileInfo exe(program);
    // Only the last extension is cut off: Host.v2.exe gives Host.v2.ini.
    const QString base = exe.suffix().isEmpty() ? exe.fileName() : exe.completeBaseName();
    return exe.path() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

QString qnCommonDefaultAddedValue()
{
    return QStringLiteral("12,160,201");
}

extern "C" {

qint32 QN_STDCALL GetSysInfo(qint32, qint32, QVariant *xml, QString *error)
{
    const QSettings ini(qnCommonConfigFile(), QSettings::IniFormat);
    const QString added =
        settingText(ini.value(QStringLiteral("SysInfo/AddedValue"), qnCommonDefaultAddedValue()))
            .remove(QLatin1Char(' '));
    // A missing or non-numeric setting gives 0.
    const int step = ini.value(QStringLiteral("SysInfo/AccountDateStep"), 0).toInt();
    const QString text = QStringLiteral("<SysInfo AddedValue=\"%1\" AccountDateStep=\"%2\" Host=\"%3\"/>")
                             .arg(attrEscape(added))
                             .arg(step)
                             .arg(attrEscape(QCoreApplication::applicationName()));
    if (xml) *xml = text;
    if (error) error->clear();
    return 1;
}

qint32 QN_STDCALL FillDictionaryToItems(const char *dictionaryName, QStringList *codes, QStringList *names)
{
    qnfa::ServiceProvider *p = provider();
    if (!p || !dictionaryName) return 0;
    const QString param =
        QStringLiteral("<Param Class=\"%1\"/>").arg(attrEscape(qnfa::fromAnsi(QByteArray(dictionaryName))));
    QVariant result;
    QString error;
    // A negative code is the provider's sign of failure.
    if (p->call(QStringLiteral("Host_Dictionary"), param, false, result, error) < 0) return 0;
    qnfa::Recordset rs;
    if (!qnfa::XmlToRecordSet(result, rs)) return 0;
    const int codeField = rs.fieldIndex(QStringLiteral("VC_CODE"));
    const int nameField = rs.fieldIndex(QStringLiteral("VC_NAME"));
    if (codeField < 0 || nameField < 0) return 0;
    // The lists are cleared only after all checks have passed, which keeps them untouched when the
    // host cannot answer. A record set without rows also returns 0, but empties them.
    if (codes) codes->clear();
    if (names) names->clear();
    for (int r = 0; r < rs.rowCount(); ++r) {
        if (codes) codes->append(rs.text(r, codeField));
        if (names) names->append(rs.text(r, nameField));
    }
    return qint32(rs.rowCount());
}

double QN_STDCALL GetDatabaseDate()
{
    if (qnfa::ServiceProvider *p = provider()) {
        QVariant result;
        QString error;
        qnfa::Recordset rs;
        // The value is taken by position, first row and first field, whatever the field is called.
        // If any of these checks fails, control falls through to the local clock.
        if (p->call(QStringLiteral("Host_DatabaseDate"), QString(), false, result, error) >= 0 &&
            qnfa::XmlToRecordSet(result, rs) && rs.rowCount() > 0 && rs.fieldCount() > 0 &&
            !rs.isNull(0, 0)) {
            bool ok = false;
            const double d = rs.value(0, 0).toDouble(&ok);
            if (ok) return d;
        }
    }
    return oleDate(QDateTime::currentDateTime());
}

} // extern "C"
