#pragma once

#include "QnlibGlobal.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QWidget;

namespace qnlib {
// The host's configuration file (set by the host); "" when none.
QNLIB_EXPORT QString &IniFilename();
QNLIB_EXPORT void setIniFilename(const QString &fileName);

// True and value set when the key exists and holds an integer.
QNLIB_EXPORT bool ReadIniValue(const QString &file, const QString &section, const QString &key, int &value);
QNLIB_EXPORT bool WriteIniValue(const QString &file, const QString &section, const QString &key,
                                const QVariant &value);
// A window's position and size under the keys Left, Top, Width, Height (and State) of the section.
QNLIB_EXPORT void SaveControlPos(QWidget *control, const QString &file, const QString &section);
QNLIB_EXPORT bool ReadControlPos(QWidget *control, const QString &file, const QString &section);

// An ini file with the usual operations; sections and keys as the file has them, compared without
// regard to case. The file is read when the object is made; writes are kept until UpdateFile or the
// destructor. It is written back in the encoding it has (valid UTF-8 stays UTF-8, anything else is
// the host's ANSI code page, qnlib::toAnsi; a new file is UTF-8) with the line ends it has (CR LF in
// a new file); every line that no call changed goes back byte for byte, comments and order included.
class QNLIB_EXPORT TqnIniFile
{
public:
    explicit TqnIniFile(const QString &fileName);
    ~TqnIniFile();
    QString FileName() const;
    QString ReadString(const QString &section, const QString &key, const QString &def = QString()) const;
    int ReadInteger(const QString &section, const QString &key, int def = 0) const;
    bool ReadBool(const QString &section, const QString &key, bool def = false) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const;  // the keys
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);
    bool UpdateFile();  // writes pending changes; false when the file cannot be written
    TqnIniFile(const TqnIniFile &) = delete;
    TqnIniFile &operator=(const TqnIniFile &) = delete;
private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
}  // namespace qnlib
