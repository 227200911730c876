// Column layout strings on a list frame's grid: any text applied to a column leaves the grid with
// its columns (none lost or added), each width within its bounds, and a grid that paints.
#include "FuzzCheck.h"

#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/Recordset.h"
#include "widgets/DBGridEh.h"

#include <QImage>

#include <cstdint>

namespace {

// Made anew for each input, so a layout applied by one input cannot affect the next. Members are
// destroyed in reverse order, the frame before its data set.
struct Fixture
{
    qnfa::DataSet dataSet; // outlives the frame that shows it
    TBaseListFrame frame;
    Fixture()
    {
        QList<qnfa::FieldDef> fields;
        for (const char *name : {"L_BH", "VC_SM", "EN_JE"}) {
            qnfa::FieldDef f;
            f.name = QString::fromLatin1(name);
            // Only VC_SM starts with V and holds text; the other two columns are integers,
            // matching the values set below.
            f.dataType = name[0] == 'V' ? qnfa::DataType::VarWChar : qnfa::DataType::Integer;
            fields << f;
        }
        qnfa::Recordset rs(fields);
        for (int r = 0; r < 3; ++r) {
            const int row = rs.appendRow();
            rs.setValue(row, 0, r + 1);
            rs.setValue(row, 1, QStringLiteral("第%1行 说明文字").arg(r + 1));
            rs.setValue(row, 2, (r + 1) * 1000);
        }
        dataSet.setRecordset(rs);
        frame.resize(400, 200);
        frame.dsData->setDataSet(&dataSet);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The frame is a widget, so the QApplication must exist before the first Fixture is built.
    fuzzsupport::ensureApplication(true);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString layout = fuzzsupport::text(data, size);
    const QStringList entries = TBaseListFrame::SplitColumnLayout(layout);
    // A text of n characters has room for at most n separators, hence n + 1 entries; an empty text
    // may still give one.
    FUZZ_CHECK(entries.size() <= layout.size() + 1, layout);

    Fixture f;
    DBGridEh *grid = f.frame.DBGridEh1;
    for (const char *name : {"L_BH", "VC_SM", "EN_JE"})
        grid->addColumn(QString::fromLatin1(name), QString::fromLatin1(name), 60);
    // Taken from the grid after the columns are added, so the check compares before and after and
    // does not rely on a fixed number.
    const int columns = grid->columnCount();
    TBaseListFrame::ApplyColumnLayout(grid->column(1), layout);
    FUZZ_CHECK(grid->columnCount() == columns, layout);
    for (int i = 0; i < grid->columnCount(); ++i) {
        DBGridColumnEh *c = grid->column(i);
        // Each column must know its own position, which a lost, doubled or misplaced one would
        // break. A failed check aborts, so the width check below never sees a null column.
        FUZZ_CHECK(c && c->index() == i, layout);
        FUZZ_CHECK(c->width() >= 0, layout);
    }
    QImage image(f.frame.size(), QImage::Format_ARGB32);
    // Paints without showing a window. The picture is not compared; the step is there to run the
    // painting code with the changed column.
    f.frame.render(&image);
    return 0;
}
