#pragma once

// Loads the plug-in as a host does and hands out its one entry.
#include <qnfa/Bstr.h>
#include <qnfa/QnfaGlobal.h>

#include <QLibrary>
#include <QString>
#include <QWidget>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plugintest {
using ShowToolsFormProc = QWidget *(QN_STDCALL *)(qnfa::BSTR, qint32, qint32 *);

inline QString pluginPath()
{
    const QByteArray fromEnv = qgetenv("IMPLDESK_PLUGIN");
    return fromEnv.isEmpty() ? QStringLiteral(IMPLDESK_PLUGIN_PATH) : QString::fromLocal8Bit(fromEnv);
}

// The library stays loaded for the process once loaded, as in a host.
inline QLibrary &plugin()
{
    static QLibrary lib(pluginPath());
    return lib;
}

inline ShowToolsFormProc showToolsForm()
{
    QLibrary &lib = plugin();
    if (!lib.isLoaded() && !lib.load()) return nullptr;
    return reinterpret_cast<ShowToolsFormProc>(lib.resolve("ShowToolsForm"));
}

// A tool name as the host passes it; freed with the object.
class Bstr
{
public:
    explicit Bstr(const QString &s)
        : m_b(qnfa::SysAllocStringLen(reinterpret_cast<const char16_t *>(s.utf16()), quint32(s.size())))
    {}
    ~Bstr() { qnfa::SysFreeString(m_b); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    qnfa::BSTR get() const { return m_b; }

private:
    qnfa::BSTR m_b;
};

inline QByteArray blockName(qintptr handle)
{
    return "/GlobalMemoryVariantOf" + QByteArray::number(qint64(handle));
}

inline bool blockExists(qintptr handle)
{
    const int fd = ::shm_open(blockName(handle).constData(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
} // namespace plugintest
