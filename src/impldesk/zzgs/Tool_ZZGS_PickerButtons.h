#pragma once

class QDialog;
class QDialogButtonBox;

namespace zzgsitems {

// The OK and Cancel of the editor's pickers: "确定" and "取消", neither of them the default button
// (Enter stays in the picker's lists and fields), closing the dialog with OK or Cancel.
void setUpPickerButtons(QDialogButtonBox *box, QDialog *dialog);

} // namespace zzgsitems
