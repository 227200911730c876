// The links side of the formula editor: the account attributes of the selected entry.
#include "Tool_ZZGS_Items.h"

#include "Tool_ZZGS_Items_p.h"
#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <qnfa/Dllinterface.h>

namespace {

struct LinkColumn
{
    const char *field;
    const char *title;
    int width;
};

const LinkColumn kLinkColumns[] = {
    {"vc_sxdm", "属性代码", 68}, {"vc_name_qn", "科目属性名称", 117}, {"l_sclb", "市场类别", 54},
    {"l_zqlb", "证券类别", 56},  {"L_ZQLBMX1", "证券类别明细1", 82},  {"L_ZQLBMX2", "证券类别明细2", 82},
};

} // namespace

void TZZGSItemsForm::setupLinksList()
{
    DBGridEh *grid = lst_links->DBGridEh1;
    grid->clearColumns();
    for (const LinkColumn &c : kLinkColumns)
        grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width)
            ->setAutoWidth(false);
    grid->setRowSelect(true);
    grid->setReadOnly(true);
    m_links = new qnfa::DataSet(grid);
    m_links->setObjectName(QStringLiteral("ADODataSet_Links"));
    lst_links->dsData->setDataSet(m_links);
}

// The links of the whole formula stay loaded; the list shows those of one entry.
void TZZGSItemsForm::FilterLinks(int Ztbh, int Zbbh, int Hh)
{
    if (!m_links) return;
    m_links->setFilter(QStringLiteral("l_ztbh=%1 and l_zbbh=%2 and l_hh=%3").arg(Ztbh).arg(Zbbh).arg(Hh));
    m_links->setFiltered(true);
}

void TZZGSItemsForm::RefreshLinks(int Hh)
{
    QVariant result;
    QString error;
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\"/>").arg(FFundID).arg(FItemID);
    if (zzgsitems::callService(QStringLiteral("Account_QN_ZZGS_Links"), param, result, error) < 0) return;
    qnfa::Recordset rs;
    if (!qnfa::XmlToRecordSet(result, rs)) return;
    m_links->setRecordset(rs);
    if (m_items && m_items->isOpen() && !m_items->isEmpty())
        FilterLinks(currentInt("l_ztbh"), currentInt("l_zbbh"), Hh);
}
