#pragma once

#include <QObject>
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QWidget>

#include <qnlib/ToolNavPanel.h>

class QComboBox;
class QSplitter;
class QSplitterHandle;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseListFrame;
namespace qnlib {
class TqnComboBoxValue;
}
class ToolBar;
class IconList;
namespace qnfa {
class DataSet;
}
namespace Ui {
class TZZGSForm;
}


// A node of the voucher-type tree: the type's code ("0" for the root "全部") and the item code
// (always "0"), also held in the item's data roles so that any code can read them.
class TMyNode : public QTreeWidgetItem
{
public:
    static constexpr int TypeCodeRole = Qt::UserRole;
    static constexpr int ItemCodeRole = Qt::UserRole + 1;

    TMyNode(const QString &text, const QString &typeCode, const QString &itemCode);
    QString FTypeCode() const { return data(0, TypeCodeRole).toString(); }
    QString FItemCode() const { return data(0, ItemCodeRole).toString(); }
};

// "转账公式管理": the formulas of one book, filtered by voucher type; the door to the new-formula
// dialog and the formula editor.
class TZZGSForm : public QWidget, public IToolNavPanel
{
    Q_OBJECT
    Q_INTERFACES(IToolNavPanel)
public:
    explicit TZZGSForm(QWidget *owner);
    ~TZZGSForm() override;

    // Components (objectNames as named).
    ToolBar *ToolBar1 = nullptr;
    QWidget *PnList = nullptr;
    QWidget *Panel1 = nullptr;
    qnlib::TqnComboBoxValue *ZTComboBox = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QSplitterHandle *Splitter1 = nullptr;
    TBaseListFrame *ZZGSFrame = nullptr;
    const IconList *ilTreeView = nullptr;

    QWidget *GetNavPanel() override;
    void RefreshNavPanel() override;

    int CurItemID() const { return FCurItemID; }
    QString CurPzlx() const { return FCurPzlx; }

    void BuildTypeTree();
    QTreeWidgetItem *FindTypeNode(const QString &typeCode, const QString &itemCode) const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void ZTComboBoxChange();
    void TreeView1Change(QTreeWidgetItem *node);
    void ZZGSFrameRefresh(qnfa::DataSet *&ADataSet);
    bool ZZGSFrameAddNode(QVariant &key);
    bool ZZGSFrameEditNode(const QVariant &key);
    bool ZZGSFrameDelNode(const QVariant &key);
    void ZZGSFrameDBGridEh1DblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTreeChangeAttached(bool attached);

    Ui::TZZGSForm *ui;
    int FCurItemID = 0;
    QString FCurPzlx = QStringLiteral("0");
    qnfa::DataSet *FDataSet = nullptr; // the list's dataset, owned by the window
    QMetaObject::Connection FTreeChange;
    bool FShown = false;
    bool FDestroying = false;
};
