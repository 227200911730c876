// Column layout strings, serial numbers, title sorting and the column-visibility menu.
#include "ListFrameFixture.h"

#include "data/DataSource.h"
#include "widgets/PopupMenu.h"

#include <QMenu>

using fixture::ListFrameTest;

namespace {
// Holds the column settings a layout string can change, as one comparable value. The defaults
// describe the column under test as created: the middle one of three, titled "t", 64 pixels wide,
// at index 1. A case whose text changes nothing therefore expects a plain Layout{}.
struct Layout
{
    int width = 64;
    QString title = QStringLiteral("t");
    Qt::Alignment align = Qt::AlignLeft;
    bool wordWrap = false, checkBox = false, autoWidth = true;
    int index = 1;
    // Comparing the whole state makes a case fail on an unwanted side effect as well as on a
    // change that did not happen.
    bool operator==(const Layout &o) const
    {
        return width == o.width && title == o.title && align == o.align && wordWrap == o.wordWrap &&
               checkBox == o.checkBox && autoWidth == o.autoWidth && index == o.index;
    }
};

// The values are matched to the members by position, so the getters must stay in the order Layout
// declares its fields. Two swapped bools would still compile and compare the wrong settings.
Layout read(DBGridColumnEh *c)
{
    return Layout{c->width(),    c->title(),     c->alignment(), c->wordWrap(),
                  c->checkBox(), c->autoWidth(), c->index()};
}

// GoogleTest finds this operator when an expectation fails and prints readable settings instead of
// raw bytes. The alignment is cast to int because Qt flags have no stream output.
std::ostream &operator<<(std::ostream &os, const Layout &l)
{
    return os << "{w=" << l.width << " title=" << l.title.toStdString() << " align=" << int(l.align)
              << " wrap=" << l.wordWrap << " check=" << l.checkBox << " auto=" << l.autoWidth
              << " index=" << l.index << "}";
}
} // namespace

// The table fixes the grammar by its results. Names ignore case, items end at a semicolon, a comma
// or an unquoted blank, and a later item overrides an earlier one. "Title=Ab cd;Width=40" gives
// the title "AB", drops "cd" and still sets the width to 40, while quotes around the item keep the
// blank. Booleans accept true, false and finite numbers, so -2.5 is true, 0E0 is false, and "yes",
// NaN and inf change nothing. An index outside 0 to 2 is ignored in this three-column grid.
TEST(ColumnLayout, Grammar)
{
    // Starts from the untouched column and applies the given changes, so a case spells out just
    // what differs from the defaults.
    auto with = [](auto change) {
        Layout l;
        change(l);
        return l;
    };
    struct Case
    {
        // The text is kept as UTF-8 and decoded at the call. It is also the failure message, which
        // is why a NUL is written as a visible sign here.
        const char *layout;
        Layout expected;
    } cases[] = {
        {"", Layout{}},
        {"Width=30;Title=选择;Checkbox=true;Index=0",
         with([](Layout &l) { l.width = 30, l.title = "选择", l.checkBox = true, l.index = 0; })},
        {"width=50,title=abc", with([](Layout &l) { l.width = 50, l.title = "ABC"; })},
        {"Title=Ab cd;Width=40", with([](Layout &l) { l.title = "AB", l.width = 40; })},
        {"Width=40;Title;Width=", with([](Layout &l) { l.width = 40; })},
        {"Width=abc", Layout{}},
        {"Width=10;Width=20", with([](Layout &l) { l.width = 20; })},
        {"Width = 30", Layout{}},
        {"Title= X", Layout{}},
        {"\"Title=a b\";Width=20", with([](Layout &l) { l.title = "A B", l.width = 20; })},
        {"\"Title=say \"\"hi\"\"\"", with([](Layout &l) { l.title = "SAY \"HI\""; })},
        {"Align=Right", with([](Layout &l) { l.align = Qt::AlignRight; })},
        {"alignment=taCenter", with([](Layout &l) { l.align = Qt::AlignHCenter; })},
        {"align=LeftRight", with([](Layout &l) { l.align = Qt::AlignLeft; })},
        {"align=Middle", Layout{}},
        {"WordWrap=1;AutoWidth=false", with([](Layout &l) { l.wordWrap = true, l.autoWidth = false; })},
        {"WordWrap=yes;Checkboxs=TRUE", with([](Layout &l) { l.checkBox = true; })},
        {"CheckBox=0", Layout{}},
        {"CheckBox=-2.5;AutoWidth=0E0", with([](Layout &l) { l.checkBox = true, l.autoWidth = false; })},
        {"CheckBox=NaN;WordWrap=inf", Layout{}},
        {"Index=3", Layout{}},
        {"Index=-1", Layout{}},
        {"Index=2", with([](Layout &l) { l.index = 2; })},
        {"Unknown=1;Title=好", with([](Layout &l) { l.title = "好"; })},
        // ␀ stands for a NUL character, where the layout string ends.
        {"Width=30␀;Title=x", with([](Layout &l) { l.width = 30; })},
        {"Title=ab␀cd;Width=5", with([](Layout &l) { l.title = "AB"; })},
        {"␀Width=5", Layout{}},
        {"\"Title=a␀b\";Width=5", with([](Layout &l) { l.title = "A"; })},
    };
    // A new grid for every case keeps widths, titles and column order from leaking into the next
    // one.
    for (const Case &c : cases) {
        DBGridEh grid;
        grid.addColumn("a");
        DBGridColumnEh *col = grid.addColumn("b", "t");
        grid.addColumn("c");
        DBGridColumnEh *a = grid.column(0) == col ? grid.column(1) : grid.column(0);
        // A real NUL inside the literal would end the const char pointer's text early, so the sign
        // U+2400 is swapped for NUL after decoding. The layout code then receives a QString that
        // goes on behind the NUL.
        TBaseListFrame::ApplyColumnLayout(col, QString::fromUtf8(c.layout).replace(QChar(0x2400), QChar(0)));
        EXPECT_EQ(read(col), c.expected) << c.layout;
        // The layout touches its own column only (an index moves it, and with it the others).
        for (DBGridColumnEh *other : grid.columns()) {
            if (other == col) continue;
            EXPECT_EQ(other->width(), 64) << c.layout;
            EXPECT_TRUE(other->title().isEmpty()) << c.layout;
            EXPECT_FALSE(other->checkBox()) << c.layout;
        }
        // Moving a column by its index must reorder the three columns, not add or drop one.
        EXPECT_EQ(grid.columnCount(), 3) << c.layout;
        (void)a;
    }
    DBGridEh grid;
    DBGridColumnEh *only = grid.addColumn("a", "t", 50);
    TBaseListFrame::ApplyColumnLayout(nullptr, QStringLiteral("Width=1")); // no column: nothing
    EXPECT_EQ(only->width(), 50);
}

// The second argument of FindColumn chooses between a mere lookup and creating the column. The
// frame has no owner and no dataset here, so the lookup depends on the grid's columns alone.
TEST(ColumnLayout, FindColumnCreatesWithACentredTitle)
{
    TBaseListFrame frame;
    // This has to run while no such column exists: a lookup without creation answers with nullptr.
    EXPECT_EQ(frame.FindColumn(QStringLiteral("x"), false), nullptr);
    DBGridColumnEh *c = frame.FindColumn(QStringLiteral("VC_X"), true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->titleAlignment(), Qt::AlignCenter);
    // Comparing pointers shows that "vc_x" finds the very column created as "VC_X", not a second
    // one that differs in letter case.
    EXPECT_EQ(frame.FindColumn(QStringLiteral("vc_x"), false), c);
    // The free function searches the same grid and has to agree with the frame's own method about
    // letter case.
    EXPECT_EQ(FindGridColumn(frame.DBGridEh1, QStringLiteral("Vc_X")), c);
}

// Switches the serial column on and off several times on one grid. The column list and the frozen
// count must return to where they were after every switch-off, while the indicator stays off.
TEST_F(ListFrameTest, SerialNumberColumnAndItsBookkeeping)
{
    frame->SetbShowSerialNO(true);
    DBGridColumnEh *serial = grid->column(0);
    ASSERT_EQ(serial->fieldName(), QStringLiteral("_SerialNO"));
    EXPECT_EQ(serial->title(), QStringLiteral("序号"));
    EXPECT_EQ(serial->width(), 30);
    // The request for 80 is clamped, because the column's limits are both 30; a user therefore
    // cannot drag it wider either.
    serial->setWidth(80);
    EXPECT_EQ(serial->width(), 30) << "minimum and maximum width 30";
    EXPECT_EQ(serial->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(grid->frozenCols(), 1);
    EXPECT_FALSE(grid->indicator());

    frame->SetbShowSerialNO(false);
    EXPECT_EQ(grid->findColumn(QStringLiteral("_SerialNO")), nullptr);
    EXPECT_EQ(grid->frozenCols(), 0);
    // Reads the names from the grid anew at every call and in display order, so a comparison also
    // catches a column that came back at the wrong place.
    const auto fields = [this] {
        QStringList names;
        for (DBGridColumnEh *c : grid->columns())
            names << c->fieldName();
        return names;
    };
    // The three columns the grid has without the serial number are the baseline for every later
    // switch-off.
    const QStringList plain{"L_BH", "VC_TYPE", "VC_SM"};
    EXPECT_EQ(fields(), plain);
    frame->SetbShowSerialNO(true);
    // The repeated call must change nothing. A second insertion would show up as two "_SerialNO"
    // entries and a frozen count of 2.
    frame->SetbShowSerialNO(true);
    EXPECT_EQ(fields(), QStringList({"_SerialNO", "L_BH", "VC_TYPE", "VC_SM"})) << "one serial column";
    EXPECT_EQ(grid->frozenCols(), 1);
    frame->SetbShowSerialNO(false);
    EXPECT_EQ(fields(), plain);
    EXPECT_FALSE(grid->indicator()) << "switching off does not bring the indicator back";
    // Sets the starting count outright, so the next pair of switches is measured from 0: on gives
    // 1, off gives 0.
    grid->setFrozenCols(0);
    frame->SetbShowSerialNO(true);
    EXPECT_EQ(grid->frozenCols(), 1);
    frame->SetbShowSerialNO(false);
    EXPECT_EQ(grid->frozenCols(), 0) << "never below 0";
    EXPECT_EQ(fields(), plain);
}

// The order of the two switches decides the outcome. Turning serial numbers on last takes the
// title buttons away, although SortEnabled still reports true; the next test makes the same calls
// the other way round.
TEST_F(ListFrameTest, SerialNumbersAfterSortingStopTitleSorting)
{
    load();
    frame->SetSortEnabled(true);
    frame->SetbShowSerialNO(true);
    EXPECT_TRUE(frame->SortEnabled());
    EXPECT_FALSE(grid->titleButtons());
    // Emitting the signals by hand goes past the titleButtons flag. The empty sort then proves
    // that no connected slot sorts any more, not merely that the header stopped sending clicks.
    emit grid->titleClick(grid->findColumn(QStringLiteral("VC_SM")));
    emit grid->titleBtnClick(grid->findColumn(QStringLiteral("VC_SM")));
    EXPECT_TRUE(ds()->sort().isEmpty()) << "the title click no longer sorts";
}

// Here SetSortEnabled comes last and wins: the title buttons are on beside the serial column, and
// the first click sorts ascending.
TEST_F(ListFrameTest, SerialNumbersBeforeSortingKeepSortingWorking)
{
    load();
    frame->SetbShowSerialNO(true);
    frame->SetSortEnabled(true);
    EXPECT_TRUE(grid->titleButtons());
    emit grid->titleBtnClick(grid->findColumn(QStringLiteral("VC_SM")));
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_SM ASC"));
}

// Follows one row, number 2, through four sorts and a reload. The record number may change with
// each order, but the current row has to remain the same one.
TEST_F(ListFrameTest, TitleClickSortsReversesAndKeepsTheCurrentRow)
{
    frame->SetSortEnabled(true);
    load();
    ds()->setRecNo(2); // formula 2
    DBGridColumnEh *text = grid->findColumn(QStringLiteral("VC_SM"));
    DBGridColumnEh *type = grid->findColumn(QStringLiteral("VC_TYPE"));
    auto click = [this](DBGridColumnEh *c) { emit grid->titleBtnClick(c); };

    click(text);
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_SM ASC"));
    // The marker goes with the direction: 2 for ascending, 1 for descending, 0 for a column that
    // is not the sort column.
    EXPECT_EQ(text->titleSortMarker(), 2);
    EXPECT_EQ(currentNumber(), 2);
    click(text);
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_SM DESC"));
    EXPECT_EQ(text->titleSortMarker(), 1);
    EXPECT_EQ(currentNumber(), 2);
    // Number 2 is now record 5 of 6, second from the end, so the cursor followed the row and did
    // not stay at record 2.
    EXPECT_EQ(ds()->recNo(), 5);
    // The last direction was DESC, so the new column starts with DESC too; a second click on it
    // then turns to ASC.
    click(type);
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_TYPE DESC")) << "another column keeps the direction";
    EXPECT_EQ(text->titleSortMarker(), 0);
    EXPECT_EQ(type->titleSortMarker(), 1);
    click(type);
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_TYPE ASC"));
    EXPECT_EQ(currentNumber(), 2);

    frame->RefreshList();
    EXPECT_EQ(ds()->sort(), QStringLiteral("VC_TYPE ASC")) << "a reload keeps the sort";
    EXPECT_EQ(currentNumber(), 2);
}

// Supplies one more piece at a time: grid, data source, dataset, open recordset. At every stage
// the call must return quietly and leave the title marker at 0, because a marker without a sort
// would mislead the user.
TEST(SortGridByColumn, IgnoresWhatItCannotSort)
{
    DBGridEh grid;
    DBGridColumnEh *col = grid.addColumn(QStringLiteral("a"));
    SortGridByColumn(nullptr, QStringLiteral("a")); // no grid: nothing to look at
    SortGridByColumn(&grid, QStringLiteral("a"));   // no data source
    EXPECT_EQ(col->titleSortMarker(), 0);
    qnfa::DataSource source;
    grid.setDataSource(&source);
    SortGridByColumn(&grid, QStringLiteral("a")); // no dataset
    EXPECT_EQ(col->titleSortMarker(), 0);
    // A dataset that was given no recordset stays closed. Asking for a sort must neither open it
    // nor store a sort text for later.
    qnfa::DataSet closed;
    source.setDataSet(&closed);
    SortGridByColumn(&grid, QStringLiteral("a"));
    EXPECT_TRUE(closed.sort().isEmpty());
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(col->titleSortMarker(), 0);

    // An open dataset and a field the grid has no column for: the rows keep their order.
    qnfa::FieldDef a;
    a.name = QStringLiteral("a");
    a.dataType = qnfa::DataType::Integer;
    qnfa::Recordset rs({a});
    // The values are out of order on purpose. An ascending sort would put 1 first and a descending
    // one 3, so a first record of 2 shows that the rows were left alone.
    for (int v : {2, 1, 3})
        rs.setValue(rs.appendRow(), 0, v);
    qnfa::DataSet open;
    open.setRecordset(rs);
    source.setDataSet(&open);
    SortGridByColumn(&grid, QStringLiteral("nope"));
    EXPECT_TRUE(open.sort().isEmpty());
    EXPECT_EQ(open.value(1, 0).toInt(), 2);
    EXPECT_EQ(col->titleSortMarker(), 0);
}

// Warnings written while it lives.
class WarningLog
{
public:
    // The handler is installed first and the shared list cleared afterwards, so a new log starts
    // empty. A second log created while one lives would wipe the first one's lines.
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::record)) { s_lines.clear(); }
    // The message handler belongs to the whole process. Without putting the former one back, later
    // tests would lose their messages into this list.
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Qt takes a plain function pointer, so this has to be static and cannot reach an object.
    // Messages of other types are dropped, as the former handler is not called.
    static void record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg) s_lines << text;
    }
    // Static because record() has no instance to write to; all logs share it.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Sorts first by a plain column, then by one whose name is an expression, then by a field that
// does not exist. The refused third sort has to leave everything from the second in place.
TEST(SortGridByColumn, ExpressionColumnsSortAndARefusedSortIsReported)
{
    using namespace qnfa;
    FieldDef a, odd;
    a.name = QStringLiteral("a");
    a.dataType = DataType::Integer;
    odd.name = QStringLiteral("coalesce(b, 0)"); // an unnamed expression column of a query
    odd.dataType = DataType::Integer;
    Recordset rs({a, odd});
    for (int v : {2, 1, 3}) {
        const int r = rs.appendRow();
        rs.setValue(r, 0, v);
        // The second field is the negative of the first, so sorting it ascending reverses the
        // first: -3, -2, -1 belong to 3, 2, 1. The order thus tells which of the two fields was
        // sorted.
        rs.setValue(r, 1, -v);
    }
    DataSet data;
    // The warning checked below has to name the dataset, so it needs an object name here.
    data.setObjectName(QStringLiteral("ADODataSet1"));
    data.setRecordset(rs);
    DataSource source;
    source.setDataSet(&data);
    DBGridEh grid;
    grid.setDataSource(&source);
    DBGridColumnEh *ca = grid.addColumn(a.name);
    DBGridColumnEh *codd = grid.addColumn(odd.name);
    // Reads field 0 in the dataset's present order, even when field 1 is the sort key. Record
    // numbers start at 1.
    const auto order = [&data] {
        QStringList out;
        for (int r = 1; r <= data.recordCount(); ++r)
            out << data.text(r, 0);
        return out;
    };
    // Created after the setup, so that the log holds just what the sorting itself writes.
    WarningLog log;
    SortGridByColumn(&grid, a.name);
    ASSERT_EQ(data.sort(), QStringLiteral("a ASC"));
    SortGridByColumn(&grid, odd.name);
    // A name with parentheses, a comma and a blank is put in square brackets in the sort text,
    // unlike the plain "a" above.
    EXPECT_EQ(data.sort(), QStringLiteral("[coalesce(b, 0)] ASC"));
    EXPECT_EQ(order(), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(ca->titleSortMarker(), 0);
    EXPECT_EQ(codd->titleSortMarker(), 2);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();

    // A field the dataset does not have: rows and markers stay, and the dataset's reason is told.
    SortGridByColumn(&grid, QStringLiteral("b"));
    EXPECT_EQ(data.sort(), QStringLiteral("[coalesce(b, 0)] ASC"));
    EXPECT_EQ(order(), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(codd->titleSortMarker(), 2) << "the rows are still in that column's order";
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("ADODataSet1"))) << log.lines()[0].toStdString();
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("没有名为 b 的字段"))) << log.lines()[0].toStdString();
}

// A path names menu levels separated by "|". The third argument allows missing levels to be
// created, the fourth is the click handler.
TEST(FindMenuItemPath, FindsCreatesAndRefuses)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&File"));
    EXPECT_EQ(FindMenuItemPath(nullptr, QStringLiteral("a"), true, {}), nullptr);
    // Blanks around a path are dropped first, so this one is empty, and nothing is created
    // although creation is allowed.
    EXPECT_EQ(FindMenuItemPath(&menu, QStringLiteral("  "), true, {}), nullptr);
    EXPECT_EQ(FindMenuItemPath(&menu, QStringLiteral("file"), false, {}), menu.actions().first())
        << "letter case and accelerator marks are ignored";
    EXPECT_EQ(FindMenuItemPath(&menu, QStringLiteral("显示|列"), false, {}), nullptr);
    int clicks = 0;
    // Creates both levels in one call: the submenu and the entry inside it. The handler counts
    // into a local variable, which outlives the menu's use of it here.
    QAction *leaf = FindMenuItemPath(&menu, QStringLiteral(" 显示|列 "), true, [&](QAction *) { ++clicks; });
    ASSERT_NE(leaf, nullptr);
    QAction *show = FindMenuItemPath(&menu, QStringLiteral("显示"), false, {});
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->menu(), nullptr);
    EXPECT_EQ(show->menu()->actions(), QList<QAction *>{leaf});
    leaf->trigger();
    EXPECT_EQ(clicks, 1);
    // A lookup is not free of effects: finding the leaf with an empty handler also disconnects the
    // one set before. The trigger after it therefore leaves the count at 1.
    EXPECT_EQ(FindMenuItemPath(&menu, QStringLiteral("显示|列"), false, {}), leaf);
    leaf->trigger();
    EXPECT_EQ(clicks, 1) << "an empty handler clears the click handler";
    EXPECT_EQ(FindMenuItemPath(&menu, QStringLiteral("显示||列"), true, {}), nullptr) << "empty part";
}

// Runs the menu through its whole life on one grid: built on the first popup, used to hide and
// show columns, hidden when the feature is switched off, and taken up again when it is switched
// on.
TEST_F(ListFrameTest, ColumnVisibilityMenuKeepsOneColumnVisible)
{
    load();
    int ownerPopups = 0;
    // The owner's handler must be set before SetColVisibility, since the point is that the feature
    // keeps calling a handler it found in place.
    frame->PopupMenu1->setOnPopup([&](QObject *) { ++ownerPopups; });
    frame->SetColVisibility(true);
    PopupMenu::setPopupComponentOf(frame->PopupMenu1, grid);
    frame->PopupMenu1->runOnPopup();
    EXPECT_EQ(ownerPopups, 1) << "the menu's previous handler still runs";

    QAction *show = FindMenuItemPath(frame->PopupMenu1, QStringLiteral("显示"), false, {});
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->menu(), nullptr);
    const QList<QAction *> entries = show->menu()->actions();
    // One entry for each of the three grid columns. The list is kept for the rest of the test, so
    // later popups have to reuse these actions.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("转账公式编号"));
    for (QAction *e : entries)
        EXPECT_TRUE(e->isChecked());
    const QList<QAction *> top = frame->PopupMenu1->actions();
    EXPECT_TRUE(top.at(top.indexOf(show) - 1)->isSeparator());

    entries[0]->trigger();
    entries[1]->trigger();
    EXPECT_FALSE(grid->column(0)->visible());
    EXPECT_FALSE(grid->column(1)->visible());
    // Two of three columns are hidden by now, so this click would empty the grid and has to be
    // refused.
    entries[2]->trigger();
    EXPECT_TRUE(grid->column(2)->visible()) << "the last visible column stays";

    // Each popup brings the check marks in line with the columns' visibility again.
    frame->PopupMenu1->runOnPopup();
    EXPECT_FALSE(entries[0]->isChecked());
    entries[0]->trigger();
    EXPECT_TRUE(grid->column(0)->visible());

    // An entry whose column went after the menu was built does nothing.
    grid->removeColumn(grid->column(2));
    entries[2]->trigger();
    // Column 1 was hidden before and must still be. An entry that acted by position could have
    // toggled another column instead of the removed one.
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_TRUE(grid->column(0)->visible());
    EXPECT_FALSE(grid->column(1)->visible());

    frame->SetColVisibility(false);
    // The entry is hidden, not deleted, so the pointer stays valid and can be shown again below.
    EXPECT_FALSE(show->isVisible());
    frame->PopupMenu1->runOnPopup();
    // One run at the start, one after hiding the columns and this one make three.
    EXPECT_EQ(ownerPopups, 3) << "the owner's handler is back";
    frame->SetColVisibility(true);
    frame->PopupMenu1->runOnPopup();
    EXPECT_TRUE(show->isVisible());
    int separators = 0;
    // Counts visible separators standing directly before the entry; an additional one elsewhere is
    // caught by the total below.
    for (QAction *a : frame->PopupMenu1->actions())
        separators +=
            a->isSeparator() && a->isVisible() &&
            frame->PopupMenu1->actions().indexOf(a) == frame->PopupMenu1->actions().indexOf(show) - 1;
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(frame->PopupMenu1->actions().size(), 14) << "one separator and the entry, not more";
}
