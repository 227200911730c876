// The ini reader and writer on any file: reading never changes the file; writing one key leaves
// every other key's value as it was and reads back what was written (blanks and quotes included);
// an unchanged file is not rewritten.
#include "FuzzCheck.h"

#include <qnlib/Qniniutils.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdint>

using qnlib::TqnIniFile;

namespace {

QString iniPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("fuzz.ini"));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(), path);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The section names the file's lines give, as the reader finds them.
QStringList sectionNames(const QByteArray &bytes)
{
    QStringList names;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char('['))) continue;
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        names << (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    }
    return names;
}

// Every value the file holds, keyed by lower-cased section and key.
QHash<QString, QString> values(const TqnIniFile &ini, const QStringList &sections)
{
    QHash<QString, QString> out;
    for (const QString &s : sections)
        for (const QString &k : ini.ReadSection(s))
            out.insert(s.toLower() + QLatin1Char('\x1f') + k.toLower(), ini.ReadString(s, k));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = iniPath();
    writeFile(path, bytes);
    const QStringList sections = sectionNames(bytes);
    QHash<QString, QString> before;
    {
        TqnIniFile ini(path);
        before = values(ini, sections);
    } // the destructor writes pending changes: there are none
    FUZZ_CHECK(readFile(path) == bytes, QStringLiteral("reading changed the file"));

    // Any one-line value reads back as written (line ends in a value become blanks).
    QString value = QString::fromUtf8(bytes.left(40));
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString section = QStringLiteral("FuzzWritten"), key = QStringLiteral("Value");
    {
        TqnIniFile ini(path);
        ini.WriteString(section, key, value);
        FUZZ_CHECK(ini.UpdateFile(), path);
    }
    TqnIniFile again(path);
    FUZZ_CHECK(again.ReadString(section, key, QStringLiteral("<missing>")) == value, value);
    QHash<QString, QString> after = values(again, sections);
    const QString written = section.toLower() + QLatin1Char('\x1f') + key.toLower();
    before.remove(written);
    after.remove(written);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        FUZZ_CHECK(
            after.value(it.key(), QStringLiteral("<missing>")) == it.value(),
            QStringLiteral("%1: \"%2\" became \"%3\"").arg(it.key(), it.value(), after.value(it.key())));
    return 0;
}
