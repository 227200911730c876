// Reading SQL text without a server: where statements end, which ones write, and placeholders.
#include <PgConnection.h>
#include <SqlText.h>

#include <gtest/gtest.h>

using implhost::db::Dialect;

TEST(SqlText, StatementsEndAtSemicolonsOutsideLiteralsNamesCommentsAndBodies)
{
    struct Case
    {
        Dialect dialect;
        const char *sql;
        // The expected pieces carry no closing semicolon and no surrounding blanks.
        std::vector<const char *> statements;
    };
    const Case cases[] = {
        {Dialect::Sqlite, "select 1; select 2", {"select 1", "select 2"}},
        {Dialect::Sqlite,
         "insert into t values ('a;b', \"c;d\"); -- x; y\n select 3;",
         {"insert into t values ('a;b', \"c;d\")", "-- x; y\n select 3"}},
        {Dialect::Sqlite, "select 'it''s;'; /* a; b */ ;;", {"select 'it''s;'"}},
        {Dialect::Sqlite,
         "create trigger g after insert on t begin update t set a = 1; delete from u; end; select 1",
         {"create trigger g after insert on t begin update t set a = 1; delete from u; end", "select 1"}},
        {Dialect::PostgreSql,
         "create function f() returns int as $$ select 1; $$ language sql; select 2",
         {"create function f() returns int as $$ select 1; $$ language sql", "select 2"}},
        {Dialect::PostgreSql,
         "select $tag$ a;b $tag$, E'x\\';y'; select 3",
         {"select $tag$ a;b $tag$, E'x\\';y'", "select 3"}},
        {Dialect::PostgreSql,
         "select 1 /* outer /* inner; */ still; */; select 2",
         {"select 1 /* outer /* inner; */ still; */", "select 2"}},
        {Dialect::PostgreSql, "select 'unterminated; select 2", {"select 'unterminated; select 2"}},
        {Dialect::PostgreSql, "-- only a comment;\n", {}},
    };
    for (const Case &c : cases) {
        const QList<QByteArray> got = implhost::db::splitStatements(QByteArray(c.sql), c.dialect);
        std::vector<std::string> actual;
        for (const QByteArray &s : got)
            actual.push_back(s.toStdString());
        // Built as std::string so that the comparison is by content and not by pointer.
        std::vector<std::string> expected(c.statements.begin(), c.statements.end());
        EXPECT_EQ(actual, expected) << c.sql;
    }
}

TEST(SqlText, WhatWritesAndWhatReads)
{
    // The first keyword is not enough: "select into" creates a table, a WITH clause can hold a
    // DELETE, and "explain analyze" really runs its statement. The word delete inside a literal or
    // comment must not count.
    const std::pair<const char *, bool> cases[] = {
        {"select * from t", false},
        {"  SELECT a FROM t -- delete", false},
        {"with x as (select 1) select * from x", false},
        {"values (1)", false},
        {"explain select 1", false},
        {"select 'delete' from t", false},
        {"select * into t2 from t", true},
        {"with d as (delete from t returning *) select * from d", true},
        {"explain analyze delete from t", true},
        {"insert into t values (1)", true},
        {"/* c */ update t set a = 1", true},
        {"create table x (a int)", true},
        {"lock table t", true},
    };
    for (const auto &[sql, writes] : cases)
        EXPECT_EQ(implhost::db::statementWrites(QByteArray(sql)), writes) << sql;
    // Comments and blanks before the keyword are skipped, and the result is in upper case whatever
    // the input.
    EXPECT_EQ(implhost::db::firstKeyword("  /* x */ -- y\n Begin transaction").toStdString(), "BEGIN");
}

TEST(SqlText, PlaceholdersAreNumberedOutsideLiteralsAndNames)
{
    int count = 0;
    const QByteArray sql = implhost::db::PgConnection::numberPlaceholders(
        "select ? , '?', \"a?\", ? -- ?\n where x = ? /* ? */", count);
    // Three of the seven question marks are placeholders. The ones in the literal, the quoted name
    // and the two comments stay as they are, and numbering goes on after the line comment ends.
    EXPECT_EQ(sql.toStdString(), "select $1 , '?', \"a?\", $2 -- ?\n where x = $3 /* ? */");
    EXPECT_EQ(count, 3);
}
