// Editing a cell of a frozen column: the editor opens in the frozen part, over the cell the user
// sees, shows what is typed, and commits through the model like any other cell.
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Shows a grid on twelve records. The five columns are 680 wide together and the grid only 360, so
// there is room to scroll sideways. Tests refer to a record by its number from 1, while model rows
// count from 0.
class FrozenEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace qnfa;
        QList<FieldDef> fields;
        for (const char *n : {"flag", "code", "name", "note", "memo"}) {
            FieldDef f;
            f.name = QString::fromLatin1(n);
            f.dataType = QByteArray(n) == "flag" ? DataType::Integer : DataType::VarWChar;
            fields << f;
        }
        Recordset rs(fields);
        for (int i = 0; i < 12; ++i) {
            const int r = rs.appendRow();
            rs.setValue(r, 0, i % 2);
            rs.setValue(r, 1, QStringLiteral("C%1").arg(i));
            rs.setValue(r, 2, QStringLiteral("名称%1").arg(i));
            rs.setValue(r, 3, QStringLiteral("备注%1").arg(i));
            rs.setValue(r, 4, QStringLiteral("memo%1").arg(i));
        }
        ds.setRecordset(rs);
        source.setDataSet(&ds);
        grid.setDataSource(&source);
        grid.addColumn("flag", "选", 30)->setCheckBox(true);
        grid.addColumn("code", "代码", 90);
        grid.addColumn("name", "名称", 160);
        grid.addColumn("note", "备注", 200);
        grid.addColumn("memo", "说明", 200);
        // Freezes flag and code: column 1 is the frozen cell under test, column 2 the first that
        // scrolls.
        grid.setFrozenCols(2);
        grid.resize(360, 220);
        grid.show();
        // Focus, key input and the grabbed images need a window that is really shown; if this
        // fails, the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }

    // The open editor: a visible child of the frozen part's viewport, over the cell, covered by
    // nothing, and what the grid shows there is the editor itself.
    void expectEditorShownOverCell(QWidget *editor, int col, int recNo) const
    {
        ASSERT_TRUE(editor && editor != &grid) << "no editor opened";
        EXPECT_EQ(editor->parentWidget(), grid.frozenView()->viewport()) << "the editor belongs to another view";
        EXPECT_TRUE(editor->isVisible());
        const QRect cell = grid.cellRect(col, recNo);
        ASSERT_FALSE(cell.isEmpty());
        // The editor's position is relative to the frozen viewport, so it is mapped to the grid
        // before it is compared with the cell.
        const QRect shown(editor->mapTo(&grid, QPoint(0, 0)), editor->size());
        EXPECT_TRUE(shown.contains(cell.center())) << "the editor is not at the cell";
        // childAt gives the topmost child at that point, so a view stacked over the editor would
        // turn up here. A child of the editor itself is fine.
        QWidget *top = grid.childAt(cell.center());
        EXPECT_TRUE(top == editor || editor->isAncestorOf(top)) << "the editor is covered at the cell";
        // Being visible to Qt does not prove that the editor is painted there. The piece of the
        // grid's picture under the editor is therefore compared pixel by pixel with the editor's
        // own, both in one format so that only the content can differ.
        const QImage onScreen = const_cast<DBGridEh &>(grid).grab().toImage().convertToFormat(QImage::Format_RGB32).copy(shown);
        const QImage own = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(onScreen == own) << "the grid does not show the editor at the cell";
    }

    // The order matters: members are destroyed in reverse, so the grid goes before the source and
    // the data set it reads from.
    qnfa::DataSet ds;
    qnfa::DataSource source;
    DBGridEh grid;
};

TEST_F(FrozenEdit, TheEditorOfAFrozenCellIsSeenAndCommits)
{
    // Both ways to open an editor, each with and without sideways scrolling; the frozen cell must
    // stay in place while the other columns move by 150.
    const struct
    {
        bool byTyping;
        int scroll;
        const char *name;
    } cases[] = {{false, 0, "F2"}, {true, 0, "typing"}, {false, 150, "F2, scrolled sideways"},
                 {true, 150, "typing, scrolled sideways"}};
    // Each case edits a record of its own, 2 to 5, so a value committed by an earlier case cannot
    // pass for a later one.
    int recNo = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grid.setCurrentIndex(grid.model()->index(recNo - 1, 1));
        grid.horizontalScrollBar()->setValue(c.scroll);
        if (c.byTyping)
            QTest::keyClick(&grid, Qt::Key_Z);
        else
            QTest::keyClick(&grid, Qt::Key_F2);
        // A guarded pointer, because committing may delete the editor; the check after Return
        // accepts a deleted or a hidden one.
        QPointer<QWidget> editor = QApplication::focusWidget();
        auto *line = qobject_cast<QLineEdit *>(editor.data());
        ASSERT_TRUE(line) << "no line editor opened";
        // F2 opens the editor on the old text, which is selected here so that typing replaces it.
        // An editor opened by a key has already replaced it with that key: record 3 ends as
        // "ztyped3".
        if (!c.byTyping) QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("typed%1").arg(recNo));
        const QString typed = (c.byTyping ? QStringLiteral("z") : QString()) + QStringLiteral("typed%1").arg(recNo);
        EXPECT_EQ(line->text(), typed);
        expectEditorShownOverCell(editor, 1, recNo);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!editor || !editor->isVisible()) << "the editor is still open";
        // Read from the data set and not from the grid, so the text has passed through the model.
        EXPECT_EQ(ds.value(recNo, 1).toString(), typed);
        EXPECT_TRUE(grid.hasFocus()) << "the focus went back to the grid";
        ++recNo;
    }
}

// Tab in a frozen cell's editor commits it and opens the next column's editor, out of the frozen
// part into the scrolling one; Shift+Tab comes back into the frozen part, seen there again.
TEST_F(FrozenEdit, TabMovesBetweenFrozenAndScrollingEditors)
{
    // Model row 3 is record 4, which holds "C3" at first.
    grid.setCurrentIndex(grid.model()->index(3, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    QPointer<QWidget> editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor.data()));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("K9"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.value(4, 1).toString(), QStringLiteral("K9"));
    EXPECT_EQ(grid.currentIndex().column(), 2);
    QPointer<QWidget> next = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(next.data())) << "no editor opened in the next column";
    // Column 2 is not frozen, so its editor belongs to the main viewport.
    EXPECT_EQ(next->parentWidget(), grid.viewport());
    EXPECT_TRUE(next->isVisible());

    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentIndex().column(), 1);
    QPointer<QWidget> back = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(back.data())) << "no editor opened back in the frozen column";
    // The reopened editor has to start from the committed text, not from the old "C3".
    EXPECT_EQ(qobject_cast<QLineEdit *>(back.data())->text(), QStringLiteral("K9"));
    expectEditorShownOverCell(back, 1, 4);
    QTest::keyClick(back, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!back || !back->isVisible());
    EXPECT_TRUE(grid.hasFocus());
    // Escape gives up only the second edit; what Tab committed stays.
    EXPECT_EQ(ds.value(4, 1).toString(), QStringLiteral("K9"));
}
} // namespace
