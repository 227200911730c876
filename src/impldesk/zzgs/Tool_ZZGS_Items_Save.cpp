#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_Items_p.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnstrutils.h>
#include <qnlib/Qnwinutils.h>

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A text as an SQL literal's content: each single quote doubled.
QString quoted(const QString &text)
{
    return qnlib::qnStrReplace(text, QStringLiteral("'"), QStringLiteral("''"), qnlib::rfReplaceAll);
}

// A CDATA section holding text; a "]]>" inside is split over two sections so it cannot end it.
QString cdata(const QString &text)
{
    QString body = text;
    body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

} // namespace

QString TZZGSItemsForm::SaveEnvelope() const
{
    const QString del = QStringLiteral("delete from TZDYZZSZZ where L_ZTBH=") + QString::number(FTextBook) +
                        QStringLiteral(" and L_BH=") + QString::number(FItemID);
    // Built by concatenation: the user's texts may hold "%1" and must not meet QString::arg.
    const QStringList texts{Edt_ZZGS_Note->text(),   Edt_SQL->toPlainText(), formulaText("vc_name"),
                            formulaText("l_xh"),     formulaText("vc_ywbm"), formulaText("vc_pzzd"),
                            formulaText("vc_tzzd"),  formulaText("vc_type"), Edt_LSSQL->toPlainText(),
                            Edt_FCSQL->toPlainText()};
    QString ins =
        QStringLiteral("insert into tzdyzzszz(l_bh,l_ztbh,vc_sm,vc_sql,vc_name,l_xh,vc_ywbm,vc_pzzd,"
                       "vc_tzzd,vc_type,vc_data,vc_fclssql) values(") +
        QString::number(FItemID) + QLatin1Char(',') + QString::number(FTextBook);
    for (const QString &t : texts)
        ins += QStringLiteral(",'") + quoted(t) + QLatin1Char('\'');
    ins += QLatin1Char(')');
    // Both statements travel in one envelope: the host runs an envelope's contents in one
    // transaction, so a refused insert leaves the stored row in place.
    return QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\">") + del +
           QStringLiteral("</Content><Content Type=\"Execute\">") + cdata(ins) +
           QStringLiteral("</Content></Proc>");
}

bool TZZGSItemsForm::SaveFormula()
{
    QVariant result;
    QString error;
    if (qnfa::BussinessMethodEx(qnfa::toAnsi(SaveEnvelope()), QByteArray(), result, error) < 0) {
        zzgsitems::showServiceError(error, QStringLiteral("插入转账公式记录"));
        return false;
    }
    return true;
}
