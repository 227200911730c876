#pragma once

#include "QnfaGlobal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// The entry points the plug-in looks up by name in the host libraries qnCommon and qnSkin.
// Both sides include this header, so the signatures cannot drift apart.
extern "C" {
// qnCommon: system information as XML text in *xml; > 0 = success, else *error may say why.
typedef qint32(QN_STDCALL *GetSysInfoProc)(qint32 reserved1, qint32 reserved2, QVariant *xml, QString *error);
// qnCommon: fills codes and names in parallel with the dictionary's entries; returns how many.
typedef qint32(QN_STDCALL *FillDictionaryToItemsProc)(const char *dictionaryName, QStringList *codes,
                                                     QStringList *names);
// qnCommon: the database's date-time as an OLE day number (days since 1899-12-30).
typedef double(QN_STDCALL *GetDatabaseDateProc)();
// qnSkin: applies the host's look to a dialog; option is always 0.
typedef void(QN_STDCALL *SkinDialogFormProc)(QWidget *dialog, qint32 option);
}
