/*
 * Checks an XML editor that sets attributes and text on the root or on a numbered child, by
 * comparing the serialized text after the edits, and covers input that does not parse.
 */
#include "support/QtPrinters.h"

#include <qnfa/Qnxmloperate.h>

#include <gtest/gtest.h>

using qnfa::TXMLOperator;

namespace {
TEST(XmlOperator, WritesOnTheRootOrTheIndexedChild)
{
    TXMLOperator op(QStringLiteral("<?xml version=\"1.0\"?><Param Ztbh=\"1\"><Item A=\"x\"/></Param>"));
    ASSERT_TRUE(op.isValid());
    // An empty path means the root; the apostrophe stays plain because attribute values are
    // written between double quotes.
    op.SetElement("", {"Ztbh", "Bh"}, {"2", QStringLiteral("科目&<\"'")});
    op.SetElement("Item", {"A"}, {"y"}, QString(), 0);
    op.SetElement("Item", {"B"}, {"z"}, QString(), 2); // adds Item 1 and 2
    EXPECT_EQ(op.xml(), QStringLiteral("<Param Ztbh=\"2\" Bh=\"科目&amp;&lt;&quot;'\"><Item A=\"y\"/><Item/>"
                                       "<Item B=\"z\"/></Param>"));
}

TEST(XmlOperator, TextAndMismatchedLists)
{
    TXMLOperator op("<R/>");
    // The missing C is created, and b, which has no value to pair with, is dropped.
    op.SetElement("C", {"a", "b"}, {"1"}, "t");
    EXPECT_EQ(op.xml(), "<R><C a=\"1\">t</C></R>");
}

TEST(XmlOperator, MalformedTextIsReportedAndIgnored)
{
    for (const char *bad : {"", "<a>", "text only"}) {
        TXMLOperator op(QString::fromLatin1(bad));
        EXPECT_FALSE(op.isValid()) << bad;
        EXPECT_FALSE(op.errorText().isEmpty()) << bad;
        op.SetElement("", {"a"}, {"1"});
        EXPECT_EQ(op.xml(), "");
    }
}
} // namespace
