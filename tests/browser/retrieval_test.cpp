// The entry lists of a library, an application and a directory of libraries:
// what is listed, in which order, with which columns, and how the selection
// of entry types and libraries rebuilds the list.
#include "browser/entry_list.h"
#include "browser/w_library.h"
#include "runtime/library/library.h"
#include "runtime/text/codepage.h"
#include "runtime/text/format.h"
#include "tests/browser/browser_fixture.h"
#include "tests/outline/fixtures.h"

#include <gtest/gtest.h>

using namespace browsertest;
using Strings = std::vector<std::string>;

namespace {

// The position gives the type code: sra is 1, srd 2, srf 3 and so on to srw, 10. everyType()
// relies on it, and the codes in the tests below are these.
const char *const kExtensions[] = {"sra", "srd", "srf", "srm", "srp", "srj", "srq", "srs", "sru", "srw"};

// One entry of every type, named after its type, and a second window;
// entries written by several PowerBuilder versions.
std::vector<Entry> everyType(const std::string &prefix) {
    std::vector<Entry> out;
    const char *versions[] = {"0500", "0600"};
    // Entry t is of type t and dated t hours after the default time, so each has a stamp of its
    // own. Odd types carry the version 0600 and even ones 0500.
    for (int t = 1; t <= 10; ++t)
        out.push_back({prefix + "_" + std::to_string(t) + "." + kExtensions[t - 1], "source of type " + std::to_string(t),
                       "comment " + std::to_string(t), vxtest::PblWriter::kDefaultTime + static_cast<std::uint32_t>(t) * 3600,
                       versions[t % 2]});
    // Written last but sorting first among the windows by name, this entry shows whether the list
    // is really sorted. It makes eleven entries in all.
    out.push_back({prefix + "_0.srw", "another window", "first by name", vxtest::PblWriter::kDefaultTime, "0500"});
    return out;
}

std::string localStamp(std::uint32_t t) { return rt::String(rt::DateTime::fromUnixLocal(t), "yyyy-mm-dd hh:mm:ss"); }

// State 0 stands for all items and clears the selection first. The event is triggered once, after
// the last item is set, so the list is rebuilt from the complete selection. An empty set of items
// leaves nothing selected.
void choose(rt::ListBox *list, std::initializer_list<int> items) {
    list->SetState(0, false);
    for (int i : items) list->SetState(i, true);
    list->TriggerEvent("selectionchanged");
}

} // namespace

TEST(EntryRows, TextsOfTheRowAndOfTheLibrariesList) {
    // Each directory line ends in TAB LF; the line end carries the rest of
    // the row, and the inserted text is not searched again.
    EXPECT_EQ(vx::entry_rows("w_a\t2001-09-09 01:46:40\tmain\t\nw_b\t2001-09-09 01:46:40\t\t\n", 10, "sales.pbl",
                             "c:\\apps\\sales.pbl"),
              "w_a\t2001-09-09 01:46:40\tmain\t10\tsales.pbl\tc:\\apps\\sales.pbl\t\n"
              "w_b\t2001-09-09 01:46:40\t\t10\tsales.pbl\tc:\\apps\\sales.pbl\t\n");
    EXPECT_EQ(vx::entry_rows("", 3, "x", "y"), "");
    EXPECT_EQ(vx::entry_rows("no line end", 3, "x", "y"), "no line end") << "left as it is";

    struct Case {
        const char *path, *name, *item;
    };
    // The name is what follows the last backslash, or else the colon, or else the whole path. The
    // list item pads it with blanks to 18 characters and adds two TABs and the path: sales.pbl has
    // 9 characters and gets 9 blanks, abcdefghijklmn.pbl has 18 and gets none, and a longer name
    // is not cut.
    const Case cases[] = {
        {"c:\\apps\\sales.pbl", "sales.pbl", "sales.pbl         \t\tc:\\apps\\sales.pbl"},
        {"c:common.pbl", "common.pbl", "common.pbl        \t\tc:common.pbl"},  // after the colon
        {"plain.pbl", "plain.pbl", "plain.pbl         \t\tplain.pbl"},         // neither: the whole path
        {"d:\\x\\abcdefghijklmn.pbl", "abcdefghijklmn.pbl", "abcdefghijklmn.pbl\t\td:\\x\\abcdefghijklmn.pbl"},  // 18: no blanks
        {"d:\\x\\a_name_of_twenty_two.pbl", "a_name_of_twenty_two.pbl",
         "a_name_of_twenty_two.pbl\t\td:\\x\\a_name_of_twenty_two.pbl"},
        {"", "", "                  \t\t"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vx::file_name_of(c.path), c.name) << c.path;
        EXPECT_EQ(vx::app_library_item(c.path), c.item) << c.path;
        // Read back: the name before the two TABs without its blanks, the
        // path after them, also for names longer than 18 characters.
        vx::LibraryItem back = vx::parse_app_library_item(c.item);
        EXPECT_EQ(back.name, c.name) << c.path;
        EXPECT_EQ(back.path, c.path) << c.path;
    }
}

TEST(LibrarySheet, ListsEveryEntryAtOnceSortedByTypeAndName) {
    Program run;
    run.dir.write("libs/.keep", "");
    std::vector<Entry> entries = everyType("e");
    writeLibrary(run.dir, "libs/sales.pbl", entries);
    run.start();
    // The file was written in lower case. The upper-case path still finds it, and the title and
    // rows show the path as it was asked for.
    vx::w_outline *sheet = run.open("w_library", "C:\\LIBS\\SALES.PBL");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), "Library - C:\\LIBS\\SALES.PBL");
    EXPECT_EQ(sheet->Tag, "Open Library");
    EXPECT_EQ(sheet->dw_list->DataObject(), "d_single_library");
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(sheet->plb_obj->State(i), 1) << i;

    Strings expected;
    // The expected order is by type code and then by name, so e_0 comes just before e_10, both
    // windows. The library column stays empty, as there is only one library.
    for (int t = 1; t <= 10; ++t) {
        if (t == 10) expected.push_back("e_0\t10\t\tC:\\LIBS\\SALES.PBL");
        expected.push_back("e_" + std::to_string(t) + "\t" + std::to_string(t) + "\t\tC:\\LIBS\\SALES.PBL");
    }
    EXPECT_EQ(entryRows(sheet), expected);
    sheet->TriggerEvent("ue_retrieve");
    EXPECT_EQ(run.frame()->MicroHelp(), "11 rows retrieved.");

    rt::DataWindow &dw = *sheet->dw_list;
    // Row 11 is e_10, the window written last.
    EXPECT_EQ(rowsOf(dw, {"updated", "description"})[10],
              localStamp(vxtest::PblWriter::kDefaultTime + 10 * 3600) + "\tcomment 10");
    // Rows count from 1 here, whereas the vector above is indexed from 0, so [10] and 11 are the
    // same row.
    vx::wst_row row = vx::read_entry_row(dw, 11);
    EXPECT_EQ(row.entry_name, "e_10");
    EXPECT_EQ(row.entry_type, 10);
    EXPECT_EQ(row.pbl_name, "");
    EXPECT_EQ(row.pbl_file, "C:\\LIBS\\SALES.PBL");
    ASSERT_TRUE(row.updated);
    EXPECT_EQ(*row.updated, rt::DateTime::fromUnixLocal(vxtest::PblWriter::kDefaultTime + 10 * 3600));

    // Only windows, then no type at all.
    choose(sheet->plb_obj, {10});
    EXPECT_EQ(entryRows(sheet), (Strings{"e_0\t10\t\tC:\\LIBS\\SALES.PBL", "e_10\t10\t\tC:\\LIBS\\SALES.PBL"}));
    choose(sheet->plb_obj, {});
    EXPECT_EQ(dw.RowCount(), 0);
    EXPECT_EQ(run.frame()->MicroHelp(), "0 rows retrieved.");
}

TEST(LibrarySheet, OpenLibraryLeavesTheRowCountInTheStatusLine) {
    Program run;
    writeLibrary(run.dir, "libs/sales.pbl", everyType("e"));
    run.start();
    // The answer to the file dialog has to be ready before the menu item is clicked, since the
    // click opens the dialog and goes on to the sheet.
    run.script.chooseFile("C:\\LIBS\\SALES.PBL");
    run.frame()->MenuID()->item("mm_library")->click();
    ASSERT_NE(run.active(), nullptr);
    EXPECT_EQ(run.active()->Title(), "Library - C:\\LIBS\\SALES.PBL");
    EXPECT_EQ(run.frame()->MicroHelp(), "11 rows retrieved.");
}

// A library that cannot be read lists nothing; the status line names it
// and the reason, without a message box.
TEST(LibrarySheet, AnUnreadableLibraryIsNamedInTheStatusLine) {
    struct Case {
        const char *file;
        std::string bytes;  // none: no such file
        std::string reason;
    };
    // The whole library is built once and cut for the last case: its first 600 bytes are still
    // recognised as a library, but reading fails at offset 1024, beyond the end of the cut file.
    const std::string valid = vxtest::PblWriter().addSource("w_a.srw", "w").build();
    const Case cases[] = {
        {"gone.pbl", "", "library not found"},
        {"notes.pbl", "[Application]\r\nsales=c:\\sales.pbl\r\n", "not a PowerBuilder library"},
        {"later.pbl", vxtest::PblWriter().unicodeHeader().addSource("w_a.srw", "w").build(),
         "library format not supported"},
        {"cut.pbl", valid.substr(0, 600), "library damaged at offset 1024"},
    };
    for (const Case &c : cases) {
        Program run;
        if (!c.bytes.empty()) run.dir.write(std::string("libs/") + c.file, c.bytes);
        run.start();
        const std::string path = std::string("c:\\libs\\") + c.file;
        vx::w_outline *sheet = run.open("w_library", path);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Title(), "Library - " + path);
        sheet->TriggerEvent("ue_retrieve");
        EXPECT_EQ(sheet->dw_list->RowCount(), 0) << c.file;
        EXPECT_EQ(run.frame()->MicroHelp(), "0 rows retrieved. Could not read " + path + ": " + c.reason) << c.file;
        EXPECT_TRUE(run.script.recordsOf("messagebox").empty()) << c.file;
    }
}

// The other libraries are still listed; the first that failed is named,
// and how many more did.
TEST(DirectorySheet, UnreadableLibrariesBesideReadableOnes) {
    Program run;
    writeLibrary(run.dir, "work/good.pbl", {{"w_a.srw", "w", ""}, {"w_b.srw", "w", ""}});
    run.dir.write("work/bad.pbl", "not a library");
    // An empty file exists, so it is found in the folder and fails as a library, unlike a missing
    // one.
    run.dir.write("work/worse.pbl", "");
    run.start();
    vx::w_outline *sheet = run.open("w_directory", "c:\\work\\");
    ASSERT_NE(sheet, nullptr);
    choose(sheet->plb_obj, {4, 10});
    EXPECT_EQ(entryRows(sheet), (Strings{"w_a\t10\tgood.pbl\tc:\\work\\good.pbl", "w_b\t10\tgood.pbl\tc:\\work\\good.pbl"}));
    // Failures are reported in list order: bad.pbl is named and worse.pbl is only counted.
    EXPECT_EQ(run.frame()->MicroHelp(),
              "2 rows retrieved. Could not read c:\\work\\bad.pbl: not a PowerBuilder library (and 1 more)");
    // Once the unreadable ones are left out, the count stands alone.
    choose(sheet->lb_pbl, {2});
    // Position 2 is good.pbl, between bad.pbl and worse.pbl in the sorted list.
    EXPECT_EQ(run.frame()->MicroHelp(), "2 rows retrieved.");
    EXPECT_TRUE(run.script.recordsOf("messagebox").empty());
}

TEST(LibrarySheet, TipsAndHiddenLibrariesList) {
    Program run;
    run.start();
    auto *sheet = dynamic_cast<vx::w_library *>(run.open("w_library", "c:\\a.pbl"));
    ASSERT_NE(sheet, nullptr);
    Strings tips;
    for (int i = 1; i <= sheet->lb_tips->TotalItems(); ++i) tips.push_back(sheet->lb_tips->Text(i));
    EXPECT_EQ(tips, (Strings{"[RightClick]", "Popup Menu", "[DoubleClick]", "Analysis an entry",
                             "------------------------------", "[Click]", "Select/Unselect", "[ShiftClick/AltClick]",
                             "Select multi-entries"}));
    EXPECT_FALSE(sheet->lb_tips->Enabled()) << "the tips cannot be selected";
    // The sheet shows one library, so there is nothing to choose from and the list and st_3 stay
    // hidden.
    EXPECT_FALSE(sheet->lb_pbl->Visible());
    EXPECT_FALSE(sheet->st_3->Visible());
}

TEST(ApplicationSheet, LibrariesFromPbIniAndAWarningForTheMissingOnes) {
    Program run;
    writeLibrary(run.dir, "apps/sales.pbl", {{"w_order.srw", "w", "orders"}, {"w_main.srw", "w", "sales main"},
                                             {"d_order.srd", "d", ""}});
    writeLibrary(run.dir, "apps/common.pbl", {{"w_main.srw", "w", "common main"}, {"f_util.srf", "f", ""}});
    writeLibrary(run.dir, "apps/areallylongname_of_a_library.pbl", {{"w_about.srw", "w", ""}});
    // The key is "$" with the application's library and name; its value lists the libraries with
    // ";" between them. This one holds an existing file, a missing one, an empty piece, two more
    // files and a closing ";".
    run.dir.write("pb.ini",
                  "[Application]\r\nAppName=sales\r\n"
                  "$c:\\apps\\sales.pbl(sales)=c:\\apps\\sales.pbl;c:\\apps\\gone.pbl;;c:\\apps\\common.pbl;"
                  "c:\\apps\\areallylongname_of_a_library.pbl;\r\n");
    run.dir.write("vx.ini", "[System]\r\npb.ini=pb.ini\r\n");
    run.start();
    vx::w_outline *sheet = run.open("w_application", "c:\\apps\\sales.pbl(sales)");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), "Application - c:\\apps\\sales.pbl(sales)");
    EXPECT_EQ(sheet->is_app, "c:\\apps\\sales.pbl(sales)");
    EXPECT_EQ(sheet->Tag, "open application");

    // Sorted by the file names, every one selected.
    Strings items;
    for (int i = 1; i <= sheet->lb_pbl->TotalItems(); ++i) {
        items.push_back(sheet->lb_pbl->Text(i));
        EXPECT_EQ(sheet->lb_pbl->State(i), 1);
    }
    EXPECT_EQ(items, (Strings{"areallylongname_of_a_library.pbl\t\tc:\\apps\\areallylongname_of_a_library.pbl",
                              "common.pbl        \t\tc:\\apps\\common.pbl", "sales.pbl         \t\tc:\\apps\\sales.pbl"}));
    // The empty piece between ";;" is a missing library too; the trailing
    // ";" adds none.
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning: some libraries not found.");
    // One line for each library not found, each ending in CR LF: gone.pbl gives the first line and
    // the empty piece gives the second, which is blank.
    EXPECT_EQ(boxes[0].text, "c:\\apps\\gone.pbl\r\n\r\n");

    // No retrieval at open: no entry type is selected.
    EXPECT_EQ(sheet->dw_list->RowCount(), 0);
    EXPECT_EQ(sheet->plb_obj->TotalSelected(), 0);

    // Functions and windows: by type, library, entry; the same window in
    // two libraries gives two rows.
    choose(sheet->plb_obj, {3, 10});
    // Type code sorts first, so the function comes before the windows; then the library name, then
    // the entry. d_order is left out because type 2 is not selected.
    EXPECT_EQ(entryRows(sheet),
              (Strings{"f_util\t3\tcommon.pbl\tc:\\apps\\common.pbl",
                       "w_about\t10\tareallylongname_of_a_library.pbl\tc:\\apps\\areallylongname_of_a_library.pbl",
                       "w_main\t10\tcommon.pbl\tc:\\apps\\common.pbl", "w_main\t10\tsales.pbl\tc:\\apps\\sales.pbl",
                       "w_order\t10\tsales.pbl\tc:\\apps\\sales.pbl"}));
    // Index 3 is row 4, the w_main of sales.pbl. Its comment must come from its own library and
    // not from the entry of the same name in common.pbl.
    EXPECT_EQ(rowsOf(*sheet->dw_list, {"description"})[3], "sales main");
    EXPECT_EQ(run.frame()->MicroHelp(), "5 rows retrieved.");

    // Deselecting every library keeps the types but empties the list.
    choose(sheet->lb_pbl, {});
    EXPECT_EQ(sheet->dw_list->RowCount(), 0);
}

TEST(ApplicationSheet, NoKeyNoLibrariesAndNoMessage) {
    Program run;
    // There is no "$" key here. An application without a library list is not a missing library, so
    // the sheet opens empty and gives no warning.
    run.dir.write("pb.ini", "[Application]\r\nAppName=sales\r\n");
    run.dir.write("vx.ini", "[System]\r\npb.ini=pb.ini\r\n");
    run.start();
    vx::w_outline *sheet = run.open("w_application", "");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), "Application - ");
    EXPECT_EQ(sheet->lb_pbl->TotalItems(), 0);
    EXPECT_TRUE(run.script.recordsOf("messagebox").empty());
}

TEST(DirectorySheet, EveryLibraryOfTheFolderSelectedAndListedOnDemand) {
    Program run;
    writeLibrary(run.dir, "work/one.pbl", {{"w_a.srw", "w", ""}, {"m_main.srm", "m", ""}});
    writeLibrary(run.dir, "work/TWO.PBL", {{"w_b.srw", "w", ""}});
    writeLibrary(run.dir, "work/three.pbl", {{"w_c.srw", "w", ""}, {"w_a.srw", "w", ""}});
    run.dir.write("work/notes.txt", "not a library");
    run.start();
    vx::w_outline *sheet = run.open("w_directory", "C:\\WORK\\");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), "Diectory - C:\\WORK\\*.pbl");
    EXPECT_EQ(sheet->Tag, "Select Directory");
    Strings items;
    for (int i = 1; i <= sheet->lb_pbl->TotalItems(); ++i) {
        items.push_back(sheet->lb_pbl->Text(i));
        EXPECT_EQ(sheet->lb_pbl->State(i), 1);
    }
    EXPECT_EQ(items, (Strings{"one.pbl", "three.pbl", "TWO.PBL"}));
    EXPECT_EQ(sheet->dw_list->RowCount(), 0);

    // The report puts upper-case letters before lower-case ones, so TWO.PBL leads here although
    // the list box has it last.
    choose(sheet->plb_obj, {10});
    // Library names compare as the report engine compares text.
    EXPECT_EQ(entryRows(sheet), (Strings{"w_b\t10\tTWO.PBL\tC:\\WORK\\TWO.PBL", "w_a\t10\tone.pbl\tC:\\WORK\\one.pbl",
                                         "w_a\t10\tthree.pbl\tC:\\WORK\\three.pbl", "w_c\t10\tthree.pbl\tC:\\WORK\\three.pbl"}));
    // A selected library alone.
    choose(sheet->lb_pbl, {1});
    // Position 1 is counted in the list box, so it means one.pbl and not TWO.PBL, which headed the
    // rows.
    EXPECT_EQ(entryRows(sheet), (Strings{"w_a\t10\tone.pbl\tC:\\WORK\\one.pbl"}));
}

TEST(DirectorySheet, AFolderWithoutLibraries) {
    Program run;
    run.start();
    vx::w_outline *sheet = run.open("w_directory", "c:\\empty\\");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->lb_pbl->TotalItems(), 0);
    choose(sheet->plb_obj, {1, 2});
    EXPECT_EQ(run.frame()->MicroHelp(), "0 rows retrieved.");
}

// Libraries kept in a double-byte code page: comments and names come as the
// library holds them, and the path in pb.ini finds the file on disk.
TEST(ApplicationSheet, DoubleByteCodePage) {
    ASSERT_TRUE(rt::setCodePage("gbk"));
    // The code page outlives the test, so it is put back by a destructor, which also runs when an
    // ASSERT returns early. Declared before run, restore is destroyed after it, and the program is
    // taken down under the same code page it ran with.
    struct Restore {
        ~Restore() { rt::setCodePage("windows-1252"); }
    } restore;
    Program run;
    const std::string sales = rt::fromUtf8("销售");        // GBK bytes
    const std::string comment = rt::fromUtf8("订单窗口");  // "order window"
    // The file on disk gets its name in UTF-8, while the path in pb.ini is in GBK bytes. The list
    // is filled only if one is converted to the other.
    writeLibrary(run.dir, "apps/销售.pbl", {{"w_order.srw", "w", comment}});
    const std::string path = "c:\\apps\\" + sales + ".pbl";
    run.dir.write("pb.ini", "[Application]\r\n$" + path + "(sales)=" + path + "\r\n");
    run.dir.write("vx.ini", "[System]\r\npb.ini=pb.ini\r\n");
    run.start();
    vx::w_outline *sheet = run.open("w_application", path + "(sales)");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->lb_pbl->TotalItems(), 1);
    // 6 bytes of name, 12 blanks: positions count bytes.
    EXPECT_EQ(sheet->lb_pbl->Text(1), sales + ".pbl" + std::string(10, ' ') + "\t\t" + path);
    choose(sheet->plb_obj, {10});
    EXPECT_EQ(entryRows(sheet), (Strings{"w_order\t10\t" + sales + ".pbl\t" + path}));
    EXPECT_EQ(rowsOf(*sheet->dw_list, {"description"}), (Strings{comment}));
}

// The list layouts as the sheets and the printed list show them.
TEST(ListLayouts, ColumnsSortsCodesAndSummary) {
    // No Program runs in this test, so the layouts must be set up here before DataObject can find
    // them by name.
    vx::init_layouts();
    struct Case {
        const char *layout;
        const char *sort;
        const char *sparse;
        const char *bands;  // header, detail, summary, footer
        const char *objects;
    };
    // sparse names the columns whose repeated values are shown once. With several libraries that
    // is type and library; with one, the library is neither shown nor sorted by.
    const Case cases[] = {
        {"d_multi_library", "type A, library A, entries A", "type\tlibrary", "69 69 65 1",
         "type_t\tlibrary_t\tentries_t\tupdated_t\tdescription_t\ttype\tlibrary\tentries\tupdated\tdescription\ttotal"},
        {"d_single_library", "type A, entries A", "type", "69 73 69 1",
         "type_t\tentries_t\tupdated_t\tdescription_t\ttype\tentries\tupdated\tdescription\ttotal"},
    };
    for (const Case &c : cases) {
        rt::DataWindow dw;
        ASSERT_EQ(dw.DataObject(c.layout), 1) << dw.lastError();
        EXPECT_EQ(dw.Describe("datawindow.table.sort"), c.sort) << c.layout;
        EXPECT_EQ(dw.Describe("datawindow.sparse"), c.sparse) << c.layout;
        EXPECT_EQ(dw.Describe("datawindow.header.height") + " " + dw.Describe("datawindow.detail.height") + " " +
                      dw.Describe("datawindow.summary.height") + " " + dw.Describe("datawindow.footer.height"),
                  c.bands);
        EXPECT_EQ(dw.Describe("datawindow.objects"), c.objects) << c.layout;
        EXPECT_EQ(dw.Describe("datawindow.print.orientation") + " " + dw.Describe("datawindow.print.paper.size") +
                      " " + dw.Describe("datawindow.print.margin.left") + " " + dw.Describe("datawindow.print.margin.top"),
                  "2 9 110 97");
        Strings columns;
        for (int i = 1; i <= 6; ++i)
            columns.push_back(dw.Describe("#" + std::to_string(i) + ".name") + " " +
                              dw.Describe("#" + std::to_string(i) + ".coltype"));
        // These are the fields in the order that entry_rows() writes them, and ImportString fills
        // the columns by position. A column moved here without the other would put values into the
        // wrong places.
        EXPECT_EQ(columns, (Strings{"entries char(60)", "updated datetime", "description char(200)", "type number",
                                    "library char(20)", "fullname char(150)"}));
        EXPECT_EQ(dw.Describe("updated.format"), "[shortdate] [time]");
        // A property with an expression comes back as its plain value, a TAB and the expression.
        // Weight 400 is normal and 700 bold, so the current row stands out.
        EXPECT_EQ(dw.Describe("entries.font.weight"), "\"400\tif(currentrow()=getrow(),700,400)\"");

        // Twelve rows of every type out of order: the types sort by code
        // (DataWindow before Function, Window last) and show their names.
        std::string text;
        // Rows 0 to 9 take the types 10 down to 1, and rows 10 and 11 take 10 and 9 again. Row 8
        // gets the latest date, 2001-09-09, which the summary has to find.
        for (int i = 0; i < 12; ++i) {
            int type = 10 - i % 10;
            text += "e" + std::to_string(i) + "\t2001-09-0" + std::to_string(1 + i % 9) + " 10:00:00\t\t" +
                    std::to_string(type) + "\tlib\tc:\\lib.pbl\n";
        }
        ASSERT_EQ(dw.ImportString(text), 12);
        dw.Sort();
        // Types 10, 9 ... 1, 10, 9 in import order.
        EXPECT_EQ(dw.LookUpDisplay("type", 1), "Application");
        // After sorting, types 1 to 8 hold rows 1 to 8, UserObject rows 9 and 10, and Window rows
        // 11 and 12. Row 12 therefore repeats its type and row 11 does not.
        EXPECT_EQ(dw.LookUpDisplay("type", 2), "DataWindow");
        EXPECT_EQ(dw.LookUpDisplay("type", 3), "Function");
        EXPECT_EQ(dw.LookUpDisplay("type", 10), "UserObject");
        EXPECT_EQ(dw.LookUpDisplay("type", 12), "Window");
        EXPECT_TRUE(dw.isRepeated("type", 12)) << "a repeated type is suppressed";
        EXPECT_FALSE(dw.isRepeated("type", 11));
        auto total = dw.evaluate(
            "'Total ' + string( count(  entries  for all ) ) + ' entries, last updated on '+string(max(  updated  for all ))",
            1);
        ASSERT_TRUE(total);
        EXPECT_EQ(dw.Describe("total.expression"),
                  "'Total ' + string( count(  entries  for all ) ) + ' entries, last updated on '+string(max(  updated  for all ))");
        EXPECT_EQ(rt::expr::toText(*total), "Total 12 entries, last updated on 2001-09-09 10:00:00") << c.layout;
    }
}

TEST(ListLayouts, ChooserLayouts) {
    vx::init_layouts();
    rt::DataWindow apps;
    ASSERT_EQ(apps.DataObject("d_app_list"), 1) << apps.lastError();
    EXPECT_EQ(apps.Describe("datawindow.table.sort"), "application A");
    // Describe takes several properties at once, divided by blanks, and answers with one line for
    // each.
    EXPECT_EQ(apps.Describe("#1.name #1.coltype #2.name #2.coltype"),
              "application\nchar(100)\nlibrary\nchar(1000)");
    EXPECT_EQ(apps.Describe("application.border"), "\"0\tif(currentrow()=getrow(),6,0)\"");
    EXPECT_EQ(apps.Describe("datawindow.objects"), "application") << "the library list is not shown";
    rt::DataWindow libs;
    ASSERT_EQ(libs.DataObject("d_app_library"), 1) << libs.lastError();
    // A "?" is the answer for a property that has no value, here the sort order.
    EXPECT_EQ(libs.Describe("#1.name #1.coltype datawindow.table.sort"), "library\nchar(100)\n?");
}
