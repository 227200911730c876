#pragma once

#include <QPointer>
#include <QToolBar>

class IconList;
class QAction;
class QToolButton;

// A tool bar whose buttons show their caption under the image and follow a linked action
// (TToolBar with TToolButton.Action): caption, hint, enabled, visible and checked state come
// from the action, the picture from the bar's image list at the action's image index.
class ToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    void setImages(const IconList *images); // not owned
    const IconList *images() const { return m_images; }

    // A button linked to action; imageIndex -1 takes the action's image index.
    QToolButton *addButton(QAction *action, const QString &objectName = {}, int imageIndex = -1);
    // A button not linked to an action (its own caption and picture).
    QToolButton *addPlainButton(const QString &objectName, const QString &caption, int imageIndex = -1);
    // Re-links an existing button to another action (TToolButton.Action := ...).
    void linkButton(QToolButton *button, QAction *action, int imageIndex = -1);
    QToolButton *button(const QString &objectName) const;
    // A fixed size for every button (e.g. 43 x 53); an empty size lets the buttons size themselves.
    void setButtonSize(const QSize &size);
    QSize buttonSize() const { return m_buttonSize; }

private:
    void syncButton(QToolButton *button);
    const IconList *m_images = nullptr;
    QSize m_buttonSize;
};
