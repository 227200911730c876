// The attribute dialog's flag strings, position by position: each control is found by its object
// name and label, never through the dialog's own list of controls, and checked against the position
// its flag string gives it, in both directions (a stored string shows, a set control is written).
#include "KmsxHostScript.h"

#include "kmsx/Tool_KMSX_Edit.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"

#include <qnlib/Qnctrls.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kmsxtest;
using testsupport::ModalScript;

namespace {
struct FlagControl
{
    const char *column;    // the stored column, VC_...
    const char *attribute; // the request's attribute
    int length;            // of the flag string
    int position;          // 1-based
    const char *name;      // object name of the control
    const char *label;     // its text; nullptr for a combo box
};

// Every position of every flag string that a control stands for.
const FlagControl Controls[] = {
    {"VC_YWMS", "ywms", 6, 1, "cbYWMS1", nullptr},
    {"VC_YWMS", "ywms", 6, 2, "cbYWMS2", "交易所费用区分市场"},
    {"VC_YWMS", "ywms", 6, 3, "cbYWMS3", nullptr},
    {"VC_YWMS", "ywms", 6, 4, "cbYWMS4", "单期货商模式"},
    {"VC_YWMS", "ywms", 6, 5, "cbYWMS5", "多期货商，商品期货按市场种类明细"},
    {"VC_YWMS", "ywms", 6, 6, "cbYWMS6", "多期货商，商品期货按市场明细"},
    {"VC_CPLXBZW", "cplxbzw", 6, 1, "cbCPLX1", "普通基金"},
    {"VC_CPLXBZW", "cplxbzw", 6, 2, "cbCPLX2", "社保基金"},
    {"VC_JDFX", "jdfx", 2, 1, "cbJDFX1", "借"},
    {"VC_JDFX", "jdfx", 2, 2, "cbJDFX2", "贷"},
    {"VC_BZW", "bzw", 10, 1, "cbBZW1", "锁定"},
    {"VC_BZW", "bzw", 10, 2, "cbBZW2", "流通"},
    {"VC_BZW", "bzw", 10, 3, "cbBZW3", "配股"},
    {"VC_BZW", "bzw", 10, 4, "cbBZW4", "增发"},
    {"VC_BZW", "bzw", 10, 5, "cbBZW5", "新股"},
    {"VC_BZW", "bzw", 10, 6, "cbBZW6", "证券明细"},
    {"VC_BZW", "bzw", 10, 7, "cbBZW7", "指数"},
    {"VC_BZW", "bzw", 10, 8, "cbBZW8", nullptr},
    {"VC_BZW", "bzw", 10, 9, "cbBZW9", "转持"},
    {"VC_BZW", "bzw", 10, 10, "cbBZW10", "转持禁售"},
};

// The character a set control gives: "1" for a check box; a combo's entry value other than the
// initial "0" (each of the three combos has an entry with value "2").
QString setChar(const FlagControl &c)
{
    return c.label ? QStringLiteral("1") : QStringLiteral("2");
}

// A flag string of zeros with ch at the control's position.
QString onlyAt(const FlagControl &c, const QString &ch)
{
    QString s(c.length, QLatin1Char('0'));
    s[c.position - 1] = ch.at(0);
    return s;
}

QString attributeOf(const QString &param, const char *attribute)
{
    const QRegularExpression re(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QLatin1String(attribute)));
    return re.match(param).captured(1);
}

// Whether the control stands set: a checked box, or a combo whose value is not "0".
bool isSet(QDialog &d, const FlagControl &c)
{
    if (c.label) {
        auto *box = d.findChild<QCheckBox *>(QLatin1String(c.name));
        return box && box->isChecked();
    }
    auto *combo = d.findChild<qnlib::TqnComboBoxValue *>(QLatin1String(c.name));
    return combo && combo->Value() != QLatin1String("0");
}

class KmsxEditFlags : public testing::Test
{
protected:
    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    ModalScript modal;
};

TEST_F(KmsxEditFlags, EveryControlHasItsNameAndLabel)
{
    queueEditorCreate(host);
    modal.then([](QDialog &d) {
        for (const FlagControl &c : Controls) {
            if (c.label) {
                auto *box = d.findChild<QCheckBox *>(QLatin1String(c.name));
                EXPECT_TRUE(box) << c.name;
                if (box) EXPECT_EQ(box->text(), QString::fromUtf8(c.label)) << c.name;
            } else {
                EXPECT_TRUE(d.findChild<qnlib::TqnComboBoxValue *>(QLatin1String(c.name))) << c.name;
            }
        }
        return ModalScript::clickCancel(d);
    });
    QVariant node;
    EXPECT_FALSE(AddKMSX(node, 9999));
}

// A stored string with one position set shows exactly that control set, and goes back unchanged.
TEST_F(KmsxEditFlags, AStoredPositionSetsItsControlAndNoOther)
{
    for (const FlagControl &c : Controls) {
        SCOPED_TRACE(std::string(c.column) + " position " + std::to_string(c.position) + " " + c.name);
        host.clear();
        const QString stored = onlyAt(c, setChar(c));
        const QVariantList row = accountRow({{"VC_CODE", "110201"},
                                             {"L_ZTBH", 9999},
                                             {"VC_YWMS", "000000"},
                                             {"VC_CPLXBZW", "000000"},
                                             {"VC_JDFX", "00"},
                                             {"VC_BZW", "0000000000"},
                                             {QString::fromLatin1(c.column), stored}});
        queueEditorCreate(host, accountXml({row}));
        host.reply(QStringLiteral("Account_QN_UpdateRecord"), 0);
        modal.then([&](QDialog &d) {
            for (const FlagControl &other : Controls)
                EXPECT_EQ(isSet(d, other), &other == &c) << other.name;
            return ModalScript::clickOk(d);
        });
        EXPECT_TRUE(EditKMSX(QStringLiteral("110201"), 9999));
        const QString sent = host.lastParam(QStringLiteral("Account_QN_UpdateRecord"));
        EXPECT_EQ(attributeOf(sent, c.attribute), stored) << sent.toStdString();
    }
}

// Setting one control in a new row writes its character at its position and zeros elsewhere.
TEST_F(KmsxEditFlags, ASetControlIsWrittenAtItsPosition)
{
    for (const FlagControl &c : Controls) {
        SCOPED_TRACE(std::string(c.column) + " position " + std::to_string(c.position) + " " + c.name);
        host.clear();
        queueEditorCreate(host);
        host.reply(QStringLiteral("Account_QN_ExistRecord"), 0,
                   testsupport::xmlFor({testsupport::field("l_count", qnfa::DataType::Integer)}, {{0}}));
        host.reply(QStringLiteral("Account_QN_InsertRecord"), 0);
        modal.then([&](QDialog &d) {
            auto &f = static_cast<TKMSXEditForm &>(d);
            f.edtKMDM->setText(QStringLiteral("110299"));
            f.edtKMMC->setText(QStringLiteral("测试"));
            if (c.label) {
                auto *box = d.findChild<QCheckBox *>(QLatin1String(c.name));
                EXPECT_TRUE(box);
                if (box) box->setChecked(true);
            } else {
                auto *combo = d.findChild<qnlib::TqnComboBoxValue *>(QLatin1String(c.name));
                EXPECT_TRUE(combo);
                if (combo) combo->SetValue(setChar(c));
            }
            return ModalScript::clickOk(d);
        });
        QVariant node;
        EXPECT_TRUE(AddKMSX(node, 9999));
        const QString sent = host.lastParam(QStringLiteral("Account_QN_InsertRecord"));
        const QStringList attributes{"ywms", "cplxbzw", "jdfx", "bzw"};
        for (const QString &a : attributes) {
            const QString written = attributeOf(sent, a.toLatin1().constData());
            if (a == QLatin1String(c.attribute))
                EXPECT_EQ(written, onlyAt(c, setChar(c))) << sent.toStdString();
            else
                EXPECT_EQ(written, QString(written.size(), QLatin1Char('0'))) << a.toStdString();
        }
    }
}
} // namespace
