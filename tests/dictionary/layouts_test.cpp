// The three data dictionary layouts retrieved from the modelled catalogue.
#include "runtime/report/datawindow.h"
#include "runtime/sql/transaction.h"
#include "layouts/layouts.h"
#include "tests/dictionary/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tables = std::vector<std::string>;

// The tests here only read, so they share one database, "layouts", made once for the suite. The
// transaction is an ordinary member: GoogleTest builds a new fixture object for each test, which
// therefore connects on its own.
class DictionaryLayouts : public ::testing::Test {
protected:
    // Static because SetUpTestSuite, a static function, fills it before any fixture object exists.
    // It points at the object testServer owns and is not deleted here.
    static inline vxtest::PgServer *server = nullptr;
    static inline std::string setupError;
    // Failures are kept in setupError instead of being asserted here, so that SetUp can report
    // them in each test.
    static void SetUpTestSuite() {
        server = &ddtest::testServer();
        // createCatalogue may return false and leave the error empty. The fallback text keeps
        // SetUp, which takes an empty text for success, from going on without a catalogue.
        if (server->available() && !ddtest::createCatalogue(*server, "layouts", &setupError) && setupError.empty())
            setupError = "the catalogue could not be made";
        vx::init_layouts();
    }
    // A server that is not available skips the test; a catalogue that could not be made or a
    // refused connection fails it.
    void SetUp() override {
        if (!server->available()) GTEST_SKIP() << server->skipReason();
        ASSERT_TRUE(setupError.empty()) << setupError;
        tran.DBMS = "ODBC";
        tran.DBParm = ddtest::catalogueDBParm(*server, "layouts");
        ASSERT_EQ(tran.Connect(), 0) << tran.SQLErrText;
    }
    // The transaction is set after the layout and before the retrieval, the order PowerBuilder
    // asks for, so one DataStore can be used for several layouts or table lists. The braces around
    // tables pass the whole list as one retrieval argument. An ASSERT that fails here leaves this
    // helper, not the test that called it.
    void retrieve(rt::DataStore &ds, const char *layout, const Tables &tables) {
        ASSERT_EQ(ds.DataObject(layout), 1) << ds.lastError();
        ds.SetTransObject(&tran);
        ASSERT_GE(ds.Retrieve({tables}), 0) << ds.lastError();
    }
    // The text an object shows in a row.
    static std::string shown(rt::DataStore &ds, const char *object, long row) {
        // An unknown object name gives a visible text instead of an empty one, so a misspelt name
        // cannot pass where an empty value is expected.
        const rt::ReportObject *o = ds.object()->findObject(object);
        return o ? ds.displayText(*o, row) : "<no object " + std::string(object) + ">";
    }
    // Rows count from 1, as in PowerBuilder, so element 0 of the result is row 1.
    static std::vector<std::string> column(rt::DataStore &ds, const char *object) {
        std::vector<std::string> out;
        for (long r = 1; r <= ds.RowCount(); ++r) out.push_back(shown(ds, object, r));
        return out;
    }

    rt::transaction tran;
};

// The tables are asked for with Orders first, yet Customer's rows are expected first: the order
// comes from the layout's sorting, not from the argument.
TEST_F(DictionaryLayouts, GridListsTheCataloguedColumnsOfTheChosenTablesSorted) {
    rt::DataStore ds;
    // Lower-case list texts match the catalogue's names in any case; the
    // column without a pbcatcol row (Customer.secret) and the table without
    // any (NoCols) are left out; the quoted names are bound values.
    retrieve(ds, "d_sqlanywhere", {"dba.orders", "dba.customer", "dba.nocols", "o'brien.bob's"});
    EXPECT_EQ(column(ds, "column_name"),
              (std::vector<std::string>{"id", "name", "city", "order_no", "cust_id", "amount", "note", "it's"}));
    // The owner appears in lower case while the table keeps the catalogue's spelling, so "DBA" and
    // "Customer" give "dba.Customer".
    EXPECT_EQ(column(ds, "fullname"),
              (std::vector<std::string>{"dba.Customer", "dba.Customer", "dba.Customer", "dba.Orders", "dba.Orders",
                                        "dba.Orders", "dba.Orders", "o'brien.Bob's"}));
    // The Table cell shows on a table's first row only.
    std::vector<bool> repeated;
    for (long r = 1; r <= ds.RowCount(); ++r) repeated.push_back(ds.isRepeated("fullname", r));
    // Customer fills rows 1 to 3, Orders 4 to 7 and Bob's row 8, so rows 1, 4 and 8 are the ones
    // not marked as repeated.
    EXPECT_EQ(repeated, (std::vector<bool>{false, true, true, false, true, true, true, false}));
    EXPECT_EQ(column(ds, "null"), (std::vector<std::string>{"No", "No", "Yes", "No", "No", "Yes", "Yes", "Yes"}));
    EXPECT_EQ(column(ds, "iskey"), (std::vector<std::string>{"Yes", "No", "No", "Yes", "No", "No", "No", "No"}));
    // Row 6 is Orders.amount: three Customer rows, then the third column of Orders. Its domain 3
    // is numeric, with width 10 and scale 2.
    EXPECT_EQ(shown(ds, "datatype", 6), "numeric");
    EXPECT_EQ(shown(ds, "width", 6), "10");
    EXPECT_EQ(shown(ds, "dec", 6), "2");
    EXPECT_EQ(shown(ds, "init", 2), "unknown");
    EXPECT_EQ(shown(ds, "comment", 1), "Customer number");
    // Key columns are bold.
    const rt::ReportObject *name = ds.object()->findObject("column_name");
    // The weight is evaluated for the row given: row 1 is the key column id, row 2 the plain
    // column name.
    EXPECT_EQ(ds.propertyValue(*name, "font.weight", 1), "700");
    EXPECT_EQ(ds.propertyValue(*name, "font.weight", 2), "400");
    // Nothing is editable.
    EXPECT_EQ(ds.Describe("column_id.tabsequence column_name.tabsequence comment.tabsequence"), "0\n0\n0");
}

TEST_F(DictionaryLayouts, GridReadsOtherOwnersAndNothingOutsideTheCatalogue) {
    rt::DataStore ds;
    // CustView is a view and still gives its two rows, so the grid layout does not filter by table
    // type; that is left to the sheet's table list. Asking for dba and dbax together shows that
    // owners match whole, not by their beginning.
    retrieve(ds, "d_sqlanywhere", {"sales.region", "dba.custview", "dbax.stuff"});
    EXPECT_EQ(column(ds, "fullname"),
              (std::vector<std::string>{"dba.CustView", "dba.CustView", "dbax.Stuff", "sales.Region", "sales.Region"}));
    // A table registered under an owner that is not its creator matches no row.
    retrieve(ds, "d_sqlanywhere", {"dba.region", "sys.systable", "no.such"});
    // The second retrieval replaces the five rows of the first. Names that match nothing are not
    // an error: Retrieve still returns 0 or more, which the helper asserts.
    EXPECT_EQ(ds.RowCount(), 0);
}

TEST_F(DictionaryLayouts, TableDefinitionsGroupByTableWithTotalsAndDefaultInit) {
    for (const char *layout : {"d_sqlanywhere_table1", "d_sqlanywhere_table2"}) {
        SCOPED_TRACE(layout);
        rt::DataStore ds;
        retrieve(ds, layout, {"dba.customer", "dba.orders", "sales.region"});
        // Customer gives 3 rows, Orders 4 and Region 2. The groups therefore start at rows 1, 1 +
        // 3 = 4 and 4 + 4 = 8.
        ASSERT_EQ(ds.RowCount(), 9);
        EXPECT_EQ(ds.groupStarts(1), (std::vector<long>{1, 4, 8}));
        const rt::ReportObject *title = nullptr;
        // The title is found by its band and kind instead of by a name; if several objects fitted,
        // the last one would be taken.
        for (const auto &o : ds.object()->objects())
            if (o->band() == "header.1" && o->kind == "compute") title = o.get();
        ASSERT_NE(title, nullptr);
        // Unlike the grid, the title shows the owner as the catalogue spells it: "DBA", not "dba".
        EXPECT_EQ(ds.displayText(*title, 1), "  [BASE] DBA.Customer");
        EXPECT_EQ(ds.displayText(*title, 8), "  [BASE] sales.Region");
        // The width total of each table.
        EXPECT_EQ(shown(ds, "total_width", 1), "74");
        // The widths of Orders are 4 + 4 + 10 + 80 = 98. The next check reads Region's total, 2 +
        // 20 = 22, from row 9, the second row of its group, so the total does not depend on the
        // group's first row.
        EXPECT_EQ(shown(ds, "total_width", 4), "98");
        EXPECT_EQ(shown(ds, "total_width", 9), "22");
        // Columns outside the key show one blank here, where the grid layout shows "No".
        EXPECT_EQ(column(ds, "iskey"), (std::vector<std::string>{"Key", " ", " ", "Key", " ", " ", " ", "Key", " "}));
        EXPECT_EQ(column(ds, "nulls"), (std::vector<std::string>{"No", "No", "Yes", "No", "No", "Yes", "Yes", "No", "Yes"}));
        // Default / Init, one row per case that matters.
        struct Case {
            // The row counts through all nine rows, not within a table: 3 is Customer.city, 4 is
            // Orders.order_no, 6 is Orders.amount and 7 is Orders.note.
            long row;
            const char *shows;
            const char *why;
        } cases[] = {
            {1, "autoincrement", "a default without an initial value (null) shows the default alone"},
            {2, "unknown", "an initial value without a default shows alone"},
            {3, "Oslo, Bergen", "both: the default, a comma, a blank and the initial value"},
            {4, "", "an empty initial value and no default"},
            {6, "0, 1", "numbers are texts in the catalogue"},
            {7, "none", "a default with a null initial value"},
        };
        for (const auto &c : cases) EXPECT_EQ(shown(ds, "default_init", c.row), c.shows) << c.why;
        const rt::ReportObject *name = ds.object()->findObject("column_name");
        EXPECT_EQ(ds.propertyValue(*name, "font.weight", 4), "700");
        EXPECT_EQ(ds.propertyValue(*name, "font.weight", 5), "400");
    }
}

// Both layouts have the same units and processing; they differ in the page break of their group
// and slightly in the width of the comment column.
TEST_F(DictionaryLayouts, TheSecondDefinitionStartsEveryTableOnANewPage) {
    rt::DataStore one, two;
    ASSERT_EQ(one.DataObject("d_sqlanywhere_table1"), 1);
    ASSERT_EQ(two.DataObject("d_sqlanywhere_table2"), 1);
    EXPECT_EQ(one.Describe("datawindow.units datawindow.processing"), "3\n0");
    EXPECT_EQ(two.Describe("datawindow.units datawindow.processing"), "3\n0");
    // groups() counts from 0, whereas groupStarts(1) in the test before names the same first group
    // by 1.
    EXPECT_EQ(one.object()->groups().at(0).newPage(), false);
    EXPECT_EQ(two.object()->groups().at(0).newPage(), true);
    EXPECT_EQ(one.Describe("pbc_cmnt.width"), "6561");
    EXPECT_EQ(two.Describe("pbc_cmnt.width"), "6535");
    rt::DataStore grid;
    ASSERT_EQ(grid.DataObject("d_sqlanywhere"), 1);
    // Describe answers several properties at once, one value to a line. The sparse property names
    // fullname, the column whose repeated values the grid leaves blank.
    EXPECT_EQ(grid.Describe("datawindow.processing datawindow.sparse"), "1\nfullname");
}

} // namespace
