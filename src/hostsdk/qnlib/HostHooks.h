#pragma once

#include "QnlibGlobal.h"

#include <QDialog>
#include <QString>
#include <functional>

// The three places where the library meets a person.
namespace qnlib {
using MsgBoxHandler = std::function<int(const QString &text, const QString &caption, int flags)>;
QNLIB_EXPORT void setMsgBoxHandler(MsgBoxHandler handler);  // empty: the real message box (qnMsgBox calls it)
using ModalHandler = std::function<int(QDialog &dialog)>;
QNLIB_EXPORT void setModalHandler(ModalHandler handler);    // empty: dialog.exec()
QNLIB_EXPORT int showModal(QDialog &dialog);                // every modal dialog of the library runs through here
using SaveFileHandler = std::function<QString(QWidget *parent, const QString &fileName, const QString &filter,
                                              const QString &defaultSuffix)>;
QNLIB_EXPORT void setSaveFileHandler(SaveFileHandler handler);  // empty: QFileDialog; returns "" when cancelled
// Asks for a file name to save to through the hook; "" when cancelled.
QNLIB_EXPORT QString getSaveFileName(QWidget *parent, const QString &fileName, const QString &filter,
                                     const QString &defaultSuffix);
}  // namespace qnlib
