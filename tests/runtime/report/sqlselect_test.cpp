// GetSQLSelect: PBSELECT retrieves turned into SQL text, plain SQL as written,
// and the binding of retrieve arguments.
#include "runtime/report/datawindow.h"
#include "runtime/report/pbselect.h"
#include "runtime/report/retrieve.h"
#include "tests/runtime/report/fixtures.h"

#include <gtest/gtest.h>

namespace {

std::string sqlOf(const std::string &syntax) {
    rt::DataStore ds;
    std::string error;
    EXPECT_EQ(ds.Create(syntax, &error), 1) << error;
    return ds.GetSQLSelect();
}

std::string layoutWith(const std::string &retrieve) {
    return "release 5;\ndatawindow(processing=0)\ntable(column=(type=char(10) name=a dbname=\"a\") "
           "retrieve=" + retrieve + " )\n";
}

} // namespace

TEST(SqlSelect, PbselectOfEachStyle) {
    EXPECT_EQ(sqlOf(fixture::kGridPb5),
              "SELECT \"employee\".\"emp_id\" ,\"employee\".\"emp_lname\" ,\"employee\".\"salary\" ,"
              "\"employee\".\"status\" ,\"department\".\"dept_id\" ,\"employee\".\"start_date\" "
              "FROM \"employee\" ,\"department\" "
              "WHERE ( \"employee\".\"dept_id\" =\"department\".\"dept_id\" ) and "
              "( ( \"employee\".\"salary\" >:amin ) and ( \"employee\".\"status\" <>'T' ) ) "
              "ORDER BY \"employee\".\"emp_lname\" ASC ,\"employee\".\"salary\" DESC ");
    EXPECT_EQ(sqlOf(fixture::kCrosstab),
              "SELECT \"sales\".\"state\" ,sum(\"sales\".\"amount\") FROM \"sales\" "
              "GROUP BY \"sales\".\"state\" HAVING ( ( sum(\"sales\".\"amount\") >100 ) ) ");
    EXPECT_EQ(sqlOf(fixture::kFreeformPb9),
              "SELECT name, since, active, call_at, visits, rating, balance FROM customer "
              "WHERE region = :as_region AND since >= :ad_from ORDER BY name");
    EXPECT_EQ(sqlOf(fixture::kChild), "");  // no SQL data source
}

TEST(SqlSelect, CatalogueQueryWithOwnersAndAnInList) {
    // The shape of the data dictionary's query: three-part names, an
    // expression on the left of IN, a list argument.
    std::string pb =
        "\"PBSELECT( VERSION(400) TABLE(NAME=~\"sys.syscolumn~\" ) TABLE(NAME=~\"sys.systable~\" ) "
        "TABLE(NAME=~\"sys.sysuserperm~\" ) COLUMN(NAME=~\"sys.sysuserperm.user_name~\") "
        "COLUMN(NAME=~\"sys.syscolumn.column_name~\") "
        "JOIN (LEFT=~\"sys.systable.table_id~\" OP =~\"=~\"RIGHT=~\"sys.syscolumn.table_id~\" ) "
        "JOIN (LEFT=~\"sys.sysuserperm.user_id~\" OP =~\"=~\"RIGHT=~\"sys.systable.creator~\" ) "
        "WHERE( EXP1 =~\"sys.sysuserperm.user_name + '.' + sys.systable.table_name~\" OP =~\"in~\" "
        "EXP2 =~\"(:as_tablelist)~\" ) ) ARG(NAME = ~\"as_tablelist~\" TYPE = stringlist) \"";
    EXPECT_EQ(sqlOf(layoutWith(pb)),
              "SELECT \"sys\".\"sysuserperm\".\"user_name\" ,\"sys\".\"syscolumn\".\"column_name\" "
              "FROM \"sys\".\"syscolumn\" ,\"sys\".\"systable\" ,\"sys\".\"sysuserperm\" "
              "WHERE ( \"sys\".\"systable\".\"table_id\" =\"sys\".\"syscolumn\".\"table_id\" ) and "
              "( \"sys\".\"sysuserperm\".\"user_id\" =\"sys\".\"systable\".\"creator\" ) and "
              "( ( \"sys\".\"sysuserperm\".\"user_name\" + '.' + \"sys\".\"systable\".\"table_name\" in(:as_tablelist) ) ) ");
}

TEST(SqlSelect, OuterJoinsAliasesDistinctAndSubselects) {
    std::string pb =
        "\"PBSELECT( VERSION(400) DISTINCT () TABLE(NAME=~\"customer~\" ALIAS=~\"c~\" ) "
        "TABLE(NAME=~\"sales_order~\" ) COLUMN(NAME=~\"c.id~\") COLUMN(NAME=~\"sales_order.total~\" ALIAS=~\"t~\") "
        "JOIN (LEFT=~\"c.id~\" OP =~\"=~\"RIGHT=~\"sales_order.cust_id~\" OUTER1 =~\"c.id~\" ) "
        "WHERE( EXP1 =~\"c.id~\" OP =~\"in~\" NEST = PBSELECT( VERSION(400) TABLE(NAME=~\"vip~\" ) "
        "COLUMN(NAME=~\"vip.id~\")) ) ) \"";
    EXPECT_EQ(sqlOf(layoutWith(pb)),
              "SELECT DISTINCT \"c\".\"id\" ,\"sales_order\".\"total\" as \"t\" "
              "FROM \"customer\" \"c\" LEFT OUTER JOIN \"sales_order\" ON \"c\".\"id\" =\"sales_order\".\"cust_id\" "
              "WHERE ( ( \"c\".\"id\" in(SELECT \"vip\".\"id\" FROM \"vip\") ) ) ");
}

TEST(SqlSelect, DamagedPbselectGivesNoText) {
    for (const char *bad : {"PBSELECT(", "PBSELECT( VERSION(400) COLUMN(NAME=\"a.b\") )", "PBSELECT( TABLE(NAME=) )",
                            "PBSELECT( WHERE( NEST = PBSELECT( PBSELECT( ) ) )"}) {
        EXPECT_FALSE(rt::pbselectToSql(bad)) << bad;
    }
    EXPECT_FALSE(rt::pbselectToSql("SELECT a FROM b"));
}

TEST(RetrieveArguments, BoundNeverSpliced) {
    std::vector<rt::ArgumentDef> defs{{"as_region", "string"}, {"as_list", "stringlist"}, {"al_n", "number"}};
    auto b = rt::bindRetrieveArguments(
        "select a from t where r = :as_region and x in (:as_list) and n > :al_n and s = ':as_region' "
        "-- :as_region\n and c::text = 'a' /* :al_n */",
        defs, {rt::Value("O'Brien; drop table t"), std::vector<std::string>{"dba.a", "dba.b", "x'y"}, 5});
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(b.sql, "select a from t where r = ? and x in (?, ?, ?) and n > ? and s = ':as_region' "
                     "-- :as_region\n and c::text = 'a' /* :al_n */");
    ASSERT_EQ(b.params.size(), 5u);
    EXPECT_EQ(b.params[0], rt::Value("O'Brien; drop table t"));
    EXPECT_EQ(b.params[3], rt::Value("x'y"));
    EXPECT_EQ(b.params[4], rt::Value(5));

    auto empty = rt::bindRetrieveArguments("x in (:as_list)", defs, {rt::Value(), std::vector<std::string>{}});
    EXPECT_EQ(empty.sql, "x in (NULL)");
    EXPECT_EQ(rt::bindRetrieveArguments("x = :nosuch", defs, {}).error, "unknown retrieve argument :nosuch");
}
