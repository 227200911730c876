#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace implhost {

class ScreenshotContext;

// The steps' shared moves in the transfer-formula window.
namespace zzgsshots {

// Opens the transfer-formula window with 全部 (every voucher type) current and lets it load;
// nullptr, with error set, when the plug-in gives no window.
QWidget *openCatalogue(ScreenshotContext &ctx, QString &error);

// Makes the row showing text current; false when no row shows it (or there is no view).
bool selectRowShowing(QTableView *view, const QString &text);

} // namespace zzgsshots
} // namespace implhost
