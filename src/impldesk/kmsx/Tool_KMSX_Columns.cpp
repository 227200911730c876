/*
 * Rebuilds the grid from a table of column definitions, including the lists that turn stored codes
 * into display text. Existing columns are cleared first, so this has to run before any lists from
 * the host are put into them.
 */
#include "Tool_KMSX.h"

#include "widgets/DBGridEh.h"

#include <QStringList>

// The window's grid layout: twenty-nine columns with centred titles; the fixed key and pick lists
// live here, those that come from the host are filled when the window is created.
namespace kmsx {
namespace {
// Keys and picks are matched by position and must be equally long: for L_DKFX the stored 1 shows
// the first pick and -1 the second.
struct ColumnDef
{
    const char *field;
    const char *title;
    int width;
    Qt::Alignment align; // 0: the column's default (left)
    QStringList keys;
    QStringList picks;
    bool titleEllipsis = false;
};

// Shared by the yes/no columns: a stored 1 shows a tick, and no other value has an entry.
const QStringList Tick{QStringLiteral("√")};
const QStringList One{QStringLiteral("1")};
} // namespace

void setUpGridColumns(DBGridEh *grid)
{
    const Qt::Alignment centre = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight; // whole numbers shown as stored
    // The order here is the display order. The window freezes the first two columns, so a column
    // moved to the front changes what stays in view.
    const QList<ColumnDef> columns = {
        {"VC_CODE", "科目代码", 80, {}, {}, {}},
        {"VC_NAME_QN", "会计科目名称", 200, {}, {}, {}},
        {"L_SCLB", "交易市场", 100, Qt::AlignLeft, {}, {}},
        {"L_ZQLB", "证券类别", 80, {}, {}, {}},
        {"L_ZQLBMX1", "证券类别明细1", 80, right, {}, {}},
        {"L_ZQLBMX2", "证券类别明细2", 80, right, {}, {}},
        {"C_DYJYRLX", "交易日类型", 80, {}, {}, {}},
        {"VC_MXFS", "明细方式", 120, {}, {}, {}},
        {"L_QSSD", "清算速度", 80, centre, {"0", "1"}, {"T+0", "T+1"}},
        {"L_TZLX",
         "投资类型",
         80,
         {},
         {"1", "2", "3", "4", "8", "9"},
         {"持有到期", "可供交易", "可供出售", "贷款及应收账款", "持有金融资产", "持有待售金融资产"}},
        {"VC_JSBZ", "结算币种", 80, {}, {}, {}},
        {"L_CCFL",
         "持仓分类",
         100,
         {},
         {"0", "402", "501", "502", "503"},
         {"普通", "转融券借出证券", "融资融券信用持仓", "融资融券交易性金融负债", "融资融券余券"}},
        {"VC_SJCODE", "上级代码", 80, {}, {}, {}},
        {"VC_CBDYLX", "利息科目", 80, {}, {}, {}},
        {"VC_CBDYJZZB", "减值准备科目", 80, {}, {}, {}},
        {"VC_CBDYGZ", "估值科目", 80, {}, {}, {}},
        {"VC_CBDYGL", "股利科目", 80, {}, {}, {}},
        {"VC_CBDYZYJ", "折溢价科目", 80, {}, {}, {}},
        {"VC_CBDYGZSDS", "估值所得税科目", 80, {}, {}, {}},
        {"VC_CBDYLXSDS", "利息所得税科目", 80, {}, {}, {}},
        {"VC_YWMS", "业务模式", 80, centre, {}, {}},
        {"VC_CPLXBZW", "产品类型标志", 80, centre, {}, {}},
        {"VC_JDFX", "借贷方向", 80, centre, {}, {}},
        {"L_CBBZ", "成本标志", 80, centre, One, Tick},
        {"L_DKFX", "多空方向", 80, centre, {"1", "-1"}, {"多", "空"}, true},
        {"L_ZDZJ", "自动增加标志", 80, centre, One, Tick},
        {"L_MXBZ", "明细标志", 80, centre, One, Tick},
        {"VC_BZW", "标志位", 80, centre, {}, {}},
        {"VC_FZHS", "辅助核算", 80, centre, {}, {}},
    };
    grid->clearColumns();
    for (const ColumnDef &d : columns) {
        // Field names are plain ASCII, but the titles are Chinese literals and have to be read as
        // UTF-8.
        DBGridColumnEh *c =
            grid->addColumn(QString::fromLatin1(d.field), QString::fromUtf8(d.title), d.width);
        c->setTitleAlignment(Qt::AlignCenter);
        if (d.align) c->setAlignment(d.align);
        // Columns without fixed keys are left without lists, so the window can fill some of them
        // from the host later.
        if (!d.keys.isEmpty()) {
            c->setKeyList(d.keys);
            c->setPickList(d.picks);
        }
        c->setTitleEllipsis(d.titleEllipsis);
    }
}

} // namespace kmsx
