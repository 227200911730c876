#include "Qniniutils.h"

#include "Qnansi.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

// Ini files as Windows reads and writes them: "[Section]" lines, "Key=Value" lines, names compared
// without regard to case and kept as written, blanks around names and values ignored, a value in
// matching quotes read without them. QSettings is not used: its ini format escapes non-ASCII and
// blank-holding keys, treats "General", commas and slashes specially, and its cache can miss a
// rewrite of the file within the same timestamp.
namespace qnlib {
namespace {
struct Line
{
    enum Kind { Other, Section, Entry } kind = Other;
    QString text;  // the line as read (Other), the section name (Section) or the key (Entry)
    QString value; // Entry only
    QByteArray raw; // the line's bytes as read, without its line end; written back while unchanged
    QByteArray eol; // the line end as read ("" for a last line without one)
    bool changed = true;
};

// A file is read and written in the encoding it has: valid UTF-8 (with or without a byte-order
// mark) stays UTF-8, anything else is the host's ANSI code page.
struct Encoding
{
    bool utf8 = true;
    QByteArray bom;
    QByteArray eol = "\r\n"; // for new lines: the file's first line end

    QString decode(const QByteArray &bytes) const
    {
        return utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes);
    }
    QByteArray encode(const QString &text) const { return utf8 ? text.toUtf8() : toAnsi(text); }
};

bool isSectionLine(const QString &t)
{
    return t.startsWith(QLatin1Char('['));
}

QString unquoted(const QString &v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

Line parseLine(const QString &r)
{
    const QString t = r.trimmed();
    if (isSectionLine(t)) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        return {Line::Section, (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed(), {}};
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq > 0 && !t.startsWith(QLatin1Char(';')))
        return {Line::Entry, t.left(eq).trimmed(), unquoted(t.mid(eq + 1).trimmed())};
    return {Line::Other, r, {}};
}

// Lines end at CR LF, LF or a lone CR. Neither UTF-8 nor the ANSI code page uses those bytes inside
// a character, so the file is cut before it is decoded.
QList<Line> parse(const QByteArray &file, Encoding &enc)
{
    QByteArray bytes = file;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        enc.bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    enc.utf8 = !enc.bom.isEmpty() || isUtf8(bytes);
    bool eolSeen = false;
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += (bytes.at(next) == '\r' && next + 1 < bytes.size() && bytes.at(next + 1) == '\n') ? 2 : 1;
        Line l = parseLine(enc.decode(bytes.mid(start, end - start)));
        l.raw = bytes.mid(start, end - start);
        l.eol = bytes.mid(end, next - end);
        l.changed = false;
        if (!eolSeen && !l.eol.isEmpty()) {
            enc.eol = l.eol;
            eolSeen = true;
        }
        lines.append(l);
        start = next;
    }
    return lines;
}

// A value that would not read back as written bare (blanks around it, or in matching quotes) is
// written in quotes.
QString valueForFile(const QString &v)
{
    return v != v.trimmed() || unquoted(v) != v ? QLatin1Char('"') + v + QLatin1Char('"') : v;
}

QByteArray serialise(const QList<Line> &lines, const Encoding &enc)
{
    QByteArray out = enc.bom;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &l = lines.at(i);
        if (!l.changed) {
            out += l.raw;
        } else {
            switch (l.kind) {
            case Line::Section:
                out += '[' + enc.encode(l.text) + ']';
                break;
            case Line::Entry:
                out += enc.encode(l.text) + '=' + enc.encode(valueForFile(l.value));
                break;
            case Line::Other:
                out += enc.encode(l.text);
                break;
            }
        }
        // A last line that had no line end gets one when lines now follow it.
        const bool last = i == lines.size() - 1;
        out += !l.changed && (last || !l.eol.isEmpty()) ? l.eol : enc.eol;
    }
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString valueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool toInt(const QString &text, int &value)
{
    bool ok = false;
    const QString t = text.trimmed();
    int v = t.toInt(&ok, 10);
    if (!ok && (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('$'))))
        v = t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    if (ok) value = v;
    return ok;
}
} // namespace

struct TqnIniFile::Impl
{
    QString fileName;
    QList<Line> lines;
    Encoding encoding;
    bool dirty = false;

    // Index of the entry line, -1 when missing. Keys of a section repeated later in the file count too.
    qsizetype find(const QString &section, const QString &key) const
    {
        bool in = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line &l = lines.at(i);
            if (l.kind == Line::Section)
                in = sameName(l.text, section);
            else if (in && l.kind == Line::Entry && sameName(l.text, key))
                return i;
        }
        return -1;
    }
    qsizetype findSection(const QString &section) const
    {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).kind == Line::Section && sameName(lines.at(i).text, section)) return i;
        return -1;
    }
    // The end of a section's run of lines, before the blank lines that separate it from the next.
    qsizetype endOfSection(qsizetype header) const
    {
        qsizetype end = header + 1;
        while (end < lines.size() && lines.at(end).kind != Line::Section)
            ++end;
        while (end > header + 1 && lines.at(end - 1).kind == Line::Other &&
               lines.at(end - 1).text.trimmed().isEmpty())
            --end;
        return end;
    }
    void set(const QString &section, const QString &key, const QString &value)
    {
        if (section.isEmpty() || key.isEmpty()) return;
        QString v = value;
        v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (const qsizetype at = find(section, key); at >= 0) {
            if (lines.at(at).value == v) return; // the line stays as it is in the file
            lines[at].value = v;
            lines[at].changed = true;
            dirty = true;
            return;
        }
        dirty = true;
        qsizetype header = findSection(section);
        if (header < 0) {
            if (!lines.isEmpty() && !lines.constLast().text.trimmed().isEmpty())
                lines.append({Line::Other, QString(), {}});
            lines.append({Line::Section, section, {}});
            header = lines.size() - 1;
        }
        lines.insert(endOfSection(header), {Line::Entry, key, v});
    }
};

TqnIniFile::TqnIniFile(const QString &fileName) : d(std::make_unique<Impl>())
{
    d->fileName = fileName;
    QFile f(fileName);
    if (!fileName.isEmpty() && f.open(QIODevice::ReadOnly)) d->lines = parse(f.readAll(), d->encoding);
}

TqnIniFile::~TqnIniFile()
{
    UpdateFile();
}

QString TqnIniFile::FileName() const
{
    return d->fileName;
}

QString TqnIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype at = d->find(section, key);
    return at < 0 ? def : d->lines.at(at).value;
}

int TqnIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int value = def;
    const qsizetype at = d->find(section, key);
    if (at >= 0 && toInt(d->lines.at(at).value, value)) return value;
    return def;
}

bool TqnIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TqnIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    d->set(section, key, value);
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
    return d->findSection(section) >= 0;
}

bool TqnIniFile::ValueExists(const QString &section, const QString &key) const
{
    return d->find(section, key) >= 0;
}

QStringList TqnIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    bool in = false;
    for (const Line &l : d->lines) {
        if (l.kind == Line::Section)
            in = sameName(l.text, section);
        else if (in && l.kind == Line::Entry && !keys.contains(l.text, Qt::CaseInsensitive))
            keys.append(l.text);
    }
    return keys;
}

void TqnIniFile::EraseSection(const QString &section)
{
    QList<Line> kept;
    bool in = false;
    for (const Line &l : std::as_const(d->lines)) {
        if (l.kind == Line::Section) in = sameName(l.text, section);
        if (!in)
            kept.append(l);
        else
            d->dirty = true;
    }
    d->lines = kept;
}

void TqnIniFile::DeleteKey(const QString &section, const QString &key)
{
    for (qsizetype at = d->find(section, key); at >= 0; at = d->find(section, key)) {
        d->lines.removeAt(at);
        d->dirty = true;
    }
}

bool TqnIniFile::UpdateFile()
{
    if (!d->dirty) return true;
    QSaveFile f(d->fileName);
    if (d->fileName.isEmpty() || !f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = serialise(d->lines, d->encoding);
    if (f.write(bytes) != bytes.size() || !f.commit()) return false;
    d->dirty = false;
    return true;
}

QString &IniFilename()
{
    static QString name;
    return name;
}

void setIniFilename(const QString &fileName)
{
    IniFilename() = fileName;
}

bool ReadIniValue(const QString &file, const QString &section, const QString &key, int &value)
{
    if (file.isEmpty() || !QFileInfo::exists(file)) return false;
    const TqnIniFile ini(file);
    if (!ini.ValueExists(section, key)) return false;
    return toInt(ini.ReadString(section, key), value);
}

bool WriteIniValue(const QString &file, const QString &section, const QString &key, const QVariant &value)
{
    if (file.isEmpty()) return false;
    TqnIniFile ini(file);
    ini.WriteString(section, key, valueText(value));
    return ini.UpdateFile();
}

void SaveControlPos(QWidget *control, const QString &file, const QString &section)
{
    if (!control || file.isEmpty()) return;
    const bool window = control->isWindow();
    const bool normal = !control->isMaximized() && !control->isMinimized();
    // A window's place is its client area (geometry), never its frame: the frame is the window
    // system's, and a position read back must mean what it meant when it was written.
    const QRect r = window && !normal ? control->normalGeometry() : control->geometry();
    TqnIniFile ini(file);
    ini.WriteInteger(section, QStringLiteral("Left"), r.x());
    ini.WriteInteger(section, QStringLiteral("Top"), r.y());
    ini.WriteInteger(section, QStringLiteral("Width"), r.width());
    ini.WriteInteger(section, QStringLiteral("Height"), r.height());
    if (window)
        ini.WriteInteger(section, QStringLiteral("State"),
                         control->isMaximized()   ? 2
                         : control->isMinimized() ? 1
                                                  : 0);
    ini.UpdateFile();
}

bool ReadControlPos(QWidget *control, const QString &file, const QString &section)
{
    if (!control || file.isEmpty() || !QFileInfo::exists(file)) return false;
    const TqnIniFile ini(file);
    int left = 0, top = 0, width = 0, height = 0, state = 0;
    const auto read = [&](const char *key, int &v) {
        return ini.ValueExists(section, QLatin1String(key)) &&
               toInt(ini.ReadString(section, QLatin1String(key)), v);
    };
    if (!read("Left", left) || !read("Top", top) || !read("Width", width) || !read("Height", height) ||
        width <= 0 || height <= 0)
        return false;
    const QRect wanted(left, top, width, height);
    bool onScreen = !control->isWindow();
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(wanted);
    // A window saved on a screen that is gone keeps its place and only takes the size.
    if (onScreen)
        control->setGeometry(wanted);
    else
        control->resize(wanted.size());
    if (control->isWindow() && read("State", state) && state == 2)
        control->setWindowState(control->windowState() | Qt::WindowMaximized);
    return true;
}
} // namespace qnlib
