#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_Items_p.h"
#include "widgets/WholeText.h"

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

// A CDATA section holding text; a "]]>" inside is split over two sections so it cannot end it. A
// reader turns a raw CR (alone or before LF) into LF even inside CDATA, so each CR travels between
// sections as a character reference.
QString cdata(const QString &text)
{
    QString body = text;
    body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    body.replace(QLatin1Char('\r'), QLatin1String("]]>&#13;<![CDATA["));
    return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

} // namespace

QString TZZGSItemsForm::SaveEnvelope() const
{
    return SaveEnvelope({Edt_ZZGS_Note->text(), wholetext::wholeText(Edt_SQL), formulaText("vc_name"),
                         formulaText("l_xh"), formulaText("vc_ywbm"), formulaText("vc_pzzd"),
                         formulaText("vc_tzzd"), formulaText("vc_type"), wholetext::wholeText(Edt_LSSQL),
                         wholetext::wholeText(Edt_FCSQL)});
}

QString TZZGSItemsForm::SaveEnvelope(const QVariantList &texts) const
{
    const QString del = QStringLiteral("delete from TZDYZZSZZ where L_ZTBH=") + QString::number(FTextBook) +
                        QStringLiteral(" and L_BH=") + QString::number(FItemID);
    // Built by concatenation: the user's texts may hold "%1" and must not meet QString::arg.
    QString ins =
        QStringLiteral("insert into tzdyzzszz(l_bh,l_ztbh,vc_sm,vc_sql,vc_name,l_xh,vc_ywbm,vc_pzzd,"
                       "vc_tzzd,vc_type,vc_data,vc_fclssql) values(") +
        QString::number(FItemID) + QLatin1Char(',') + QString::number(FTextBook);
    for (const QVariant &t : texts)
        ins += t.isNull() ? QStringLiteral(",null")
                          : QStringLiteral(",'") + quoted(t.toString()) + QLatin1Char('\'');
    ins += QLatin1Char(')');
    // Both statements travel in one envelope: the host runs an envelope's contents in one
    // transaction, so a refused insert leaves the stored row in place.
    return QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\">") + del +
           QStringLiteral("</Content><Content Type=\"Execute\">") + cdata(ins) +
           QStringLiteral("</Content></Proc>");
}

QString TZZGSItemsForm::StoredRowEnvelope() const
{
    QVariantList texts;
    for (const char *field : {"VC_SM", "VC_SQL", "vc_name", "l_xh", "vc_ywbm", "vc_pzzd", "vc_tzzd",
                              "vc_type", "vc_data", "vc_fclssql"}) {
        const int f = FFormula.fieldIndex(QString::fromLatin1(field));
        const bool null = f < 0 || FFormula.rowCount() == 0 || FFormula.isNull(0, f);
        texts.append(null ? QVariant() : QVariant(formulaText(field)));
    }
    return SaveEnvelope(texts);
}

namespace {
bool execute(const QString &envelope, QString &error)
{
    QVariant result;
    return qnfa::BussinessMethodEx(qnfa::toAnsi(envelope), QByteArray(), result, error) >= 0;
}
} // namespace

bool TZZGSItemsForm::SaveFormula()
{
    QString error;
    if (execute(SaveEnvelope(), error)) return true;
    // Nothing was written (one transaction). To tell which half the host refused, the row is
    // replaced by itself, as it was read: when the host refuses that too, it refuses the delete.
    QString again;
    const bool deleteRefused = !execute(StoredRowEnvelope(), again);
    zzgsitems::showServiceError(error, deleteRefused ? QStringLiteral("删除转账公式记录")
                                                     : QStringLiteral("插入转账公式记录"));
    return false;
}
