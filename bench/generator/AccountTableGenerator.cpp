/*
 * Builds an invented account-attribute recordset of a requested row count in two passes. The first
 * walks a fixed list of top accounts and adds child codes under each, depth first, until the rows
 * are used up; the second turns each account into one row of cells. The chance values of both
 * passes come from one seeded generator, so the number and order of draws shape the table: one
 * draw added or dropped shifts the values after it. Cells are set by a running column index, so
 * the second pass has to follow the column order of the field definitions.
 */
#include "AccountTableGenerator.h"

#include "data/RecordsetXml.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

using namespace qnfa;

namespace {

// Small deterministic generator: the same table on every platform and library.
class Random
{
public:
    // The product wraps modulo 2^64, which unsigned arithmetic defines. Adding 1 gives seed 0 the
    // start state 1 instead of 0.
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // Steps the state by a fixed odd constant and scrambles a copy of it, in the manner of
    // SplitMix64. The scrambled value is not fed back, so the state passes through all 2^64 values
    // before it repeats.
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n is the divisor, so it must be above zero; the result lies between 0 and n - 1.
    int below(int n) { return int(next() % uint64_t(n)); }
    // chance(30) holds for the draws 0 to 29 out of 0 to 99. It uses up one draw whatever the
    // percentage.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty, and the returned reference is good only while the list lives. An
    // entry listed twice is picked twice as often.
    template <class T> const T &pick(const QList<T> &list) { return list[below(int(list.size()))]; }

private:
    uint64_t m_state;
};

// Selects the name lists in childName; Security also switches on the cells that
// generateAccountTable fills for security accounts only.
enum class Kind { Bank, Security, Receivable, Payable, Equity, Income };

struct TopAccount
{
    const char *code;
    const char *name;
    Kind kind;
};

// Accounts are made in this order, so ascending codes here are what puts each book in code order.
// Each code has four characters, which the cutting of suffixes for related accounts relies on.
const TopAccount Tops[] = {
    {"1002", "银行存款", Kind::Bank},
    {"1021", "结算备付金", Kind::Bank},
    {"1031", "存出保证金", Kind::Bank},
    {"1101", "交易性金融资产", Kind::Security},
    {"1102", "衍生金融资产", Kind::Security},
    {"1202", "买入返售金融资产", Kind::Security},
    {"1203", "应收股利", Kind::Receivable},
    {"1204", "应收利息", Kind::Receivable},
    {"1207", "应收申购款", Kind::Receivable},
    {"1221", "其他应收款", Kind::Receivable},
    {"1231", "坏账准备", Kind::Receivable},
    {"1501", "持有至到期投资", Kind::Security},
    {"1503", "可供出售金融资产", Kind::Security},
    {"1801", "长期待摊费用", Kind::Receivable},
    {"2001", "短期借款", Kind::Payable},
    {"2101", "交易性金融负债", Kind::Payable},
    {"2102", "衍生金融负债", Kind::Payable},
    {"2202", "卖出回购金融资产款", Kind::Payable},
    {"2203", "应付证券清算款", Kind::Payable},
    {"2204", "应付赎回款", Kind::Payable},
    {"2206", "应付赎回费", Kind::Payable},
    {"2207", "应付管理人报酬", Kind::Payable},
    {"2208", "应付托管费", Kind::Payable},
    {"2209", "应付销售服务费", Kind::Payable},
    {"2221", "应交税费", Kind::Payable},
    {"2231", "应付利息", Kind::Payable},
    {"2232", "应付利润", Kind::Payable},
    {"2241", "其他应付款", Kind::Payable},
    {"3003", "证券清算款", Kind::Security},
    {"4001", "实收基金", Kind::Equity},
    {"4011", "损益平准金", Kind::Equity},
    {"4103", "本期利润", Kind::Equity},
    {"4104", "利润分配", Kind::Equity},
    {"6011", "利息收入", Kind::Income},
    {"6101", "公允价值变动损益", Kind::Income},
    {"6111", "投资收益", Kind::Income},
    {"6302", "其他收入", Kind::Income},
    {"6403", "管理人报酬", Kind::Income},
    {"6404", "托管费", Kind::Income},
    {"6405", "销售服务费", Kind::Income},
    {"6406", "交易费用", Kind::Income},
    {"6407", "利息支出", Kind::Income},
    {"6605", "其他费用", Kind::Income},
    {"6801", "所得税费用", Kind::Income},
};
constexpr int TopCount = int(sizeof Tops / sizeof Tops[0]);
// The account itself, its 99 children and 99 grandchildren under each child: 1 + 99 * 100 = 9901.
constexpr int MaxPerTop = 1 + 99 * (1 + 99); // the codes that levels 4-2-2 give under one account

// These lists are filled during static initialisation, so the generator must not be called from
// another source file's static initialiser, where they may still be empty.
const QStringList Banks = {"工商银行", "农业银行", "中国银行", "建设银行", "交通银行", "招商银行", "浦发银行",
                           "中信银行", "兴业银行", "民生银行", "光大银行", "华夏银行", "平安银行", "广发银行",
                           "北京银行", "上海银行", "江苏银行", "宁波银行", "邮储银行", "浙商银行"};
const QStringList BankAccounts = {"人民币户",   "美元户",     "港币户", "活期户", "定期户",
                                  "协定存款户", "通知存款户", "托管户", "清算户", "备付金户"};
const QStringList Securities = {"股票投资",   "债券投资", "基金投资", "权证投资",     "资产支持证券投资",
                                "贵金属投资", "期货投资", "期权投资", "同业存单投资", "可转债投资"};
const QStringList Markets = {"上交所A股", "深交所A股", "创业板",     "科创板",     "北交所",
                             "银行间",    "港股通",    "上交所债券", "深交所债券", "场外"};
const QStringList Sides = {"成本", "估值增值", "应计利息", "减值准备", "利息调整"};
const QStringList Parties = {"基金管理人", "基金托管人", "销售机构",     "登记机构",   "证券公司",
                             "期货公司",   "律师事务所", "会计师事务所", "指数使用方", "其他"};
// The repeats are weights: CNY comes up in six draws of eight, USD and HKD in one each.
const QStringList Currencies = {"CNY", "CNY", "CNY", "CNY", "CNY", "CNY", "USD", "HKD"};

// Gives the last part of a name for the child at the 0-based index on level 2 or 3. A random
// number is drawn in one case only, a level 3 security with an index past the market list.
QString childName(Random &rnd, Kind kind, int level, int index)
{
    // Goes round the list again with a round number when the index runs past its end: with the 20
    // banks, index 0 gives 工商银行 and index 20 gives 工商银行2.
    auto numbered = [&](const QStringList &names) {
        QString n = names[index % names.size()];
        return index < names.size() ? n : n + QString::number(index / names.size() + 1);
    };
    switch (kind) {
    case Kind::Bank:
        return numbered(level == 2 ? Banks : BankAccounts);
    case Kind::Security:
        if (level == 2) return numbered(Securities);
        // From index 10 on the market gets a random side, so 10 and 20 can end up with the same
        // name. Only the code tells such siblings apart.
        return index < Markets.size() ? Markets[index]
                                      : Markets[index % Markets.size()] + QLatin1Char('_') + rnd.pick(Sides);
    case Kind::Receivable:
    case Kind::Payable:
        return numbered(level == 2 ? Parties : Markets);
    case Kind::Equity:
    case Kind::Income:
        return numbered(level == 2 ? Securities : Markets);
    }
    return {};
}

// A column that is not nullable starts with no attributes; an integer column gets Fixed on top of
// either choice.
FieldDef def(const char *name, int type, int size, bool nullable = true)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.dataType = type;
    f.size = size;
    f.attributes = nullable ? (FieldAttr::IsNullable | FieldAttr::MayBeNull) : 0;
    if (type == DataType::Integer) {
        f.attributes |= FieldAttr::Fixed;
        f.precision = 10;
    }
    return f;
}

// Filled by position in braces, so the order of the fields matters. The braces leave out book,
// which add sets afterwards.
struct Account
{
    QString code;
    QString name;
    QString parent;
    Kind kind;
    int level;
    int index; // position under its parent, from 0
    int book = 1;
};

} // namespace

// The order is a contract with generateAccountTable, which writes its cells by position: a column
// inserted or moved here needs the same change there.
QList<FieldDef> accountTableFields()
{
    using namespace DataType;
    return {def("L_ZTBH", Integer, 4, false), def("VC_CODE", VarChar, 20, false),
            def("VC_NAME_QN", VarChar, 200),  def("L_SCLB", Integer, 4),
            def("L_ZQLB", Integer, 4),        def("L_ZQLBMX1", Integer, 4),
            def("L_ZQLBMX2", Integer, 4),     def("C_DYJYRLX", Char, 1),
            def("VC_MXFS", VarChar, 10),      def("L_QSSD", Integer, 4),
            def("L_TZLX", Integer, 4),        def("VC_JSBZ", VarChar, 3),
            def("L_CCFL", Integer, 4),        def("VC_SJCODE", VarChar, 20),
            def("VC_CBDYLX", VarChar, 20),    def("VC_CBDYJZZB", VarChar, 20),
            def("VC_CBDYGZ", VarChar, 20),    def("VC_CBDYGL", VarChar, 20),
            def("VC_CBDYZYJ", VarChar, 20),   def("VC_CBDYGZSDS", VarChar, 20),
            def("VC_CBDYLXSDS", VarChar, 20), def("VC_YWMS", VarChar, 6),
            def("VC_CPLXBZW", VarChar, 6),    def("VC_JDFX", VarChar, 2),
            def("L_CBBZ", Integer, 4),        def("L_DKFX", Integer, 4),
            def("L_ZDZJ", Integer, 4),        def("L_MXBZ", Integer, 4),
            def("VC_BZW", VarChar, 10),       def("VC_FZHS", VarChar, 9)};
}

Recordset generateAccountTable(int rows, int seed)
{
    Recordset rs(accountTableFields());
    rs.reserve(rows);
    Random rnd(static_cast<uint64_t>(seed));
    // The share of each top account, rounded up so that one pass over the 44 tops is enough where
    // codes allow: 100,000 rows give 2273 each, room for 100,012. The cap of 9901 is what makes
    // further books necessary.
    const int perTop = std::min(MaxPerTop, std::max(1, (rows + TopCount - 1) / TopCount));
    // The square root keeps both levels about equally wide: a share of 2273 gives up to 47
    // grandchildren per child, so 48 children are begun. At the cap of 9901 it gives 99, the most
    // that two digits allow.
    const int third = std::min(99, std::max(0, int(std::sqrt(double(perTop)))));

    int book = 1;
    std::vector<Account> accounts;
    accounts.reserve(size_t(rows));
    // One pass makes one book. A book holds at most 44 * 9901 = 435,644 accounts, so 500,000 rows
    // need a second one with the remaining 64,356.
    while (int(accounts.size()) < rows) {
        for (const TopAccount &top : Tops) {
            int made = 0;
            // Refuses an account once this top has its share or the table is full. The callers
            // stop their loops on false, so a refused parent gets no children.
            auto add = [&](Account a) {
                if (made >= perTop || int(accounts.size()) >= rows) return false;
                a.book = book;
                accounts.push_back(std::move(a));
                ++made;
                return true;
            };
            const QString topCode = QString::fromLatin1(top.code);
            const QString topName = QString::fromUtf8(top.name);
            // made is still 0 here, so a refusal means that the table is full; the remaining tops
            // are then refused the same way.
            if (!add({topCode, topName, QStringLiteral("0"), top.kind, 1, 0})) continue;
            for (int s = 1; s <= 99; ++s) {
                // Padding to two digits keeps the text order equal to the numeric order: 100209
                // comes before 100210.
                QString code2 = topCode + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
                QString name2 = topName + QLatin1Char('_') + childName(rnd, top.kind, 2, s - 1);
                if (!add({code2, name2, topCode, top.kind, 2, s - 1})) break;
                for (int t = 1; t <= third; ++t) {
                    QString code3 = code2 + QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
                    if (!add({code3, name2 + QLatin1Char('_') + childName(rnd, top.kind, 3, t - 1), code2,
                              top.kind, 3, t - 1}))
                        break;
                }
                // Leaves before the next name is built, since childName may draw a random number
                // even for an account that add would refuse.
                if (made >= perTop) break;
            }
        }
        if (int(accounts.size()) < rows) ++book; // beyond one book's codes: the next book
    }

    const QStringList flagsYwms = {"000000", "000000", "000000", "110101", "201000"};
    const QStringList flagsCplx = {"000000", "000000", "100000", "010000"};
    const QStringList flagsBzw = {"0000000000", "0000000000", "0000000000",
                                  "0100000000", "0000010000", "0000000100"};
    const QStringList flagsFzhs = {"000000000", "000000000", "010000000",
                                   "100000000", "110000000", "001000000"};
    for (const Account &a : accounts) {
        const bool leaf = a.level == 3 || third == 0;
        const bool security = a.kind == Kind::Security;
        const int r = rs.appendRow();
        int f = 0;
        rs.setValue(r, f++, a.book);
        rs.setValue(r, f++, a.code);
        rs.setValue(r, f++, a.name);
        // Security accounts cycle through the five values by position, so the seed has no
        // influence: index 3 gives 0 and index 4 gives 9999.
        rs.setValue(r, f++, security ? QList<int>{1, 2, 3, 0, 9999}[a.index % 5] : 0); // L_SCLB
        rs.setValue(r, f++, security ? 1 + a.index % 9 : 0);                           // L_ZQLB
        rs.setValue(r, f++, security && leaf ? rnd.below(10) : 0);                     // L_ZQLBMX1
        rs.setValue(r, f++, 0);                                                        // L_ZQLBMX2
        rs.setValue(r, f++, rnd.chance(30) ? QVariant() : QVariant(QString::number(1 + rnd.below(2))));
        rs.setValue(r, f++, leaf && rnd.chance(40) ? QStringLiteral("0%1").arg(1 + rnd.below(5)) : QString());
        rs.setValue(r, f++, rnd.chance(60) ? QVariant() : QVariant(rnd.below(2)));   // L_QSSD
        rs.setValue(r, f++, security ? QList<int>{0, 1, 2, 3, 4}[rnd.below(5)] : 0); // L_TZLX
        rs.setValue(r, f++, rnd.pick(Currencies));
        rs.setValue(r, f++, rnd.chance(90) ? 0 : QList<int>{402, 501, 502, 503}[rnd.below(4)]);
        rs.setValue(r, f++, a.parent);
        // The part below the top account: 11010203 leaves 0203, and related("1204", 70) makes
        // 12040203 of it in about 70 of 100 cases. The tops share the same limits and so the same
        // suffixes, so the related code is in the table too unless the rows ran out first.
        const QString suffix = a.code.mid(4);
        // The tests on kind and level come first, so accounts that cannot have a related code use
        // up no draw.
        auto related = [&](const char *top, int percent) {
            return security && leaf && rnd.chance(percent) ? QString::fromLatin1(top) + suffix : QString();
        };
        rs.setValue(r, f++, related("1204", 70)); // VC_CBDYLX
        rs.setValue(r, f++, related("1231", 20)); // VC_CBDYJZZB
        rs.setValue(r, f++, related("6101", 60)); // VC_CBDYGZ
        rs.setValue(r, f++, related("1203", 40)); // VC_CBDYGL
        rs.setValue(r, f++, related("1102", 10)); // VC_CBDYZYJ
        rs.setValue(r, f++, related("2221", 10)); // VC_CBDYGZSDS
        rs.setValue(r, f++, related("2221", 10)); // VC_CBDYLXSDS
        rs.setValue(r, f++, rnd.pick(flagsYwms));
        rs.setValue(r, f++, rnd.pick(flagsCplx));
        // Depends on the first digit of the code and not on the kind: 3003 is a Security but gets
        // "01", like the 2 and 4 codes.
        const char first = a.code.at(0).toLatin1();
        rs.setValue(r, f++, first == '1' ? "10" : first == '6' ? "11" : "01"); // VC_JDFX
        rs.setValue(r, f++, security && leaf ? 1 : 0);                         // L_CBBZ
        rs.setValue(r, f++, rnd.chance(90) ? 1 : -1);                          // L_DKFX
        rs.setValue(r, f++, rnd.chance(15) ? 1 : 0);                           // L_ZDZJ
        rs.setValue(r, f++, leaf ? 1 : 0);                                     // L_MXBZ
        rs.setValue(r, f++, rnd.pick(flagsBzw));
        rs.setValue(r, f++, rnd.pick(flagsFzhs));
    }
    return rs;
}

QByteArray generateAccountTableXml(int rows, int seed)
{
    return writeRecordsetXml(generateAccountTable(rows, seed));
}
