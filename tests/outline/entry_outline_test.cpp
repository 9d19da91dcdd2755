/*
 * Checks the report that outline() writes for application, window and user object exports, in two
 * styles of source text. A test builds the source, passes it through an OutlineRun, then compares
 * the nested report rows, the header texts and the calls that the fake host and report recorded.
 * The tables of Expected hold complete results per style and go through check(), while the
 * narrower tests pin single rules such as cut lengths, cancelling or a block without its end. The
 * loops create a new run for each case because the fakes keep adding to their records.
 */
#include "runtime/text/codepage.h"
#include "tests/outline/fixtures.h"
#include "tests/outline/outline_run.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

// The complete result of one run. A row is its fields joined by tabs with the trailing empty ones
// dropped, so a control without remarks ends after its name, while empty fields in the middle stay
// visible as consecutive tabs.
struct Expected {
    const char *why;
    Style style;
    Lines control, structure, variable, script, details;
    std::string entryName;
};

// EXPECT rather than ASSERT lets one run report the differences of all five nested reports and the
// title together; the why text tells which table entry they belong to.
void check(OutlineRun &run, const Expected &e) {
    EXPECT_EQ(run.rows("control"), e.control) << e.why;
    EXPECT_EQ(run.rows("structure"), e.structure) << e.why;
    EXPECT_EQ(run.rows("variable"), e.variable) << e.why;
    EXPECT_EQ(run.rows("script"), e.script) << e.why;
    EXPECT_EQ(run.rows("details"), e.details) << e.why;
    // Reading through [] yields an empty string when no command set entry_name, so a missing title
    // fails as a mismatch instead of throwing.
    EXPECT_EQ(run.dw.texts["entry_name"], e.entryName) << e.why;
}

// Puts a comma wherever the count of digits still to come is a multiple of three. For 1234567 that
// is before index 1 (six left) and index 4 (three left), giving 1,234,567.
std::string grouped(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The test for i keeps a comma from leading the text when the length itself is a multiple
        // of three, as with 999.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

TEST(ApplicationOutline, RowsOfBothStyles) {
    const Lines variables{"G\tstring gs_user", "G\tinteger gi_count // counter", "S\tlong sl_total",
                          "I\tboolean ib_ready",
                          "E\tfunction ulong GetCurrentDirectoryA (ulong len, ref string dir) library \"kernel32.dll\""};
    // The script rows have close before open and the details rows the reverse: script is expected
    // in sorted order, details is not.
    const Expected cases[] = {
        {"version 5", Style::V5, {}, {"str_pair\tstring\t\tkey", "str_pair\tstring\t\tvalue"}, variables,
         {"app\tE\tclose\t4\t0", "app\tE\topen\t12\t0"}, {"app\tE\topen\topen(w_main)", "app\tE\tclose\thalt"},
         "[Application] app from application"},
        {"later versions", Style::Later, {}, {"str_pair\tstring\t\tkey", "str_pair\tstring\t\tvalue"}, variables,
         {"app\tE\tclose\t4\t0", "app\tE\topen\t12\t0"}, {"app\tE\topen\topen(w_main)", "app\tE\tclose\thalt"},
         "[Application] app from application"},
    };
    for (const auto &e : cases) {
        OutlineRun run;
        auto source = appSource(e.style);
        // The first argument is the entry type. The host is expected to see it one lower: 1
        // becomes export type 0 here, 9 becomes 8 for user objects and 10 becomes 9 for windows.
        EXPECT_EQ(run.outline(1, "app", source), 1);
        check(run, e);
        EXPECT_EQ(run.host.exports, (Lines{"c:\\apps\\main.pbl|app|0"}));
        EXPECT_EQ(run.dw.dataObject, "d_win_outline");
        // The size is the length of the whole exported text in bytes, line ends included, so it is
        // taken from the source and not written out as a number.
        EXPECT_EQ(run.dw.texts["size"], "Size (*.sra): " + grouped(source.size()));
    }
}

TEST(ApplicationOutline, HeaderTexts) {
    OutlineRun run;
    run.pbl = "d:\\lib\\app.pbl";
    // Holds both characters that need escaping inside a quoted Modify value, the quote and the
    // tilde.
    run.host.company = "Say \"Hi\" ~ Co";
    run.outline(1, "app", appSource(Style::V5));
    const auto &t = run.dw.texts;
    EXPECT_EQ(t.at("report_name"), "Details Report of d:\\lib\\app.pbl(app)");
    EXPECT_EQ(t.at("company_name"), "Say \"Hi\" ~ Co") << "quotes in a value stay inside it";
    EXPECT_EQ(t.at("sys_name"), "Vexholmtract");
    EXPECT_EQ(t.at("description"), "[Description] Main window");
    EXPECT_EQ(t.at("updated"), "Updated on 2024-03-05 14:07:09");
    EXPECT_EQ(run.dw.modifies[0], "report_name.text=\"Details Report of d:\\lib\\app.pbl(app)\"");
    // The raw command must carry the escapes, ~" for a quote and ~~ for a tilde. FakeReport
    // removes them before it fills texts, so the plain value checked above could not prove on its
    // own that they were sent.
    EXPECT_EQ(run.dw.modifies[1], "company_name.text=\"Say ~\"Hi~\" ~~ Co\"");
    // The title is expected as the last command, and with blanks around the equals sign, unlike
    // the header commands before it.
    EXPECT_EQ(run.dw.modifies.back(), "entry_name.text = \"[Application] app from application\"");
    // Redraw goes off once and on once, in that order, for a report that runs to its end.
    EXPECT_EQ(run.dw.redraws, (std::vector<bool>{false, true}));
}

TEST(ApplicationOutline, SizesAndEmptyExports) {
    struct S { size_t bytes; std::string want; };
    // The sizes cover two commas, the longest number without one, and an empty export, which still
    // gets its size text.
    for (const auto &s : {S{1234567, "Size (*.sra): 1,234,567"}, S{999, "Size (*.sra): 999"}, S{0, "Size (*.sra): 0"}}) {
        OutlineRun run;
        run.outline(1, "app", std::string(s.bytes, 'x'));
        EXPECT_EQ(run.dw.texts["size"], s.want);
        EXPECT_EQ(run.dw.texts.count("entry_name"), 0u) << "without a global type line the layout's text stays";
        for (const char *child : {"control", "structure", "variable", "script", "details"})
            EXPECT_TRUE(run.rows(child).empty()) << child;
    }
}

TEST(ApplicationOutline, PreScanBlocks) {
    OutlineRun run;
    run.outline(1, "app",
                crlf({"Global Variables", "string gs_hidden", "end variables", "shared variables", "long sl_a",
                      "end variables", "global type app from application", "end type", "shared variables",
                      "long sl_after", "end variables", "type str_open from structure", "\tlong\t\tid"}));
    EXPECT_EQ(run.rows("variable"), (Lines{"S\tlong sl_a"}))
        << "a block start in other case is no block; shared variables after the global type are not listed";
    EXPECT_TRUE(run.rows("structure").empty()) << "structures after the global type line are not read";

    OutlineRun open;
    open.outline(1, "app", crlf({"type str_open from structure", "\tlong\t\tid", "\tlong\t\tparent"}));
    EXPECT_EQ(open.rows("structure"), (Lines{"str_open\tlong\t\tid", "str_open\tlong\t\tparent"}))
        << "a structure without its end line runs to the end of the text";
}

TEST(ApplicationOutline, CancelBeforeThePreScan) {
    OutlineRun run;
    // The flag is up before outline() starts, so the -1 and the empty rows come from a check made
    // after the header texts but before the title.
    run.host.cancel = true;
    EXPECT_EQ(run.outline(1, "app", appSource(Style::V5)), -1);
    for (const char *child : {"control", "structure", "variable", "script", "details"})
        EXPECT_TRUE(run.rows(child).empty()) << child;
    EXPECT_EQ(run.dw.texts.count("entry_name"), 0u);
    EXPECT_EQ(run.dw.texts.count("size"), 1u) << "the other header texts are set";
    EXPECT_EQ(run.dw.redraws, (std::vector<bool>{false})) << "a cancelled report keeps its redraw off";
}

TEST(WindowOutline, RowsOfBothStyles) {
    const Lines structure{"str_point\tinteger\t\tx", "str_point\tinteger\t\ty"};
    const Lines variables{"S\tinteger si_count", "I\tstring is_name", "I\tinteger ii_rows",
                          "E\tfunction long GetTickCount () library \"kernel32.dll\""};
    // The two numbers of a script row are the body's bytes and its lines, where a body of one line
    // counts as 0. In the later style, open has lines of 16, 0 and 27 characters; with two line
    // ends of two bytes each that makes 47 bytes and 3 lines. An event that is declared but has no
    // body leaves both empty. A declared event with a body is EU in script, yet its details rows
    // say E.
    const Expected cases[] = {
        {"version 5", Style::V5,
         {"w_sheet\t<w_main>\tType=main!; Menu=\"m_main\"; Title=\"Main Window\"; ",
          "commandbutton\tcb_ok\tTab=10; Text=\"OK\"; Disable; ", "statictext\tst_1\tText=\"Name:\"; ",
          "datawindow\tdw_1\tTab=20; DataObject=\"d_list\"; Invisible; "},
         structure, variables,
         {"cb_ok\tEC\tclicked\t13\t0", "dw_1\tEC\trowfocuschanged\t58\t2", "dw_1\tEU\tue_check pbm_custom02\t8\t0\tue_check",
          "w_main\tE\topen\t75\t4", "w_main\tEU\tue_postopen\t\t\tue_postopen",
          "w_main\tEU\tue_retrieve pbm_custom01\t15\t0\tue_retrieve", "w_main\tF1\tinteger of_count (string as_a)\t16\t0",
          "w_main\tS2\tof_reset ()\t26\t2"},
         {"w_main\tF1\tinteger of_count (string as_a)\treturn len(as_a)", "w_main\tS2\tof_reset ()\tii_rows = 0",
          "w_main\tS2\tof_reset ()\t   is_name = \"\"", "w_main\tE\topen\tcall super::open",
          "w_main\tE\topen\tii_rows = 0", "w_main\tE\topen\t// append on",
          "w_main\tE\topen\t   this.postevent(\"ue_postopen\")", "w_main\tE\tue_retrieve pbm_custom01\tdw_1.Retrieve()",
          "cb_ok\tEC\tclicked\tclose(parent)", "dw_1\tEC\tue_check pbm_custom02\treturn 1",
          "dw_1\tEC\trowfocuschanged\tthis.SelectRow(0, false)",
          "dw_1\tEC\trowfocuschanged\tthis.SelectRow(currentrow, true)"},
         "[Window] w_main from w_sheet"},
        {"later versions: lower-case properties give no remarks", Style::Later,
         {"w_sheet\t<w_main>", "commandbutton\tcb_ok", "statictext\tst_1", "datawindow\tdw_1"}, structure, variables,
         {"cb_ok\tEC\tclicked\t13\t0", "dw_1\tEU\tue_check ( )\t8\t0\tue_check", "w_main\tE\topen\t47\t3",
          "w_main\tE\ttype integer ue_test (string as_arg)\t8\t0",
          "w_main\tEU\ttype integer ue_test ( string as_arg )\t\t\tue_test",
          "w_main\tEU\tue_retrieve ( )\t15\t0\tue_retrieve", "w_main\tF1\tinteger of_count (string as_a)\t16\t0",
          "w_main\tS2\tof_reset ()\t25\t2"},
         {"w_main\tF1\tinteger of_count (string as_a)\treturn len(as_a)", "w_main\tS2\tof_reset ()\tii_rows = 0",
          "w_main\tS2\tof_reset ()\tis_name = \"\"", "w_main\tE\topen\tcall super::open", "w_main\tE\topen",
          "w_main\tE\topen\tii_rows = 0 // append event", "w_main\tE\tue_retrieve ( )\tdw_1.Retrieve()",
          "w_main\tE\ttype integer ue_test (string as_arg)\treturn 0", "cb_ok\tEC\tclicked\tclose(parent)",
          "dw_1\tEC\tue_check ( )\treturn 1"},
         "[Window] w_main from w_sheet"},
    };
    for (const auto &e : cases) {
        OutlineRun run;
        auto source = windowSource(e.style);
        // Type 10 adds a row for the window itself, with its ancestor as the control type and its
        // name in angle brackets; it precedes the rows of the controls.
        EXPECT_EQ(run.outline(10, "w_main", source), 1);
        check(run, e);
        EXPECT_EQ(run.host.exports, (Lines{"c:\\apps\\main.pbl|w_main|9"}));
        EXPECT_EQ(run.dw.texts["size"], "Size (*.srw): " + grouped(source.size()));
    }
}

TEST(WindowOutline, WindowRemarks) {
    struct R { const char *why; Lines block; std::string want; };
    // Longer than the limit by itself. The seven characters of Title=" leave room for 93 of the
    // 120 letters, so the cut at 100 also loses the closing quote and the separator.
    const std::string longTitle(120, 'T');
    // The first two results fit one rule: type and menu are put in front of what is already there,
    // and the title goes to the end. The order in the source therefore shows in the remarks, and
    // the two cases must stay different.
    const R cases[] = {
        {"title, menu, type give type, menu, title",
         {"string Title=\"A\"", "string MenuName=\"m_a\"", "WindowType WindowType=popup!"},
         "Type=popup!; Menu=\"m_a\"; Title=\"A\"; "},
        {"type before menu gives menu, type, title",
         {"WindowType WindowType=popup!", "string MenuName=\"m_a\"", "string Title=\"A\""},
         "Menu=\"m_a\"; Type=popup!; Title=\"A\"; "},
        {"cut at 100", {"string Title=\"" + longTitle + "\""}, "Title=\"" + longTitle.substr(0, 93)},
        {"none of the three", {"int X=1"}, ""},
    };
    for (const auto &c : cases) {
        std::string source = "global type w_a from window\r\n";
        for (const auto &l : c.block) source += l + "\r\n";
        source += "end type\r\n";
        OutlineRun run;
        run.outline(10, "w_a", source);
        ASSERT_EQ(run.rows("control").size(), 1u) << c.why;
        EXPECT_EQ(run.dw.child("control").at(1, "remarks"), c.want) << c.why;
        EXPECT_EQ(run.dw.child("control").at(1, "control_type"), "window") << c.why;
    }
}

TEST(WindowOutline, GlobalTypeBlockWithoutItsEnd) {
    OutlineRun run;
    // The source has no end type line, so the event line is not taken as a declaration either: the
    // script row below is E and not EU. Its size of 6 is the length of return.
    run.outline(10, "w_a", crlf({"global type w_a from window", "string Title=\"A\"", "event ue_x pbm_custom01",
                                 "on ue_x;return", "end on"}));
    EXPECT_EQ(run.rows("control"), (Lines{"window\t<w_a>"})) << "the block is empty: no remarks";
    EXPECT_EQ(run.rows("script"), (Lines{"w_a\tE\tue_x\t6\t0"})) << "the text went to the body parser whole";
}

TEST(WindowOutline, CancelledBeforeTheGlobalType) {
    OutlineRun run;
    // The flag is true from the first yield up to the next one, which would clear it again. The
    // test thus depends on outline() looking at the flag before it yields a second time.
    run.host.onYield = [&](int n) { run.host.cancel = n == 1; };
    run.outline(10, "w_main", windowSource(Style::V5));
    EXPECT_TRUE(run.rows("control").empty()) << "no window row";
    EXPECT_TRUE(run.rows("script").empty()) << "no declared events";
}

TEST(WindowOutline, LargeWindowsKeepEveryControlAndLine) {
    for (Style style : {Style::V5, Style::Later}) {
        OutlineRun run;
        auto source = bigWindow(120, 40, style);
        // Makes sure that the generated source really is large, so that a change to bigWindow
        // cannot quietly weaken the test.
        ASSERT_GT(source.size(), 100u * 1024);
        run.outline(10, "w_big", source);
        auto controls = run.rows("control");
        // One row for the window and 120 for the buttons. ASSERT is needed because the fixed
        // indexes below would otherwise read past the end.
        ASSERT_EQ(controls.size(), 121u);
        EXPECT_EQ(controls[1], style == Style::V5 ? "commandbutton\tcb_0\tTab=10; Text=\"Button 0\"; "
                                                  : "commandbutton\tcb_0");
        // Twenty characters cover the type, the tab and cb_119, which leaves out the remarks that
        // just one of the styles has. Finding cb_119 last also shows that the rows are not in name
        // order, where cb_99 would follow it.
        EXPECT_EQ(controls[120].substr(0, 20), "commandbutton\tcb_119");
        auto scripts = run.rows("script");
        ASSERT_EQ(scripts.size(), 121u);
        // "string ls_text", then 40 lines of 44 bytes (45 from line 10 on).
        EXPECT_EQ(scripts.back(), "w_big\tE\topen\t" + std::to_string(14 + 10 * 44 + 30 * 45) + "\t41");
        // Each of the 121 scripts has one declaration line and 40 generated lines.
        EXPECT_EQ(run.rows("details").size(), 121u * 41);
        // The last details row belongs to the last button, although the last script row above
        // belongs to the window: the window sorts behind the buttons in script, but details is not
        // sorted that way.
        EXPECT_EQ(run.rows("details").back(), "cb_119\tEC\tclicked\t   ls_text = ls_text + \"cb_119 line 39\" // note");
    }
}

TEST(UserObjectOutline, RowsOfBothStyles) {
    // The title repeats the ancestor with the case it has in the source, hence UserObject in one
    // style and userobject in the other.
    const Expected cases[] = {
        {"version 5", Style::V5, {"commandbutton\tcb_go\tTab=10; Text=\"&Go\"; "}, {}, {"I\tinteger ii_state"},
         {"cb_go\tEC\tclicked\t33\t0", "u_panel\tE\tconstructor\t28\t0", "u_panel\tEU\tue_init\t\t\tue_init",
          "u_panel\tEU\tue_refresh pbm_custom01\t33\t2\tue_refresh"},
         {"u_panel\tE\tue_refresh pbm_custom01\tii_state ++", "u_panel\tE\tue_refresh pbm_custom01\tthis.SetRedraw(true)",
          "u_panel\tE\tconstructor\tthis.TriggerEvent(\"ue_init\")", "cb_go\tEC\tclicked\tparent.TriggerEvent(\"ue_refresh\")"},
         "[UserObject] u_panel from UserObject"},
        {"later versions", Style::Later, {"commandbutton\tcb_go"}, {}, {"I\tinteger ii_state"},
         {"cb_go\tEC\tclicked\t33\t0", "u_panel\tE\tconstructor\t28\t0", "u_panel\tEU\tue_init ( )\t\t\tue_init",
          "u_panel\tEU\tue_refresh ( )\t33\t2\tue_refresh"},
         {"u_panel\tE\tue_refresh ( )\tii_state ++", "u_panel\tE\tue_refresh ( )\tthis.SetRedraw(true)",
          "u_panel\tE\tconstructor\tthis.TriggerEvent(\"ue_init\")", "cb_go\tEC\tclicked\tparent.TriggerEvent(\"ue_refresh\")"},
         "[UserObject] u_panel from userobject"},
    };
    for (const auto &e : cases) {
        OutlineRun run;
        EXPECT_EQ(run.outline(9, "u_panel", userObjectSource(e.style)), 1);
        check(run, e);
        EXPECT_EQ(run.host.exports, (Lines{"c:\\apps\\main.pbl|u_panel|8"}));
        // Compares just the fourteen characters up to the number; the number itself is checked for
        // the other entry types.
        EXPECT_EQ(run.dw.texts["size"].substr(0, 14), "Size (*.sru): ");
    }
}

TEST(UserObjectOutline, DeclarationsAreCutAndGlobalVariablesIgnored) {
    // At 230 characters the declaration exceeds the limit of 200, and the cut is expected in both
    // fields that repeat it.
    const std::string longDecl(230, 'd');
    OutlineRun run;
    run.outline(9, "u_a", crlf({"global variables", "string gs_x", "end variables", "global type u_a from userobject",
                                "event " + longDecl, "end type"}));
    EXPECT_TRUE(run.rows("variable").empty());
    EXPECT_EQ(run.rows("script"), (Lines{"u_a\tEU\t" + longDecl.substr(0, 200) + "\t\t\t" + longDecl.substr(0, 200)}));
    EXPECT_TRUE(run.rows("control").empty()) << "a user object has no row of its own";
}

TEST(WindowOutline, DoubleByteSource) {
    // Must come before the literals are converted, because fromUtf8 has to produce bytes of this
    // code page. Those characters take two bytes each, and the second can equal an ASCII
    // character, so a parser going byte by byte could split one.
    ASSERT_TRUE(rt::setCodePage("gbk"));
    const std::string title = rt::fromUtf8("主窗口"), note = rt::fromUtf8("// 打开时的初始化");
    const std::string button = rt::fromUtf8("cb_确定");
    std::string source = crlf({"global type w_a from window", "string Title=\"" + title + "\"", "end type",
                               "on open;" + note, rt::fromUtf8("is_名称 = \"甲乙\""), "end on",
                               "type " + button + " from commandbutton within w_a", "end type",
                               "on clicked;" + rt::fromUtf8("// 关闭"), "end on"});
    OutlineRun run;
    run.outline(10, "w_a", source);
    EXPECT_EQ(run.rows("control"), (Lines{"window\t<w_a>\tTitle=\"" + title + "\"; ", "commandbutton\t" + button}));
    // Index 1 is the second line of the body; the first is the comment that follows the semicolon
    // of the on line.
    EXPECT_EQ(run.rows("details")[1], "w_a\tE\topen\t" + rt::fromUtf8("is_名称 = \"甲乙\""));
    // The size counts bytes and not characters: three for the slashes and the blank plus two for
    // each of the two characters, 7 in total.
    EXPECT_EQ(run.rows("script")[0], button + "\tEC\tclicked\t" + std::to_string(rt::fromUtf8("// 关闭").size()) + "\t0");
    // The code page is shared by the whole process, so it is set again for the tests that run
    // afterwards. The checks above are EXPECT, which lets a failing test still get here.
    rt::setCodePage("windows-1252");
}
