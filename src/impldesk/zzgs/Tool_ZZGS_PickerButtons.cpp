#include "Tool_ZZGS_PickerButtons.h"

#include "widgets/NoDefaultButton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace zzgsitems {

void setUpPickerButtons(QDialogButtonBox *box, QDialog *dialog)
{
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    keepWithoutDefaultButton(box); // no default now, nor each time the dialog is shown
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

} // namespace zzgsitems
