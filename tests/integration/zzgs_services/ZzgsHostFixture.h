/*
 * Runs tests against the reference host inside the test process: SetUp opens a host on a database
 * in the fixture's own temporary directory, and the helpers send it requests and read the answers.
 * A request is built by param and sent by call, or sent as SQL by execute; both return a Reply,
 * whose XML rows and cell turn into field texts. scalar and count bypass the services and query
 * the host's database directly, so a test can compare what a service answers with what is stored.
 * newFormula and addEntry use call to prepare data in book 2.
 */
#pragma once

// The reference host on a fresh demo database, and small helpers to call it and look inside.

#include "HostServiceProvider.h"
#include "data/Recordset.h"
#include "data/RecordsetXml.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

namespace zzgstest {

struct Reply
{
    // Starts negative, so a Reply that no call has filled in does not count as ok. Zero and above
    // is success; the formula insert, for one, returns the new number here.
    int code = -1;
    QString result;
    QString error;
    bool ok() const { return code >= 0; }
};

using Attrs = QList<std::pair<const char *, QString>>;

// A Param element built as a client builds it (every value escaped as XML attribute text).
inline QString param(const Attrs &attrs, const QString &text = {})
{
    pugi::xml_document doc;
    pugi::xml_node p = doc.append_child("Param");
    for (const auto &[name, value] : attrs)
        p.append_attribute(name).set_value(value.toUtf8().constData());
    if (!text.isEmpty()) p.text().set(text.toUtf8().constData());
    std::ostringstream out;
    doc.document_element().print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

class ZzgsHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString why;
        ASSERT_FALSE(m_database.target().isEmpty()) << m_database.error().toStdString();
        ASSERT_TRUE(m_host.open(m_database.target(), true, &why)) << why.toStdString();
    }

    Reply call(const QString &service, const QString &p, bool ansi = false)
    {
        Reply r;
        QVariant result;
        r.code = m_host.call(service, p, ansi, result, r.error);
        r.result = result.toString();
        return r;
    }
    // The CDATA section lets quotes, angle brackets and ampersands of the SQL through unescaped,
    // but the statements must not contain the sequence that closes such a section. The result text
    // stays empty, as only code and error are handed on.
    Reply execute(const QString &statements)
    {
        Reply r;
        QVariant result;
        r.code = m_host.callEx(
            QStringLiteral("<Proc ID=\"Temp\"><Content Type=\"Execute\"><![CDATA[%1]]></Content></Proc>")
                .arg(statements),
            {}, result, r.error);
        return r;
    }
    static qnfa::Recordset rows(const Reply &r)
    {
        qnfa::Recordset rs;
        QString why;
        // A parse failure is recorded but does not stop the test, so callers assert the row count
        // before they rely on cells.
        EXPECT_TRUE(qnfa::readRecordsetXml(r.result, rs, &why)) << why.toStdString();
        return rs;
    }
    static QString cell(const qnfa::Recordset &rs, int row, const char *field)
    {
        const int f = rs.fieldIndex(QLatin1String(field));
        EXPECT_GE(f, 0) << field;
        return f < 0 ? QString() : rs.text(row, f);
    }
    // First column of the first row of a query on the host's database.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        implhost::SqlQuery q(m_host.db());
        EXPECT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        // Without a row this is an invalid QVariant, which toInt makes 0 and isNull reports as
        // true, so a missing row and a stored NULL look the same to the caller.
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString &table, const QString &where, const QVariantList &values = {})
    {
        // Table and condition are pasted in as text; values only fill the placeholders inside the
        // condition, in order.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
    }

    // A new formula of book 2 (no formulas 500+ in the demo), then its entries.
    Reply newFormula(int number, const QString &description, const QString &type = QStringLiteral("7"))
    {
        return call(QStringLiteral("Account_QN_ZZGS_Insert"), param({{"FundID", QStringLiteral("2")},
                                                                     {"ItemID", QString::number(number)},
                                                                     {"Pzlx", type},
                                                                     {"vc_sm", description}}));
    }
    Reply addEntry(int formula, int pzh, const QString &sm, Attrs extra = {}, const QString &mxsql = {})
    {
        // A given mxsql becomes the element's text and turns flms from 0 to 1. extra is merged
        // afterwards, so it can override even that.
        Attrs a{{"FundID", QStringLiteral("2")},
                {"GSID", QString::number(formula)},
                {"l_fx", QStringLiteral("1")},
                {"l_fxbd", QStringLiteral("0")},
                {"vc_jegs", QStringLiteral("en_cjje")},
                {"vc_hlgs", QString()},
                {"vc_slgs", QString()},
                {"vc_djgs", QString()},
                {"vc_zqnmgs", QString()},
                {"vc_wbgs", QString()},
                {"vc_cjgs", QString()},
                {"vc_wbcjgs", QString()},
                {"Pzh", QString::number(pzh)},
                {"flms", mxsql.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")},
                {"vc_sm", sm},
                {"vc_zy", QStringLiteral("'摘要'")},
                {"vc_kjkm", QStringLiteral("1102")}};
        for (const auto &e : extra) { // an attribute of the template is replaced, any other added
            // Names are compared by content because they are plain pointers. Passing vc_kjkm as
            // 1203 replaces the 1102 above; appending it would repeat an attribute, which XML
            // forbids.
            auto it = std::find_if(a.begin(), a.end(),
                                   [&](const auto &p) { return qstrcmp(p.first, e.first) == 0; });
            if (it != a.end())
                it->second = e.second;
            else
                a.append(e);
        }
        return call(QStringLiteral("Account_QN_ZZGS_InsertItem"), param(a, mxsql));
    }

    QTemporaryDir m_dir;
    // Declared after the directory, whose path its initialiser needs, and before the host, so that
    // destruction runs host, database, directory.
    implhost::test::TestDatabase m_database{m_dir.filePath(QStringLiteral("host.db"))};
    implhost::HostServiceProvider m_host;
};

} // namespace zzgstest
