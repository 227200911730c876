#pragma once

#include "QnfaGlobal.h"

#include <QAction>
#include <QPointer>
#include <QTableView>

namespace qnfa {
// An action that exports what a grid shows to an .xlsx workbook: the rows in the grid's current
// order (a sorted or filtered model exports as shown), the visible columns in their on-screen
// order with their titles and widths, and every cell as the text the grid displays (a key column
// exports its pick-list name, a check-box column "√" when checked). Cells are written as text so
// that codes keep their leading zeros. Triggering it asks for the file through
// qnlib::getSaveFileName and reports failures with qnMsgBox; exports of many rows show their
// progress in the wait window.
//
// Options:
//   showTitle    — a title row above the column titles: title(), bold and larger, centred across
//                  the exported columns. Off: the column titles are the first row.
//   freezeTitles — the rows down to the column titles stay in view when the sheet scrolls.
// Titles:
//   title        — the text of the title row; also the sheet's name (cut to what a sheet name allows).
//   fileTitle    — the file name proposed in the save dialog (without extension) and the workbook's
//                  document title. Empty: title() is used; both empty: "导出".
//
// An existing file is replaced only by a complete workbook: the export is written beside it first.
class QNFA_EXPORT TRepExportExcel : public QAction
{
    Q_OBJECT
public:
    explicit TRepExportExcel(QObject *parent = nullptr);
    ~TRepExportExcel() override;

    void setGrid(QTableView *grid);
    QTableView *grid() const;

    bool showTitle() const { return m_showTitle; }
    void setShowTitle(bool on) { m_showTitle = on; }
    bool freezeTitles() const { return m_freezeTitles; }
    void setFreezeTitles(bool on) { m_freezeTitles = on; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString fileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString &title) { m_fileTitle = title; }

    // The file name proposed in the save dialog.
    QString proposedFileName() const;

    // Exports without asking for a file name; false with a reason when the file cannot be written.
    bool exportTo(const QString &fileName, QString *error = nullptr);

    // Exports of more rows than this show their progress in the wait window.
    static constexpr int ProgressThreshold = 5000;

private:
    void run();
    QPointer<QTableView> m_grid;
    bool m_showTitle = false;
    bool m_freezeTitles = false;
    QString m_title;
    QString m_fileTitle;
};
} // namespace qnfa
