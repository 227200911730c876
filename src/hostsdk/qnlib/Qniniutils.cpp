#include "Qniniutils.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <QWidget>

// Ini files as Windows reads and writes them: "[Section]" lines, "Key=Value" lines, UTF-8 text,
// section and key names compared without regard to case and kept as written. QSettings' own ini
// format is not used because it escapes non-ASCII keys, treats "General" and commas specially and
// quotes values; the custom format below keeps files readable by any ini reader.
// (Comment lines are not kept when the file is rewritten.)
namespace qnlib {
namespace {
// The map QSettings hands over holds "Section/Key" (the key itself may contain further slashes).
bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    QString section;
    QHash<QString, QString> sectionSpelling;  // folded -> first spelling
    QSet<QString> seen;                       // folded full keys
    const QByteArray all = device.readAll();
    QString text = QString::fromUtf8(all);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            const QString folded = section.toCaseFolded();
            if (auto it = sectionSpelling.constFind(folded); it != sectionSpelling.constEnd())
                section = *it;
            else
                sectionSpelling.insert(folded, section);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty())
            continue;  // Windows ignores entries outside a section
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const QString full = section + QLatin1Char('/') + key;
        if (!seen.contains(full.toCaseFolded())) {  // the first of duplicate keys wins, as on Windows
            seen.insert(full.toCaseFolded());
            map.insert(full, value);
        }
    }
    return true;
}

QString valueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    // Sections grouped without regard to case, each written once with the name first used.
    struct Section
    {
        QString name;
        QByteArray lines;
    };
    QList<Section> sections;
    QHash<QString, qsizetype> byName;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QString name = it.key().left(slash);
        const QString folded = name.toCaseFolded();
        qsizetype index = byName.value(folded, -1);
        if (index < 0) {
            index = sections.size();
            byName.insert(folded, index);
            sections.append({name, {}});
        }
        QString value = valueText(it.value());
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        sections[index].lines += it.key().mid(slash + 1).toUtf8() + '=' + value.toUtf8() + "\r\n";
    }
    QByteArray out;
    for (const Section &section : sections) {
        if (!out.isEmpty())
            out += "\r\n";
        out += '[' + section.name.toUtf8() + "]\r\n" + section.lines;
    }
    return device.write(out) == out.size();
}

QSettings::Format iniFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return format;
}

// QSettings compares names with case outside Windows: find the spelling the file already has
// (the key's, else its section's), or take the names as given.
QString resolvedKey(const QSettings &s, const QString &section, const QString &key)
{
    const QString wanted = section + QLatin1Char('/') + key;
    const QStringList keys = s.allKeys();
    for (const QString &k : keys)
        if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    for (const QString &k : keys) {
        const qsizetype slash = k.indexOf(QLatin1Char('/'));
        if (slash > 0 && QStringView(k).left(slash).compare(section, Qt::CaseInsensitive) == 0)
            return k.left(slash) + QLatin1Char('/') + key;
    }
    return wanted;
}

bool toInt(const QString &text, int &value)
{
    bool ok = false;
    const QString t = text.trimmed();
    int v = t.toInt(&ok, 10);
    if (!ok && (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('$'))))
        v = t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    if (ok)
        value = v;
    return ok;
}

std::unique_ptr<QSettings> open(const QString &file)
{
    return std::make_unique<QSettings>(file, iniFormat());
}
}  // namespace

QString &IniFilename()
{
    static QString name;
    return name;
}

void setIniFilename(const QString &fileName) { IniFilename() = fileName; }

bool ReadIniValue(const QString &file, const QString &section, const QString &key, int &value)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    const auto s = open(file);
    const QVariant v = s->value(resolvedKey(*s, section, key));
    if (!v.isValid())
        return false;
    return toInt(v.toString(), value);
}

bool WriteIniValue(const QString &file, const QString &section, const QString &key, const QVariant &value)
{
    if (file.isEmpty())
        return false;
    const auto s = open(file);
    s->setValue(resolvedKey(*s, section, key), valueText(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

void SaveControlPos(QWidget *control, const QString &file, const QString &section)
{
    if (!control || file.isEmpty())
        return;
    const bool window = control->isWindow();
    const QRect r = window && (control->isMaximized() || control->isMinimized()) ? control->normalGeometry()
                                                                                : control->geometry();
    const QPoint pos = window && !control->isMaximized() && !control->isMinimized() ? control->pos() : r.topLeft();
    const int state = control->isMaximized() ? 2 : control->isMinimized() ? 1 : 0;
    const auto s = open(file);
    s->setValue(resolvedKey(*s, section, QStringLiteral("Left")), QString::number(pos.x()));
    s->setValue(resolvedKey(*s, section, QStringLiteral("Top")), QString::number(pos.y()));
    s->setValue(resolvedKey(*s, section, QStringLiteral("Width")), QString::number(r.width()));
    s->setValue(resolvedKey(*s, section, QStringLiteral("Height")), QString::number(r.height()));
    if (window)
        s->setValue(resolvedKey(*s, section, QStringLiteral("State")), QString::number(state));
    s->sync();
}

bool ReadControlPos(QWidget *control, const QString &file, const QString &section)
{
    if (!control)
        return false;
    int left, top, width, height;
    if (!ReadIniValue(file, section, QStringLiteral("Left"), left) ||
        !ReadIniValue(file, section, QStringLiteral("Top"), top) ||
        !ReadIniValue(file, section, QStringLiteral("Width"), width) ||
        !ReadIniValue(file, section, QStringLiteral("Height"), height) || width <= 0 || height <= 0)
        return false;
    const QRect wanted(left, top, width, height);
    bool onScreen = !control->isWindow();
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(wanted);
    // A window saved on a screen that is gone keeps its place and only takes the size.
    if (onScreen)
        control->move(wanted.topLeft());
    control->resize(wanted.size());
    int state = 0;
    if (control->isWindow() && ReadIniValue(file, section, QStringLiteral("State"), state) && state == 2)
        control->setWindowState(control->windowState() | Qt::WindowMaximized);
    return true;
}

TqnIniFile::TqnIniFile(const QString &fileName) : m_settings(open(fileName)) {}

TqnIniFile::~TqnIniFile() { m_settings->sync(); }

QString TqnIniFile::FileName() const { return m_settings->fileName(); }

QString TqnIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const QVariant v = m_settings->value(resolvedKey(*m_settings, section, key));
    return v.isValid() ? valueText(v) : def;
}

int TqnIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int value = def;
    const QVariant v = m_settings->value(resolvedKey(*m_settings, section, key));
    if (v.isValid() && toInt(v.toString(), value))
        return value;
    return def;
}

bool TqnIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TqnIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(resolvedKey(*m_settings, section, key), value);
}

void TqnIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TqnIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TqnIniFile::SectionExists(const QString &section) const
{
    return !ReadSection(section).isEmpty();
}

bool TqnIniFile::ValueExists(const QString &section, const QString &key) const
{
    return m_settings->contains(resolvedKey(*m_settings, section, key));
}

QStringList TqnIniFile::ReadSection(const QString &section) const
{
    if (section.isEmpty())
        return {};
    // Keys may hold slashes; take everything under the section.
    const QString prefix = section + QLatin1Char('/');
    QStringList keys;
    for (const QString &k : m_settings->allKeys())
        if (k.startsWith(prefix, Qt::CaseInsensitive))
            keys.append(k.mid(prefix.size()));
    return keys;
}

void TqnIniFile::EraseSection(const QString &section)
{
    for (const QString &key : ReadSection(section))
        m_settings->remove(resolvedKey(*m_settings, section, key));
}

void TqnIniFile::DeleteKey(const QString &section, const QString &key)
{
    m_settings->remove(resolvedKey(*m_settings, section, key));
}

bool TqnIniFile::UpdateFile()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
}  // namespace qnlib
