// Data browsing in the formula editor: the formula's SQL run read-only against a chosen book and
// date, the main SQL's rows in lst_sqldata and, for the selected one of them, the flow-to-voucher
// SQL's rows in lst_lsdata.
#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_Items_GroupBar.h"
#include "Tool_ZZGS_Items_p.h"
#include "Tool_ZZGS_Param.h"
#include "framework/Base_ListFrame.h"
#include "widgets/ActionList.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/Qnwaitform.h>
#include <qnlib/Qnstrutils.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <algorithm>

namespace {

constexpr qnlib::ReplaceFlags kPlaceholderFlags =
    qnlib::rfReplaceAll | qnlib::rfIgnoreCase | qnlib::rfWholeWord;

// A CDATA section holding text; a "]]>" inside is split over two sections so it cannot end it.
QString cdata(const QString &text)
{
    QString body = text;
    body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

// Columns whose values reach SQL as quoted text: BSTR, char, wide char and the (long) varchar kinds.
bool isQuotedType(int dataType)
{
    switch (dataType) {
    case qnfa::DataType::BSTR:
    case qnfa::DataType::Char:
    case qnfa::DataType::WChar:
    case qnfa::DataType::VarChar:
    case qnfa::DataType::LongVarChar:
    case qnfa::DataType::VarWChar:
    case qnfa::DataType::LongVarWChar:
        return true;
    default:
        return false;
    }
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isNumeric(const qnfa::FieldDef &f)
{
    return f.isInteger() || f.isFloat() || f.isDecimal();
}

// The width a column has before it is fitted: numbers by their digits, text by its defined size as
// the host's code page counts it (a wide character takes two bytes there, as it takes about two
// average characters on screen).
int naturalWidth(const qnfa::FieldDef &f, const QFontMetrics &fm)
{
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    if (f.dataType == qnfa::DataType::Boolean) return 5 * fm.averageCharWidth() + 4;
    if (f.isInteger()) return 10 * digit + 4;
    if (isNumeric(f)) return 12 * digit + 4;
    if (f.dataType == qnfa::DataType::DBDate) return 10 * digit + 4;
    if (f.isDate()) return 19 * digit + 4;
    const bool wide = f.dataType == qnfa::DataType::BSTR || f.dataType == qnfa::DataType::WChar ||
                      f.dataType == qnfa::DataType::VarWChar || f.dataType == qnfa::DataType::LongVarWChar;
    const int chars = f.size > 0 ? std::min(f.size, 128) * (wide ? 2 : 1) : 10;
    const int unit = std::max(fm.averageCharWidth(), (fm.horizontalAdvance(QChar(0x4E2D)) + 1) / 2);
    return chars * unit + 6;
}

// The wait window for as long as the host answers and the rows are read.
struct WaitWindow
{
    WaitWindow() { qnfa::ShowWaitForm(QStringLiteral("正在查询数据，请稍候...")); }
    ~WaitWindow() { qnfa::CloseWaitForm(); }
};

// A wait cursor for as long as a sort takes.
struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void TZZGSItemsForm::setupPreview()
{
    ActionList1->setOnExecute(Act_Query, [this](QAction *) { Act_QueryExecute(); });
    // Both results sort by a click on a column title; the main one's title buttons are switched
    // on when the window is created, the flow-to-voucher one's here.
    for (TBaseListFrame *list : {lst_sqldata, lst_lsdata}) {
        list->DBGridEh1->setReadOnly(true);
        connect(list->DBGridEh1, &DBGridEh::titleBtnClick, this,
                &TZZGSItemsForm::DBGridEh_SQLDataTitleBtnClick);
    }
    lst_lsdata->DBGridEh1->setTitleButtons(true);
}

QString TZZGSItemsForm::PrepareSQL(const QString &Sql, const QString &Ztbh, const QString &Date)
{
    QString out = qnlib::qnStrReplace(Sql.trimmed(), QStringLiteral("vvztbh"), Ztbh, kPlaceholderFlags);
    out = qnlib::qnStrReplace(out, QStringLiteral("vvmake"),
                              QStringLiteral("to_date(") + Date + QStringLiteral(", 'yyyymmdd')"),
                              kPlaceholderFlags);
    return qnlib::qnStrReplace(out, QStringLiteral("vvcmake"), Date, kPlaceholderFlags);
}

// One pass over the statement: at each ":" that starts a word, the longest column name that
// follows as a whole word (letter case ignored) is replaced. Values are never searched again, so a
// value holding ":NAME" or a quote stays the value it is.
QString TZZGSItemsForm::FillRowPlaceholders(const QString &Sql, const qnfa::DataSet &DataSet)
{
    struct Placeholder
    {
        QString name;
        QString value;
    };
    QList<Placeholder> placeholders;
    const qnfa::Recordset rows = DataSet.recordset();
    const int row = DataSet.currentRow();
    for (int f = 0; f < DataSet.fieldCount(); ++f) {
        const qnfa::FieldDef &def = DataSet.fieldDef(f);
        QString value;
        if (row < 0 || rows.isNull(row, f))
            value = QStringLiteral("null");
        else if (isQuotedType(def.dataType))
            value = QLatin1Char('\'') + qnfa::sqlQuote(rows.text(row, f)) + QLatin1Char('\'');
        else
            value = rows.text(row, f);
        placeholders.append({def.name, value});
    }
    // Longer names first, so :NAME2 is never taken for :NAME; equal names keep column order.
    std::stable_sort(
        placeholders.begin(), placeholders.end(),
        [](const Placeholder &a, const Placeholder &b) { return a.name.size() > b.name.size(); });

    QString out;
    out.reserve(Sql.size());
    qsizetype i = 0;
    while (i < Sql.size()) {
        const bool starts = Sql.at(i) == QLatin1Char(':') && (i == 0 || !isWordChar(Sql.at(i - 1)));
        const Placeholder *hit = nullptr;
        if (starts) {
            for (const Placeholder &p : std::as_const(placeholders)) {
                const qsizetype end = i + 1 + p.name.size();
                if (p.name.isEmpty() || end > Sql.size()) continue;
                if (QStringView(Sql).mid(i + 1, p.name.size()).compare(p.name, Qt::CaseInsensitive) != 0)
                    continue;
                if (end < Sql.size() && isWordChar(Sql.at(end))) continue;
                hit = &p;
                break;
            }
        }
        if (hit) {
            out += hit->value;
            i += 1 + hit->name.size();
        } else {
            out += Sql.at(i);
            ++i;
        }
    }
    return out;
}

QString TZZGSItemsForm::QueryEnvelope(const QString &Sql)
{
    return QStringLiteral(
               "<Proc ID=\"Temp\"><Param Code=\"Sql\" ValuePath=\"@Sql\"/><Content Type=\"Query\">") +
           cdata(Sql) + QStringLiteral("</Content></Proc>");
}

void TZZGSItemsForm::FitResultColumns(DBGridEh *Grid)
{
    if (!Grid) return;
    const QFontMetrics fm(Grid->font());
    qnfa::DataSet *ds = Grid->dataSet();
    for (DBGridColumnEh *c : Grid->columns()) {
        const int f = ds && ds->isOpen() ? c->fieldIndex() : -1;
        const bool numeric = f >= 0 && isNumeric(ds->fieldDef(f));
        int width = std::min(c->width(), numeric ? 80 : 120);
        width = std::max(width, fm.horizontalAdvance(c->title()) + 4);
        c->setWidth(width);
    }
}

// The statement sent as a query and its answer read; false with the host's error text (which may
// be empty) or the reason the answer is no recordset.
bool TZZGSItemsForm::runPreviewQuery(const QString &Sql, qnfa::Recordset &Rows, QString &Error)
{
    QVariant result;
    if (qnfa::BussinessMethodEx(qnfa::toAnsi(QueryEnvelope(Sql)), QByteArray(), result, Error) < 0)
        return false;
    QString why;
    if (qnfa::XmlToRecordSet(result, Rows, &why)) return true;
    Error = QStringLiteral("查询结果无法读取: %1").arg(why);
    return false;
}

// New rows in a result list: unsorted, one column per field, fitted. Opening the dataset moves it
// to the first row, which runs its after-scroll handler.
void TZZGSItemsForm::bindResult(qnfa::DataSet *DataSet, DBGridEh *Grid, const qnfa::Recordset &Rows)
{
    DataSet->close();
    DataSet->setSort(QString());
    DataSet->setRecordset(Rows);
    Grid->createColumnsFromFields();
    const QFontMetrics fm(Grid->font());
    for (DBGridColumnEh *c : Grid->columns()) {
        const int f = c->fieldIndex();
        if (f >= 0) c->setWidth(naturalWidth(DataSet->fieldDef(f), fm));
    }
    FitResultColumns(Grid);
}

void TZZGSItemsForm::Act_QueryExecute()
{
    if (Edt_SQL->toPlainText().trimmed().isEmpty()) return;
    if (!m_sqlData) {
        m_sqlData = new qnfa::DataSet(this);
        m_sqlData->setObjectName(QStringLiteral("ADODataSet_SQLData"));
        connect(m_sqlData, &qnfa::DataSet::afterScroll, this, [this] { SQLDataAfterScroll(m_sqlData); });
        lst_sqldata->dsData->setDataSet(m_sqlData);
        m_lsData = new qnfa::DataSet(this);
        m_lsData->setObjectName(QStringLiteral("ADODataSet_LSData"));
        lst_lsdata->dsData->setDataSet(m_lsData);
    }
    m_lsData->close();

    QString book, date;
    if (!GetZZGSQueryParam(book, date)) return;
    FPreparedFCSQL = PrepareSQL(Edt_FCSQL->toPlainText(), book, date);
    const QString sql = PrepareSQL(Edt_SQL->toPlainText(), book, date);
    qnfa::Recordset rows;
    QString error;
    bool answered = false;
    {
        WaitWindow wait; // while the host answers and its answer is read: the long part of a large result
        answered = runPreviewQuery(sql, rows, error);
    }
    if (!answered) {
        zzgsitems::showServiceError(error, QStringLiteral("转账公式SQL预览"));
        return;
    }
    bindResult(m_sqlData, lst_sqldata->DBGridEh1, rows);
    if (!rgSjll->opened()) rgFlpzClose(rgFlpz);
}

void TZZGSItemsForm::SQLDataAfterScroll(qnfa::DataSet *DataSet)
{
    if (!m_lsData || !DataSet || !DataSet->isOpen() || DataSet->isEmpty() || FPreparedFCSQL.isEmpty()) return;
    m_lsData->close();
    const QString sql = FillRowPlaceholders(FPreparedFCSQL, *DataSet);
    qnfa::Recordset rows;
    QString error;
    if (!runPreviewQuery(sql, rows, error)) {
        zzgsitems::showServiceError(error, QStringLiteral("流水查凭证SQL预览"));
        return;
    }
    bindResult(m_lsData, lst_lsdata->DBGridEh1, rows);
}

void TZZGSItemsForm::DBGridEh_SQLDataTitleBtnClick(DBGridColumnEh *Column)
{
    if (!Column || Column->fieldName().isEmpty() || Column->fieldIndex() < 0) return;
    BusyCursor busy;
    SortGridByColumn(Column->grid(), Column->fieldName());
}
