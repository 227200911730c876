#pragma once

class QDialogButtonBox;

// Dialogs whose OK is not the default button: Enter stays in the field that has the focus (a line
// edit, the calendar's year box) instead of closing the dialog. QDialogButtonBox makes its first
// accept button the default every time it is shown, after the dialog's constructor has switched
// that off; this takes the default away again each time the dialog is shown.
void keepWithoutDefaultButton(QDialogButtonBox *box);
