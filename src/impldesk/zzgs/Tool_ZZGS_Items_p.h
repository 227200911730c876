#pragma once

#include "data/Recordset.h"
#include "framework/ServiceAnswer.h"

#include <QString>
#include <QVariant>
#include <functional>

class DBGridEh;
class QAction;
class QObject;

// Helpers shared by the files of the formula editor and the entry editor.
namespace zzgsitems {

// BussinessMethod (wide) with empty out values.
int callService(const QString &service, const QString &param, QVariant &result, QString &error);
// The host's error text under the operation caption (flags 48); nothing for an empty text.
void showServiceError(const QString &error, const QString &caption);
// The fields the editor reads from the formula's row, its entries and its links: an answer without
// one of them is reported (ServiceAnswer) rather than shown, and saved, as blanks.
QStringList formulaFields();
QStringList entryKeyFields();
QStringList linkKeyFields();
// A column's text in a row (letter case of the name ignored); "" for null or a missing column.
QString textOf(const qnfa::Recordset &rs, int row, const char *field);
// The book's auxiliary-accounting kinds (FZHS_List: VC_NAME, VC_TYPE in display order). False after
// the host's error text, or the reason the answer is unusable, under "获取辅助核算项"; rs may have no rows.
bool fzhsList(int FundID, qnfa::Recordset &rs);
// The position of a kind code in an account attribute's flag string (1 to 9, letter case ignored);
// 0 for a code that is not one of the nine.
int FZHSTypeIndex(const QString &code);
// The editor's lists are plain grids (their frames have no hooks and leave these keys alone): Ins
// and Del in one run the commands of its own menu, Enter what its double click runs. A command that
// is none leaves its key to the grid.
void routeListKeys(DBGridEh *grid, QObject *context, QAction *ins, QAction *del, std::function<void()> enter);

} // namespace zzgsitems
