/*
 * Lets a host put its own functions in place of the library's dialogs. Each handler lives in a
 * function-local static that is created empty on first use, so it can be set or asked for at any
 * moment. The setters replace it, while showModal() and getSaveFileName() look it up at each call
 * and fall back to the Qt dialog when it is empty.
 */
#include "HostHooks.h"

#include <QFileDialog>

namespace qnlib {
namespace {
MsgBoxHandler &msgBoxHandler()
{
    static MsgBoxHandler handler;
    return handler;
}
ModalHandler &modalHandler()
{
    static ModalHandler handler;
    return handler;
}
SaveFileHandler &saveFileHandler()
{
    static SaveFileHandler handler;
    return handler;
}
} // namespace

void setMsgBoxHandler(MsgBoxHandler handler)
{
    msgBoxHandler() = std::move(handler);
}
void setModalHandler(ModalHandler handler)
{
    modalHandler() = std::move(handler);
}
void setSaveFileHandler(SaveFileHandler handler)
{
    saveFileHandler() = std::move(handler);
}

const MsgBoxHandler &currentMsgBoxHandler()
{
    return msgBoxHandler();
}

int showModal(QDialog &dialog)
{
    // Copy: a handler may install another one while it runs (a dialog opening a dialog).
    const ModalHandler handler = modalHandler();
    if (!handler) return dialog.exec();
    // A dialog used before still holds its last result, so it is reset before the handler sees it.
    dialog.setResult(0);
    dialog.show(); // the dialog's show handlers run as they would under exec()
    const int result = handler(dialog);
    // The handler may already have closed the dialog through accept() or reject().
    if (dialog.isVisible()) dialog.hide();
    return result;
}

QString getSaveFileName(QWidget *parent, const QString &fileName, const QString &filter,
                        const QString &defaultSuffix)
{
    // The handler's answer is returned as it is, with neither filter nor default suffix applied to
    // it.
    if (const SaveFileHandler handler = saveFileHandler())
        return handler(parent, fileName, filter, defaultSuffix);
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!filter.isEmpty()) dialog.setNameFilter(filter);
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace qnlib
