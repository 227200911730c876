/*
 * Puts a TBaseListFrame on a plain widget and feeds it from rows held in memory. SetUp fills the
 * table and installs the refresh handler; load then sets the look field and refreshes, which turns
 * the table into a recordset. Later edits to the table reach the dataset only through another
 * refresh, and ds() and currentNumber() rely on load having run.
 */
#pragma once

// A list frame wired like a window wires it: an owner with a table of formulas that OnRefresh
// reloads into the frame's dataset, and node events that change the table.
#include "framework/Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"
#include "widgets/ActionList.h"

#include <QAction>
#include <QGuiApplication>
#include <QList>
#include <QVariantList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace fixture {

struct Row
{
    int book;
    int number;
    QString type;
    QString text;
};

inline qnfa::Recordset makeRecordset(const QList<Row> &rows)
{
    using namespace qnfa;
    QList<FieldDef> fields;
    auto def = [](const char *name, int type) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.dataType = type;
        return f;
    };
    // The order here must match the column indexes 0 to 3 used below, since values are set by
    // position.
    fields << def("L_ZTBH", DataType::Integer) << def("L_BH", DataType::Integer)
           << def("VC_TYPE", DataType::VarWChar) << def("VC_SM", DataType::VarWChar);
    Recordset rs(fields);
    for (const Row &r : rows) {
        const int i = rs.appendRow();
        rs.setValue(i, 0, r.book);
        rs.setValue(i, 1, r.number);
        rs.setValue(i, 2, r.type);
        rs.setValue(i, 3, r.text);
    }
    return rs;
}

// Follows the order of load's default look field: key3(1, 4, "1") names the fourth row SetUp
// makes.
inline QVariant key3(int book, int number, const QString &type)
{
    return QVariantList{qlonglong(book), qlonglong(number), type};
}

class ListFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->resize(640, 400);
        frame = new TBaseListFrame(form.get());
        frame->setObjectName(QStringLiteral("ZZGSFrame"));
        frame->setGeometry(0, 0, 640, 400);
        grid = frame->DBGridEh1;
        grid->addColumn(QStringLiteral("L_BH"), QStringLiteral("转账公式编号"), 80);
        grid->addColumn(QStringLiteral("VC_TYPE"), QStringLiteral("转账公式类型"), 99);
        grid->addColumn(QStringLiteral("VC_SM"), QStringLiteral("公式说明"), 300);
        // Numbers are unique but types repeat as 1, 2, 0, so rows 1 and 4 share type "1".
        for (int i = 1; i <= 6; ++i)
            table << Row{1, i, QString::number(i % 3), QStringLiteral("公式%1").arg(i)};
        frame->setOnRefresh([this](qnfa::DataSet *&ds) {
            ++refreshes;
            // A null pointer gets a new dataset, which the form deletes as its parent; otherwise
            // the same dataset stays and only its recordset is replaced.
            if (!ds) ds = owned = new qnfa::DataSet(form.get());
            ds->setRecordset(makeRecordset(table));
        });
    }

    void load(const QString &lookField = QStringLiteral("L_ZTBH;L_BH;VC_TYPE"))
    {
        frame->SetLookField(lookField);
        frame->RefreshList();
    }
    qnfa::DataSet *ds() const { return frame->dataSet(); }
    // Executes an action as its action list does: its update handler first, then its handler.
    bool run(QAction *action) { return frame->ActionList1->execute(action); }
    // Gives the zero-based position in table, not a record number, or -1 if absent.
    int indexOfNumber(int number) const
    {
        for (int i = 0; i < table.size(); ++i)
            if (table[i].number == number) return i;
        return -1;
    }
    int currentNumber() const { return ds()->fieldValue(QStringLiteral("L_BH")).toInt(); }

    // Owns the frame as its Qt parent, so the raw pointers below are valid only while it lives.
    std::unique_ptr<QWidget> form;
    TBaseListFrame *frame = nullptr;
    DBGridEh *grid = nullptr;
    qnfa::DataSet *owned = nullptr;
    QList<Row> table;
    int refreshes = 0;
};

} // namespace fixture
