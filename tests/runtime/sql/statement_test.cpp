#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"
#include "tests/runtime/sql/sqlite.h"

#include <gtest/gtest.h>
#include <sqlext.h>

namespace {

using rt::Value;

class StatementTest : public vxtest::SqliteTest {
protected:
    rt::transaction t;
    void SetUp() override {
        connect(t);
        t.AutoCommit = true;
    }
};

TEST_F(StatementTest, DescribesColumnsAndFetchesTypedValues) {
    // (SQLite's driver reports decimal as text and real as double: the
    // PostgreSQL test covers those.)
    exec(t, "create table emp(id integer, name varchar(20), score double, born date, starts time, "
            "hired timestamp, note text)");
    rt::SqlStatement ins(t);
    ASSERT_EQ(ins.Prepare("insert into emp values(?, ?, ?, ?, ?, ?, ?)"), 0) << t.SQLErrText;
    EXPECT_EQ(ins.parameterCount(), 7);
    const rt::DateTime hired{{2021, 3, 4}, {5, 6, 7, 0}};
    ASSERT_EQ(ins.Execute({Value(7), Value("Ann"), Value(2.25), Value(rt::Date{1980, 12, 31}),
                           Value(rt::Time{8, 30, 0, 0}), Value(hired), Value()}),
              0)
        << t.SQLErrText;
    EXPECT_EQ(ins.rowsAffected(), 1);
    EXPECT_EQ(ins.columnCount(), 0);

    rt::SqlStatement sel(t);
    ASSERT_EQ(sel.Prepare("select * from emp where id = ?"), 0);
    ASSERT_EQ(sel.Execute({Value(7)}), 0) << t.SQLErrText;
    struct Expected {
        const char *name;
        const char *coltype;
        Value value;
    } expected[] = {
        {"id", "long", Value(7)},
        {"name", "char(20)", Value("Ann")},
        {"score", "number", Value(2.25)},
        {"born", "date", Value(rt::Date{1980, 12, 31})},
        {"starts", "time", Value(rt::Time{8, 30, 0, 0})},
        {"hired", "datetime", Value(hired)},
        {"note", nullptr, Value()},
    };
    ASSERT_EQ(sel.columnCount(), 7);
    std::vector<Value> row;
    ASSERT_EQ(sel.Fetch(row), 0) << t.SQLErrText;
    EXPECT_EQ(t.SQLNRows, 1);
    ASSERT_EQ(row.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const auto &c = sel.columns()[i];
        EXPECT_EQ(c.name, expected[i].name);
        if (expected[i].coltype) {
            EXPECT_EQ(c.coltype, expected[i].coltype) << c.name;
        }
        EXPECT_EQ(row[i], expected[i].value) << c.name;
    }
    EXPECT_EQ(sel.Fetch(row), 100);
    EXPECT_EQ(t.SQLCode, 100);
    EXPECT_EQ(sel.Close(), 0);
}

TEST_F(StatementTest, QuotedParametersAreDataNotSql) {
    exec(t, "create table t(id integer, s varchar(80))");
    const std::string nasty[] = {"O'Brien", "x'); drop table t; --", "\"quoted\" and ''doubled''", "?", ":name"};
    rt::SqlStatement ins(t);
    ASSERT_EQ(ins.Prepare("insert into t values(?, ?)"), 0);
    int id = 0;
    for (auto &s : nasty) ASSERT_EQ(ins.Execute({Value(++id), Value(s)}), 0) << t.SQLErrText;

    rt::SqlStatement sel(t);
    ASSERT_EQ(sel.Prepare("select id from t where s = ?"), 0);
    id = 0;
    for (auto &s : nasty) {
        ASSERT_EQ(sel.Execute({Value(s)}), 0) << t.SQLErrText;
        std::vector<Value> row;
        ASSERT_EQ(sel.Fetch(row), 0) << s;
        EXPECT_EQ(row[0], Value(++id)) << s;
        EXPECT_EQ(sel.Fetch(row), 100);
    }
    ASSERT_EQ(sel.Prepare("select count(*) from t"), 0);
    ASSERT_EQ(sel.Execute(), 0);
    std::vector<Value> row;
    ASSERT_EQ(sel.Fetch(row), 0);
    EXPECT_EQ(row[0], Value(5));
}

TEST_F(StatementTest, NullsLongTextAndWrongParameterCounts) {
    exec(t, "create table t(s text)");
    rt::SqlStatement st(t);
    ASSERT_EQ(st.Prepare("insert into t values(?)"), 0);
    EXPECT_EQ(st.Execute(), -1);
    EXPECT_NE(t.SQLErrText.find("1 placeholders, but 0 values"), std::string::npos) << t.SQLErrText;
    EXPECT_EQ(st.Execute({Value("a"), Value("b")}), -1);
    const std::string longText(20000, 'x');
    ASSERT_EQ(st.Execute({Value(longText + "y")}), 0) << t.SQLErrText;
    ASSERT_EQ(st.Execute({Value()}), 0) << t.SQLErrText;

    ASSERT_EQ(st.Prepare("select s from t order by s is null, s"), 0);
    ASSERT_EQ(st.Execute(), 0);
    std::vector<Value> row;
    ASSERT_EQ(st.Fetch(row), 0);
    EXPECT_EQ(row[0], Value(longText + "y"));
    ASSERT_EQ(st.Fetch(row), 0);
    EXPECT_TRUE(row[0].isNull());
    // Executing again starts the result afresh.
    ASSERT_EQ(st.Execute(), 0);
    std::vector<std::optional<std::string>> text;
    ASSERT_EQ(st.FetchText(text), 0);
    EXPECT_EQ(text[0]->size(), 20001u);
}

TEST_F(StatementTest, ChangedRowsAndNoRows) {
    exec(t, "create table t(x integer)");
    exec(t, "insert into t values(1),(2),(3)");
    rt::SqlStatement st(t);
    ASSERT_EQ(st.Prepare("update t set x = 0 where x >= ?"), 0);
    EXPECT_EQ(st.Execute({Value(2)}), 0);
    EXPECT_EQ(st.rowsAffected(), 2);
    EXPECT_EQ(t.SQLNRows, 2);
    EXPECT_EQ(st.Execute({Value(50)}), 100);
    EXPECT_EQ(st.rowsAffected(), 0);
    std::vector<Value> row;
    EXPECT_EQ(st.Fetch(row), -1) << "an update has no rows to fetch";
    EXPECT_EQ(st.Prepare("select nonsense from"), -1);
    EXPECT_FALSE(st.isPrepared());
    EXPECT_EQ(st.Execute(), -1);
    EXPECT_EQ(t.SQLErrText, "No statement is prepared.");
}

TEST_F(StatementTest, OutlivingTheConnectionOrTheTransactionIsSafe) {
    exec(t, "create table t(x integer)");
    exec(t, "insert into t values(1),(2)");
    rt::SqlStatement st(t);
    ASSERT_EQ(st.Prepare("select x from t"), 0);
    ASSERT_EQ(st.Execute(), 0);
    ASSERT_EQ(t.Disconnect(), 0);
    std::vector<Value> row;
    EXPECT_EQ(st.Fetch(row), -1);
    EXPECT_EQ(t.SQLErrText, "Transaction not connected.");
    EXPECT_EQ(st.Execute(), -1);

    auto other = std::make_unique<rt::transaction>();
    connect(*other);
    rt::SqlStatement orphan(*other);
    ASSERT_EQ(orphan.Prepare("select x from t"), 0);
    ASSERT_EQ(orphan.Execute(), 0);
    other.reset();
    EXPECT_EQ(orphan.Fetch(row), -1);
    EXPECT_EQ(orphan.Transaction(), nullptr);
    EXPECT_EQ(orphan.Close(), -1);
}

TEST(DataWindowType, MapsOdbcTypes) {
    struct Case {
        int sqlType;
        unsigned long size;
        int scale;
        const char *coltype;
    } cases[] = {
        {SQL_CHAR, 10, 0, "char(10)"},       {SQL_WVARCHAR, 128, 0, "char(128)"},
        {SQL_LONGVARCHAR, 0, 0, "char(32766)"}, {SQL_LONGVARCHAR, 1u << 30, 0, "char(32766)"},
        {SQL_SMALLINT, 5, 0, "long"},         {SQL_INTEGER, 10, 0, "long"},
        {SQL_BIGINT, 19, 0, "decimal(0)"},    {SQL_NUMERIC, 12, 3, "decimal(3)"},
        {SQL_REAL, 7, 0, "real"},             {SQL_DOUBLE, 15, 0, "number"},
        {SQL_TYPE_DATE, 10, 0, "date"},       {SQL_TIME, 8, 0, "time"},
        {SQL_TYPE_TIMESTAMP, 26, 6, "datetime"}, {SQL_VARBINARY, 16, 0, "char(32)"},
        {SQL_GUID, 36, 0, "char(36)"},
    };
    for (auto &c : cases) EXPECT_EQ(rt::dataWindowType(c.sqlType, c.size, c.scale), c.coltype) << c.sqlType;
}

} // namespace
