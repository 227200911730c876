// A host written outside the project: it answers services itself and loads the installed plug-in.
#include <qnfa/Bstr.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>

#include <QApplication>
#include <QLibrary>
#include <QWidget>
#include <cstdio>

namespace {
// Refuses each call with -1 and an error text and counts it, so the plug-in has to cope with a
// host that has no data.
class NoDataProvider : public qnfa::ServiceProvider
{
public:
    int calls = 0;
    int call(const QString &, const QString &, bool, QVariant &, QString &error) override
    {
        ++calls;
        error = QStringLiteral("no data here");
        return -1;
    }
    int callEx(const QString &, const QString &, QVariant &, QString &error) override
    {
        ++calls;
        error = QStringLiteral("no data here");
        return -1;
    }
};

using ShowToolsFormProc = QWidget *(QN_STDCALL *)(qnfa::BSTR, qint32, qint32 *);

QWidget *show(ShowToolsFormProc fn, const char16_t *name, qint32 &result)
{
    // The caller owns the string: it is allocated for this one call and freed once the function
    // has returned.
    qnfa::BSTR b = qnfa::SysAllocString(name);
    QWidget *w = fn(b, 0, &result);
    qnfa::SysFreeString(b);
    return w;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    NoDataProvider provider;
    qnfa::setServiceProvider(&provider);
    // Answers message boxes with 1 at once, so that a failed service call cannot stop the
    // unattended run at a dialog.
    qnlib::setMsgBoxHandler([](const QString &, const QString &, int) { return 1; });
    qnlib::Application *host = qnlib::Application::create();

    QLibrary plugin(QStringLiteral(IMPLDESK_PLUGIN));
    // resolve() loads the library if needed, so a null here means either a missing library or a
    // missing function.
    auto fn = reinterpret_cast<ShowToolsFormProc>(plugin.resolve("ShowToolsForm"));
    if (!fn) {
        std::fprintf(stderr, "cannot load %s: %s\n", IMPLDESK_PLUGIN, qPrintable(plugin.errorString()));
        return 1;
    }
    // Starts at -1 so that a 0 afterwards proves the plug-in wrote the result.
    qint32 result = -1;
    QWidget *kmsx = show(fn, u"kmsx", result);
    if (!kmsx || result != 0 || kmsx->windowTitle() != QStringLiteral("会计科目属性设置")) {
        std::fprintf(stderr, "kmsx window missing or wrong\n");
        return 1;
    }
    kmsx->show();
    QApplication::processEvents();
    result = -1;
    // An unknown name gives no window but still reports 0.
    if (show(fn, u"nope", result) != nullptr || result != 0) {
        std::fprintf(stderr, "unknown tool gave a window\n");
        return 1;
    }
    delete host;
    // Cleared before the provider, a local object, is destroyed.
    qnfa::setServiceProvider(nullptr);
    std::printf("outside host: ok (%d service calls)\n", provider.calls);
    return 0;
}
