#pragma once

#include <QFile>
#include <QString>

namespace implhost {

// One line per service request: time, service, parameter, outcome code and error, tab-separated.
// Tabs, line breaks and backslashes inside a value are written as \t, \n, \r and \\ so that every
// request stays on one line.
class TraceLog
{
public:
    bool open(const QString &fileName, QString *error);
    void write(const QString &service, const QString &param, int code, const QString &error);
    static QString escape(const QString &value);

private:
    QFile m_file;
};

} // namespace implhost
