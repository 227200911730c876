#pragma once

#include <QStringList>
#include <QTreeView>
#include <functional>

class IconList;
class ReportListModel;

// A list view in report style (TRzListView with ViewStyle vsReport): rows of a caption and its
// sub-items under column titles, whole-row and single selection, an optional small image in front
// of the caption. Rows are plain texts held in one vector, so a list of many thousand rows fills
// and paints at once: nothing is made per row but its texts.
class ReportListView : public QTreeView
{
    Q_OBJECT
public:
    explicit ReportListView(QWidget *parent = nullptr);
    ~ReportListView() override;

    // Column titles and widths (pixels); the first column shows the caption.
    void setColumns(const QList<QPair<QString, int>> &columns);
    int columnCountShown() const;

    // Small images (not owned); the image of a row comes from the image-index handler.
    void setSmallImages(const IconList *images);
    const IconList *smallImages() const { return m_images; }
    using ImageIndexHandler = std::function<int(int item)>; // OnGetImageIndex: -1 for none
    void setOnGetImageIndex(ImageIndexHandler handler) { m_onImageIndex = std::move(handler); }
    int imageIndex(int item) const;

    // Rows: texts[0] is the caption, the rest the sub-items in column order.
    void clear();
    void reserve(int rows);
    int addItem(const QStringList &texts);  // returns the row's index
    void setItems(QList<QStringList> rows); // replaces every row at once (one reset of the view)
    int count() const;
    QString caption(int item) const;
    QString subItem(int item, int sub) const; // sub 0 is the first sub-item; "" when missing

    // Selection and position.
    int selected() const;                        // -1 when none
    void setSelected(int item);                  // also makes it current
    void scrollToItem(int item);                 // brings it into view
    int itemAt(const QPoint &viewportPos) const; // -1 outside every row
    // Where the small image of a row is painted, in viewport coordinates; empty without images.
    QRect iconRect(int item) const;
    void updateItem(int item); // repaints the row

Q_SIGNALS:
    // A mouse button released over the view (OnMouseUp); pos in viewport coordinates.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class ReportListModel;
    friend class ReportListDelegate;
    ReportListModel *m_model = nullptr;
    const IconList *m_images = nullptr;
    ImageIndexHandler m_onImageIndex;
};
