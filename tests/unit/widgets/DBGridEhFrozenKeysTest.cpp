// Keyboard moves on a grid with two frozen columns, scrolled sideways: the current cell always ends
// up fully visible, never hidden under the frozen part nor past the right edge.
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class FrozenKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace qnfa;
        QList<FieldDef> fields;
        for (int c = 0; c < kColumns; ++c) {
            FieldDef f;
            f.name = QStringLiteral("f%1").arg(c);
            f.dataType = DataType::VarWChar;
            fields << f;
        }
        Recordset rs(fields);
        for (int i = 0; i < 20; ++i) {
            const int r = rs.appendRow();
            for (int c = 0; c < kColumns; ++c)
                rs.setValue(r, c, QStringLiteral("%1-%2").arg(i).arg(c));
        }
        ds.setRecordset(rs);
        source.setDataSet(&ds);
        grid.setDataSource(&source);
        // Uneven widths, so that a move is never a whole number of equal steps.
        const int widths[kColumns] = {70, 90, 110, 60, 130, 80, 100, 75, 120, 95};
        for (int c = 0; c < kColumns; ++c)
            grid.addColumn(QStringLiteral("f%1").arg(c), QStringLiteral("列%1").arg(c), widths[c]);
        grid.setFrozenCols(2);
        grid.resize(420, 240);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }

    int currentColumn() const { return grid.currentIndex().column(); }

    // Checks that the current cell lies right of the frozen part and inside the viewport.
    void expectCurrentFullyVisible(const std::string &after) const
    {
        const int col = currentColumn();
        ASSERT_GE(col, 0) << after;
        const QRect cell = grid.cellRect(col, ds.recNo());
        ASSERT_FALSE(cell.isEmpty()) << after << ": column " << col;
        const QRect vp = grid.viewport()->geometry();
        EXPECT_LE(cell.right(), vp.right()) << after << ": column " << col << " runs past the right edge";
        if (col >= grid.frozenCols()) {
            const int frozenRight = grid.frozenView()->geometry().left() + frozenWidth();
            EXPECT_GE(cell.left(), frozenRight)
                << after << ": column " << col << " starts under the frozen columns (scroll "
                << grid.horizontalScrollBar()->value() << ")";
        }
    }
    int frozenWidth() const
    {
        int w = 0;
        for (int c = 0; c < grid.frozenCols(); ++c)
            w += grid.column(c)->width();
        return w;
    }
    void press(Qt::Key key) { QTest::keyClick(&grid, key); }

    static constexpr int kColumns = 10;
    qnfa::DataSet ds;
    qnfa::DataSource source;
    DBGridEh grid;
};

TEST_F(FrozenKeys, EveryMoveLeavesTheCurrentCellFullyVisible)
{
    grid.setCurrentIndex(grid.model()->index(0, 2));
    expectCurrentFullyVisible("start");
    // Right to the last column, one step at a time, and back again.
    for (int i = 0; i < kColumns; ++i) {
        press(Qt::Key_Right);
        expectCurrentFullyVisible("Right " + std::to_string(i + 1));
    }
    EXPECT_EQ(currentColumn(), kColumns - 1);
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0) << "the grid scrolled sideways";
    for (int i = 0; i < kColumns; ++i) {
        press(Qt::Key_Left);
        expectCurrentFullyVisible("Left " + std::to_string(i + 1));
    }
    EXPECT_EQ(currentColumn(), 0);
}

TEST_F(FrozenKeys, LeftFromTheFirstScrollingColumnAfterScrolling)
{
    // Scrolled to the end, then back to the first scrolling column: it must not stay under the
    // frozen part.
    grid.setCurrentIndex(grid.model()->index(0, kColumns - 1));
    expectCurrentFullyVisible("at the last column");
    for (int c = kColumns - 1; c > 2; --c)
        press(Qt::Key_Left);
    EXPECT_EQ(currentColumn(), 2);
    expectCurrentFullyVisible("Left to the first scrolling column");
    press(Qt::Key_Left);
    EXPECT_EQ(currentColumn(), 1);
    expectCurrentFullyVisible("Left into the frozen part");
    press(Qt::Key_Right);
    EXPECT_EQ(currentColumn(), 2);
    expectCurrentFullyVisible("Right out of the frozen part");
}

TEST_F(FrozenKeys, HomeEndAndTabKeepTheCurrentCellInSight)
{
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    } const steps[] = {{Qt::Key_End, Qt::NoModifier, "End"},
                       {Qt::Key_Home, Qt::NoModifier, "Home"},
                       {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                       {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                       {Qt::Key_Tab, Qt::NoModifier, "Tab"},
                       {Qt::Key_End, Qt::NoModifier, "End"},
                       {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
                       {Qt::Key_Home, Qt::NoModifier, "Home"},
                       {Qt::Key_End, Qt::NoModifier, "End"}};
    grid.setCurrentIndex(grid.model()->index(3, 4));
    for (const Step &s : steps) {
        QTest::keyClick(&grid, s.key, s.modifiers);
        expectCurrentFullyVisible(s.name);
    }
    // From the last column, Tab goes round: every column is passed once, each one in sight.
    grid.setCurrentIndex(grid.model()->index(3, 2));
    for (int i = 0; i < 2 * kColumns; ++i) {
        press(Qt::Key_Tab);
        expectCurrentFullyVisible("Tab round " + std::to_string(i + 1));
    }
    // And Shift+Tab back round from the far end: leftward moves into scrolled-away columns.
    grid.setCurrentIndex(grid.model()->index(5, kColumns - 1));
    for (int i = 0; i < 2 * kColumns; ++i) {
        QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
        expectCurrentFullyVisible("Shift+Tab round " + std::to_string(i + 1));
    }
}
} // namespace

namespace {
// Scrolled by the scroll bar to offsets that leave a column half under the frozen part: the next
// move to it (or away from it) brings the current cell fully into sight.
TEST_F(FrozenKeys, FromAnyScrollOffsetTheNextMoveShowsTheCell)
{
    for (int offset : {15, 45, 100, 170, 260}) {
        for (const auto &[key, name] : {std::pair{Qt::Key_Left, "Left"}, std::pair{Qt::Key_Right, "Right"}}) {
            grid.setCurrentIndex(grid.model()->index(1, 5));
            grid.horizontalScrollBar()->setValue(offset);
            press(key);
            expectCurrentFullyVisible(std::string(name) + " from scroll offset " + std::to_string(offset));
        }
    }
}

// Qt warns when a view gets commitData or closeEditor for an editor that is not its own, which
// happens when two views share one delegate; every such warning is collected here.
QStringList g_foreignEditorWarnings;
QtMessageHandler g_previousHandler = nullptr;
void collectForeignEditorWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("editor that does not belong to this view")))
        g_foreignEditorWarnings << message;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

TEST_F(FrozenKeys, EditingAFrozenOrAScrollingCellCommitsAndClosesCleanly)
{
    g_foreignEditorWarnings.clear();
    g_previousHandler = qInstallMessageHandler(collectForeignEditorWarnings);
    const struct
    {
        int column;
        const char *where;
    } cases[] = {{0, "frozen"}, {1, "frozen"}, {3, "scrolling"}, {kColumns - 1, "scrolling"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.where) + " column " + std::to_string(c.column));
        grid.setCurrentIndex(grid.model()->index(4, c.column));
        QTest::keyClick(&grid, Qt::Key_F2);
        QPointer<QWidget> editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != &grid) << "no editor opened";
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("edited%1").arg(c.column));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits and closes in a queued call
        EXPECT_TRUE(!editor || !editor->isVisible()) << "the editor is still open";
        EXPECT_EQ(ds.value(5, c.column).toString(), QStringLiteral("edited%1").arg(c.column));
        EXPECT_TRUE(grid.hasFocus()) << "the focus went back to the grid";
    }
    qInstallMessageHandler(g_previousHandler);
    EXPECT_TRUE(g_foreignEditorWarnings.isEmpty()) << qPrintable(g_foreignEditorWarnings.join(u'\n'));
}
} // namespace
