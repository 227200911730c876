#pragma once

#include "data/Recordset.h"
#include "widgets/DBGridEh.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>

class QAction;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class ActionList;
class PopupMenu;
class TBaseListFrame;
class ZzgsGroup;
class ZzgsGroupBar;

namespace qnfa {
class DataSet;
}
namespace qnlib {
class TqnComboBoxValue;
}
namespace Ui {
class TZZGSItemsForm;
}

// Opens the formula editor for Key = [book id, formula number, voucher type code] and runs the
// whole edit modally. The header and the SQL texts are written when the window closes with OK;
// always returns false (the catalogue reloads by itself).
bool ShowZZGSItemsForm(const QVariant &Key);

// The formula editor "转账公式定义": the formula's description and its three SQL/XML texts, the
// voucher entries grouped under one header row per voucher, the links of the selected entry and
// the data preview.
class TZZGSItemsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZZGSItemsForm(QWidget *parent = nullptr);
    ~TZZGSItemsForm() override;

    // Components, named as objectNames.
    ZzgsGroupBar *RzGroupBar1 = nullptr;
    ZzgsGroup *rgZzgs = nullptr;
    ZzgsGroup *rgSjll = nullptr;
    ZzgsGroup *rgFlpz = nullptr;
    qnlib::TqnComboBoxValue *PzlxComboBox = nullptr;
    QLineEdit *Edt_ZZGS_Note = nullptr;
    QTabWidget *RzPageControl1 = nullptr;
    QPlainTextEdit *Edt_SQL = nullptr;
    QPlainTextEdit *Edt_FCSQL = nullptr;
    QPlainTextEdit *Edt_LSSQL = nullptr;
    TBaseListFrame *lst_sqldata = nullptr;
    TBaseListFrame *lst_lsdata = nullptr;
    QSplitter *RzSplitter1 = nullptr;
    TBaseListFrame *lst_items = nullptr;
    QTabWidget *RzPageControl = nullptr;
    QWidget *TabSheet_KMSX = nullptr;
    TBaseListFrame *lst_links = nullptr;
    QDialogButtonBox *RzDialogButtons1 = nullptr;

    ActionList *ActionList1 = nullptr;
    QAction *Act_Query = nullptr;
    QAction *Act_Item_Add = nullptr;
    QAction *Act_Item_Edit = nullptr;
    QAction *Act_Item_Del = nullptr;
    QAction *Act_Item_Up = nullptr;
    QAction *Act_Item_Down = nullptr;
    PopupMenu *PopupMenu1 = nullptr; // the three SQL editors
    PopupMenu *PopupMenu2 = nullptr; // the entries list
    // Entry links (Tool_ZZGS_Items_Links.cpp, Tool_ZZGS_Items_Fzhs.cpp).
    QAction *Act_Link_Edit = nullptr;
    QAction *Act_Link_Del = nullptr;
    QAction *Act_FZHS_Edit = nullptr;
    QAction *Act_FZHS_Del = nullptr;
    PopupMenu *PopupMenu3 = nullptr; // lst_links
    PopupMenu *PM_FZHS = nullptr;    // every auxiliary-accounting grid

    // Opening: fills the window from the formula row (a recordset of one row) read with the key,
    // loads the links (linksParam is the request text of the formula) and the entries. False when
    // the row's book numbers are not integers (a message has said so).
    bool LoadFormula(const QVariantList &Key, const qnfa::Recordset &Formula, const QString &linksParam);
    int FundID() const { return FFundID; }
    int ItemID() const { return FItemID; }
    int TextBook() const { return FTextBook; }

    // Saving on OK: replaces the formula's row of TZDYZZSZZ in one request, so that the host either
    // keeps the old row or holds the new one. True when written; false after a message, titled by
    // the half the host refused (the delete or the insert).
    bool SaveFormula();
    // The request that replaces the row: the delete and the insert in one envelope; the ten texts of
    // the insert (vc_sm .. vc_fclssql) are the window's, or given (a null as null).
    QString SaveEnvelope() const;
    QString SaveEnvelope(const QVariantList &texts) const;
    // The same request writing the row back as it was read at opening.
    QString StoredRowEnvelope() const;

    // Entries list.
    void RefreshItems(int LocateHh);
    void MoveItem(int Ztbh, int Zbbh, int Pzh, int Hh, int Offset);
    void RefreshLinks(int Hh);
    qnfa::DataSet *itemsDataSet() const { return m_items; }
    qnfa::DataSet *linksDataSet() const { return m_links; }
    bool isHeaderRow(int recNo) const; // a voucher's header row: the line number is null

    // Links of the selected entry: the attribute page and one page per auxiliary-accounting kind.
    void BuildFZHSPages(int FundID);
    void RefreshFZHSPage(DBGridEh *Grid);
    void MarkFZHSPages(const QString &Flags);
    DBGridEh *fzhsGrid() const { return FFZHSGrid; } // the grid of the page shown, or none
    void FZHSGridDblClick();
    void RzPageControlChange();
    void Act_Link_EditExecute();
    void Act_Link_DelExecute();
    void Act_FZHS_EditExecute();
    void Act_FZHS_DelExecute();
    void Act_Link_EditUpdate();
    void Act_Link_DelUpdate();
    void Act_FZHS_EditUpdate();
    void Act_FZHS_DelUpdate();
    // The text of a voucher's header row.
    static QString PzHeaderText(int Pzh, const QString &Sm, const QString &Condition);

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void RzGroupBar1Resize();
    void rgFlpzClose(ZzgsGroup *Sender);
    void Act_Item_AddExecute();
    void Act_Item_EditExecute();
    void Act_Item_DelExecute();
    void Act_Item_UpExecute();
    void Act_Item_DownExecute();
    void Act_Item_EditUpdate();
    void DataSource_ItemsDataChange();
    void DBGrid_ItemsDrawColumnCell(QPainter &Canvas, const QRect &Rect, int DataCol, DBGridColumnEh *Column,
                                    GridDrawState State);
    void DBGrid_ItemsGetCellParams(DBGridColumnEh *Column, QFont &AFont, QColor &AFontColor,
                                   QColor &Background, GridDrawState State);

    // Data browsing (Tool_ZZGS_Items_Query.cpp): the main SQL's rows for a chosen book and date,
    // and the flow-to-voucher SQL's rows for the selected one of them. Nothing is written.
    void Act_QueryExecute();
    void SQLDataAfterScroll(qnfa::DataSet *DataSet);
    void DBGridEh_SQLDataTitleBtnClick(DBGridColumnEh *Column);
    qnfa::DataSet *sqlDataSet() const { return m_sqlData; } // none before the first preview
    qnfa::DataSet *lsDataSet() const { return m_lsData; }
    QString PreparedFCSQL() const { return FPreparedFCSQL; }
    // A formula's SQL with vvztbh, vvmake and vvcmake replaced for the book and the date (yyyymmdd).
    static QString PrepareSQL(const QString &Sql, const QString &Ztbh, const QString &Date);
    // The flow-to-voucher SQL with every :COLUMN replaced by that column's value in the current
    // row of DataSet: null, a quoted text or a bare number.
    static QString FillRowPlaceholders(const QString &Sql, const qnfa::DataSet &DataSet);
    // The Query envelope that carries a statement to the host.
    static QString QueryEnvelope(const QString &Sql);
    // Result-grid widths: text columns at most 120, numeric ones at most 80, never below the title.
    static void FitResultColumns(DBGridEh *Grid);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PzCondition
    {
        QString sm;
        QString condition;
    };
    void createActions();
    void setupItemsList();
    void setupLinksList();
    void setupEditors();
    void FilterLinks(int Ztbh, int Zbbh, int Hh);
    // The entry filter: the links of the current entry, the stars from them, the page shown.
    void FilterLinksToEntry();
    void MarkFromLinks(); // stars from the first link of the entry, all kinds without links
    bool ReloadLinks();   // Account_QN_ZZGS_Links bound again (the filter stays); false on failure
    void createLinkActions();
    bool currentIsEntry() const;
    int currentInt(const char *field) const; // a null or missing value counts as 0
    int currentStoredPzh() const;            // the current entry's voucher number as the host has it
    PzCondition GetPzCondition(int Pzh);
    void reportConditionError(const QString &error);
    QString formulaText(const char *field) const;
    void setupPreview();
    static bool runPreviewQuery(const QString &Sql, qnfa::Recordset &Rows, QString &Error);
    static void bindResult(qnfa::DataSet *DataSet, DBGridEh *Grid, const qnfa::Recordset &Rows);

    Ui::TZZGSItemsForm *ui;
    int FFundID = 0;
    int FItemID = 0;
    int FTextBook = 0;        // l_sqltype: the book whose row holds the texts
    qnfa::Recordset FFormula; // the row read at opening
    DBGridEh *FFZHSGrid = nullptr;
    QString FPreparedFCSQL;
    qnfa::DataSet *m_items = nullptr;
    QSet<qint64> m_unnumberedRows; // entries the host gave no voucher number (listed under voucher 1)
    qnfa::DataSet *m_links = nullptr;
    qnfa::DataSet *m_sqlData = nullptr; // lst_sqldata's rows, from the first preview on
    qnfa::DataSet *m_lsData = nullptr;  // lst_lsdata's rows
    bool m_inItemsDataChange = false;
    // Conditions fetched during one paint event of the entries grid (a new paint fetches anew).
    QHash<int, PzCondition> m_paintConditions;
    bool m_conditionErrorShown = false;
};
