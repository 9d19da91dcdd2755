// The data dictionary sheet against the modelled catalogue: connecting, the
// owner and table lists, the column grid, the list pop-ups and resizing.
#include "tests/dictionary/dictionary_fixture.h"

#include "runtime/text/codepage.h"
#include "runtime/ui/units.h"

#include <QListWidget>

#include <filesystem>
#include <fstream>

namespace {

using Texts = std::vector<std::string>;
using ddtest::click;
using ddtest::items;
using ddtest::selected;
using ddtest::settle;

// Adds nothing to the base fixture; the name gives these tests a suite of their own. They work on
// the shared database "dict" and do not change it.
class DictionarySheet : public ddtest::Dictionary {};

TEST_F(DictionarySheet, OpensConnectedWithTheOwnersAndTheBaseTablesOfDba) {
    vx::w_sqlanywhere *sheet = openSheet();
    // When the sheet did not stay open, the text of the last message box is printed as the likely
    // reason.
    ASSERT_NE(sheet, nullptr) << (boxes().empty() ? "" : boxes().back().text);
    EXPECT_EQ(sheet->Title(), "Database (SQLAnywhere)");
    EXPECT_EQ(sheet->Tag, "sqlanywhere");
    EXPECT_EQ(frame()->GetActiveSheet(), sheet);
    EXPECT_TRUE(boxes().empty());
    EXPECT_NE(sheet->itran->DBHandle(), 0);
    EXPECT_EQ(sheet->itran->DBMS, "ODBC");
    // The database name stays empty because the connection is described by DBParm alone.
    EXPECT_EQ(sheet->itran->Database, "");
    // Sorted without regard to case; DBA, not DBAX, is the one selected.
    EXPECT_EQ(items(*sheet->lb_owner), (Texts{"DBA", "DBAX", "O'Brien", "sales"}));
    EXPECT_EQ(selected(*sheet->lb_owner), (Texts{"DBA"}));
    // Base tables only; Region is registered under DBA but created by sales;
    // Unlisted is not registered.
    EXPECT_EQ(items(*sheet->lb_table), (Texts{"dba.customer", "dba.nocols", "dba.orders"}));
    EXPECT_TRUE(selected(*sheet->lb_table).empty());
    EXPECT_EQ(sheet->dw_column->DataObject(), "d_sqlanywhere");
    EXPECT_EQ(sheet->dw_column->RowCount(), 0);
    EXPECT_EQ(status(), "ready");
    // Only the table list scrolls sideways.
    EXPECT_EQ(sheet->lb_owner->list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(sheet->lb_table->list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Follows the table list through its rebuilds. The owner and view choices change the list, while
// the grid follows the selection of tables and is not refreshed by a rebuild.
TEST_F(DictionarySheet, OwnerSelectionAndShowViewRebuildTheTableList) {
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    click(*sheet->lb_table, "dba.orders");
    ASSERT_EQ(sheet->dw_column->RowCount(), 4);

    // The rebuild is posted: the list changes once the click has been handled.
    click(*sheet->lb_owner, "O'Brien");
    // Read before settle(), so the old list is still expected here.
    EXPECT_EQ(items(*sheet->lb_table), (Texts{"dba.customer", "dba.nocols", "dba.orders"}));
    settle();
    EXPECT_EQ(items(*sheet->lb_table), (Texts{"dba.customer", "dba.nocols", "dba.orders", "o'brien.bob's"}));
    // Nothing is selected after a rebuild, and the grid keeps its rows.
    EXPECT_TRUE(selected(*sheet->lb_table).empty());
    // The four rows of Orders stay even though the rebuild has dropped the selection that brought
    // them in.
    EXPECT_EQ(sheet->dw_column->RowCount(), 4);

    sheet->cbx_showview->click();
    settle();
    EXPECT_EQ(items(*sheet->lb_table),
              (Texts{"dba.customer", "dba.custview", "dba.nocols", "dba.orders", "o'brien.bob's"}));
    // A second click takes the tick away again, and the view leaves the list.
    sheet->cbx_showview->click();
    settle();
    EXPECT_EQ(items(*sheet->lb_table), (Texts{"dba.customer", "dba.nocols", "dba.orders", "o'brien.bob's"}));

    // The last argument false deselects the item. Both rebuilds are handled by the one settle()
    // below, and with no owner chosen the list ends up empty.
    click(*sheet->lb_owner, "DBA", false);
    click(*sheet->lb_owner, "O'Brien", false);
    settle();
    EXPECT_TRUE(items(*sheet->lb_table).empty());
}

// Unlike the table list, which is rebuilt by a posted event, the grid is up to date as soon as a
// click returns, so no settle() stands between a click on a table and its checks.
TEST_F(DictionarySheet, TableSelectionRetrievesOrEmptiesTheGrid) {
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Adds O'Brien to DBA, whose name, like those of his table and its column, holds an apostrophe
    // and would break a query that pasted names into its text.
    click(*sheet->lb_owner, "O'Brien");
    settle();
    rt::DataWindow &grid = (*sheet->dw_column);

    click(*sheet->lb_table, "o'brien.bob's");
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.GetItemString(1, "column_name"), "it's");
    // The status line has one wording for any count, so a single row also reads "1 rows".
    EXPECT_EQ(status(), "1 rows retrieved.");

    click(*sheet->lb_table, "dba.customer");
    // The list allows several choices, so Customer's three rows join the one of Bob's.
    EXPECT_EQ(grid.RowCount(), 4);
    // Row 1 is now a Customer row, as dba sorts before o'brien, though Customer was clicked
    // second.
    EXPECT_EQ(grid.GetItemString(1, "table_name"), "Customer");
    EXPECT_EQ(status(), "4 rows retrieved.");

    // A registered table none of whose columns is catalogued adds nothing.
    click(*sheet->lb_table, "dba.nocols");
    EXPECT_EQ(grid.RowCount(), 4);

    // Items are taken away one at a time; the grid is emptied when the last one goes.
    for (const char *t : {"o'brien.bob's", "dba.customer", "dba.nocols"}) click(*sheet->lb_table, t, false);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(status(), "0 rows retrieved.");
}

TEST_F(DictionarySheet, ListPopupsSelectOrClearEveryItemOfTheListPressed) {
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Emits the signal Qt sends for a right click on a list with a custom context menu, so the
    // test needs no real mouse event. The script's choice must be set before this is called.
    auto press = [](rt::ListBox &lb) { emit lb.list()->customContextMenuRequested(QPoint(4, 4)); };

    script.choose("mp_selectallitem");
    press(*sheet->lb_owner);
    EXPECT_EQ(selected(*sheet->lb_owner), items(*sheet->lb_owner));
    settle();
    // With all four owners chosen the base tables of each appear. The view stays out, as its box
    // is not ticked.
    EXPECT_EQ(items(*sheet->lb_table),
              (Texts{"dba.customer", "dba.nocols", "dba.orders", "dbax.stuff", "o'brien.bob's", "sales.region"}));
    EXPECT_TRUE(selected(*sheet->lb_table).empty());

    script.choose("mp_selectallitem");
    press(*sheet->lb_table);
    // Customer 3, Orders 4, Region 2, Stuff 1 and Bob's 1 make 11; NoCols adds none.
    EXPECT_EQ(sheet->dw_column->RowCount(), 11);
    EXPECT_EQ(status(), "11 rows retrieved.");
    // The owner list was not touched by the table list's pop-up.
    EXPECT_EQ(selected(*sheet->lb_owner).size(), 4u);

    // Dismissed: nothing changes.
    script.choose("");
    press(*sheet->lb_table);
    // A pop-up closed without a choice leaves the six tables selected.
    EXPECT_EQ(selected(*sheet->lb_table).size(), 6u);

    script.choose("mp_unselectallitem");
    press(*sheet->lb_table);
    EXPECT_TRUE(selected(*sheet->lb_table).empty());
    EXPECT_EQ(sheet->dw_column->RowCount(), 0);
    EXPECT_EQ(status(), "0 rows retrieved.");
    // Four pop-ups were opened: two that selected everything, the dismissed one and the one that
    // cleared the list. The dismissed one counts too.
    EXPECT_EQ(script.recordsOf("popup").size(), 4u);
}

TEST_F(DictionarySheet, ResizeFitsTheTableListAndTheGridToTheWorkspace) {
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The second size is below the 746 and 537 units that are taken off, so it reaches the lower
    // bound: 500 - 746 is negative and the expected width becomes 0.
    for (auto [w, h] : {std::pair{3000L, 2000L}, std::pair{500L, 300L}}) {
        sheet->host()->resize(rt::UnitsToPixelsX(w), rt::UnitsToPixelsY(h));
        settle();
        // The size set above is that of the host window. The workspace is read back afterwards, so
        // the expected values do not depend on how much the window's border and title take up.
        const long ww = sheet->WorkSpaceWidth(), wh = sheet->WorkSpaceHeight();
        // Units round through whole pixels.
        EXPECT_NEAR(sheet->lb_table->Height(), std::max(0L, wh - 537), 4);
        EXPECT_NEAR(sheet->dw_column->Width(), std::max(0L, ww - 746), 5);
        EXPECT_NEAR(sheet->dw_column->Height(), std::max(0L, wh - 13), 4);
        // The height of the owner list and the width of the table list do not follow the window,
        // so both sizes expect the same numbers.
        EXPECT_NEAR(sheet->lb_owner->Height(), 349, 4);
        EXPECT_NEAR(sheet->lb_table->Width(), 700, 5);
    }
}

// For tests that choose their own connection or database. The connect parameter is static in the
// sheet's class: SetUp points it at "dict", a test may replace it before openSheet(), and TearDown
// clears it again.
class DictionaryConnect : public ddtest::Dictionary {};

TEST_F(DictionaryConnect, FailureShowsTheDatabaseTextAndClosesTheSheet) {
    struct Case {
        // No value stands for a program without a configured data source, which leads to the
        // chooser; a text is used as the transaction's DBParm.
        std::optional<std::string> dbparm;
        const char *says;
        const char *why;
    } cases[] = {
        {std::nullopt, "cancelled", "no data source named and the chooser cancelled"},
        {"ConnectString='DRIVER={PostgreSQL Unicode};Servername=/nonexistent;Port=1;Database=x;UID=vx;"
         "CommLog=0;Debug=0'",
         "/nonexistent", "the driver's own text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Forgets the boxes of the case before, so the count of one below belongs to this case
        // alone.
        script.clear();
        vx::w_sqlanywhere::setConnectParm(c.dbparm);
        // Null means that no new sheet is active once the posted events have run: the sheet has
        // opened, failed to connect and closed itself.
        EXPECT_EQ(openSheet(), nullptr);
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Cannot connect to database");
        EXPECT_NE(shown[0].text.find(c.says), std::string::npos) << shown[0].text;
        EXPECT_EQ(frame()->GetActiveSheet(), nullptr);
        EXPECT_EQ(status(), "ready");
    }
}

// With no data source named, the user picks one of the driver manager's data
// sources; the connection then goes to it with the user and password typed,
// whatever characters they hold.
TEST_F(DictionaryConnect, TheUserChoosesTheDataSource) {
    const vxtest::PgServer &pg = server();
    // A semicolon, an equals sign and a closing brace have a meaning in an ODBC connection text.
    // Values typed by the user must be quoted properly there, or they would be cut short or read
    // as further settings.
    const std::string user = "dd;reader=1", password = "pw;x}=y";
    std::string error;
    // Roles belong to the whole server, while the grants apply to "dict", where the text is run.
    // The new role may only read, which is enough for the sheet.
    ASSERT_TRUE(pg.execute("CREATE ROLE \"dd;reader=1\" LOGIN PASSWORD 'pw;x}=y';"
                           "GRANT USAGE ON SCHEMA sys, dba TO \"dd;reader=1\";"
                           "GRANT SELECT ON ALL TABLES IN SCHEMA sys, dba TO \"dd;reader=1\";",
                           "dict", &error))
        << error;
    ASSERT_TRUE(pg.requirePassword(user, &error)) << error;
    // Two sources are defined, so the chooser has something to choose between; vx_other is listed
    // but not picked.
    dir.write("odbc.ini", "[vx_other]\nDriver=SQLite3\nDatabase=" + dir.file("none.db") +
                              "\n[vx_catalogue]\nDriver=" + std::string(vxtest::PgServer::kDriver) +
                              "\nServername=" + pg.socketDir() + "\nPort=" + std::to_string(pg.port()) +
                              "\nDatabase=dict\nCommLog=0\nDebug=0\n");
    const char *previous = std::getenv("ODBCINI");
    // Copied at once, because the text getenv points to may change when the variable is set below.
    const std::string kept = previous ? previous : "";
    ::setenv("ODBCINI", dir.file("odbc.ini").c_str(), 1);
    vx::w_sqlanywhere::setConnectParm(std::nullopt);
    std::vector<std::string> listed;
    // Set up before openSheet(), since the chooser opens and is answered inside that call. The
    // handler fills local variables by reference, which still exist at that time.
    script.onOpen("w_odbc_select", [&](rt::Window &w) {
        auto *sources = dynamic_cast<rt::ListBox *>(w.control("lb_sources"));
        ASSERT_NE(sources, nullptr);
        for (int i = 1; i <= sources->TotalItems(); ++i) listed.push_back(sources->Text(i));
        // Items show the driver in brackets after the name, as "vx_other (SQLite3)" does, so the
        // search has to match by the beginning of the text.
        sources->SelectItem(sources->FindItem("vx_catalogue", 0));
        dynamic_cast<rt::SingleLineEdit *>(w.control("sle_userid"))->setText(user);
        dynamic_cast<rt::SingleLineEdit *>(w.control("sle_password"))->setText(password);
        dynamic_cast<rt::CommandButton *>(w.control("cb_ok"))->click();
    });
    vx::w_sqlanywhere *sheet = openSheet();
    // The variable is put back before any check on the result, because a failing ASSERT would
    // leave the test with the changed value still set.
    if (previous) ::setenv("ODBCINI", kept.c_str(), 1);
    else ::unsetenv("ODBCINI");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "vx_other (SQLite3)"), listed.end());
    ASSERT_NE(sheet, nullptr) << (boxes().empty() ? "" : boxes()[0].text);
    // Owners in the list show that the connection reached the catalogue with the rights granted
    // above, not merely that a sheet opened.
    EXPECT_GT(sheet->lb_owner->TotalItems(), 0);
    EXPECT_TRUE(boxes().empty());
}

// With no data source defined anywhere, the chooser says so and names the
// files the driver manager reads them from: the user's (ODBCINI) and the
// system's (odbc.ini in ODBCSYSINI, which the test server's set-up points to
// a private copy of the machine's files); only Cancel is left.
TEST_F(DictionaryConnect, WithoutDataSourcesTheChooserNamesTheirFiles) {
    const char *sysini = std::getenv("ODBCSYSINI");
    const std::string privateDir = (std::filesystem::temp_directory_path() / "vxodbc-").string();
    // The test empties the system's odbc.ini for a while. This check lets it go on only when
    // ODBCSYSINI begins with the prefix of the private folder; otherwise the machine's own file
    // would be emptied.
    if (!sysini || std::string_view(sysini).rfind(privateDir, 0) != 0)
        GTEST_SKIP() << "the system's data sources are not the test's own copy";
    const std::string systemFile = std::string(sysini) + "/odbc.ini";
    // The whole content is read before the next line truncates the file, as it is written back
    // from this copy later.
    const std::string systemSources = vxtest::readFile(systemFile);
    // The temporary stream opens the file with trunc and closes it at the end of the statement,
    // which leaves it empty.
    std::ofstream(systemFile, std::ios::trunc);
    dir.write("user.ini", "");
    const char *previous = std::getenv("ODBCINI");
    const std::string kept = previous ? previous : "";
    ::setenv("ODBCINI", dir.file("user.ini").c_str(), 1);
    vx::w_sqlanywhere::setConnectParm(std::nullopt);
    std::string said;
    // Both start with the value that is not expected, so the checks fail if the chooser never
    // opens and the handler does not run.
    bool listShown = true, okEnabled = true;
    script.onOpen("w_odbc_select", [&](rt::Window &w) {
        said = w.controlAs<rt::StaticText>("st_nosources")->Text();
        // isHidden tells whether the list itself was hidden. It does not depend on whether the
        // window around it is on screen yet.
        listShown = !w.controlAs<rt::ListBox>("lb_sources")->widget()->isHidden();
        okEnabled = w.controlAs<rt::CommandButton>("cb_ok")->Enabled();
        // The handler has to close the chooser itself, and cancelling is the one way left with OK
        // disabled.
        w.controlAs<rt::CommandButton>("cb_cancel")->click();
    });
    EXPECT_EQ(openSheet(), nullptr);
    if (previous)
        ::setenv("ODBCINI", kept.c_str(), 1);
    else
        ::unsetenv("ODBCINI");
    // Both the variable and the file are restored before the checks. Binary mode writes the bytes
    // back unchanged.
    std::ofstream(systemFile, std::ios::binary | std::ios::trunc) << systemSources;
    EXPECT_NE(said.find("No ODBC data source is defined"), std::string::npos) << said;
    EXPECT_NE(said.find(dir.file("user.ini")), std::string::npos) << said;
    EXPECT_NE(said.find(systemFile), std::string::npos) << said;
    EXPECT_FALSE(listShown);
    EXPECT_FALSE(okEnabled);
    auto shown = boxes();
    // A cancelled chooser counts as a failed connection and gives the usual box, one in number.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Cannot connect to database");
}

TEST_F(DictionaryConnect, AFailingOwnerQueryIsShownAndTheSheetStaysOpen) {
    // The variation gets a database of its own, so "dict" stays whole for other tests. The fixture
    // keeps the error text by name; an empty one means it was made.
    ASSERT_EQ(database("nopbcattbl", "DROP TABLE dba.pbcattbl;"), "");
    connectTo("nopbcattbl");
    vx::w_sqlanywhere *sheet = openSheet();
    // A query that fails after connecting is treated differently from a failed connection: the
    // user sees the error, but the sheet stays, with empty lists.
    ASSERT_NE(sheet, nullptr);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "SQL ERROR (u_transaction)");
    EXPECT_NE(shown[0].text.find("pbcattbl"), std::string::npos) << shown[0].text;
    EXPECT_TRUE(items(*sheet->lb_owner).empty());
    EXPECT_TRUE(items(*sheet->lb_table).empty());
    EXPECT_NE(sheet->itran->DBHandle(), 0);
}

TEST_F(DictionaryConnect, WithoutAnOwnerBeginningWithDbaNothingIsSelected) {
    // The pattern removes the rows of both DBA and DBAX. COLLATE "C" compares byte by byte; the
    // column's own collation is nondeterministic, which not every PostgreSQL release accepts for
    // LIKE.
    ASSERT_EQ(database("nodba", "DELETE FROM dba.pbcattbl WHERE pbt_ownr LIKE 'DBA%' COLLATE \"C\";"), "");
    connectTo("nodba");
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(items(*sheet->lb_owner), (Texts{"O'Brien", "sales"}));
    EXPECT_TRUE(selected(*sheet->lb_owner).empty());
    EXPECT_TRUE(items(*sheet->lb_table).empty());
    // The lists still work by hand when nothing was selected at the start.
    click(*sheet->lb_owner, "sales");
    settle();
    EXPECT_EQ(items(*sheet->lb_table), (Texts{"sales.region"}));
}

} // namespace

namespace {

// Names outside ASCII travel as the system code page's bytes from the
// catalogue to the lists and back into the grid's bound arguments; the
// lower-cased table list still matches the catalogue's case.
TEST_F(DictionaryConnect, NamesInTheSystemCodePageListAndRetrieve) {
    // The tables are stored in capitals where the script has them, as in ÄRGER, while the list
    // shows "müller.ärger". The retrieval must therefore ignore case for letters outside ASCII
    // too.
    ASSERT_EQ(database("intl", "INSERT INTO sys.sysuserperm (user_id, user_name) VALUES (5, 'Müller'), (6, '销售');"
                               "INSERT INTO sys.systable (table_id, creator, table_name, table_type) VALUES"
                               "  (200, 5, 'ÄRGER', 'BASE'), (201, 6, '客户', 'BASE');"
                               "INSERT INTO sys.syscolumn (table_id, column_id, domain_id, nulls, width, scale,"
                               "  column_name, pkey) VALUES (200, 1, 9, 'Y', 8, 0, 'Größe', 'N'),"
                               "  (201, 1, 9, 'Y', 20, 0, '名称', 'Y');"
                               "INSERT INTO dba.pbcattbl (pbt_tnam, pbt_ownr) VALUES ('ÄRGER', 'Müller'), ('客户', '销售');"
                               "INSERT INTO dba.pbcatcol (pbc_tnam, pbc_ownr, pbc_cnam, pbc_cmnt) VALUES"
                               "  ('ÄRGER', 'Müller', 'Größe', 'Maß'), ('客户', '销售', '名称', '客户名称');"),
              "");
    connectTo("intl");
    struct Case {
        const char *codePage;
        // Kept as UTF-8 and converted inside the loop, because the bytes wanted depend on the code
        // page set for the case.
        const char *ownerUtf8, *tableItemUtf8, *columnUtf8, *commentUtf8;
    } cases[] = {
        {"windows-1252", "Müller", "müller.ärger", "Größe", "Maß"},
        {"gbk", "销售", "销售.客户", "名称", "客户名称"},
    };
    const std::string saved = rt::codePage();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        ASSERT_TRUE(rt::setCodePage(c.codePage));
        vx::w_sqlanywhere *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        // Converted after setCodePage, which decides the bytes that fromUtf8 produces.
        const std::string owner = rt::fromUtf8(c.ownerUtf8);
        const std::string table = rt::fromUtf8(c.tableItemUtf8);
        int index = sheet->lb_owner->FindItem(owner, 0);
        ASSERT_GT(index, 0);
        // Finding an item may go by the beginning of its text, so the whole text is compared as
        // well.
        EXPECT_EQ(sheet->lb_owner->Text(index), owner);
        // click() compares with the list's Qt texts as UTF-8, so the code page bytes go through a
        // QString first.
        click(*sheet->lb_owner, rt::toQString(owner).toStdString());
        settle();
        EXPECT_NE(sheet->lb_table->FindItem(table, 0), 0) << rt::toUtf8(sheet->lb_table->Text(1));
        click(*sheet->lb_table, rt::toQString(table).toStdString());
        rt::DataWindow &grid = (*sheet->dw_column);
        ASSERT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.GetItemString(1, "column_name"), rt::fromUtf8(c.columnUtf8));
        EXPECT_EQ(grid.GetItemString(1, "comment"), rt::fromUtf8(c.commentUtf8));
        // The sheet is closed before the next case changes the code page, as its lists hold texts
        // made under the present one.
        rt::Close(sheet);
        settle();
    }
    rt::setCodePage(saved);
}

} // namespace

namespace {

TEST_F(DictionaryConnect, AFailingRetrievalIsShownAndTheCountStays) {
    ASSERT_EQ(database("nopbcatcol", "DROP TABLE dba.pbcatcol;"), "");
    connectTo("nopbcatcol");
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Opening shows no error, because filling the owner and table lists does not need pbcatcol.
    // The failure comes with the first retrieval of columns.
    EXPECT_TRUE(boxes().empty());
    click(*sheet->lb_table, "dba.customer");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "DataWindow Error");
    EXPECT_NE(shown[0].text.find("pbcatcol"), std::string::npos) << shown[0].text;
    EXPECT_EQ(sheet->dw_column->RowCount(), 0);
    EXPECT_EQ(status(), "0 rows retrieved.");
    // The sheet stays connected and goes on working.
    click(*sheet->lb_table, "dba.customer", false);
    // With no table left selected the grid is emptied without a second error, so the count of
    // boxes stays at one.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_NE(sheet->itran->DBHandle(), 0);
}

} // namespace

namespace {

// A name the system code page cannot hold would list as '?' or near
// letters and retrieve nothing: it is left out of the lists, and the user is
// told which it is, the characters the code page lacks written as their
// code points. A text the grid shows changed is named the same way, once.
TEST_F(DictionaryConnect, NamesTheCodePageCannotHoldAreNamedToTheUser) {
    // The two added names need different code pages: windows-1252 holds the German one and not the
    // Chinese one, and GBK the other way round. The comment 'für 客户' belongs to a table that can
    // be listed, which tests a changed text in the grid.
    ASSERT_EQ(database("unheld", "INSERT INTO sys.sysuserperm (user_id, user_name) VALUES (6, '销售');"
                                 "INSERT INTO sys.systable (table_id, creator, table_name, table_type) VALUES"
                                 "  (201, 6, '客户', 'BASE'), (202, 1, 'Käufer_Übersicht', 'BASE');"
                                 "INSERT INTO sys.syscolumn (table_id, column_id, domain_id, nulls, width, scale,"
                                 "  column_name, pkey) VALUES (201, 1, 9, 'Y', 20, 0, '名称', 'Y'),"
                                 "  (202, 1, 2, 'N', 4, 0, 'menge', 'N');"
                                 "INSERT INTO dba.pbcattbl (pbt_tnam, pbt_ownr) VALUES ('客户', '销售'),"
                                 "  ('Käufer_Übersicht', 'DBA');"
                                 "INSERT INTO dba.pbcatcol (pbc_tnam, pbc_ownr, pbc_cnam, pbc_cmnt) VALUES"
                                 "  ('客户', '销售', '名称', '客户名称'), ('Käufer_Übersicht', 'DBA', 'menge', 'für 客户');"),
              "");
    connectTo("unheld");
    const std::string saved = rt::codePage();
    // Converts with the code page in force when it is called, so it is used after setCodePage in
    // each block.
    auto shownIn = [](const std::string &utf8) { return rt::fromUtf8(utf8); };
    // The count covers all boxes since the last script.clear(), and title and text are checked on
    // the newest. An ASSERT that fails in here leaves this lambda, and the test goes on.
    auto expectBox = [&](size_t count, const std::string &says) {
        auto shown = boxes();
        ASSERT_EQ(shown.size(), count);
        EXPECT_EQ(shown.back().title, "Names not shown");
        EXPECT_NE(shown.back().text.find(says), std::string::npos) << shown.back().text;
    };
    {
        SCOPED_TRACE("windows-1252 cannot hold the Chinese names");
        script.clear();
        ASSERT_TRUE(rt::setCodePage("windows-1252"));
        vx::w_sqlanywhere *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(items(*sheet->lb_owner), (Texts{"DBA", "DBAX", "O'Brien", "sales"}));
        // The owner left out is named by its two characters' code points; it is one box, although
        // his table cannot be shown either.
        expectBox(1, "<U+9500><U+552E>");
        EXPECT_NE(boxes()[0].text.find("WINDOWS-1252"), std::string::npos) << boxes()[0].text;
        EXPECT_NE(boxes()[0].text.find("not listed"), std::string::npos) << boxes()[0].text;
        const std::string table = shownIn("dba.käufer_übersicht");
        EXPECT_EQ(items(*sheet->lb_table), (Texts{"dba.customer", table, "dba.nocols", "dba.orders"}));
        click(*sheet->lb_table, rt::toQString(table).toStdString());
        rt::DataWindow &grid = *sheet->dw_column;
        ASSERT_EQ(grid.RowCount(), 1);
        // Each of the two characters that cannot be held becomes one question mark, while the rest
        // of the comment is kept.
        EXPECT_EQ(grid.GetItemString(1, "comment"), shownIn("für") + " ??");
        expectBox(2, shownIn("für") + " <U+5BA2><U+6237>");
        // Told once.
        click(*sheet->lb_table, rt::toQString(table).toStdString(), false);
        // Selecting the table again retrieves the same changed comment a second time, but the box
        // about it is not repeated.
        click(*sheet->lb_table, rt::toQString(table).toStdString());
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(boxes().size(), 2u);
        rt::Close(sheet);
        settle();
    }
    {
        SCOPED_TRACE("GBK cannot hold ä and Ü");
        script.clear();
        ASSERT_TRUE(rt::setCodePage("gbk"));
        vx::w_sqlanywhere *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        const std::string owner = shownIn("销售");
        // The owner held back before is now listed, after the Latin names.
        EXPECT_EQ(items(*sheet->lb_owner), (Texts{"DBA", "DBAX", "O'Brien", "sales", owner}));
        // DBA is selected at the start, so its table with ä and Ü would stand here; it is left out
        // and named in the box instead. The letters GBK can hold are written as they are, the
        // other two as code points.
        EXPECT_EQ(items(*sheet->lb_table), (Texts{"dba.customer", "dba.nocols", "dba.orders"}));
        expectBox(1, "K<U+00E4>ufer_<U+00DC>bersicht");
        click(*sheet->lb_owner, rt::toQString(owner).toStdString());
        settle();
        const std::string table = shownIn("销售.客户");
        click(*sheet->lb_table, rt::toQString(table).toStdString());
        rt::DataWindow &grid = *sheet->dw_column;
        ASSERT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.GetItemString(1, "comment"), shownIn("客户名称"));
        // The Chinese comment arrives whole, so the retrieval adds no box to the one shown on
        // opening.
        EXPECT_EQ(boxes().size(), 1u);
        rt::Close(sheet);
        settle();
    }
    // The code page is a setting of the whole program, so it is put back for the tests that
    // follow.
    rt::setCodePage(saved);
}

} // namespace
