// The plug-in's entry: ShowToolsForm, and mapping the host's colour block at load and unload.
#include "LibraryUnload.h"
#include "kmsx/Tool_KMSX.h"
#include "qnPubUtils.h"
#include "zzgs/Tool_ZZGS.h"

#include <qnfa/Bstr.h>
#include <qnfa/Dllinterface.h>
#include <qnfa/QnfaGlobal.h>
#include <qnlib/Application.h>

#include <QByteArray>
#include <QDebug>
#include <QWidget>

#include <exception>
#include <system_error>

namespace {
// Start-up state. The host creates its application object before it loads the plug-in, so the
// colour block is normally mapped while the library loads; a host that loads the plug-in first
// gets it mapped at the first ShowToolsForm call instead. A block that cannot be mapped is
// reported with the system's message, and the library then gives no windows (a shared object's
// initialiser cannot make loading fail).
enum class Startup { Pending, Ready, Failed };
Startup s_startup = Startup::Pending;

void mapColourBlock()
{
    qnlib::Application *app = qnlib::Application::instance();
    if (!app) return; // stays pending
    try {
        qnPubUtils::MapColourBlock(app->handle());
        s_startup = Startup::Ready;
    } catch (const std::system_error &e) {
        s_startup = Startup::Failed;
        qCritical("ImplDesk: %s", e.what());
    }
}

// At unload, besides the colour block: the types our windows put into Qt's type registry point
// into this library, and the host would follow them on its next lookup by name.
struct LibraryLifetime
{
    LibraryLifetime() { mapColourBlock(); }
    ~LibraryLifetime()
    {
        libraryunload::UnregisterOwnMetaTypes();
        qnPubUtils::UnmapColourBlock();
    }
};
const LibraryLifetime s_lifetime;

// Equal for the letters A-Z without regard to case; every other byte as it is.
bool sameToolName(const QByteArray &name, const char *tool)
{
    const QByteArray t(tool);
    if (name.size() != t.size()) return false;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (qsizetype i = 0; i < name.size(); ++i)
        if (fold(name.at(i)) != fold(t.at(i))) return false;
    return true;
}

template <typename Form> QWidget *createForm(QWidget *owner)
{
    QWidget *form = new Form(owner);
    if (!form->isWindow()) form->setWindowFlags(form->windowFlags() | Qt::Window);
    return form;
}
} // namespace

#if defined(_MSC_VER) && defined(_M_IX86)
// Hosts look the entry up by its plain name, not the stdcall-decorated one.
#pragma comment(linker, "/EXPORT:ShowToolsForm=_ShowToolsForm@12")
#endif

extern "C" Q_DECL_EXPORT QWidget *QN_STDCALL ShowToolsForm(qnfa::BSTR ToolName, qint32 Reserved,
                                                           qint32 *PResult)
{
    Q_UNUSED(Reserved);
    if (PResult) *PResult = 0;
    try {
        const QString wide =
            ToolName ? QString::fromUtf16(ToolName, qsizetype(qnfa::SysStringLen(ToolName))) : QString();
        const QByteArray name = qnfa::toAnsi(wide);
        const bool zzgs = sameToolName(name, "ZZGS");
        if (!zzgs && !sameToolName(name, "kmsx")) return nullptr;
        if (s_startup == Startup::Pending) mapColourBlock();
        qnlib::Application *app = qnlib::Application::instance();
        if (s_startup != Startup::Ready || !app) return nullptr;
        return zzgs ? createForm<TZZGSForm>(app->owner()) : createForm<TKMSXForm>(app->owner());
    } catch (const std::exception &e) {
        qCritical("ImplDesk: ShowToolsForm: %s", e.what());
    } catch (...) {
        qCritical("ImplDesk: ShowToolsForm failed");
    }
    return nullptr;
}
