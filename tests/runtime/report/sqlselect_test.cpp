// GetSQLSelect: PBSELECT retrieves turned into SQL text, plain SQL as written,
// and the binding of retrieve arguments.
#include "runtime/report/datawindow.h"
#include "runtime/report/lexer.h"
#include "runtime/report/pbselect.h"
#include "runtime/report/retrieve.h"
#include "tests/runtime/report/fixtures.h"

#include <gtest/gtest.h>

namespace {

// EXPECT_EQ and not ASSERT_EQ, because an ASSERT macro returns without a value and so cannot stand
// in a function that returns a string. After a failed Create the helper still asks for the select,
// and the caller's comparison runs as well.
std::string sqlOf(const std::string &syntax) {
    rt::DataStore ds;
    std::string error;
    EXPECT_EQ(ds.Create(syntax, &error), 1) << error;
    return ds.GetSQLSelect();
}

// The retrieve text goes in as it stands, so the caller must pass a complete quoted value whose
// inner quotes are already escaped: written by hand with ~", or made by rt::syntax::quote.
std::string layoutWith(const std::string &retrieve) {
    return "release 5;\ndatawindow(processing=0)\ntable(column=(type=char(10) name=a dbname=\"a\") "
           "retrieve=" + retrieve + " )\n";
}

} // namespace

// Texts are compared character by character, so blanks count: a select built from a PBSELECT ends
// with one blank after its last clause, while the plain SQL of kFreeformPb9 gets none.
TEST(SqlSelect, PbselectOfEachStyle) {
    // In the WHERE text the join comes first, in parentheses of its own, then "and", then one
    // outer pair around all the conditions. The argument :amin stays in the text by name; binding
    // is a later step.
    EXPECT_EQ(sqlOf(fixture::kGridPb5),
              "SELECT \"employee\".\"emp_id\" ,\"employee\".\"emp_lname\" ,\"employee\".\"salary\" ,"
              "\"employee\".\"status\" ,\"department\".\"dept_id\" ,\"employee\".\"start_date\" "
              "FROM \"employee\" ,\"department\" "
              "WHERE ( \"employee\".\"dept_id\" =\"department\".\"dept_id\" ) and "
              "( ( \"employee\".\"salary\" >:amin ) and ( \"employee\".\"status\" <>'T' ) ) "
              "ORDER BY \"employee\".\"emp_lname\" ASC ,\"employee\".\"salary\" DESC ");
    // Quoting works inside an expression: in sum(sales.amount) the column becomes "sales"."amount"
    // and the function name stays bare.
    EXPECT_EQ(sqlOf(fixture::kCrosstab),
              "SELECT \"sales\".\"state\" ,sum(\"sales\".\"amount\") FROM \"sales\" "
              "GROUP BY \"sales\".\"state\" HAVING ( ( sum(\"sales\".\"amount\") >100 ) ) ");
    EXPECT_EQ(sqlOf(fixture::kFreeformPb9),
              "SELECT name, since, active, call_at, visits, rating, balance FROM customer "
              "WHERE region = :as_region AND since >= :ad_from ORDER BY name");
    EXPECT_EQ(sqlOf(fixture::kChild), "");  // no SQL data source
}

// The PBSELECT is written here with ~" for each inner quote because it goes straight into
// layoutWith, which does no escaping.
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
    // Each part of a three-part name is quoted by itself, so sys.systable.creator gives
    // "sys"."systable"."creator". The literal '.' in the expression also holds a dot but has to
    // come through untouched. The operator and its right side are joined without a blank, hence
    // in(:as_tablelist).
    EXPECT_EQ(sqlOf(layoutWith(pb)),
              "SELECT \"sys\".\"sysuserperm\".\"user_name\" ,\"sys\".\"syscolumn\".\"column_name\" "
              "FROM \"sys\".\"syscolumn\" ,\"sys\".\"systable\" ,\"sys\".\"sysuserperm\" "
              "WHERE ( \"sys\".\"systable\".\"table_id\" =\"sys\".\"syscolumn\".\"table_id\" ) and "
              "( \"sys\".\"sysuserperm\".\"user_id\" =\"sys\".\"systable\".\"creator\" ) and "
              "( ( \"sys\".\"sysuserperm\".\"user_name\" + '.' + \"sys\".\"systable\".\"table_name\" in(:as_tablelist) ) ) ");
}

// OUTER1 names the side of the join whose rows are all kept. Here it is c.id, the left side, so a
// LEFT OUTER JOIN is expected.
TEST(SqlSelect, OuterJoinsAliasesDistinctAndSubselects) {
    std::string pb =
        "\"PBSELECT( VERSION(400) DISTINCT () TABLE(NAME=~\"customer~\" ALIAS=~\"c~\" ) "
        "TABLE(NAME=~\"sales_order~\" ) COLUMN(NAME=~\"c.id~\") COLUMN(NAME=~\"sales_order.total~\" ALIAS=~\"t~\") "
        "JOIN (LEFT=~\"c.id~\" OP =~\"=~\"RIGHT=~\"sales_order.cust_id~\" OUTER1 =~\"c.id~\" ) "
        "WHERE( EXP1 =~\"c.id~\" OP =~\"in~\" NEST = PBSELECT( VERSION(400) TABLE(NAME=~\"vip~\" ) "
        "COLUMN(NAME=~\"vip.id~\")) ) ) \"";
    // An outer join leaves the WHERE clause and moves into FROM with its condition after ON, so
    // sales_order must not be listed a second time after a comma. The alias "c" follows its table
    // without "as", while the column alias "t" has it. The nested select loses its closing blank
    // before the parenthesis.
    EXPECT_EQ(sqlOf(layoutWith(pb)),
              "SELECT DISTINCT \"c\".\"id\" ,\"sales_order\".\"total\" as \"t\" "
              "FROM \"customer\" \"c\" LEFT OUTER JOIN \"sales_order\" ON \"c\".\"id\" =\"sales_order\".\"cust_id\" "
              "WHERE ( ( \"c\".\"id\" in(SELECT \"vip\".\"id\" FROM \"vip\") ) ) ");
}

// What the painter writes after the parenthesis that closes PBSELECT( : the
// order, the argument declarations and further selects joined by UNION.
TEST(SqlSelect, ClausesAfterTheClosingParenthesis) {
    // These pieces have plain quotes, not ~", since pbselectToSql takes the text after the lexer
    // has removed the escapes. Each ends in a blank so that another clause can be appended; the
    // expected selectA, selectB and selectC end without one, and the cases add it.
    const std::string a = "PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) COLUMN(NAME=\"t.a\") COLUMN(NAME=\"t.b\")) ";
    const std::string selectA = "SELECT \"t\".\"a\" ,\"t\".\"b\" FROM \"t\"";
    // Uses two tables, a computed column, a join, WHERE, GROUP and HAVING, so that a clause put on
    // the wrong select of a union changes the expected text.
    const std::string b =
        "PBSELECT( VERSION(400) TABLE(NAME=\"u\" ) TABLE(NAME=\"v\" ) COLUMN(NAME=\"u.a\") "
        "COMPUTE(NAME=\"sum(v.b)\") JOIN (LEFT=\"u.id\" OP =\"=\"RIGHT=\"v.id\" ) "
        "WHERE( EXP1 =\"u.a\" OP =\">\" EXP2 =\":amin\" ) GROUP(NAME=\"u.a\") "
        "HAVING ( EXP1 =\"sum(v.b)\" OP =\">\" EXP2 =\"0\" ) ) ";
    const std::string selectB =
        "SELECT \"u\".\"a\" ,sum(\"v\".\"b\") FROM \"u\" ,\"v\" WHERE ( \"u\".\"id\" =\"v\".\"id\" ) and "
        "( ( \"u\".\"a\" >:amin ) ) GROUP BY \"u\".\"a\" HAVING ( ( sum(\"v\".\"b\") >0 ) )";
    const std::string c = "PBSELECT( VERSION(400) DISTINCT () TABLE(NAME=\"w\" ) COLUMN(NAME=\"w.a\") "
                          "COLUMN(NAME=\"w.b\")) ";
    const std::string selectC = "SELECT DISTINCT \"w\".\"a\" ,\"w\".\"b\" FROM \"w\"";
    // A declaration leaves nothing in the SQL, whether it stands before or after the ORDER
    // clauses.
    const std::string arg = "ARG(NAME = \"amin\" TYPE = number) ";
    // An order may name a column or a position: NAME="t.b" with ASC=yes gives "t"."b" ASC, while
    // NAME="1" with ASC=no gives 1 DESC, unquoted, since a quoted "1" would be read as a column
    // name.
    struct Case {
        std::string pbselect, sql;
    } cases[] = {
        {a + "ORDER(NAME=\"t.a\" ASC=no ) ", selectA + " ORDER BY \"t\".\"a\" DESC "},
        {a + "ORDER(NAME=\"t.b\" ASC=yes ) ORDER(NAME=\"1\" ASC=no) " + arg,
         selectA + " ORDER BY \"t\".\"b\" ASC ,1 DESC "},
        {a + arg + "ORDER(NAME=\"2\" ASC=yes ) ", selectA + " ORDER BY 2 ASC "},
        // Each select of a union with its own tables, joins, where, group and having;
        // the order of the whole union at its end.
        {a + "UNION (" + b + ") ORDER(NAME=\"1\" ASC=yes ) " + arg,
         selectA + " UNION " + selectB + " ORDER BY 1 ASC "},
        {a + "UNION ALL ( " + b + ")UNION(" + c + ") ", selectA + " UNION ALL " + selectB + " UNION " + selectC + " "},
        // A union inside the parentheses of a union, and an order written
        // inside a later select: still one list at the end.
        {a + "UNION (" + b + "UNION ALL (" + c + ") ORDER(NAME=\"2\" ASC=no ) ) ORDER(NAME=\"1\" ASC=yes ) ",
         selectA + " UNION " + selectB + " UNION ALL " + selectC + " ORDER BY 2 DESC ,1 ASC "},
        // A nested select with an order after its own parenthesis.
        {"PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) COLUMN(NAME=\"t.a\") WHERE( EXP1 =\"t.a\" OP =\"in\" "
         "NEST = PBSELECT( VERSION(400) TABLE(NAME=\"u\" ) COLUMN(NAME=\"u.a\")) UNION (" + c +
             ") LOGIC =\"and\" ) WHERE( EXP1 =\"t.a\" OP =\"<>\" EXP2 =\"0\" ) ) ORDER(NAME=\"t.a\" ASC=yes) ",
         "SELECT \"t\".\"a\" FROM \"t\" WHERE ( ( \"t\".\"a\" in(SELECT \"u\".\"a\" FROM \"u\" UNION " + selectC +
             ") ) and ( \"t\".\"a\" <>0 ) ) ORDER BY \"t\".\"a\" ASC "},
    };
    for (const auto &[pbselect, sql] : cases) {
        std::string error;
        // The call on the left is complete before the argument of value_or is evaluated, an order
        // C++17 guarantees, so a failed case shows "(none)" followed by the reason instead of an
        // empty message.
        EXPECT_EQ(rt::pbselectToSql(pbselect, &error).value_or("(none) " + error), sql) << pbselect;
    }
    // Through the layout, as the outline and Retrieve ask for it.
    EXPECT_EQ(sqlOf(layoutWith(rt::syntax::quote(a + "ORDER(NAME=\"t.a\" ASC=no ) "))), selectA + " ORDER BY \"t\".\"a\" DESC ");
}

// A clause the reader does not know is never dropped: the select cannot be
// read, and the error names the clause's text.
TEST(SqlSelect, UnknownClauseIsAnErrorWithItsText) {
    // The expected errors repeat the clause as written, less any blank at its end. In the last
    // case the text stops at INTERSECT's own closing parenthesis and leaves out the one that
    // closes the UNION.
    const std::string a = "PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) COLUMN(NAME=\"t.a\")) ";
    struct Case {
        std::string pbselect, error;
    } cases[] = {
        {a + "INTERSECT ( PBSELECT( VERSION(400) TABLE(NAME=\"u\" ) COLUMN(NAME=\"u.a\")) ) ",
         "PBSELECT cannot be read: unknown clause INTERSECT ( PBSELECT( VERSION(400) TABLE(NAME=\"u\" ) "
         "COLUMN(NAME=\"u.a\")) )"},
        {a + "ORDER(NAME=\"t.a\" ASC=no ) LIMIT(10)", "PBSELECT cannot be read: unknown clause LIMIT(10)"},
        {"PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) COLUMN(NAME=\"t.a\") TOP(NAME=\"5\") )",
         "PBSELECT cannot be read: unknown clause TOP(NAME=\"5\")"},
        {a + "UNION (" + a + ") FOR UPDATE", "PBSELECT cannot be read: unknown clause FOR UPDATE"},
        {a + "UNION (" + a + "INTERSECT(" + a + "))",
         "PBSELECT cannot be read: unknown clause INTERSECT(PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) "
         "COLUMN(NAME=\"t.a\")) )"},
    };
    for (const auto &[pbselect, error] : cases) {
        std::string got;
        // The result is an optional: false means that no SQL was produced at all, not that the SQL
        // is empty.
        EXPECT_FALSE(rt::pbselectToSql(pbselect, &got)) << pbselect;
        EXPECT_EQ(got, error) << pbselect;
    }
    // A long clause is named by its beginning.
    std::string got;
    // The 7 characters of "MINUS (", the 50 blanks and the first select without its last blank
    // make 116 characters. The expected text ends there with "...", so the second and third copies
    // of the select are left out.
    EXPECT_FALSE(rt::pbselectToSql(a + "MINUS (" + std::string(50, ' ') + a + a + a + ")", &got));
    EXPECT_EQ(got, "PBSELECT cannot be read: unknown clause MINUS (" + std::string(50, ' ') +
                       "PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) COLUMN(NAME=\"t.a\")) ...");

    // Retrieve runs nothing and says why; GetSQLSelect gives no text, as for
    // any select it cannot read.
    rt::DataStore ds;
    // Create succeeds although the select is unreadable: the layout's syntax is sound, and the
    // PBSELECT is a quoted string to it. The fault shows when the SQL is asked for.
    ASSERT_EQ(ds.Create(layoutWith(rt::syntax::quote(a + "EXCEPT(" + a + ")"))), 1);
    std::string error;
    EXPECT_EQ(ds.GetSQLSelect(&error), "");
    EXPECT_EQ(error, "PBSELECT cannot be read: unknown clause EXCEPT(PBSELECT( VERSION(400) TABLE(NAME=\"t\" ) "
                     "COLUMN(NAME=\"t.a\")) )");
    // A failed retrieve returns -1 and keeps the same message behind the prefix "Retrieve: ". No
    // connection is set up in this test, so the unreadable select has to be the fault that is
    // reported.
    EXPECT_EQ(ds.Retrieve({}), -1);
    EXPECT_EQ(ds.lastError(), "Retrieve: " + error);
}

// Most messages end with the source text left at the point of failure, which tells where reading
// stopped. With NAME=) the rest is ") )"; for an unfinished string it starts at the opening quote.
TEST(SqlSelect, DamagedPbselectGivesNoTextAndSaysWhy) {
    struct Case {
        const char *pbselect, *error;
    } cases[] = {
        {"PBSELECT(", "\")\" missing at the end"},
        {"PBSELECT( VERSION(400) COLUMN(NAME=\"a.b\") )", "a select without a table"},
        {"PBSELECT( TABLE(NAME=) )", "value expected after NAME= at ) )"},
        {"PBSELECT( TABLE(NAME=\"t) )", "unfinished string at \"t) )"},
        {"PBSELECT( TABLE NAME=\"t\" )", "\"(\" expected after TABLE at NAME=\"t\" )"},
        {"PBSELECT( WHERE( NEST = PBSELECT( PBSELECT( ) ) )", "unknown clause PBSELECT( )"},
        {"PBSELECT( TABLE(NAME=\"t\") ) )", "unexpected ) at )"},
        {"PBSELECT( TABLE(NAME=\"t\") ) UNION ( )", "PBSELECT expected at )"},
        {"PBSELECT( TABLE(NAME=\"t\") ) UNION (PBSELECT( TABLE(NAME=\"u\") )", "\")\" expected at the end"},
        {"PBSELECT( TABLE(NAME=\"t\") ) UNION (PBSELECT( COLUMN(NAME=\"u.a\") ))", "a select without a table"},
    };
    for (const auto &[pbselect, error] : cases) {
        std::string got;
        EXPECT_FALSE(rt::pbselectToSql(pbselect, &got)) << pbselect;
        // The table holds the part after the fixed prefix, which is put in front here.
        EXPECT_EQ(got, std::string("PBSELECT cannot be read: ") + error) << pbselect;
    }
    // The outer select plus 17 nested ones. The outer one does not count as nested, so 16 pass and
    // the seventeenth fails; that is why the error quotes just the innermost PBSELECT. No
    // parenthesis is closed, so the depth must be reported before the missing ")".
    std::string deep = "PBSELECT( TABLE(NAME=\"t\") ";
    for (int i = 0; i < 17; ++i) deep += "WHERE( EXP1 =\"t.a\" OP =\"in\" NEST = PBSELECT( TABLE(NAME=\"t\") ";
    std::string got;
    EXPECT_FALSE(rt::pbselectToSql(deep, &got));
    EXPECT_EQ(got, "PBSELECT cannot be read: selects nested more than 16 deep at PBSELECT( TABLE(NAME=\"t\")");
    // Filled beforehand to prove that the call clears it. No result with an empty error means "not
    // a PBSELECT"; no result with a message means a damaged one.
    got = "left over";
    EXPECT_FALSE(rt::pbselectToSql("SELECT a FROM b", &got));
    EXPECT_EQ(got, "") << "plain SQL is no PBSELECT, and no fault";
}

TEST(RetrieveArguments, BoundNeverSpliced) {
    // Values are matched to these declarations by position, and the SQL refers to them by name.
    std::vector<rt::ArgumentDef> defs{{"as_region", "string"}, {"as_list", "stringlist"}, {"al_n", "number"}};
    // The colon names in the quoted text, the line comment and the block comment are not
    // arguments, and neither is the cast c::text; all must come back unchanged.
    auto b = rt::bindRetrieveArguments(
        "select a from t where r = :as_region and x in (:as_list) and n > :al_n and s = ':as_region' "
        "-- :as_region\n and c::text = 'a' /* :al_n */",
        defs, {rt::Value("O'Brien; drop table t"), std::vector<std::string>{"dba.a", "dba.b", "x'y"}, 5});
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(b.sql, "select a from t where r = ? and x in (?, ?, ?) and n > ? and s = ':as_region' "
                     "-- :as_region\n and c::text = 'a' /* :al_n */");
    // One parameter for each question mark, in the order of the text: the region at 0, the three
    // list entries at 1 to 3, the number at 4. ASSERT, because the lines below index into the
    // list.
    ASSERT_EQ(b.params.size(), 5u);
    // The apostrophe is not doubled: the value travels beside the SQL, not in it.
    EXPECT_EQ(b.params[0], rt::Value("O'Brien; drop table t"));
    EXPECT_EQ(b.params[3], rt::Value("x'y"));
    EXPECT_EQ(b.params[4], rt::Value(5));

    // An empty list becomes NULL, since "in ()" is a syntax error in many databases, while a
    // comparison with NULL matches no row.
    auto empty = rt::bindRetrieveArguments("x in (:as_list)", defs, {rt::Value(), std::vector<std::string>{}});
    EXPECT_EQ(empty.sql, "x in (NULL)");
    // A name that is not declared is an error, not text left for the database to puzzle over.
    EXPECT_EQ(rt::bindRetrieveArguments("x = :nosuch", defs, {}).error, "unknown retrieve argument :nosuch");
}
