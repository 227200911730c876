// A stand-in plug-in for the host's own tests: ShowToolsForm gives a plain window for "sized"
// (its size set), "unsized" (its size left to its hint) and "placed" (moved by itself, as a window
// that restores its remembered place), and nothing for any other name.
#include <qnfa/Bstr.h>
#include <qnfa/QnfaGlobal.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

extern "C" Q_DECL_EXPORT QWidget *QN_STDCALL ShowToolsForm(qnfa::BSTR ToolName, qint32, qint32 *PResult)
{
    if (PResult) *PResult = 0;
    const QString name = ToolName ? QString::fromUtf16(ToolName) : QString();
    if (name != QLatin1String("sized") && name != QLatin1String("unsized") && name != QLatin1String("placed"))
        return nullptr;
    auto *w = new QWidget(nullptr, Qt::Window);
    w->setObjectName(name);
    auto *layout = new QVBoxLayout(w);
    auto *label = new QLabel(name, w);
    label->setMinimumSize(333, 222);
    layout->addWidget(label);
    if (name == QLatin1String("sized")) w->resize(500, 400);
    if (name == QLatin1String("placed")) w->setGeometry(7, 9, 300, 200);
    return w;
}
