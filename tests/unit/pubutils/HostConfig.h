#pragma once

// A host configuration file of the test's own, in a temporary directory: nothing is written beside
// the executable, so runs of the same program in parallel share nothing.
#include "qnPubUtils.h"

#include <QFile>
#include <QTemporaryDir>

namespace pubtest {
class HostConfig
{
public:
    // nullptr: the named file does not exist.
    explicit HostConfig(const char *text)
    {
        const QString path = m_dir.filePath(QStringLiteral("host.ini"));
        QFile f(path);
        if (text && f.open(QIODevice::WriteOnly)) f.write(text);
        qnPubUtils::SetHostConfigFile(path);
    }
    ~HostConfig() { qnPubUtils::SetHostConfigFile(QString()); }
    HostConfig(const HostConfig &) = delete;
    HostConfig &operator=(const HostConfig &) = delete;

private:
    QTemporaryDir m_dir;
};
} // namespace pubtest
