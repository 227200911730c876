// The reference host's services on any request: input "<service>\n<parameter>" (a business service
// call; a first byte of 'A' makes it the ANSI one), or "!<envelope>\n<parameter>" (an SQL envelope).
// Every input gets a fresh in-memory demo database. The host never crashes; a failure carries an
// error text; a success carries nothing or recordset XML the plug-in reads; and the host still
// answers a plain request afterwards.
#include "FuzzCheck.h"

#include "SqliteServiceProvider.h"

#include <qnfa/Dllinterface.h>

#include <QCryptographicHash>
#include <QFile>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace {

// The host under test, made through its public start-up and used through qnfa::ServiceProvider only.
std::unique_ptr<qnfa::ServiceProvider> openDemoHost()
{
    auto host = std::make_unique<implhost::SqliteServiceProvider>();
    QString error;
    FUZZ_CHECK(host->open(QStringLiteral(":memory:"), true, &error), error);
    return host;
}

void checkAnswer(int code, const QVariant &result, const QString &error, const QString &request)
{
    if (code < 0) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("failure without a text: ") + request);
        return;
    }
    const QString text = result.typeId() == QMetaType::QByteArray ? QString::fromUtf8(result.toByteArray())
                                                                  : result.toString();
    if (!result.isValid() || text.trimmed().isEmpty()) return;
    qnfa::Recordset rs;
    QString why;
    FUZZ_CHECK(qnfa::XmlToRecordSet(result, rs, &why),
               why + QStringLiteral("\n") + request + QStringLiteral("\n") + text.left(2000));
}

// With IMPLDESK_FUZZ_SAVE_ANSWERS=DIR the replay keeps every recordset answer in DIR: that is where
// the recordset reader's seeds come from.
void saveAnswer(int code, const QVariant &result)
{
    static const QString dir = qEnvironmentVariable("IMPLDESK_FUZZ_SAVE_ANSWERS");
    if (dir.isEmpty() || code < 0 || !result.isValid()) return;
    const QByteArray bytes =
        result.typeId() == QMetaType::QByteArray ? result.toByteArray() : result.toString().toUtf8();
    if (bytes.trimmed().isEmpty()) return;
    QFile f(dir + QStringLiteral("/answer-") +
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12)));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::ensureApplication(false);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzzsupport::text(data, size);
    const qsizetype nl = input.indexOf(QLatin1Char('\n'));
    QString head = nl < 0 ? input : input.left(nl);
    const QString param = nl < 0 ? QString() : input.mid(nl + 1);
    const std::unique_ptr<qnfa::ServiceProvider> host = openDemoHost();

    QVariant result;
    QString error;
    int code;
    if (head.startsWith(QLatin1Char('!'))) {
        code = host->callEx(head.mid(1), param, result, error);
    } else {
        const bool ansi = head.startsWith(QLatin1Char('A'));
        if (ansi) head.remove(0, 1);
        code = host->call(head, param, ansi, result, error);
    }
    checkAnswer(code, result, error, input.left(2000));
    saveAnswer(code, result);

    QVariant after;
    QString afterError;
    FUZZ_CHECK(host->call(QStringLiteral("Host_DatabaseDate"), QString(), false, after, afterError) >= 0,
               afterError);
    return 0;
}
