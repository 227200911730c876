/*
 * Checks that a data source passes on the signals of the dataset attached to it, so that listeners
 * connect once to the source and keep working when the dataset is exchanged. A recording lambda on
 * each signal collects what arrives, and the list of changes is cleared before a step whose
 * signals are looked at alone. In dataChange, 0 is a field index and -1 stands for no single
 * field.
 */
#include "DataTestUtil.h"

#include "data/DataSource.h"

using namespace qnfa;
using datatest::fieldOf;

TEST(DataSource, ForwardsTheDataSetsSignals)
{
    Recordset rs = datatest::table({fieldOf("A", DataType::Integer)}, {{"1"}, {"2"}});
    DataSet ds;
    DataSource src;
    QList<int> changes;
    int sets = 0, states = 0;
    QList<DataSet *> replaced;
    QObject::connect(&src, &DataSource::dataChange, [&](int f) { changes << f; });
    QObject::connect(&src, &DataSource::dataSetChanged, [&] { ++sets; });
    QObject::connect(&src, &DataSource::stateChange, [&] { ++states; });
    QObject::connect(&src, &DataSource::dataSetReplaced, [&](DataSet *d) { replaced << d; });

    src.setDataSet(&ds);
    EXPECT_EQ(replaced, QList<DataSet *>({&ds}));
    src.setDataSet(&ds); // the same: nothing
    EXPECT_EQ(replaced.size(), 1);

    ds.setRecordset(rs); // reload: dataSetChanged, and dataChange(-1) for reload and scroll
    EXPECT_EQ(sets, 1);
    EXPECT_TRUE(changes.contains(-1));
    changes.clear();
    ds.next();
    EXPECT_EQ(changes, QList<int>({-1}));
    changes.clear();
    ds.setFieldValue("A", 5);
    EXPECT_EQ(changes, QList<int>({0}));
    EXPECT_GE(states, 2);

    src.setEnabled(false);
    changes.clear();
    ds.prior();
    EXPECT_TRUE(changes.isEmpty());
    src.setEnabled(true);
    // The move made while disabled went unreported, so enabling sends one dataChange(-1) to bring
    // listeners up to date.
    EXPECT_EQ(changes, QList<int>({-1}));

    {
        DataSet other;
        src.setDataSet(&other);
        EXPECT_EQ(replaced.last(), &other);
        changes.clear();
        ds.next();
        EXPECT_TRUE(changes.isEmpty()); // the old dataset is no longer heard
    }
    EXPECT_EQ(replaced.last(), nullptr); // the dataset went away
    EXPECT_EQ(src.dataSet(), nullptr);
}
