#include "Tool_ZZGS_Param.h"
#include "ui_Tool_ZZGS_Param.h"

#include "framework/ServiceAnswer.h"
#include "qnPubUtils.h"
#include "widgets/NoDefaultButton.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace {

// The one query dialog of the library. It lives from the first preview until the library is
// unloaded; at process exit, when the application object is already gone, there is nothing left
// to free it with and the process takes it along.
QPointer<TZZGSQueryForm> s_queryForm;

struct QueryFormLifetime
{
    ~QueryFormLifetime()
    {
        if (QCoreApplication::instance()) FreeZZGSQueryForm();
    }
};
const QueryFormLifetime s_queryFormLifetime;

} // namespace

TZZGSQueryForm::TZZGSQueryForm(QWidget *parent) : TBaseDialogForm(parent), ui(new Ui::TZZGSQueryForm)
{
    setObjectName(QStringLiteral("ZZGSQueryForm"));
    setWindowTitle(QStringLiteral("设置数据查询参数"));
    ui->setupUi(PanelClient);
    Label1 = ui->Label1;
    ZTComboBox = ui->ZTComboBox;
    MonthCalendar1 = ui->MonthCalendar1;
    RzDialogButtons1 = ui->RzDialogButtons1;
    // Month and day names in the host's language, whatever the system's locale.
    MonthCalendar1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);

    QPushButton *ok = RzDialogButtons1->button(QDialogButtonBox::Ok);
    QPushButton *cancel = RzDialogButtons1->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("确定"));
    ok->setIcon(okGlyph());
    cancel->setText(QStringLiteral("取消"));
    cancel->setIcon(cancelGlyph());
    // OK is not the default button: Enter in the calendar picks a day and does not close.
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    keepWithoutDefaultButton(RzDialogButtons1);
    connect(RzDialogButtons1, &QDialogButtonBox::accepted, this, &TZZGSQueryForm::RzDialogButtons1ClickOk);
    connect(RzDialogButtons1, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The base dialog's footer is hidden; its OK, used by automation, is the dialog's OK.
    if (BBtnOK) connect(BBtnOK, &QPushButton::clicked, this, &TZZGSQueryForm::RzDialogButtons1ClickOk);

    setClientSize(268, 225);
    FormCreate();
}

TZZGSQueryForm::~TZZGSQueryForm()
{
    delete ui;
}

void TZZGSQueryForm::FormCreate()
{
    TBaseDialogForm::FormCreate();
    PanelHead->hide();
    PanelFoot->hide();

    QVariant result;
    QString error;
    if (qnfa::BussinessMethod(QStringLiteral("Account_List"), QStringLiteral("<Param State=\"0\"/>"), result,
                              error) < 0) {
        if (!error.isEmpty())
            qnlib::qnMsgBox(error, QStringLiteral("获取账套列表"), qnlib::MB_ICONEXCLAMATION);
        return;
    }
    qnfa::Recordset rs;
    if (!ServiceAnswer::read(QStringLiteral("Account_List"), result, QStringLiteral("获取账套列表"), rs,
                             {QStringLiteral("L_ID"), QStringLiteral("VC_NAME")}))
        return;
    const int id = rs.fieldIndex(QStringLiteral("L_ID"));
    const int name = rs.fieldIndex(QStringLiteral("VC_NAME"));
    if (id < 0) return;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString book = rs.text(r, id);
        ZTComboBox->AddItemValue(book + QLatin1Char('_') + (name >= 0 ? rs.text(r, name) : QString()), book);
    }
    ZTComboBox->setCurrentIndex(ZTComboBox->count() > 0 ? 0 : -1);
}

void TZZGSQueryForm::RzDialogButtons1ClickOk()
{
    if (ZTComboBox->currentIndex() < 0) {
        qnlib::qnMsgBox(QStringLiteral("请选择账套。"), QStringLiteral("提示"), qnlib::MB_ICONEXCLAMATION);
        return;
    }
    accept();
}

TZZGSQueryForm *ZZGSQueryForm()
{
    return s_queryForm.data();
}

void FreeZZGSQueryForm()
{
    delete s_queryForm.data();
    s_queryForm.clear();
}

bool GetZZGSQueryParam(QString &Ztbh, QString &Date)
{
    if (!s_queryForm) {
        s_queryForm = new TZZGSQueryForm();
        s_queryForm->MonthCalendar1->setSelectedDate(qnPubUtils::GetAccountDate().date());
    }
    TZZGSQueryForm &form = *s_queryForm;
    if (qnlib::showModal(form) != QDialog::Accepted) return false;
    Ztbh = form.ZTComboBox->Value();
    Date = form.MonthCalendar1->selectedDate().toString(QStringLiteral("yyyyMMdd"));
    return true;
}
