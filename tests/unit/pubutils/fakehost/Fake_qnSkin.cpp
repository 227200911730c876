// A stand-in for the host library qnSkin that counts the dialogs it is given.
#include <qnfa/HostEntries.h>

namespace {
int g_calls = 0;
QWidget *g_last = nullptr;
int g_lastOption = -1;
} // namespace

extern "C" {
Q_DECL_EXPORT int FakeSkinCalls()
{
    return g_calls;
}
Q_DECL_EXPORT QWidget *FakeSkinLastDialog()
{
    return g_last;
}
Q_DECL_EXPORT int FakeSkinLastOption()
{
    return g_lastOption;
}

Q_DECL_EXPORT void QN_STDCALL SkinDialogForm(QWidget *dialog, qint32 option)
{
    ++g_calls;
    g_last = dialog;
    g_lastOption = option;
}
}
