#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class DBGridColumnEh;
class DBGridEh;
class QAction;
class QLineEdit;
class QToolButton;
class TBaseListFrame;
class ToolBar;

namespace qnfa {
class DataSet;
class TRepExportExcel;
} // namespace qnfa
namespace qnlib {
class TqnComboBoxValue;
}
namespace Ui {
class TKMSXForm;
}

// The account-attribute window: one book's rows of taccount_qn with codes shown as names. The user
// picks a book, locates an account by the start of its code, views a row in the attribute dialog,
// exports the grid to Excel and writes the book's rows as an SQL script. Add, edit and delete are
// wired to the dialog and the host but held disabled: in use the window views and exports.
class TKMSXForm : public QWidget
{
    Q_OBJECT
public:
    explicit TKMSXForm(QWidget *owner);
    ~TKMSXForm() override;

    // Components (objectNames as named).
    ToolBar *ToolBar1 = nullptr;
    QToolButton *btnExcel = nullptr;
    QToolButton *ToolButton10 = nullptr;
    qnlib::TqnComboBoxValue *cbZT = nullptr;
    QLineEdit *edtKMDW = nullptr;
    TBaseListFrame *ListFrame = nullptr;
    qnfa::DataSet *ADODataSet1 = nullptr;
    qnfa::TRepExportExcel *actExportExcel = nullptr;

    // The save dialog of the script export: proposed name, filter and default extension.
    struct SaveDialogSettings
    {
        QString FileName;
        QString Filter = QStringLiteral("*.sql"); // one entry, reading as its pattern
        QString DefaultExt = QStringLiteral("sql");
    } SaveDialog1;

    // The value of the book selected in cbZT (the book id as text; empty when none is selected).
    QString CurrentBook() const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void cbZTChange();
    void edtKMDWChange();
    void ListFrameRefresh(qnfa::DataSet *&ADataSet);
    bool ListFrameAddNode(QVariant &NodeID);
    bool ListFrameEditNode(const QVariant &NodeID);
    bool ListFrameOpenNode(const QVariant &NodeID);
    bool ListFrameDelNode(const QVariant &NodeID);
    void DisableActionUpdate(QObject *Sender);
    void ToolButton10Click();

    // The caption of the window and of its exports.
    static QString caption();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar();
    void setUpColumns();
    void loadBooks();
    void fillLookupColumns();
    void createExportAction();
    void locateCode();
    int currentBookId() const;

    Ui::TKMSXForm *ui;
};

// The grid layout of the window: field, title, width and fixed key and pick lists of each column.
namespace kmsx {
void setUpGridColumns(DBGridEh *grid);
}
