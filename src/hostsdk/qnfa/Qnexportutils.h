#pragma once

#include "QnfaGlobal.h"

#include <QAction>
#include <QPointer>
#include <QTableView>

namespace qnfa {
// An action that exports what a grid shows to an .xlsx workbook.
// (Options and titles are described where the action is implemented.)
class QNFA_EXPORT TRepExportExcel : public QAction
{
    Q_OBJECT
public:
    explicit TRepExportExcel(QObject *parent = nullptr);
    ~TRepExportExcel() override;

    void setGrid(QTableView *grid);
    QTableView *grid() const;

    // Exports without asking for a file name; false with a reason when the file cannot be written.
    bool exportTo(const QString &fileName, QString *error = nullptr);

private:
    void run();
    QPointer<QTableView> m_grid;
};
}  // namespace qnfa
