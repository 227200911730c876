#pragma once

#include <qnfa/HostEntries.h>
#include <qnfa/ServiceProvider.h>

#include <QString>
#include <type_traits>

#if defined(QNCOMMON_LIBRARY)
#define QNCOMMON_EXPORT Q_DECL_EXPORT
#else
#define QNCOMMON_EXPORT Q_DECL_IMPORT
#endif

// The host tells qnCommon where its data and its configuration are; the plug-in then reaches the
// same loaded library by name and calls the C entries below.

// The provider that answers the dictionary and database-date requests ("Host_Dictionary",
// "Host_DatabaseDate"); null (the default) uses the provider set with qnfa::setServiceProvider. Not owned.
QNCOMMON_EXPORT void qnCommonSetProvider(qnfa::ServiceProvider *provider);
// The host configuration file that holds section SysInfo; "" (the default) is
// qnCommonConfigFileFor(the executable's path).
QNCOMMON_EXPORT void qnCommonSetConfigFile(const QString &fileName);
QNCOMMON_EXPORT QString qnCommonConfigFile();
// Where a program keeps its host configuration, the file the plug-in reads too: the program's path
// with its extension replaced by ".ini" (C:/App/Host.exe gives C:/App/Host.ini), or with ".ini"
// added when it has none.
QNCOMMON_EXPORT QString qnCommonConfigFileFor(const QString &program);
// The option list given when the configuration names none.
QNCOMMON_EXPORT QString qnCommonDefaultAddedValue();

extern "C" {
// <SysInfo AddedValue="12,160,201" .../> in *xml; 1 on success.
QNCOMMON_EXPORT qint32 QN_STDCALL GetSysInfo(qint32 reserved1, qint32 reserved2, QVariant *xml,
                                             QString *error);
// Replaces both lists (either may be null) with the dictionary's codes and names; returns the count.
// When the host cannot answer, returns 0 and leaves the lists as they were.
QNCOMMON_EXPORT qint32 QN_STDCALL FillDictionaryToItems(const char *dictionaryName, QStringList *codes,
                                                        QStringList *names);
// The database's local date-time as an OLE day number; the local clock when the database cannot answer.
QNCOMMON_EXPORT double QN_STDCALL GetDatabaseDate();
}

// The entries keep the signatures the plug-in looks them up with.
static_assert(std::is_same_v<decltype(&GetSysInfo), GetSysInfoProc>);
static_assert(std::is_same_v<decltype(&FillDictionaryToItems), FillDictionaryToItemsProc>);
static_assert(std::is_same_v<decltype(&GetDatabaseDate), GetDatabaseDateProc>);
