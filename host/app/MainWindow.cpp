/*
 * Runs the host's frame: its actions ask the plug-in for tool windows and place them either inside
 * the MDI area or as separate windows. The checked state of acMdi is the only record of that mode;
 * it is read from the settings file at start and written back on close. Opened windows are tracked
 * through QPointer, so one that destroys itself leaves a null entry and not a dangling pointer.
 * Tool windows are closed before the frame's own widgets go.
 */
#include "MainWindow.h"
#include "PluginLoader.h"
#include "ToolWindowPlacement.h"
#include <qnlib/ToolNavPanel.h>
#include "ui_MainWindow.h"

#include <qnlib/Qniniutils.h>
#include <qnlib/Qnwinutils.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QStyle>

namespace implhost {

// The loader is kept by reference and must outlive the window. setupUi comes first because
// everything after it uses the widgets it creates.
MainWindow::MainWindow(PluginLoader &plugin, const QString &databasePath, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_plugin(plugin)
{
    ui->setupUi(this);
    // A shared database is shown by its URI (without a password); a file by its full path.
    const QString dbShown = databasePath.contains(QLatin1String("://"))
                                ? databasePath
                                : QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath());
    setWindowTitle(QStringLiteral("ImplDesk 参考宿主 - %1").arg(dbShown));
    ui->toolBar->setIconSize(QSize(32, 32));
    ui->acZZGS->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->acKMSX->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    ui->acMdi->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    ui->statusBar->showMessage(
        QStringLiteral("数据库: %1    插件: %2").arg(dbShown, QDir::toNativeSeparators(plugin.fileName())));

    // The frame's place and the window mode are kept in the host's settings file.
    qnlib::ReadControlPos(this, qnlib::IniFilename(), QStringLiteral("ImplHostMain"));
    {
        const qnlib::TqnIniFile ini(qnlib::IniFilename());
        // Without a stored value the mode is off, so tools open as separate windows.
        ui->acMdi->setChecked(ini.ReadBool(QStringLiteral("ImplHostMain"), QStringLiteral("Mdi"), false));
    }

    connect(ui->acZZGS, &QAction::triggered, this, [this] { openTool(QStringLiteral("ZZGS")); });
    connect(ui->acKMSX, &QAction::triggered, this, [this] { openTool(QStringLiteral("kmsx")); });
    connect(ui->acExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->acCascade, &QAction::triggered, ui->mdiArea, &QMdiArea::cascadeSubWindows);
    connect(ui->acTile, &QAction::triggered, ui->mdiArea, &QMdiArea::tileSubWindows);
    connect(ui->acCloseAll, &QAction::triggered, this, &MainWindow::closeToolWindows);
    connect(ui->acAbout, &QAction::triggered, this, [this] {
        qnlib::qnMsgBox(
            QStringLiteral("ImplDesk 参考宿主\n加载 ImplDesk 插件, 以 SQLite 数据库回答业务服务。"),
            QStringLiteral("关于"), 64);
    });
}

MainWindow::~MainWindow()
{
    // Must come before the delete, since closeToolWindows still uses ui->mdiArea.
    closeToolWindows();
    delete ui;
}

bool MainWindow::mdiMode() const
{
    return ui->acMdi->isChecked();
}

// Affects only windows opened afterwards: openTool reads the mode on each call, and windows
// already open stay where they are.
void MainWindow::setMdiMode(bool on)
{
    ui->acMdi->setChecked(on);
}

QWidget *MainWindow::openTool(const QString &toolName)
{
    QWidget *w = m_plugin.showToolsForm(toolName);
    if (!w) {
        qnlib::qnMsgBox(QStringLiteral("插件没有提供工具窗口 \"%1\"。").arg(toolName), QStringLiteral("提示"),
                        48);
        return nullptr;
    }
    // Closing the window destroys it, which turns its entry in m_toolWindows null.
    w->setAttribute(Qt::WA_DeleteOnClose);
    m_toolWindows << w;
    if (mdiMode()) {
        // The area wraps the tool in a subwindow of its own. That wrapper needs its own
        // delete-on-close flag, or closing it would only hide it.
        QMdiSubWindow *sub = ui->mdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(windowIcon());
        w->show();
        sub->show();
        ui->mdiArea->setActiveSubWindow(sub);
        // Inside the frame the window leaves its navigation panel to the host.
        if (IToolNavPanel *nav = qnlib::toolNavPanel(w)) nav->RefreshNavPanel();
    } else {
        // Left alone, the window manager puts the window anywhere, even partly off the screen.
        placeToolWindow(w, this);
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

void MainWindow::tileToolWindows()
{
    ui->mdiArea->tileSubWindows();
}

void MainWindow::closeToolWindows()
{
    for (const QPointer<QWidget> &w : std::as_const(m_toolWindows)) {
        // The user may have closed some windows already; their entries are null and are skipped.
        if (w) w->close();
    }
    m_toolWindows.clear();
    // Takes away the MDI wrappers that are still there after their tools were told to close.
    ui->mdiArea->closeAllSubWindows();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    closeToolWindows();
    // With no settings file name there is nowhere to save, so position and mode are dropped.
    if (!qnlib::IniFilename().isEmpty()) {
        qnlib::SaveControlPos(this, qnlib::IniFilename(), QStringLiteral("ImplHostMain"));
        qnlib::TqnIniFile ini(qnlib::IniFilename());
        ini.WriteBool(QStringLiteral("ImplHostMain"), QStringLiteral("Mdi"), mdiMode());
        ini.UpdateFile();
    }
    event->accept();
    // Asks the application to end explicitly, without waiting for the last window to close.
    QApplication::quit();
}

} // namespace implhost
