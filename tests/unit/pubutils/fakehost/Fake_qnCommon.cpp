// A stand-in for the host library qnCommon whose answers the test sets.
#include <qnfa/HostEntries.h>

#include <QByteArray>
#include <QString>

namespace {
// The answers and records below are shared by the whole process and last until they are
// overwritten.
int g_sysInfoResult = 1;
QString g_sysInfoXml;
double g_databaseDate = 0;
QByteArray g_lastDictionary;
int g_fillCalls = 0;
bool g_sawNullList = false;
} // namespace

extern "C" {
Q_DECL_EXPORT void FakeSetSysInfo(int result, const char16_t *xml)
{
    g_sysInfoResult = result;
    // Copies the text, since the caller's buffer need not outlive the call.
    g_sysInfoXml = QString::fromUtf16(xml);
}
Q_DECL_EXPORT void FakeSetDatabaseDate(double day)
{
    g_databaseDate = day;
}
Q_DECL_EXPORT const char *FakeLastDictionary()
{
    // Points into g_lastDictionary, so it holds only until the next FillDictionaryToItems; a
    // caller that needs it longer copies it.
    return g_lastDictionary.constData();
}
Q_DECL_EXPORT int FakeFillCalls()
{
    return g_fillCalls;
}
Q_DECL_EXPORT int FakeSawNullList()
{
    return g_sawNullList;
}

Q_DECL_EXPORT qint32 QN_STDCALL GetSysInfo(qint32, qint32, QVariant *xml, QString *error)
{
    *xml = g_sysInfoXml;
    // The XML is handed out even on failure, so a test can tell whether the caller heeds the
    // result.
    if (g_sysInfoResult <= 0) *error = QStringLiteral("系统信息不可用");
    return g_sysInfoResult;
}

Q_DECL_EXPORT qint32 QN_STDCALL FillDictionaryToItems(const char *name, QStringList *codes,
                                                      QStringList *names)
{
    ++g_fillCalls;
    g_lastDictionary = name;
    if (!codes || !names) {
        g_sawNullList = true;
        return 0;
    }
    // Appends, so what the lists already hold stays in front.
    codes->append({QStringLiteral("1"), QStringLiteral("2")});
    names->append({QStringLiteral("上海"), QStringLiteral("深圳")});
    return 2;
}

Q_DECL_EXPORT double QN_STDCALL GetDatabaseDate()
{
    return g_databaseDate;
}
}
