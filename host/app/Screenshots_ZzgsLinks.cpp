#include "Screenshots.h"
#include "ScreenshotsZzgs.h"

#include <qnlib/HostHooks.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

// The links of an entry in the formula editor, on the demo formula 股票买入清算 of the first book:
// its first entry is linked to the Shanghai and Shenzhen A-share attributes, whose flags put only
// the kinds 交易席位 and 投资账户 in use, so the book's page 投资账户 is starred and the others not.
// Then the two pickers the links page opens: the account attributes and the investment accounts.
namespace implhost {
namespace {
const QString DemoFormula = QStringLiteral("股票买入清算");
const QString DemoEntry = QStringLiteral("股票投资成本");
const QString DemoKind = QStringLiteral("投资账户");

QTableView *gridOf(QWidget *parent, const char *frame)
{
    QWidget *f = parent ? parent->findChild<QWidget *>(QString::fromLatin1(frame)) : nullptr;
    return f ? f->findChild<QTableView *>(QStringLiteral("DBGridEh1")) : nullptr;
}

// What each dialog of the journey does when it shows; pictures are taken on the way.
struct LinksJourney
{
    ScreenshotContext &ctx;
    QStringList errors;

    void grab(QDialog &d, const QString &file)
    {
        QString why;
        ScreenshotContext::settle(400);
        if (!ctx.grab(&d, file, &why)) errors << why;
    }
    void trigger(QDialog &d, const char *action)
    {
        ScreenshotContext::settle(100); // the actions follow the page and row shown when idle
        if (QAction *a = d.findChild<QAction *>(QString::fromLatin1(action))) {
            if (!a->isEnabled()) errors << QStringLiteral("功能 %1 不可用").arg(QLatin1String(action));
            a->trigger();
        } else {
            errors << QStringLiteral("公式编辑窗口没有功能 %1").arg(QLatin1String(action));
        }
    }
    void editor(QDialog &d)
    {
        ScreenshotContext::settle(300);
        // Room for every page of the links side, for the picture only: the window remembers its
        // splitter when it closes.
        auto *split = d.findChild<QSplitter *>(QStringLiteral("RzSplitter1"));
        const QList<int> sizes = split ? split->sizes() : QList<int>();
        if (split) split->setSizes({500, 470});
        if (!zzgsshots::selectRowShowing(gridOf(&d, "lst_items"), DemoEntry))
            errors << QStringLiteral("没有分录 ") + DemoEntry;
        auto *pages = d.findChild<QTabWidget *>(QStringLiteral("RzPageControl"));
        for (int i = 0; pages && i < pages->count(); ++i)
            if (pages->tabText(i).endsWith(DemoKind)) pages->setCurrentIndex(i);
        grab(d, QStringLiteral("zzgs_links.png"));
        if (split) split->setSizes(sizes);
        if (pages) pages->setCurrentIndex(0);
        trigger(d, "Act_Link_Edit");
        for (int i = 0; pages && i < pages->count(); ++i)
            if (pages->tabText(i).endsWith(DemoKind)) pages->setCurrentIndex(i);
        trigger(d, "Act_FZHS_Edit");
    }
    void attributes(QDialog &d)
    {
        // Find the linked A-share attributes the way a person would: code 1102, Enter.
        if (auto *edit = d.findChild<QLineEdit *>(QStringLiteral("edtCodePos"))) {
            edit->setText(QStringLiteral("110201"));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
        }
        grab(d, QStringLiteral("zzgs_accprop.png"));
    }
    int operator()(QDialog &d)
    {
        if (d.objectName() == QLatin1String("ZZGSItemsForm"))
            editor(d);
        else if (d.objectName() == QLatin1String("ZZGSAccPropForm"))
            attributes(d);
        else if (d.objectName() == QLatin1String("ZZGSAccFZHSForm"))
            grab(d, QStringLiteral("zzgs_accfzhs.png"));
        d.reject();
        return int(QDialog::Rejected);
    }
};

ScreenshotRegistration zzgsLinksStep("zzgs_links", 13, [](ScreenshotContext &ctx, QString &error) {
    QWidget *w = zzgsshots::openCatalogue(ctx, error);
    if (!w) return false;
    QTableView *grid = gridOf(w, "ZZGSFrame");
    QWidget *frame = w->findChild<QWidget *>(QStringLiteral("ZZGSFrame"));
    QAction *edit = frame ? frame->findChild<QAction *>(QStringLiteral("acEdit")) : nullptr;
    if (!grid || !edit || !zzgsshots::selectRowShowing(grid, DemoFormula)) {
        error = QStringLiteral("转账公式窗口没有公式 ") + DemoFormula;
        return false;
    }
    ctx.settle(100);
    LinksJourney journey{ctx, {}};
    bool shown = false;
    qnlib::setModalHandler([&](QDialog &d) {
        shown = true;
        return journey(d);
    });
    edit->trigger();
    qnlib::setModalHandler({});
    ctx.settle(200);
    if (!shown) journey.errors << QStringLiteral("公式编辑窗口没有打开");
    error = journey.errors.join(QStringLiteral("; "));
    return journey.errors.isEmpty();
});
} // namespace
} // namespace implhost
