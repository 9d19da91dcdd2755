/*
 * Runs the outline engine on exported menu source and compares the rows left in the report's child
 * lists with the expected ones. OutlineRun hands the source to the fake host, and the results land
 * in the fake DataWindow. Scripts and create blocks are judged against the menu item declared
 * last, so the order of the source lines matters. The last test stops a run midway through the
 * host's cancel flag.
 */
#include "tests/outline/fixtures.h"
#include "tests/outline/outline_run.h"

#include <gtest/gtest.h>

using namespace vxtest;

TEST(MenuOutline, RowsOfBothStyles) {
    // Both styles must give these rows, one per script line. The line "// append on" ends in the
    // letters "end on" and a CR LF, yet must not end the version 5 script: "return 0" still
    // follows it.
    const Lines details{"m_main\tF1\tinteger of_count (string as_a)\treturn 1",
                        "m_pdf\tE\tselected",
                        "m_pdf\tE\tselected\tMessageBox(\"pdf\", \"selected\")",
                        "m_pdf_a4\tM\tClicked\tParentWindow.TriggerEvent(\"ue_pdf\")",
                        "m_pdf_a4\tM\tClicked\t// append on",
                        "m_pdf_a4\tM\tClicked\treturn 0",
                        "m_exit\tM\tClicked\tClose(ParentWindow)"};
    // The last two fields are size and line count. The size includes inner CR LFs but not the
    // final one: an empty line (2) and a MessageBox line of 29 make 31, in 2 lines. A script of a
    // single line counts 0 lines, as "return 1" with its 8 characters shows.
    const Lines scripts{"m_main\tF1\tinteger of_count (string as_a)\t8\t0", "m_pdf\tE\tselected\t31\t2"};
    struct E { const char *why; Style style; Lines items; };
    // Clicked scripts are measured on their item's row, not in the script list: m_pdf_a4 has 35 +
    // 12 + 8 characters and two inner CR LFs, hence 59 in 3 lines.
    const E cases[] = {
        {"version 5", Style::V5,
         {"m_main\tm_file\t&File", "m_file\tm_export\t&Export\t\t\tChecked; Tips=Export; ",
          "m_export\tm_pdf\t&PDF\t\t\tDisabled; ", "m_pdf\tm_pdf_a4\tA&4 ~\"paper~\"\t59\t3\tInvisible; ",
          "m_file\tm_exit\tE&xit\t19\t0"}},
        {"later versions: create blocks with blanks around '=' give no texts", Style::Later,
         {"m_main\tm_file", "m_file\tm_export", "m_export\tm_pdf", "m_pdf\tm_pdf_a4\t\t59\t3",
          "m_file\tm_exit\t\t19\t0"}},
    };
    for (const auto &e : cases) {
        OutlineRun run;
        auto source = menuSource(e.style);
        EXPECT_EQ(run.outline(4, "m_main", source), 1) << e.why;
        EXPECT_EQ(run.dw.dataObject, "d_menu_outline");
        // The outline is asked for type 4, but the export is recorded with 3. One record also
        // means the source was fetched once.
        EXPECT_EQ(run.host.exports, (Lines{"c:\\apps\\main.pbl|m_main|3"}));
        EXPECT_EQ(run.rows("control"), e.items) << e.why;
        EXPECT_EQ(run.rows("structure"), (Lines{"str_item\tstring\t\tname"})) << e.why;
        EXPECT_EQ(run.rows("variable"), (Lines{"S\tinteger si_opened", "I\tboolean ib_busy"})) << e.why;
        EXPECT_EQ(run.rows("script"), scripts) << e.why;
        EXPECT_EQ(run.rows("details"), details) << e.why;
        EXPECT_EQ(run.dw.texts["entry_name"], "[Menu] m_main inherited from menu");
        EXPECT_EQ(run.dw.texts["size"].substr(0, 14), "Size (*.srm): ");
    }
}

// Both create blocks name m_open while another item is current: none yet at the first, m_close at
// the second. For m_close, "Close(w)" is replaced by the empty script after it, so its row ends in
// 0 and 0, while the details keep both.
TEST(MenuOutline, ClickedScriptsAndCreateBlocksBelongToTheCurrentItem) {
    OutlineRun run;
    run.outline(4, "m_sheet",
                crlf({"global type m_sheet from m_main", "end type", "on clicked;Beep(1)", "end on",
                      "on m_open.create", "this.Text=\"too early\"", "end on", "type m_open from menu within m_file",
                      "end type", "type m_close from menu within m_file", "end type", "on m_open.create",
                      "this.Text=\"too late\"", "end on", "type str_x from structure", "on clicked;Close(w)", "end on",
                      "on clicked;", "end on"}));
    EXPECT_EQ(run.dw.texts["entry_name"], "[Menu] m_sheet inherited from m_main");
    EXPECT_EQ(run.rows("control"), (Lines{"m_file\tm_open", "m_file\tm_close\t\t0\t0"}))
        << "create blocks of another item set nothing; an unrecognised type line keeps the current item, "
           "so the last Clicked script counts for m_close";
    EXPECT_EQ(run.rows("details"),
              (Lines{"m_sheet\tM\tClicked\tBeep(1)", "m_close\tM\tClicked\tClose(w)", "m_close\tM\tClicked"}))
        << "the menu's own Clicked script still shows in the details";
    EXPECT_TRUE(run.rows("script").empty());
}

TEST(MenuOutline, AnItemTypeLineWithoutAName) {
    // The blank before "from" is the one after "type": no name lies between.
    OutlineRun run;
    run.outline(4, "m_a", crlf({"global type m_a from menu", "end type", "type from menu within m_a", "end type",
                                "on selected;x", "end on"}));
    // Rows count from 1, and the reads below need row 1, so the test ends here if there is none.
    ASSERT_EQ(run.rows("control").size(), 1u);
    EXPECT_EQ(run.dw.child("control").at(1, "parent_menu"), "m_a");
    EXPECT_EQ(run.dw.child("control").at(1, "menu_item"), "");
    EXPECT_EQ(run.rows("script"), (Lines{"\tE\tselected\t1\t0"})) << "the scripts that follow have no item name";
}

TEST(MenuOutline, FunctionNamesAndPrototypes) {
    const std::string longDecl(210, 'p');
    OutlineRun run;
    run.outline(4, "m_a",
                crlf({"global type m_a from menu", "end type", "shared variables", "long sl_after", "end variables",
                      "type str_after from structure", "\tlong\t\tid", "end type", "type prototypes",
                      "function long F () library \"k\"",
                      "end prototypes", "forward prototypes", "public function integer of_count (string as_a)",
                      "end prototypes", "public function integer of_count (string as_a);return 1", "end function",
                      "protected subroutine " + longDecl + ";", "end subroutine"}));
    EXPECT_EQ(run.rows("variable"), (Lines{"E\tfunction long F () library \"k\""}))
        << "shared variables after the global type line are not listed";
    EXPECT_TRUE(run.rows("structure").empty()) << "nor are structures";
    // F and S tell function from subroutine; 1 goes with public, 3 with protected. The
    // 210-character declaration is cut to 200, and the forward prototype adds no second of_count
    // row.
    EXPECT_EQ(run.rows("script"), (Lines{"m_a\tF1\tinteger of_count (string as_a)\t8\t0",
                                         "m_a\tS3\t" + longDecl.substr(0, 200) + "\t0\t0"}));
}

TEST(MenuOutline, CancelDuringTheBodyScan) {
    OutlineRun run;
    int stopAt = 0;
    // The callback holds stopAt by reference: while it is 0 nothing is cancelled, and the value
    // set below takes effect in the later run. Using >= keeps the flag set on further yields,
    // since each yield assigns it anew.
    run.host.onYield = [&](int n) { run.host.cancel = stopAt && n >= stopAt; };
    // Count the yields of a whole run, then stop halfway through the body.
    OutlineRun whole;
    whole.outline(4, "m_main", menuSource(Style::V5));
    stopAt = whole.host.yields - 12;
    EXPECT_EQ(run.outline(4, "m_main", menuSource(Style::V5)), -1);
    auto items = run.rows("control");
    EXPECT_FALSE(items.empty());
    EXPECT_LT(items.size(), whole.rows("control").size());
    EXPECT_EQ(run.dw.child("script").calls, (Lines{"Sort"})) << "the script list is still sorted";
}
