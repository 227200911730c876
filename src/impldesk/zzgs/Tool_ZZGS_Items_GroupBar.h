#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class ZzgsGroupBar;

// One group of a ZzgsGroupBar: a caption strip on top (clicking it opens or closes the group) and
// the controls below it. Child controls are placed in the group's own coordinates, the caption
// strip included, so a layout from the form file keeps its design positions.
class ZzgsGroup : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool opened READ opened WRITE setOpened)
    Q_PROPERTY(int openedHeight READ openedHeight WRITE setOpenedHeight)
    Q_PROPERTY(int captionHeight READ captionHeight WRITE setCaptionHeight)
    Q_PROPERTY(bool canClose READ canClose WRITE setCanClose)
public:
    explicit ZzgsGroup(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool opened() const { return m_opened; }
    void setOpened(bool on); // shows or hides the controls; the bar lays out on its next pass
    int openedHeight() const { return m_openedHeight; }
    void setOpenedHeight(int h);
    int captionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int h);
    bool canClose() const { return m_canClose; }
    void setCanClose(bool on) { m_canClose = on; }

    // Run when the user is about to close the group by its caption (OnClose); the handler may
    // rearrange the other groups. The group is closed afterwards.
    using CloseHandler = std::function<void(ZzgsGroup *group)>;
    void setOnClose(CloseHandler h) { m_onClose = std::move(h); }
    const CloseHandler &onClose() const { return m_onClose; }

    // What a click on the caption does.
    void toggleByUser();

    ZzgsGroupBar *groupBar() const;
    int currentHeight() const { return m_opened ? m_openedHeight : m_captionHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    bool m_opened = true;
    int m_openedHeight = 100;
    int m_captionHeight = 20;
    bool m_canClose = true;
    CloseHandler m_onClose;
    QList<QPointer<QWidget>> m_hiddenByClose;
};

// A group bar: its ZzgsGroup children stacked from top to bottom, each as high as its state asks
// (opened height or caption height), GroupBorderSize pixels apart and from the edges.
class ZzgsGroupBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int groupBorderSize READ groupBorderSize WRITE setGroupBorderSize)
public:
    explicit ZzgsGroupBar(QWidget *parent = nullptr);

    int groupBorderSize() const { return m_border; }
    void setGroupBorderSize(int px);
    QList<ZzgsGroup *> groups() const; // direct child groups in creation order
    int groupCount() const { return int(groups().size()); }

    // Places the groups again (what the bar does after a group changed).
    void arrangeGroups();

    // OnResize: run after the bar changed size, before it places its groups.
    using ResizeHandler = std::function<void(ZzgsGroupBar *bar)>;
    void setOnResize(ResizeHandler h) { m_onResize = std::move(h); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    int m_border = 8;
    ResizeHandler m_onResize;
    bool m_arranging = false;
};
