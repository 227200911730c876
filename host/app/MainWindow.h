#pragma once

#include <QMainWindow>
#include <QPointer>

namespace Ui {
class MainWindow;
}

namespace implhost {

class PluginLoader;

// The reference host's frame: opens the plug-in's tools as separate windows or inside the frame.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(PluginLoader &plugin, const QString &databasePath, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Asks the plug-in for the tool and shows it; null (after telling the user) when none came.
    QWidget *openTool(const QString &toolName);
    bool mdiMode() const;
    void setMdiMode(bool on);
    void tileToolWindows();
    void closeToolWindows();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::MainWindow *ui;
    PluginLoader &m_plugin;
    QList<QPointer<QWidget>> m_toolWindows;
};

} // namespace implhost
