#pragma once
// A SQLite database file in a fresh scratch folder, reached through the
// SQLite3 ODBC driver without a data source name.
#include "runtime/sql/transaction.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace vxtest {

class SqliteTest : public ::testing::Test {
protected:
    Scratch scratch;
    std::string db = scratch.file("test.db");

    std::string connectString() const { return "DRIVER=SQLite3;Database=" + db; }
    void setProfile(rt::transaction &t) const {
        t.DBMS = "ODBC";
        t.DBParm = "ConnectString='" + connectString() + "'";
    }
    void connect(rt::transaction &t) const {
        setProfile(t);
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
    }
    // Runs statements that must succeed.
    static void exec(rt::transaction &t, const std::string &sql) {
        ASSERT_EQ(t.ExecuteImmediate(sql), 0) << sql << ": " << t.SQLErrText;
    }
};

} // namespace vxtest
