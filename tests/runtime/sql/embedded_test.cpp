/*
 * Checks embedded SQL, from the rewriting of :name host variables to cursors that read a small
 * SQLite table. A dynamic cursor needs a statement prepared in a staging area first, while a
 * declared cursor carries its own text and takes its values at Open; both are then fetched until
 * 100 and closed. Failures show in the return value, and their reason is read from the transaction
 * before a later call replaces it.
 */
#include "runtime/sql/embedded.h"
#include "runtime/sql/transaction.h"
#include "tests/runtime/sql/sqlite.h"

#include <gtest/gtest.h>

namespace {

TEST(HostVariables, BecomePlaceholdersOutsideQuotesAndComments) {
    struct Case {
        const char *sql;
        const char *expected;
        std::vector<std::string> names;
    } cases[] = {
        {"select a from t where o = :ls_owner", "select a from t where o = ?", {"ls_owner"}},
        {"where a=:a and b = :B_2$ or c = :a", "where a=? and b = ? or c = ?", {"a", "B_2$", "a"}},
        {"select ':x', \":y\" from t -- :z\nwhere v::int = 1 /* :w */", "select ':x', \":y\" from t -- :z\nwhere v::int = 1 /* :w */", {}},
        {"select 'it''s :no' from t where x = :yes", "select 'it''s :no' from t where x = ?", {"yes"}},
        {"select ': 1', x:1 from 'unterminated :x", "select ': 1', x:1 from 'unterminated :x", {}},
        {"where x = :", "where x = :", {}},
    };
    // One name is recorded per placeholder, in order, so a variable used twice is listed twice:
    // :a, :B_2$ and :a give three names for three marks. An unterminated quote runs to the end of
    // the text, so the :x in it stays.
    for (auto &c : cases) {
        auto r = rt::bindHostVariables(c.sql);
        EXPECT_EQ(r.sql, c.expected);
        EXPECT_EQ(r.names, c.names) << c.sql;
    }
}

class EmbeddedTest : public vxtest::SqliteTest {
protected:
    rt::transaction t;
    void SetUp() override {
        connect(t);
        t.AutoCommit = true;
        exec(t, "create table emp(id integer, owner varchar(20), name varchar(40))");
        // Row 3 has a quote in its owner and row 4 a null name. The declared cursor test relies on
        // both; the dynamic one leaves row 4 out with id < 4.
        exec(t, "insert into emp values(1, 'dba', 'one'), (2, 'dba', 'two'), (3, 'o''neil', 'three'), (4, 'x', null)");
    }
};

TEST_F(EmbeddedTest, DynamicCursorFetchesToTheEnd) {
    rt::dynamicstagingarea sqlsa;
    ASSERT_EQ(sqlsa.Prepare("select name, id from emp where id < 4 order by id", t), 0) << t.SQLErrText;
    rt::DynamicCursor c(sqlsa);
    ASSERT_EQ(c.Open(), 0) << t.SQLErrText;
    std::vector<std::string> names;
    // The query has two columns but Fetch gets three strings: the extra one is emptied, not left
    // "untouched", hence the trailing slash in one/1/.
    std::string name, id, beyond = "untouched";
    while (c.Fetch(name, id, beyond) == 0) names.push_back(name + "/" + id + "/" + beyond);
    EXPECT_EQ(t.SQLCode, 100);
    EXPECT_EQ(names, (std::vector<std::string>{"one/1/", "two/2/", "three/3/"}));
    EXPECT_EQ(c.Fetch(name), 100);
    EXPECT_EQ(c.Close(), 0);
    EXPECT_EQ(c.Close(), -1);
    EXPECT_EQ(t.SQLErrText, "Cursor is not open.");
    // Opened again, it reads from the start.
    ASSERT_EQ(c.Open(), 0);
    EXPECT_EQ(c.Fetch(name), 0);
    EXPECT_EQ(name, "one");
}

TEST_F(EmbeddedTest, DeclaredCursorBindsItsHostVariables) {
    rt::DeclaredCursor c("select name from emp where owner = :ls_owner order by id", t);
    EXPECT_EQ(c.hostVariables(), std::vector<std::string>{"ls_owner"});
    struct Case {
        std::string owner;
        std::vector<std::string> names;
    } cases[] = {
        {"dba", {"one", "two"}},
        {"o'neil", {"three"}},
        {"x", {""}}, // a null into a string gives the empty string
        {"' or '1'='1", {}},
    };
    for (auto &k : cases) {
        // The upper-case name still matches :ls_owner. The value is compared as a whole, so ' or
        // '1'='1 is just an owner that no row has.
        ASSERT_EQ(c.Open({{"LS_OWNER", k.owner}}), 0) << t.SQLErrText;
        std::vector<std::string> names;
        std::string name;
        while (c.Fetch(name) == 0) names.push_back(name);
        EXPECT_EQ(t.SQLCode, 100);
        EXPECT_EQ(names, k.names) << k.owner;
        // The next round opens the same cursor, and Open refuses one that is still open.
        EXPECT_EQ(c.Close(), 0);
    }
}

TEST_F(EmbeddedTest, FailuresCarryTheReason) {
    rt::dynamicstagingarea sqlsa;
    EXPECT_EQ(sqlsa.Prepare("select name from no_such_table", t), -1);
    EXPECT_NE(t.SQLErrText.find("no such table"), std::string::npos) << t.SQLErrText;
    // After the failed Prepare, a cursor on this staging area fails at each step, Close included,
    // since it never opened.
    rt::DynamicCursor dyn(sqlsa);
    EXPECT_EQ(dyn.Open(), -1);
    std::string s;
    EXPECT_EQ(dyn.Fetch(s), -1);
    EXPECT_EQ(dyn.Close(), -1);

    rt::DeclaredCursor missing("select name from emp where id = :id", t);
    EXPECT_EQ(missing.Open({{"other", rt::Value(1)}}), -1);
    EXPECT_EQ(t.SQLErrText, "No value is given for the host variable :id.");

    ASSERT_EQ(sqlsa.Prepare("update emp set name = name where id = 1", t), 0);
    // The update prepares with 0; it is Open that refuses it.
    EXPECT_EQ(rt::DynamicCursor(sqlsa).Open(), -1);
    EXPECT_EQ(t.SQLErrText, "The cursor's statement is not a select.");

    rt::DeclaredCursor c("select name from emp", t);
    ASSERT_EQ(c.Open(), 0);
    EXPECT_EQ(c.Open(), -1) << "already open";
    // The cursor is still open when its connection goes, so Fetch has to report that instead of a
    // row or the end.
    t.Disconnect();
    EXPECT_EQ(c.Fetch(s), -1);
    EXPECT_EQ(t.SQLErrText, "Transaction not connected.");
}

} // namespace
