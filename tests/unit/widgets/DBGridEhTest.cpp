// The data grid over a dataset: display text, current row, frozen columns, titles and geometry.
#include "widgets/DBGridEh.h"

#include "data/DataSet.h"
#include "data/DataSource.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {
// A fixture that gives each test a grid over 50 records and four fields, shown by five columns.
// Record numbers count from 1 while model rows and the loop variable i count from 0, so record 3
// is model row 2 and holds code C002, kind 2 and flag 0. The columns add up to 600 pixels in a
// grid 300 wide, which leaves room to scroll sideways. SetUp does not show the grid; tests that
// need real geometry, painting or mouse input call show() and wait for exposure first.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace qnfa;
        QList<FieldDef> fields;
        for (const char *n : {"code", "kind", "flag", "note"}) {
            FieldDef f;
            f.name = QString::fromLatin1(n);
            // Only code and note hold text; kind and flag are integers, which the pick list and
            // the check box below translate for display.
            f.dataType =
                QByteArray(n) == "note" || QByteArray(n) == "code" ? DataType::VarWChar : DataType::Integer;
            fields << f;
        }
        Recordset rs(fields);
        for (int i = 0; i < 50; ++i) {
            const int r = rs.appendRow();
            // Padding to three digits makes text order equal number order, so sorting by code
            // sorts the records by i.
            rs.setValue(r, 0, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')));
            // kind runs through 0 to 3 but the key list below stops at 2, so each fourth record
            // (4, 8, ...) has a value without a pick-list text.
            rs.setValue(r, 1, i % 4);
            rs.setValue(r, 2, i % 2);
            rs.setValue(r, 3, QStringLiteral("备注 %1").arg(i));
        }
        ds.setRecordset(rs);
        source.setDataSet(&ds);
        grid.resize(300, 200);
        grid.setDataSource(&source);
        code = grid.addColumn("code", "代码", 80);
        // The upper-case name differs from the field name on purpose: the column must still find
        // field 1.
        kind = grid.addColumn("KIND", "类别", 80);
        flag = grid.addColumn("flag", "标志", 40);
        note = grid.addColumn("note", "备注", 200);
        // A second column on the same field, so that a lookup by field name has two candidates.
        wide = grid.addColumn("note", "又一列", 200);
        kind->setKeyList({"0", "1", "2"});
        kind->setPickList({"零", "一", "二"});
        flag->setCheckBox(true);
    }
    // Members are destroyed in reverse order of declaration, so the grid goes before the source it
    // was given, and the source before the dataset. Keep this order when adding members.
    qnfa::DataSet ds;
    qnfa::DataSource source;
    DBGridEh grid;
    // The pointers keep naming the same column when columns are moved, so tests ask index() for
    // the present position instead of writing a number.
    DBGridColumnEh *code, *kind, *flag, *note, *wide;
};
} // namespace

TEST_F(GridTest, DisplayTextUsesPickListsAndFieldValues)
{
    EXPECT_EQ(grid.model()->rowCount(), 50);
    EXPECT_EQ(grid.model()->columnCount(), 5);
    EXPECT_EQ(code->displayText(3), QStringLiteral("C002"));
    // Record 2 has i = 1, so kind is 1; that is the second key and picks the second text.
    EXPECT_EQ(kind->displayText(2), QStringLiteral("一"));
    EXPECT_EQ(kind->displayText(4), QString()) << "a value missing from the key list shows nothing";
    EXPECT_FALSE(flag->checkState(1));
    EXPECT_TRUE(flag->checkState(2));
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1)).toString(), QStringLiteral("一"));
    EXPECT_EQ(kind->fieldIndex(), 1) << "field names are matched without regard to case";
    // The provider takes over from the field: record 5 holds flag 0 yet reads as checked, and
    // record 2 holds flag 1 yet reads as unchecked.
    flag->setCheckStateProvider([](int recNo) { return recNo == 5; });
    EXPECT_TRUE(flag->checkState(5));
    EXPECT_FALSE(flag->checkState(2));
}

TEST_F(GridTest, CurrentRowFollowsTheDatasetBothWays)
{
    ds.setRecNo(7);
    EXPECT_EQ(grid.currentIndex().row(), 6);
    // Model row 11 is record 12, whose note was built from i = 11.
    grid.setCurrentIndex(grid.model()->index(11, 3));
    EXPECT_EQ(ds.recNo(), 12);
    EXPECT_EQ(grid.selectedField(), QStringLiteral("note"));
    EXPECT_EQ(grid.currentCellText(), QStringLiteral("备注 11"));
    ds.setSort(QStringLiteral("code DESC"));
    EXPECT_EQ(grid.model()->rowCount(), 50);
    // After sorting, the test does not fix which record is current, only that grid and dataset
    // agree on it, with the offset of one between row and record number.
    EXPECT_EQ(grid.currentIndex().row() + 1, ds.recNo());
}

TEST_F(GridTest, ColumnsMoveHideAndKeepTheirWidthLimits)
{
    EXPECT_EQ(grid.findColumn("NOTE"), note) << "the first column of that field";
    note->setIndex(0);
    EXPECT_EQ(grid.column(0), note);
    // Moving note from position 3 to 0 pushes code from 0 to 1.
    EXPECT_EQ(code->index(), 1);
    note->setIndex(9);
    EXPECT_EQ(note->index(), 0) << "out of range: stays";
    code->setMinWidth(50);
    code->setMaxWidth(60);
    // Widths are clamped to the limits rather than refused: 10 becomes 50, and 100 below becomes
    // 60.
    code->setWidth(10);
    EXPECT_EQ(code->width(), 50);
    code->setWidth(100);
    EXPECT_EQ(code->width(), 60);
    // The view's own section must have the clamped width too, not just the column object.
    EXPECT_EQ(grid.columnWidth(code->index()), 60);
    kind->setVisible(false);
    EXPECT_TRUE(grid.isColumnHidden(kind->index()));
    grid.removeColumn(wide);
    // Five less the removed one: the hidden kind column still counts.
    EXPECT_EQ(grid.columnCount(), 4);
}

TEST_F(GridTest, FrozenColumnsStayWhileTheRestScrolls)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFrozenCols(2);
    QTableView *frozen = grid.frozenView();
    ASSERT_TRUE(frozen->isVisible());
    // 80 for code plus 80 for kind.
    EXPECT_EQ(frozen->width(), 160);
    EXPECT_FALSE(frozen->isColumnHidden(0));
    // The overlay is a table view with the same column numbering; it hides the columns from the
    // frozen count onwards instead of renumbering.
    EXPECT_TRUE(frozen->isColumnHidden(2));
    const int x = frozen->x();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->x(), x);
    // An x of 100 lies past code's 80 pixels and so inside kind, and the y falls just below the
    // title in the first visible row. The grid is scrolled to its end here, so its own columns at
    // that spot are others.
    const QPoint inFrozen = frozen->geometry().topLeft() + QPoint(100, grid.horizontalHeader()->height() + 5);
    EXPECT_EQ(grid.gridColumnAt(inFrozen), kind) << "the overlay answers for the frozen part";
    grid.verticalScrollBar()->setValue(10);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 10);
    grid.setFrozenCols(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(GridTest, CellCoordinatesCountTheIndicatorAndTitleRow)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QRect cell = grid.cellRect(1, 3);
    ASSERT_FALSE(cell.isEmpty());
    // cellRect takes a column index from 0 and a record number from 1, while cellAt counts the
    // indicator as column 0 and the title as row 0. Column index 1 therefore comes back as 2, and
    // record 3 as row 3.
    DBGridEh::GridCoord c = grid.cellAt(cell.center());
    EXPECT_EQ(c.col, 2);
    EXPECT_EQ(c.row, 3);
    EXPECT_EQ(grid.cellAt(grid.horizontalHeader()->geometry().center()).row, 0);
    EXPECT_EQ(grid.cellAt(QPoint(grid.verticalHeader()->geometry().center().x(), cell.center().y())).col, 0);
    grid.setIndicator(false);
    // Without the indicator the column number equals the column index. The rectangle is asked for
    // again because the layout has changed.
    EXPECT_EQ(grid.cellAt(grid.cellRect(1, 3).center()).col, 1);
}

TEST_F(GridTest, TitleClicksAndButtons)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QList<DBGridColumnEh *> titles, buttons;
    QObject::connect(&grid, &DBGridEh::titleClick, [&](DBGridColumnEh *c) { titles << c; });
    QObject::connect(&grid, &DBGridEh::titleBtnClick, [&](DBGridColumnEh *c) { buttons << c; });
    QHeaderView *h = grid.horizontalHeader();
    // Section positions are relative to the header's viewport, which is also the widget that gets
    // the click.
    const QPoint onKind(h->sectionViewportPosition(1) + 10, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onKind);
    EXPECT_EQ(titles, QList<DBGridColumnEh *>{kind});
    EXPECT_TRUE(buttons.isEmpty()) << "title buttons are off";
    grid.setTitleButtons(true);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onKind);
    // The list was empty after the first click, so its single entry must come from the second one.
    EXPECT_EQ(buttons, QList<DBGridColumnEh *>{kind});
}

TEST_F(GridTest, EditableCheckBoxColumnTogglesTheField)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Record 1 starts with flag 0, so the first click ticks it. If the read-only grid still took
    // clicks, the second would untick it again.
    const QRect cell = grid.cellRect(flag->index(), 1);
    // cellRect answers in grid coordinates but the event goes to the viewport, hence the mapping.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->mapFrom(&grid, cell.center()));
    EXPECT_TRUE(flag->checkState(1));
    grid.setReadOnly(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->mapFrom(&grid, cell.center()));
    EXPECT_TRUE(flag->checkState(1)) << "read-only: no change";
}

// A click and the model's check-state role are one way in: the stored value takes the field's
// form, the model reports the changed cell, and what cannot be ticked is refused.
TEST_F(GridTest, CheckStateWritesGoThroughTheModel)
{
    using namespace qnfa;
    // One field for each kind of storage, with a single record whose values start out null. This
    // replaces the fixture's data, and clearColumns() below drops its columns, so the fixture's
    // column pointers have no place in this test.
    QList<FieldDef> fields;
    for (auto [name, type] : {std::pair{"n", DataType::Integer}, std::pair{"t", DataType::VarWChar},
                              std::pair{"b", DataType::Boolean}, std::pair{"d", DataType::Date}}) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.dataType = type;
        fields << f;
    }
    Recordset rs(fields);
    rs.appendRow();
    ds.setRecordset(rs);
    grid.clearColumns();
    for (const FieldDef &f : fields)
        grid.addColumn(f.name)->setCheckBox(true);
    // A second column on field n, without a check box, to tell a refusal by the column from one by
    // the field.
    DBGridColumnEh *plain = grid.addColumn(QStringLiteral("n"));
    QAbstractItemModel *model = grid.model();
    QList<QModelIndex> changed;
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &) { changed << from; });
    // The same two check states must be stored as 1 and 0, as the strings "1" and "0", or as true
    // and false, depending on the field's type.
    struct Case
    {
        int col;
        QVariant checked, unchecked;
    } cases[] = {{0, 1, 0}, {1, QStringLiteral("1"), QStringLiteral("0")}, {2, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.col);
        const QModelIndex idx = model->index(0, c.col);
        // Emptied before the write, so that the comparison below proves exactly one report, for
        // this cell.
        changed.clear();
        ASSERT_TRUE(model->setData(idx, Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(ds.value(1, c.col), c.checked);
        EXPECT_EQ(idx.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_EQ(changed, QList<QModelIndex>{idx}) << "the model reports the cell it wrote";
        ASSERT_TRUE(model->setData(idx, Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(ds.value(1, c.col), c.unchecked);
        // Back in Browse state, so the write did not leave the record in edit.
        EXPECT_EQ(ds.state(), DataSet::Browse);
    }
    // A date takes no check state: nothing is written and no edit stays open.
    EXPECT_FALSE(model->setData(model->index(0, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_TRUE(ds.value(1, 3).isNull());
    // Column 0 accepted a check state for this very field, so the refusal comes from the missing
    // check box.
    EXPECT_FALSE(model->setData(model->index(0, plain->index()), Qt::Checked, Qt::CheckStateRole))
        << "no check box";
    grid.column(0)->setReadOnly(true);
    EXPECT_FALSE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole)) << "read-only column";

    // The grid's own click writes through the same door.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    changed.clear();
    const QRect cell = grid.cellRect(1, 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->mapFrom(&grid, cell.center()));
    // The loop above left "0" in this field, so one click must turn it into "1".
    EXPECT_EQ(ds.value(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(changed.contains(model->index(0, 1)));
}

TEST_F(GridTest, HooksSeeThePaintedRowWithoutMovingTheCursor)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ds.setRecNo(3);
    QList<int> rows;
    int scrolls = 0;
    // Connected after setRecNo(3), so that this move is not counted and any scroll seen later
    // comes from painting.
    QObject::connect(&ds, &qnfa::DataSet::afterScroll, [&] { ++scrolls; });
    // The hook gets the colours by reference, so what it assigns is what the cell is painted with.
    // drawingRecNo() tells it the row being painted, which differs from the dataset's current
    // record.
    grid.setOnGetCellParams([&](DBGridColumnEh *c, QFont &, QColor &, QColor &bg, GridDrawState s) {
        if (c == code) rows << grid.drawingRecNo();
        if (s & gdCurrentRow) bg = Qt::red;
    });
    QImage img(grid.size(), QImage::Format_ARGB32);
    // render() paints before it returns, so the hook has run by the time the checks start.
    grid.render(&img);
    EXPECT_EQ(scrolls, 0);
    ASSERT_GE(rows.size(), 5);
    // Only the first five are compared, as the number of rows that fit depends on the style and
    // font.
    EXPECT_EQ(rows.mid(0, 5), (QList<int>{1, 2, 3, 4, 5}));
    const QRect cell = grid.cellRect(code->index(), 3);
    // Sampled near the right edge, which the short left-aligned code does not reach, so the pixel
    // shows background and not text.
    EXPECT_EQ(img.pixelColor(cell.right() - 3, cell.center().y()), QColor(Qt::red));
}

// The model answers every role the grid paints: text (none in a check-box column), check state,
// and the font and colours the cell-parameter hooks give the row, asked without moving the cursor.
TEST_F(GridTest, TheModelReportsWhatTheGridPaints)
{
    ds.setRecNo(3);
    QList<int> asked;
    grid.setOnGetCellParams([&](DBGridColumnEh *c, QFont &f, QColor &fc, QColor &bg, GridDrawState s) {
        asked << grid.drawingRecNo();
        if (grid.drawingRecNo() == 2) bg = Qt::yellow;
        if (s & gdCurrentRow) fc = Qt::red;
        if (c == note) f.setItalic(true);
    });
    int scrolls = 0;
    QObject::connect(&ds, &qnfa::DataSet::afterScroll, [&] { ++scrolls; });
    QAbstractItemModel *model = grid.model();
    // Takes a record number and turns it into the model's row, so the checks below can speak of
    // records.
    auto at = [&](int recNo, DBGridColumnEh *c, int role) {
        return model->index(recNo - 1, c->index()).data(role);
    };
    EXPECT_EQ(at(2, code, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(at(3, code, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_NE(at(4, code, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_TRUE(at(1, note, Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(at(1, code, Qt::FontRole).value<QFont>().italic());
    // One hook call for each of the five queries above, in their order: records 2, 3, 4, then 1
    // twice for the two fonts.
    EXPECT_EQ(asked, (QList<int>{2, 3, 4, 1, 1})) << "the hooks see the row asked about";
    EXPECT_EQ(grid.drawingRecNo(), 3) << "outside painting: the current row again";
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(ds.recNo(), 3);

    EXPECT_FALSE(at(2, flag, Qt::DisplayRole).isValid()) << "a check box shows no text";
    EXPECT_EQ(at(2, flag, Qt::CheckStateRole).toInt(), int(Qt::Checked)); // row 2 holds flag 1
    EXPECT_EQ(at(2, kind, Qt::DisplayRole).toString(), QStringLiteral("一"));
    EXPECT_FALSE(at(2, kind, Qt::CheckStateRole).isValid());
    note->setAlignment(Qt::AlignRight);
    EXPECT_EQ(at(2, note, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    note->setWordWrap(true);
    // An empty alignment falls back to left, and word wrap then decides between top and vertical
    // centre.
    note->setAlignment({});
    EXPECT_EQ(at(2, note, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignTop))
        << "wrapped text starts at the top";

    // A column without a field shows what its text provider gives.
    DBGridColumnEh *serial = grid.addColumn(QStringLiteral("_n"));
    EXPECT_TRUE(at(5, serial, Qt::DisplayRole).toString().isEmpty());
    serial->setTextProvider([](int recNo) { return QStringLiteral("#%1").arg(recNo); });
    EXPECT_EQ(at(5, serial, Qt::DisplayRole).toString(), QStringLiteral("#5"));
    EXPECT_EQ(serial->displayText(7), QStringLiteral("#7"));
}

TEST_F(GridTest, AClickOrARowChangeFromTheDataNeverScrollsSideways)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QScrollBar *h = grid.horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0) << "the columns are wider than the view";
    for (const bool rows : {false, true}) { // the row highlighted, or whole rows selected
        SCOPED_TRACE(rows ? "whole rows" : "cells");
        grid.setRowSelect(rows);
        // Cells cut by the right edge, of a column wider than the view, from two scroll positions.
        for (const int scrolled : {0, 60}) {
            for (DBGridColumnEh *c : {kind, note}) {
                // Starting from record 1 makes the click on record 3 a true row change, which is
                // what could trigger unwanted scrolling.
                ds.setRecNo(1);
                h->setValue(scrolled);
                const QRect cell = grid.cellRect(c->index(), 3);
                // The centre of note can lie beyond the right edge, so the click is pulled back to
                // 5 pixels inside the view's width, where the cut cell is still visible.
                const QPoint at(qMin(cell.center().x(), grid.viewport()->width() - 5), cell.center().y());
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.viewport()->mapFrom(&grid, at));
                EXPECT_EQ(ds.recNo(), 3);
                EXPECT_EQ(h->value(), scrolled) << qPrintable(c->title());
            }
        }
        ds.setRecNo(40); // a row further down: only the vertical position changes
        // 60 is the offset left by the last round of the loop above.
        EXPECT_EQ(h->value(), 60);
        EXPECT_GT(grid.verticalScrollBar()->value(), 0);
        // The keys that move between columns still scroll sideways.
        h->setValue(0);
        grid.setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&grid, Qt::Key_Right);
        EXPECT_GT(h->value(), 0);
    }
}

namespace {
// The tool tip the grid shows when the mouse rests at a point of one of its parts.
QString toolTipAt(QWidget *part, const QPoint &pos)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, part->mapToGlobal(pos));
    // sendEvent delivers at once, without the hover delay, so the tip can be read on the next
    // line. The part must be a viewport or widget in whose coordinates pos is given.
    QApplication::sendEvent(part, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

TEST_F(GridTest, ACutTitleOrCellShowsItsWholeTextAsToolTip)
{
    note->setWidth(30);                               // "备注 3" is wider
    code->setTitle(QStringLiteral("证券代码及名称")); // wider than 80
    grid.setFrozenCols(1);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // An expected tip doubles as a switch: when it is empty, only the model's answer is checked
    // and no help event is sent.
    const struct
    {
        const char *where;
        DBGridColumnEh *column;
        QString tip; // empty: the text fits, no tip
    } cells[] = {
        {"cut cell", note, QStringLiteral("备注 2")},
        {"fitting cell", kind, QString()},
        {"cut cell of a frozen column", code, QString()}, // "C002" fits its 80 pixels
        {"check box", flag, QString()},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(c.where);
        const QRect r = grid.cellRect(c.column->index(), 3);
        // Frozen cells are drawn by the overlay, so the event for them must go to its viewport;
        // the other cells belong to the grid's own.
        QWidget *part =
            c.column->index() < grid.frozenCols() ? grid.frozenView()->viewport() : grid.viewport();
        // The view shows what the model answers; a real help event shows the cut ones.
        if (!c.tip.isEmpty()) EXPECT_EQ(toolTipAt(part, part->mapFrom(&grid, r.center())), c.tip);
        // Record 3 is model row 2. An invalid QVariant turns into an empty string, which matches
        // the empty tip of text that fits.
        EXPECT_EQ(grid.model()->data(grid.model()->index(2, c.column->index()), Qt::ToolTipRole).toString(),
                  c.tip);
    }
    code->setWidth(20); // now the frozen column's text is cut too
    // Taken again after the width change, since the old centre would lie outside the narrowed
    // cell.
    const QRect r = grid.cellRect(code->index(), 3);
    QWidget *frozen = grid.frozenView()->viewport();
    EXPECT_EQ(toolTipAt(frozen, frozen->mapFrom(&grid, r.center())), QStringLiteral("C002"));

    // Titles: the frozen column's title is cut, the wide column's is not.
    QHeaderView *frozenHeader = grid.frozenView()->horizontalHeader();
    // An x of 5 stays inside the title even though the column is now only 20 pixels wide.
    EXPECT_EQ(toolTipAt(frozenHeader->viewport(), QPoint(5, frozenHeader->height() / 2)),
              QStringLiteral("证券代码及名称"));
    EXPECT_EQ(grid.model()->headerData(wide->index(), Qt::Horizontal, Qt::ToolTipRole), QVariant());
    note->setWidth(200);
    // The same cell had a tip at width 30; at 200 it has none, so the answer follows the present
    // width.
    EXPECT_EQ(grid.model()->data(grid.model()->index(2, note->index()), Qt::ToolTipRole), QVariant());
    QToolTip::hideText();
}
