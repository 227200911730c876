/*
 * Asks for the number, description and type of a new transfer formula and has the host insert it.
 * The dialog only collects input; AddZZGSFormula checks the number, builds the request and shows
 * the dialog again until the insert succeeds or the user cancels. The caller's key list carries
 * the book in at position 0 and takes the number and type out at positions 1 and 2.
 */
#include "Tool_ZZGS_New.h"
#include "ui_Tool_ZZGS_New.h"

#include "qnPubUtils.h"
#include "widgets/NoDefaultButton.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Qnxmloperate.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace {
// Selected when the dialog is built; AddZZGSFormula then replaces it with the caller's type code.
const QString DefaultType = QStringLiteral("99");

// The host keeps formula numbers in a 32-bit integer.
bool fitsHostInteger(double number)
{
    // Compared as doubles, before any conversion, because casting an out-of-range double to an
    // integer is undefined. 2147483647 passes, 2147483648 does not.
    return number >= double(std::numeric_limits<qint32>::min()) &&
           number <= double(std::numeric_limits<qint32>::max());
}

// The number is kept in the key as a double; going through qint64 writes 12.0 as "12", without
// exponent or decimals.
QString keyText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) return QString::number(qint64(v.toDouble()));
    return v.toString();
}
} // namespace

TZZGSAddForm::TZZGSAddForm(QWidget *parent) : TBaseDialogForm(parent), ui(new Ui::TZZGSAddForm)
{
    setObjectName(QStringLiteral("ZZGSAddForm"));
    setWindowTitle(QStringLiteral("新建转账公式"));
    ui->setupUi(PanelClient);
    RzGroupBar1 = ui->RzGroupBar1;
    RzGroup1 = ui->RzGroup1;
    Edt_BH = ui->Edt_BH;
    Edt_SM = ui->Edt_SM;
    PzlxComboBox = ui->PzlxComboBox;
    RzDialogButtons1 = ui->RzDialogButtons1;

    QPushButton *ok = RzDialogButtons1->button(QDialogButtonBox::Ok);
    QPushButton *cancel = RzDialogButtons1->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("确定"));
    ok->setIcon(okGlyph());
    cancel->setText(QStringLiteral("取消"));
    cancel->setIcon(cancelGlyph());
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setStyleSheet(QStringLiteral( // button colour 15791348, frame colour 7617536, hot tracking
            "QPushButton { background: #F4F4F0; border: 1px solid #003C74; padding: 3px 12px; }"
            "QPushButton:hover { background: #FFFFFF; }"));
    }
    // A QDialogButtonBox makes its first accept button the default when shown if the dialog has
    // none, so clearing the flags above is not enough.
    keepWithoutDefaultButton(RzDialogButtons1);
    connect(RzDialogButtons1, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(RzDialogButtons1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The base dialog's footer is hidden; its OK, used by automation, is the dialog's OK.
    if (BBtnOK) connect(BBtnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Typing is not limited by the box: every digit the user types stays, and OK checks the range.
    Edt_BH->setRange(-1e300, 1e300);

    // Needs PzlxComboBox, so it runs after the widget pointers are taken from ui.
    FormCreate();
    // After the head and foot panels are hidden, so that the size is not the one they needed.
    setClientSize(336, 188);
}

TZZGSAddForm::~TZZGSAddForm()
{
    delete ui;
}

void TZZGSAddForm::FormCreate()
{
    TBaseDialogForm::FormCreate();
    PanelHead->hide();
    PanelFoot->hide();
    QStringList codes;
    QStringList names;
    qnPubUtils::FillDictionaryToItems(QStringLiteral("凭证分类"), &codes, &names);
    // Stops at the shorter list, so a code without a name, or the reverse, is left out.
    for (int i = 0; i < codes.size() && i < names.size(); ++i)
        PzlxComboBox->AddItemValue(names.at(i), codes.at(i));
    // Comes after filling, since the value is looked up among the items.
    PzlxComboBox->SetValue(DefaultType);
}

// Returns true only after a successful insert. Positions 1 and 2 of key are written before the
// call, so they may have changed even when it returns false.
bool AddZZGSFormula(QVariantList &key, const QString &typeCode)
{
    while (key.size() < 3)
        key.append(QVariant());
    bool inserted = false;
    // Lives outside the loop, so what the user typed is still there when the dialog opens again.
    TZZGSAddForm dialog;
    dialog.PzlxComboBox->SetValue(typeCode);
    while (!inserted && qnlib::showModal(dialog) == QDialog::Accepted) {
        // Decimals are cut towards zero: 12.9 becomes 12 and -3.5 becomes -3.
        const double number = std::trunc(dialog.Edt_BH->value());
        if (!fitsHostInteger(number)) {
            qnlib::qnMsgBox(QStringLiteral("转账公式编号必须是 %1 到 %2 之间的整数。")
                                .arg(std::numeric_limits<qint32>::min())
                                .arg(std::numeric_limits<qint32>::max()),
                            QStringLiteral("提示"), 48);
            continue;
        }
        key[1] = number;
        key[2] = dialog.PzlxComboBox->Value();
        // The three texts go in through one arg call, so a "%2" inside a value is not replaced.
        QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Pzlx=\"%3\"/>")
                            .arg(qnfa::xmlAttrEscape(keyText(key[0])), keyText(key[1]),
                                 qnfa::xmlAttrEscape(keyText(key[2])));
        // The description goes in through the document, which escapes it.
        qnfa::TXMLOperator doc(param);
        if (doc.isValid()) {
            doc.SetElement(QString(), {QStringLiteral("vc_sm")}, {dialog.Edt_SM->text()});
            param = doc.xml();
        }
        QVariant result;
        QString error;
        // Only a positive result counts as inserted. Zero or less opens the dialog again, after
        // the host's message if it sent one.
        inserted = qnfa::BussinessMethod(QStringLiteral("Account_QN_ZZGS_Insert"), param, result, error) > 0;
        if (!inserted && !error.isEmpty()) qnlib::qnMsgBox(error, QStringLiteral("新增转账公式"), 48);
    }
    return inserted;
}
