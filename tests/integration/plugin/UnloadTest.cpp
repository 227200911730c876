// The plug-in loaded, used and unloaded as a host does it, against the reference host's services:
// once the library has left the process, nothing of its code may be left connected to the host's
// application, event dispatcher or type registry, and loading it again works as the first time.
#include "PluginLoader.h"
#include "SqliteServiceProvider.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <qnfa/Bstr.h>
#include <qnfa/Dllinterface.h>
#include <qnfa/QnfaGlobal.h>
#include <qnlib/Application.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qniniutils.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>

using testsupport::ModalScript;

namespace {

using plugintest::ShowToolsFormProc;

// The event loop as a host runs it: it goes idle (the dispatcher blocks) several times.
void runEventLoop(int ms = 60)
{
    QEventLoop loop;
    for (int i = 0; i < 3; ++i) {
        QTimer::singleShot(ms / 3, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Calls f with every registered custom type id and the file its description lies in ("" for none).
template <typename F> void forEachRegisteredType(F f)
{
    for (int id = QMetaType::User + 1, free = 0; free < 1024; ++id) {
        if (!QMetaType::isRegistered(id)) {
            ++free;
            continue;
        }
        free = 0;
        Dl_info info{};
        const bool found = ::dladdr(QMetaType(id).iface(), &info) && info.dli_fname;
        f(id, found ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath() : QString());
    }
}

// The names of the registered types whose description lies in the file.
QList<QByteArray> typesOf(const QString &file)
{
    const QString path = QFileInfo(file).canonicalFilePath();
    QList<QByteArray> names;
    forEachRegisteredType([&](int id, const QString &in) {
        if (in == path) names.append(QByteArray(QMetaType(id).name()));
    });
    return names;
}

// Registered types whose description lies in no loaded file: left behind by a library that went.
QList<int> danglingTypes()
{
    QList<int> ids;
    forEachRegisteredType([&](int id, const QString &in) {
        if (in.isEmpty()) ids.append(id);
    });
    return ids;
}

bool mappedInProcess(const QString &file)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(QFileInfo(file).canonicalFilePath().toLocal8Bit());
}

// What a host's automation does with the plug-in's objects: it reads every property and asks for
// the types of the methods' parameters, which puts those types into Qt's type registry.
void inspect(QObject *o)
{
    for (const QMetaObject *mo = o->metaObject(); mo; mo = mo->superClass()) {
        if (mo->className()[0] == 'Q') break; // Qt's own classes
        (void)mo->metaType().id();
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            (void)mo->property(i).read(o).userType();
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
            for (int a = 0; a < mo->method(i).parameterCount(); ++a)
                (void)mo->method(i).parameterType(a);
    }
}

void inspectAll(QObject *root)
{
    inspect(root);
    for (QObject *o : root->findChildren<QObject *>())
        inspect(o);
}

// The host's own windows, in the fonts the plug-in's windows asked for (the names made here, so
// that only the font caches could still hold the plug-in's copies of them).
void hostKeepsWorking()
{
    const QList<QStringList> fontsAsked = {
        {"宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC"},
        {"MS Sans Serif", "宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC"},
        {"Courier New"},
    };
    QWidget probe;
    for (const QStringList &asked : fontsAsked) {
        QStringList families;
        for (const QString &f : asked)
            families << QString(f.constData(), f.size());
        for (int px : {9, 11, 12, 13, 14}) {
            QFont font(families.first());
            font.setFamilies(families);
            font.setPixelSize(px);
            auto *label = new QLabel(QString::fromUtf8("宿主窗口"), &probe);
            label->setFont(font);
            EXPECT_GT(QFontMetrics(font).horizontalAdvance(label->text()), 0);
        }
    }
    probe.show();
    (void)probe.grab();
    runEventLoop();
}

class PluginUnload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString why;
        ASSERT_TRUE(host.open(dir.filePath(QStringLiteral("host.db")), true, &why)) << why.toStdString();
        qnfa::setServiceProvider(&host);
        qnfa::setHostLibraryPath(QStringLiteral(HOST_LIBRARY_DIR));
        qnlib::setIniFilename(dir.filePath(QStringLiteral("host.ini")));
    }
    void TearDown() override
    {
        qnfa::setServiceProvider(nullptr);
        qnlib::setIniFilename(QString());
    }

    ShowToolsFormProc load()
    {
        if (!lib.isLoaded() && !lib.load()) return nullptr;
        return reinterpret_cast<ShowToolsFormProc>(lib.resolve("ShowToolsForm"));
    }
    static QWidget *showTool(ShowToolsFormProc show, const QString &name)
    {
        qnfa::BSTR b = qnfa::SysAllocString(reinterpret_cast<const char16_t *>(name.utf16()));
        QWidget *w = show(b, 0, nullptr);
        qnfa::SysFreeString(b);
        return w;
    }
    // The host shows the window, lets it load and idle, then closes and frees it.
    static void useAndClose(QWidget *w, const std::function<void(QWidget *)> &use = {})
    {
        ASSERT_NE(w, nullptr);
        QPointer<QWidget> guard(w);
        w->show();
        runEventLoop();
        inspectAll(w);
        if (use) use(w);
        w->close();
        delete guard.data();
        runEventLoop();
    }
    // The formula editor of the first formula, and in it 数据浏览 for the first book: the query
    // dialog is created, the preview fills its grid and a title of it is clicked.
    void previewFirstFormula(QWidget *catalogue)
    {
        auto *edit = catalogue->findChild<QAction *>(QStringLiteral("acEdit"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled()) << "the catalogue lists formulas";
        modal->then([](QDialog &editor) {
            inspectAll(&editor);
            auto *query = editor.findChild<QAction *>(QStringLiteral("Act_Query"));
            EXPECT_NE(query, nullptr);
            if (query) query->trigger();
            QWidget *list = editor.findChild<QWidget *>(QStringLiteral("lst_sqldata"));
            auto *grid = list ? list->findChild<QTableView *>(QStringLiteral("DBGridEh1")) : nullptr;
            EXPECT_NE(grid, nullptr);
            if (grid && grid->model()) {
                EXPECT_GT(grid->model()->rowCount(), 0) << "the preview shows rows";
                QHeaderView *header = grid->horizontalHeader();
                const int x = header->sectionViewportPosition(header->logicalIndexAt(5)) + 5;
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
            }
            runEventLoop();
            return ModalScript::clickCancel(editor);
        });
        modal->accept([this](QDialog &d) {
            queryForm = &d;
            inspectAll(&d);
            auto *books = d.findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("ZTComboBox"));
            EXPECT_TRUE(books && books->count() > 0);
            if (auto *cal = d.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1")))
                cal->setSelectedDate(QDate(2024, 3, 15));
        });
        edit->trigger();
        EXPECT_EQ(modal->shown(),
                  (QStringList{QStringLiteral("ZZGSItemsForm"), QStringLiteral("ZZGSQueryForm")}));
    }
    // Both tools and the preview, then the library unloaded while the host's loop runs on.
    void sessionThenUnload()
    {
        const QWidgetList before = QApplication::allWidgets();
        ShowToolsFormProc show = load();
        ASSERT_NE(show, nullptr) << lib.errorString().toStdString();
        boxes.emplace();
        modal.emplace();
        useAndClose(showTool(show, QStringLiteral("kmsx")));
        useAndClose(showTool(show, QStringLiteral("ZZGS")), [this](QWidget *w) { previewFirstFormula(w); });
        EXPECT_EQ(modal->remaining(), 0);
        EXPECT_EQ(boxes->texts(), QStringList());
        // What they recorded may point into the library: they go before it does.
        modal.reset();
        boxes.reset();
        pluginTypes = typesOf(lib.fileName());

        ASSERT_TRUE(lib.unload()) << lib.errorString().toStdString();
        ASSERT_FALSE(mappedInProcess(lib.fileName())) << "the library has left the process";
        EXPECT_TRUE(queryForm.isNull()) << "the query dialog was freed";
        int left = 0; // widgets of the library that outlived it would crash at the next broadcast
        for (QWidget *w : QApplication::allWidgets())
            left += before.contains(w) ? 0 : 1;
        EXPECT_EQ(left, 0);
        runEventLoop();
        hostKeepsWorking();
    }

    QTemporaryDir dir;
    implhost::SqliteServiceProvider host;
    std::optional<testsupport::MsgBoxRecorder> boxes;
    std::optional<ModalScript> modal;
    QLibrary lib{plugintest::pluginPath()}; // a library of its own: the test unloads it
    QList<QByteArray> pluginTypes;          // registered from the library while it was loaded
    QPointer<QDialog> queryForm;
};

TEST_F(PluginUnload, NothingOfTheLibraryIsLeftInTheHostAndItLoadsAgain)
{
    sessionThenUnload();
    ASSERT_FALSE(HasFatalFailure());

    // The host's reading of the plug-in's objects put the plug-in's types into the registry, Qt's
    // own enum types among them as the plug-in instantiated them; none of them is left.
    const QByteArray registered = QByteArrayList(pluginTypes).join(' ');
    EXPECT_TRUE(pluginTypes.contains("TZZGSQueryForm")) << registered.constData();
    EXPECT_TRUE(pluginTypes.contains("Qt::MouseButton")) << registered.constData();
    EXPECT_EQ(danglingTypes(), QList<int>());
    for (const QByteArray &name : std::as_const(pluginTypes))
        EXPECT_FALSE(QMetaType::fromName(name).isValid()) << name.constData() << " is still registered";
    // The host registers such a name for itself again.
    EXPECT_GT(QMetaType::fromType<Qt::MouseButton>().id(), int(QMetaType::User));
    EXPECT_EQ(QVariant::fromValue(Qt::RightButton).value<Qt::MouseButton>(), Qt::RightButton);

    // The second time round the library starts as new, its query dialog created again.
    sessionThenUnload();
    EXPECT_EQ(danglingTypes(), QList<int>());
    EXPECT_FALSE(QMetaType::fromName("TZZGSForm").isValid());
}

} // namespace
