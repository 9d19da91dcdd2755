/*
 * Checks how DBParm text and connect strings are split into name and value pairs, how a value is
 * written back into a connect string, and how passwords are blanked out of messages. The parsing
 * tests flatten the parsed list into one bracketed string, so a single comparison covers order,
 * names and values. Inputs and expected results are plain text, and no database is opened.
 */
#include "runtime/sql/dbparm.h"

#include <gtest/gtest.h>

namespace {

using rt::Parameter;

// No separator is put between items, and an empty value still shows: A= gives [A|], while an empty
// list gives the empty string.
std::string joined(const std::vector<Parameter> &items) {
    std::string out;
    for (auto &p : items) out += "[" + p.name + "|" + p.value + "]";
    return out;
}

TEST(DBParm, ReadsItemsQuotesAndBlanks) {
    struct Case {
        const char *text;
        const char *items;
    } cases[] = {
        {"", ""},
        {"ConnectString='DSN=Sales;UID=dba;PWD=sql'", "[ConnectString|DSN=Sales;UID=dba;PWD=sql]"},
        {" ConnectString = 'DSN=a' , DisableBind=1 ", "[ConnectString|DSN=a][DisableBind|1]"},
        {"ConnectString=\"DSN=a;PWD=it's\"", "[ConnectString|DSN=a;PWD=it's]"},
        {"ConnectString='PWD=it''s,x'", "[ConnectString|PWD=it's,x]"},
        {"A=1,,B=2,", "[A|1][B|2]"},
        {"A=", "[A|]"},
    };
    for (auto &c : cases) {
        auto items = rt::parseDBParm(c.text);
        // A failed parse has nothing to dereference, so the test stops here. Empty text must pass
        // too: it is a valid list of no items.
        ASSERT_TRUE(items) << c.text;
        EXPECT_EQ(joined(*items), c.items) << c.text;
    }
}

TEST(DBParm, RefusesMalformedTextWithoutEchoingIt) {
    // In turn: a quote never closed, a name without "=", an empty name, and text after the closing
    // quote.
    for (const char *text : {"ConnectString='DSN=a;PWD=secret", "ConnectString", "=x", "A='x' y"}) {
        std::string error;
        EXPECT_FALSE(rt::parseDBParm(text, &error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
}

TEST(ConnectString, ReadsBracedValuesAndFindsDataSource) {
    // Braces keep the ";" inside the value and "}}" stands for one "}", so {a;b}}c=d} reads as
    // a;b}c=d. The empty attribute between ";;" is dropped.
    auto attrs = rt::parseConnectString(" DSN = Sales ;PWD={a;b}}c=d};;UID=dba");
    ASSERT_TRUE(attrs);
    EXPECT_EQ(joined(*attrs), "[DSN|Sales][PWD|a;b}c=d][UID|dba]");
    EXPECT_EQ(rt::findParameter(*attrs, "pwd").value_or("?"), "a;b}c=d");
    EXPECT_TRUE(rt::namesDataSource(*attrs));
    EXPECT_FALSE(rt::namesDataSource(*rt::parseConnectString("DSN=;UID=dba")));
    EXPECT_TRUE(rt::namesDataSource(*rt::parseConnectString("Driver=SQLite3;Database=x")));

    EXPECT_FALSE(rt::parseConnectString("DSN=a;PWD={abc"));
    EXPECT_FALSE(rt::parseConnectString("DSN"));

    // A value written back reads as itself.
    for (std::string v : {"plain", "a;b", "{x}", " lead", "a=b", ""}) {
        auto back = rt::parseConnectString("PWD=" + rt::connectStringValue(v));
        ASSERT_TRUE(back) << v;
        // The "?" tells a missing PWD from an empty one, which is among the cases.
        EXPECT_EQ(rt::findParameter(*back, "PWD").value_or("?"), v);
    }
}

TEST(Scrub, TakesPasswordsOutOfMessages) {
    struct Case {
        const char *text;
        std::vector<std::string> secrets;
        const char *expected;
    } cases[] = {
        {"connect DSN=x;UID=dba;PWD=sql failed", {}, "connect DSN=x;UID=dba;PWD=******** failed"},
        {"Password = {a;b}} c}; next", {}, "Password = ********; next"},
        {"LogPass='it is' rest", {}, "LogPass=******** rest"},
        {"MYPWD=keep", {}, "MYPWD=keep"},
        {"Can't open lib 'hunter22' : file not found", {"hunter22"},
         "Can't open lib '********' : file not found"},
        {"hunter22hunter22", {"hunter22"}, "****************"},
        // A short secret goes only where it stands alone.
        {"the sql server said 'sql'", {"sql"}, "the ******** server said '********'"},
        {"mysql is down", {"sql"}, "mysql is down"},
        {"nothing here", {""}, "nothing here"},
    };
    for (auto &c : cases) EXPECT_EQ(rt::scrubSecrets(c.text, c.secrets), c.expected) << c.text;
}

} // namespace
