#include "Application.h"

#include <QCoreApplication>
#include <QPointer>

namespace qnlib {
namespace {
Application *s_instance = nullptr;
}

struct Application::Impl
{
    QWidget *owner = nullptr;
    QPointer<QWidget> mainWindow;
    qintptr handle = 0;
};

Application::Application() : d(new Impl)
{
    d->owner = new QWidget(nullptr, Qt::Window);
    d->owner->setObjectName(QStringLiteral("qnApplicationOwner"));
    d->owner->setAttribute(Qt::WA_DontShowOnScreen);
#ifdef Q_OS_WIN
    // The owner window's handle: hosts written for Windows name the colour block after the
    // handle of their application window.
    d->handle = qintptr(d->owner->winId());
#else
    // No window handles to speak of here: the process id is positive, stable for the life of the
    // host and unique among running hosts, which is what naming the colour block needs.
    d->handle = qintptr(QCoreApplication::applicationPid());
#endif
}

Application::~Application()
{
    // Tool windows still alive belong to the owner and go with it.
    delete d->owner;
    delete d;
    if (s_instance == this) s_instance = nullptr;
}

Application *Application::create()
{
    if (!s_instance) s_instance = new Application;
    return s_instance;
}

Application *Application::instance()
{
    return s_instance;
}
QWidget *Application::owner() const
{
    return d->owner;
}
qintptr Application::handle() const
{
    return d->handle;
}
QWidget *Application::mainWindow() const
{
    return d->mainWindow;
}
void Application::setMainWindow(QWidget *w)
{
    d->mainWindow = w;
}
} // namespace qnlib
