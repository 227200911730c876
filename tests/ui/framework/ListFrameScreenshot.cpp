// Renders a list frame the way a tool window shows it (tool bar, serial numbers, a sorted column,
// the host's colours) with sample account attributes, and saves it as a PNG.
#include "framework/Base_ListFrame.h"
#include "qnPubUtils.h"

#include "data/DataSet.h"
#include "widgets/ActionList.h"
#include "widgets/IconList.h"
#include "widgets/ToolBar.h"

#include <qnlib/Application.h>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QVBoxLayout>

#include "support/HostColourBlock.h"

namespace {
// Builds a window with a tool bar and a list frame, fills it with fixed sample records and saves a
// grab of it as a picture. The records go from sampleAccounts through the frame's refresh handler
// into a DataSet that the grid shows, while the row colours travel separately, through the block
// filled by writeHostColours. The application object has to exist first, because its handle
// identifies that block. In main the columns are set up first, then the refresh loads the records,
// and sorting and positioning follow because they work on loaded records.
void writeHostColours()
{
    const qintptr handle = qnlib::Application::instance()->handle();
    qnPubUtils::MapColourBlock(handle);
    // The object is gone when this function returns, before any row is painted, so the picture
    // relies on the values staying in the block after it.
    testsupport::HostColourBlock host(handle);
    host.write(testsupport::HostColourBlock::RowColor, 0x00FFFFFF);
    host.write(testsupport::HostColourBlock::AltRowColor, 0x00FBF5EF); // 0x00BBGGRR
    // Red is the lowest byte: F3D9BF means blue F3, green D9 and red BF, a light blue, and the C0
    // below is a dark red.
    host.write(testsupport::HostColourBlock::SelRowColor, 0x00F3D9BF);
    host.write(testsupport::HostColourBlock::StateFontColor, 0x000000C0);
}

qnfa::Recordset sampleAccounts()
{
    using namespace qnfa;
    // The order here fixes the column numbers 0 to 7 used by the setValue calls below, so a field
    // inserted in the middle shifts those after it.
    const char *names[] = {"vc_code", "vc_name", "l_sclb",  "l_zqlb",
                           "vc_jsbz", "l_dkfx",  "vc_mxfs", "vc_fzhs"};
    QList<FieldDef> fields;
    for (const char *n : names) {
        FieldDef f;
        f.name = QString::fromLatin1(n);
        // The name's prefix decides the type: l_sclb becomes Integer and vc_code VarWChar.
        f.dataType = QByteArray(n).startsWith("l_") ? DataType::Integer : DataType::VarWChar;
        fields << f;
    }
    Recordset rs(fields);
    struct Sample
    {
        const char *code, *name;
        int market, kind;
        const char *currency;
        int side;
        const char *detail, *aux;
    } rows[] = {
        {"1102", "股票投资", 1, 1, "CNY", 1, "按证券", "100000000"},
        {"110201", "股票投资-成本", 1, 1, "CNY", 1, "按证券", "100000000"},
        {"110202", "股票投资-估值增值", 1, 1, "CNY", 1, "按证券", "100000000"},
        {"1103", "债券投资", 2, 2, "CNY", 1, "按证券", "100000000"},
        {"110301", "债券投资-成本", 2, 2, "CNY", 1, "按证券", "100000000"},
        {"110302", "债券投资-利息调整", 2, 2, "CNY", 1, "按证券", "100000000"},
        {"110303", "债券投资-应计利息", 2, 2, "CNY", 1, "按证券", "100000000"},
        {"1104", "资产支持证券投资", 2, 3, "CNY", 1, "按证券", "100000000"},
        {"1105", "基金投资", 1, 4, "CNY", 1, "按证券", "100000000"},
        {"1106", "权证投资", 1, 5, "CNY", 1, "按证券", "100000000"},
        {"1202", "买入返售金融资产", 0, 6, "CNY", 1, "按合同", "010000000"},
        {"1203", "应收股利", 1, 1, "CNY", 1, "按证券", "100000000"},
        {"1204", "应收利息", 2, 2, "CNY", 1, "按证券", "100000000"},
        {"3003", "证券清算款", 1, 0, "HKD", 1, "不明细", "000100000"},
        {"3102", "股指期货", 3, 7, "CNY", -1, "按合约", "100000000"},
        {"2206", "应付赎回款", 0, 0, "USD", 1, "不明细", "000010000"},
    };
    for (const Sample &s : rows) {
        const int r = rs.appendRow();
        rs.setValue(r, 0, QString::fromUtf8(s.code));
        rs.setValue(r, 1, QString::fromUtf8(s.name));
        rs.setValue(r, 2, s.market);
        rs.setValue(r, 3, s.kind);
        rs.setValue(r, 4, QString::fromUtf8(s.currency));
        rs.setValue(r, 5, s.side);
        rs.setValue(r, 6, QString::fromUtf8(s.detail));
        rs.setValue(r, 7, QString::fromUtf8(s.aux));
    }
    return rs;
}
} // namespace

int main(int argc, char **argv)
{
    // The platform plug-in is chosen when QApplication is constructed, so the variable must be set
    // before that. A value already given by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("list-frame.png");
    qnlib::Application::create();
    writeHostColours();

    QWidget window;
    window.setObjectName(QStringLiteral("TKMSXForm"));
    window.resize(820, 470);
    window.setFont(TBaseListFrame::gridFont());
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ToolBar(&window);
    layout->addWidget(bar);
    // The frame is created before the buttons are added because they take its image list and
    // actions.
    auto *frame = new TBaseListFrame(&window);
    frame->setObjectName(QStringLiteral("ListFrame"));
    layout->addWidget(frame);
    bar->setImages(frame->ImageList);
    bar->addButton(frame->acAdd, QStringLiteral("tbtnAdd"));
    bar->addButton(frame->acEdit, QStringLiteral("tbtnEdit"));
    bar->addButton(frame->acDel, QStringLiteral("tbtnDel"));
    bar->addButton(frame->acRefresh, QStringLiteral("tbtnRefresh"));
    bar->addPlainButton(QStringLiteral("btnExcel"), QStringLiteral("导出"), 9);
    bar->addPlainButton(QStringLiteral("ToolButton10"), QStringLiteral("脚本"), 11);
    bar->addButton(frame->acClose, QStringLiteral("tbtnClose"));

    DBGridEh *grid = frame->DBGridEh1;
    auto add = [grid](const char *field, const char *title, int width, Qt::Alignment align = Qt::AlignLeft) {
        DBGridColumnEh *c = grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
        c->setAlignment(align);
        return c;
    };
    add("vc_code", "科目代码", 90);
    add("vc_name", "科目名称", 170);
    DBGridColumnEh *market = add("l_sclb", "市场类别", 80, Qt::AlignHCenter);
    // Keys and texts pair by position, so both lists need the same length: market 2 stands beside
    // 深交所, and 0 beside an empty text.
    market->setKeyList({"0", "1", "2", "3"});
    market->setPickList({"", "上交所", "深交所", "中金所"});
    DBGridColumnEh *kind = add("l_zqlb", "证券类别", 90, Qt::AlignHCenter);
    kind->setKeyList({"0", "1", "2", "3", "4", "5", "6", "7"});
    kind->setPickList({"", "股票", "债券", "资产支持证券", "基金", "权证", "回购", "股指期货"});
    add("vc_jsbz", "结算币种", 70, Qt::AlignHCenter);
    DBGridColumnEh *side = add("l_dkfx", "多空方向", 70, Qt::AlignHCenter);
    // The keys need not count up from zero: -1 is the second key and so goes with 空, as in the
    // sample row 3102.
    side->setKeyList({"1", "-1"});
    side->setPickList({"多", "空"});
    add("vc_mxfs", "明细方式", 80, Qt::AlignHCenter);
    add("vc_fzhs", "辅助核算", 100);

    qnfa::DataSet *data = nullptr;
    // ds is a reference to the caller's pointer, so the set created on the first refresh is handed
    // back and also kept in data. Later refreshes reuse it and replace its records.
    frame->setOnRefresh([&data, &window](qnfa::DataSet *&ds) {
        if (!ds) ds = data = new qnfa::DataSet(&window);
        ds->setRecordset(sampleAccounts());
    });
    frame->SetLookField(QStringLiteral("vc_code"));
    frame->SetSortEnabled(true);
    frame->SetbShowSerialNO(true);
    // The serial column is already frozen by now, so the count goes from 1 to 2 and vc_code is
    // frozen as well.
    grid->setFrozenCols(grid->frozenCols() + 1);
    frame->RefreshList();
    // The samples are in code order except for 2206 at the end, which the sort moves up before
    // 3003.
    SortGridByColumn(grid, QStringLiteral("vc_code"));
    // data is null until RefreshList has run the handler above.
    data->locate(QStringLiteral("vc_code"), QStringLiteral("110301"));
    QCursor::setPos(-100, -100); // no hover effects in the picture
    window.show();
    grid->setFocus();
    // No event loop runs here, so the action states are brought up to date by hand before the
    // pending events are processed and the window is grabbed.
    frame->ActionList1->updateActions();
    QApplication::processEvents();
    const bool saved = window.grab().save(out);
    delete qnlib::Application::instance();
    return saved ? 0 : 1;
}
