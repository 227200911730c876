// Several list frames in one window: the list the user clicked into answers Ins, Del, F5, Ctrl+F
// and Enter; a key its action does not take goes on to the next list, and a key no list takes
// reaches the focused grid. Real key and mouse events throughout.
#include "ListFrameFixture.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace fixture;

namespace {

// Lets the event loop go idle once, as it does between two key presses: update handlers run and
// the keys are handed out again.
void idle()
{
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

// A frame wired like a window wires it, with every hook counted under the frame's name.
struct WiredFrame
{
    TBaseListFrame *frame = nullptr;
    qnfa::DataSet *data = nullptr;
    QList<Row> rows;
};

class TwoListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(640, 420);
        left = wire(QStringLiteral("left"), QRect(0, 0, 320, 400));
        right = wire(QStringLiteral("right"), QRect(320, 0, 320, 400));
        outside = new QLineEdit(&form);
        outside->setGeometry(0, 400, 640, 20);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    WiredFrame wire(const QString &name, const QRect &geometry)
    {
        WiredFrame w;
        w.frame = new TBaseListFrame(&form);
        w.frame->setObjectName(name);
        w.frame->setGeometry(geometry);
        w.frame->DBGridEh1->addColumn(QStringLiteral("L_BH"), QStringLiteral("编号"), 60);
        w.frame->DBGridEh1->addColumn(QStringLiteral("VC_SM"), QStringLiteral("说明"), 200);
        for (int i = 1; i <= 3; ++i)
            w.rows << Row{1, i, QStringLiteral("0"), QStringLiteral("%1%2").arg(name).arg(i)};
        // The rows live in the map so a case can empty one list.
        lists.insert(name, w.rows);
        TBaseListFrame *f = w.frame;
        f->setOnRefresh([this, name, f](qnfa::DataSet *&ds) {
            calls << name + QStringLiteral(":refresh");
            if (!ds) ds = new qnfa::DataSet(f);
            ds->setRecordset(makeRecordset(lists.value(name)));
        });
        f->setOnAddNode([this, name](QVariant &) { return note(name, QStringLiteral("add")); });
        f->setOnDelNode([this, name](const QVariant &) { return note(name, QStringLiteral("del")); });
        f->SetOnOpenNode([this, name](const QVariant &) { return note(name, QStringLiteral("open")); });
        f->ActionList1->setOnExecute(f->acFind,
                                     [this, name](QAction *) { note(name, QStringLiteral("find")); });
        f->SetLookField(QStringLiteral("L_BH"));
        f->RefreshList();
        w.data = f->dataSet();
        return w;
    }

    bool note(const QString &name, const QString &what)
    {
        calls << name + QLatin1Char(':') + what;
        return false;
    }

    // A click on the second row of a frame's grid, as the user clicks into a list.
    void clickInto(const WiredFrame &w)
    {
        DBGridEh *grid = w.frame->DBGridEh1;
        const QRect cell = grid->cellRect(1, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->viewport()->mapFrom(grid, cell.center()));
        idle();
    }

    QStringList press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        calls.clear();
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        return calls;
    }

    QWidget form;
    WiredFrame left, right;
    QLineEdit *outside = nullptr;
    QHash<QString, QList<Row>> lists;
    QStringList calls;
};

} // namespace

TEST_F(TwoListsTest, TheListClickedIntoAnswersTheCommonKeys)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *what;
    } keys[] = {
        {Qt::Key_Insert, {}, "add"},  {Qt::Key_Delete, {}, "del"},
        {Qt::Key_F5, {}, "refresh"},  {Qt::Key_F, Qt::ControlModifier, "find"},
        {Qt::Key_Return, {}, "open"}, {Qt::Key_Enter, Qt::KeypadModifier, "open"},
    };
    for (const WiredFrame *w : {&right, &left, &right}) {
        clickInto(*w);
        ASSERT_TRUE(w->frame->DBGridEh1->hasFocus());
        EXPECT_EQ(w->frame->ActionList1->positionInWindow(), 0);
        for (const auto &k : keys) {
            const QString expected = w->frame->objectName() + QLatin1Char(':') + QLatin1String(k.what);
            EXPECT_EQ(press(k.key, k.mods), QStringList{expected}) << qPrintable(expected);
        }
    }
    // Focus outside every list leaves the last list clicked into in front.
    outside->setFocus();
    idle();
    calls.clear();
    QTest::keyClick(outside, Qt::Key_F5);
    EXPECT_EQ(calls, QStringList{QStringLiteral("right:refresh")});
}

TEST_F(TwoListsTest, AKeyTheFrontListDoesNotTakeGoesOnToTheNextList)
{
    clickInto(left);
    clickInto(right);
    ASSERT_EQ(right.frame->ActionList1->positionInWindow(), 0);

    // Del and Enter need a row: with the front list empty they go to the list behind it.
    lists[QStringLiteral("right")].clear();
    right.frame->RefreshList();
    idle();
    EXPECT_EQ(press(Qt::Key_Delete), QStringList{QStringLiteral("left:del")});
    EXPECT_EQ(press(Qt::Key_Return), QStringList{QStringLiteral("left:open")});
    EXPECT_EQ(press(Qt::Key_Insert), QStringList{QStringLiteral("right:add")}) << "Ins needs no row";

    // A list without the owner's hook has nothing to do for the key.
    right.frame->setOnAddNode({});
    idle();
    EXPECT_EQ(press(Qt::Key_Insert), QStringList{QStringLiteral("left:add")});

    // A key its update refuses at the last moment is passed on all the same.
    lists[QStringLiteral("right")] = right.rows;
    right.frame->RefreshList();
    idle();
    lists[QStringLiteral("right")].clear();
    right.data->setRecordset(makeRecordset({})); // emptied without an idle in between
    EXPECT_EQ(press(Qt::Key_Delete), QStringList{QStringLiteral("left:del")});
}

TEST_F(TwoListsTest, AKeyNoListTakesReachesTheFocusedGrid)
{
    for (const WiredFrame *w : {&left, &right}) {
        w->frame->setOnDelNode({});
        w->frame->setOnAddNode({});
    }
    clickInto(right);
    QStringList seen;
    QObject::connect(right.frame->DBGridEh1, &DBGridEh::gridKeyDown, &form,
                     [&](QKeyEvent *e, bool &) { seen << QKeySequence(e->key()).toString(); });
    EXPECT_TRUE(press(Qt::Key_Delete).isEmpty());
    EXPECT_TRUE(press(Qt::Key_Insert).isEmpty());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Del"), QStringLiteral("Ins")}));
}

TEST(ListFrameKeys, AListOnAHiddenPageTakesNoKeys)
{
    QTabWidget pages;
    pages.resize(500, 400);
    TBaseListFrame *frames[2];
    QStringList refreshed;
    for (int i = 0; i < 2; ++i) {
        frames[i] = new TBaseListFrame;
        frames[i]->setOnRefresh([&refreshed, i](qnfa::DataSet *&) { refreshed << QString::number(i); });
        pages.addTab(frames[i], QStringLiteral("页%1").arg(i));
    }
    pages.show();
    QApplication::setActiveWindow(&pages);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    frames[1]->SetZOrder(true); // in front, but its page is not shown
    pages.setCurrentIndex(0);
    idle();
    QTest::keyClick(&pages, Qt::Key_F5);
    EXPECT_EQ(refreshed, QStringList{QStringLiteral("0")});
    pages.setCurrentIndex(1);
    idle();
    QTest::keyClick(&pages, Qt::Key_F5);
    EXPECT_EQ(refreshed, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}
