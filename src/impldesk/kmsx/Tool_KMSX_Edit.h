#pragma once

#include "framework/Base_DlgForm.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;

namespace qnlib {
class TqnComboBoxValue;
}
namespace Ui {
class TKMSXEditForm;
}

// The unit's state: the routines below set it before they create the dialog; one dialog is open
// at a time, and the state stays set after it closes.
namespace Tool_KMSX_Edit {
enum Mode : int { ViewMode = 1, EditModeValue = 2, NewMode = 3 };
extern int EditMode;           // 1 view, 2 edit, 3 new
extern int EditFundID;         // book id
extern QString EditCode;       // the row's code; after a successful save, the code saved
extern QList<int> CodeLengths; // cumulative code lengths per level; element 0 is 0

// One failed check of the OK button: the note, its message-box style and the field to focus.
struct CheckFailure
{
    QString message;
    int flags = 0;
    QString focus; // objectName of the field
};
// The texts the checks look at, by field objectName (edtKMDM, edtKMMC, edtSJDM and the seven
// related accounts edtDYLX, edtJZZB, edtDYGZ, edtDYGL, edtDYZYJ, edtGZSDS, edtLXSDS).
using FieldTexts = QHash<QString, QString>;
// The checks in their order against the level table; none when every check passes.
std::optional<CheckFailure> CheckFields(const FieldTexts &fields, const QList<int> &codeLengths);
// "4、6、8": the allowed code lengths of a level table.
QString AllowedLengthList(const QList<int> &codeLengths);
} // namespace Tool_KMSX_Edit

// The account-attribute dialog: one row of taccount_qn in view, edit or new mode.
class TKMSXEditForm : public TBaseDialogForm
{
    Q_OBJECT
public:
    explicit TKMSXEditForm(QWidget *parent = nullptr);
    ~TKMSXEditForm() override;

    // Fields (objectNames as named).
    QLineEdit *edtKMDM, *edtKMMC, *edtZQLBMX1, *edtZQLBMX2, *edtSJDM, *edtDYLX, *edtJZZB, *edtDYGZ, *edtDYGL,
        *edtDYZYJ, *edtGZSDS, *edtLXSDS;
    qnlib::TqnComboBoxValue *cbSCLB, *cbZQLB, *cbJYRLX, *cbMXFS, *cbQSSD, *cbTZLX, *cbJSBZ, *cbCCFL, *cbYWMS1,
        *cbYWMS3, *cbBZW8;
    QGroupBox *GroupBox1, *GroupBox3, *GroupBox4, *GroupBox5;
    QFrame *Panel1;
    QCheckBox *cbYWMS2, *cbYWMS4, *cbYWMS5, *cbYWMS6, *cbCPLX1, *cbCPLX2, *cbJDFX1, *cbJDFX2, *cbCBBZ,
        *cbDKFX, *cbZDZJ, *cbMXBZ;
    QCheckBox *cbBZW[10]; // cbBZW1 .. cbBZW10; element 7 (cbBZW8 is a combo box) is null

    void FormCreate() override;
    void FormShow() override;
    void InitControls();
    void edtSJDMExit(QLineEdit *edit);
    void BBtnOKClick();
    bool CodeExists();

    // The values one save sends, in the order of the insert parameter (29 values).
    QStringList RowValues() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillLookups();
    void applyMode();
    void loadRecord();
    void loadRow(const QHash<QString, QString> &row);
    void setTitle();
    bool save();

    Ui::TKMSXEditForm *ui;
    const QEvent *m_enterEvent = nullptr; // the Enter key last turned into a Tab
    QPointer<QWidget> m_enterTarget;
};

// The unit's routines: new, edit and view mode. Each creates the dialog owned by the host's
// application object, shows it modally and frees it; true when it closed with OK (AddKMSX then
// hands back the saved code in NodeID).
bool AddKMSX(QVariant &NodeID, int FundID);
bool EditKMSX(const QVariant &NodeID, int FundID);
bool ViewKMSX(const QVariant &NodeID, int FundID);
