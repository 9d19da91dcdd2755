// The outline through the report engine itself: the layouts load, and the
// nested reports hold the rows, sorts, groups and computed values.
#include "layouts/layouts.h"
#include "runtime/report/datawindow.h"
#include "tests/outline/engine_rows.h"
#include "tests/outline/fake_report.h"
#include "tests/outline/fixtures.h"
#include "tests/outline/probe.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace vxtest;

TEST(EngineLayouts, EveryOutlineLayoutLoads) {
    // Has to come before the first DataObject call, which looks the layouts up by name.
    vx::init_layouts();
    for (const char *name : {"d_win_outline", "d_menu_outline", "d_dw_outline", "d_win_control", "d_win_structure",
                             "d_win_variable", "d_win_script", "d_win_script_details", "d_menu_item", "d_dw_datawindow",
                             "d_dw_select", "d_dw_column1", "d_dw_column2", "d_dw_compute", "d_dw_report"}) {
        rt::DataWindow dw;
        EXPECT_EQ(dw.DataObject(name), 1) << name << ": " << dw.lastError();
        // The names of the nested reports are read from the layout itself, so a report added there
        // is checked without a change here. A layout that nests none skips the loop.
        for (const auto &[child, layout] : readLayout(name).reports) {
            rt::DataWindow *nested = dw.GetChild(child);
            // Stops the test on a null child, which the next check would dereference.
            ASSERT_NE(nested, nullptr) << name << "." << child;
            EXPECT_EQ(nested->DataObject(), layout);
        }
    }
}

namespace {

using Lines = std::vector<std::string>;

// The window and the menu outline both use these five names for their nested reports, so one list
// serves for all the kinds below.
const char *const kWinChildren[] = {"control", "structure", "variable", "script", "details"};

} // namespace

TEST(EngineOutline, NestedReportsHoldTheParsedRows) {
    // The engine must end up with exactly the rows the recording stand-in
    // saw for the same run (whose rows the other tests check one by one).
    struct K { int type; const char *entry; std::string source; };
    // Each row gives the entry type, the name and the source: 1 is an application, 10 a window, 9
    // a user object and 4 a menu. The big window has the run import far more rows than the small
    // samples do.
    const K kinds[] = {
        {1, "app", appSource(Style::V5)},        {1, "app", appSource(Style::Later)},
        {10, "w_main", windowSource(Style::V5)}, {10, "w_main", windowSource(Style::Later)},
        {9, "u_panel", userObjectSource(Style::V5)}, {9, "u_panel", userObjectSource(Style::Later)},
        {4, "m_main", menuSource(Style::V5)},    {4, "m_main", menuSource(Style::Later)},
        {10, "w_big", bigWindow(110, 30, Style::V5)},
    };
    for (const auto &k : kinds) {
        TestHost host;
        host.source = k.source;
        // One engine makes both runs, first into the recording report and then into the real one,
        // so state left over from the first would show as a difference.
        Probe engine(host);
        FakeReport fake;
        engine.of_outline("details report", fake, "c:\\apps\\main.pbl", k.entry, k.type, std::nullopt, std::nullopt);
        rt::DataWindow dw;
        EXPECT_EQ(engine.of_outline("details report", dw, "c:\\apps\\main.pbl", k.entry, k.type, std::nullopt,
                                    std::nullopt),
                  1);
        EXPECT_EQ(dw.DataObject(), k.type == 4 ? "d_menu_outline" : "d_win_outline");
        for (const char *child : kWinChildren)
            EXPECT_EQ(rowsOf(dw.GetChild(child)), fake.child(child).lines()) << k.entry << " " << child;
        for (const char *text : {"report_name", "company_name", "sys_name", "entry_name", "description", "updated", "size"})
            EXPECT_EQ(dw.Describe(std::string(text) + ".text"), fake.texts[text]) << k.entry << " " << text;
        EXPECT_TRUE(dw.redraw());
    }
}

TEST(EngineOutline, ScriptListSortsByStoredCodes) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_win_script"), 1);
    // The codes go in from last to first, so the order expected below can only come from the
    // layout's own sort.
    const Lines codes{"UE", "S3", "S2", "S1", "MS", "M", "F3", "F2", "F1", "EU", "EC", "E", "CE"};
    for (const auto &code : codes) dw.ImportString("c\t" + code + "\tb\t1\t1");
    dw.ImportString("c\tE\ta\t1\t1");
    dw.ImportString("b\tUE\tz\t1\t1");
    dw.Sort();
    Lines got;
    for (long r = 1; r <= dw.RowCount(); ++r) got.push_back(*dw.GetItemString(r, "control") + *dw.GetItemString(r, "type") + *dw.GetItemString(r, "name"));
    // Sorted by control, then type code, then name. E comes before EC although their display
    // texts, Event and ControlEvent, would sort the other way, so the stored code decides.
    EXPECT_EQ(got, (Lines{"bUEz", "cCEb", "cEa", "cEb", "cECb", "cEUb", "cF1b", "cF2b", "cF3b", "cMb", "cMSb", "cS1b",
                          "cS2b", "cS3b", "cUEb"}));
    EXPECT_EQ(dw.LookUpDisplay("type", 5), "ControlEvent");
    // 13 rows from the codes and two more, each with size 1, make 15. The odd blanks in the
    // expression must not matter.
    EXPECT_EQ(dw.Describe("evaluate('sum(  size  for all )', 1)"), "15");
}

TEST(EngineOutline, ScriptDetailsGroupsLineNumbersAndFilters) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_win_script_details"), 1);
    // Two scripts under one key imported one after the other form one group.
    dw.ImportString("w\tE\topen\ta = 1\r\nw\tE\topen\tb = 2\r\nw\tE\topen\tc = 3\r\nw\tE\topen\td = 4\r\n"
                    "w\tF1\tof_x\tsql select\r\nw\tF1\tof_x\treturn 1");
    EXPECT_EQ(dw.groupStarts(1), (std::vector<long>{1, 5}));
    EXPECT_EQ(rt::expr::toText(*dw.evaluate("lineno", 4)), "4:");
    EXPECT_EQ(rt::expr::toText(*dw.evaluate("lineno", 6)), "2:");
    EXPECT_EQ(dw.LookUpDisplay("type", 1), "Event");
    EXPECT_EQ(dw.LookUpDisplay("type", 5), "PublicFunc");
    // In row 1 the type is E, which pos does not find in the list, so the control name is put in
    // front. For a function such as F1 the name would stand alone.
    EXPECT_EQ(rt::expr::toText(*dw.evaluate("if(pos('F1,F2,F3,S1,S2,S3',type)>0, name,  control +'.'+name)", 1)),
              "w.open");
    // After a filter the numbers count the lines that remain, per script;
    // a script without lines left has no group.
    dw.SetFilter("pos(content, 'b') > 0 or pos(content, 'd') > 0");
    dw.Filter();
    dw.GroupCalc();
    ASSERT_EQ(dw.RowCount(), 2);
    EXPECT_EQ(dw.groupStarts(1), (std::vector<long>{1}));
    EXPECT_EQ(rt::expr::toText(*dw.evaluate("lineno", 2)), "2:");
}

TEST(EngineOutline, MenuItemRowsAreFoundByTheNameTheyHold) {
    // A TAB in an item line puts another name into menu_item; a lone LF
    // splits the line into two rows, the item's name landing in the second.
    TestHost host;
    // For m_open the parent is "m_file", TAB, "X", so X lands in the menu_item field and m_open
    // one field further on. For m_close the LF ends a row after m_file, and the next row starts
    // with m_edit and holds m_close in the right field. Only that row can take its text, &Close.
    host.source = crlf({"global type m_main from menu", "end type", "type m_file from menu within m_main", "end type",
                        "type m_open from menu within m_file\tX", "end type", "on m_open.create",
                        "this.Text=\"&Open\"", "this.Enabled=false", "end on", "on clicked;Open(w)", "end on",
                        "type m_close from menu within m_file\nm_edit", "end type", "on m_close.create",
                        "this.Text=\"&Close\"", "end on", "on clicked;Close(w)", "end on"});
    Probe engine(host);
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("outline report", dw, "a.pbl", "m_main", 4, std::nullopt, std::nullopt), 1);
    EXPECT_EQ(rowsOf(dw.GetChild("control")),
              (Lines{"m_main\tm_file", "m_file\tX\tm_open", "m_file", "m_edit\tm_close\t&Close\t8\t0"}))
        << "no row that lacks the item's name takes its text, remarks or script";
}

TEST(EngineOutline, ALoneCrEndingAScriptLineStaysOnEveryLine) {
    TestHost host;
    // The CR at the end of each script line is part of its content and stands before the line's
    // own break, so it must not be taken for a part of that break.
    host.source = crlf({"global type w_cr from window", "end type", "on open;x = 1\r", "y = 2\r", "z = 3\r", "end on"});
    Probe engine(host);
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("details report", dw, "a.pbl", "w_cr", 10, std::nullopt, std::nullopt), 1);
    rt::DataWindow *details = dw.GetChild("details");
    ASSERT_EQ(details->RowCount(), 3);
    for (long r = 1; r <= 3; ++r)
        EXPECT_EQ(details->GetItemString(r, "content").value_or("").back(), '\r') << "line " << r;
}

TEST(EngineOutline, ColumnStyle) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_dw_column2"), 1);
    // The last two fields are visible and protect. Row 1 is both hidden and protected and shows
    // Invisible, row 2 is protected and shows that instead of ddlb, and only row 3 falls through
    // to its edit style.
    dw.ImportString("1\ta\t10\tedit\t\t0\t1\r\n2\tb\t20\tddlb\t\t1\t1\r\n3\tc\t30\tddlb\t\t1\t0");
    Lines styles;
    for (long r = 1; r <= 3; ++r) styles.push_back(rt::expr::toText(*dw.evaluate("column_style", r)));
    EXPECT_EQ(styles, (Lines{"Invisible", "Protected", "ddlb"}));
}

TEST(EngineOutline, ReportOptionsApplyToTheEngine) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[UserReport1]\r\nTitle=Lean\r\nStructure=no\r\nScriptLineNo=No\r\n"
                        "ScriptContent=upper(content) + \"!\"\r\nScriptFilter=pos(content, 'Retrieve') > 0\r\n");
    TestHost host;
    host.ini = dir.file("vx.ini");
    host.source = windowSource(Style::V5);
    Probe engine(host);
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("UserReport1", dw, "a.pbl", "w_main", 10, std::nullopt, std::nullopt), 1);
    EXPECT_EQ(dw.GetChild("structure")->RowCount(), 0);
    rt::DataWindow *details = dw.GetChild("details");
    // Describe answers "!" for an object that does not exist, so ScriptLineNo=No has removed the
    // line number from the layout. The script text then has its own position and width, which one
    // Describe call returns parted by LF.
    EXPECT_EQ(details->Describe("lineno.x"), "!");
    EXPECT_EQ(details->Describe("scripttext.x scripttext.width"), "10\n3250");
    ASSERT_EQ(details->RowCount(), 1);
    // The filter matched "Retrieve" in the stored content, while the upper-case form comes from
    // the ScriptContent expression and exists only in the computed field.
    EXPECT_EQ(rt::expr::toText(*details->evaluate("scripttext", 1)), "DW_1.RETRIEVE()!");
}

TEST(EngineOutline, CancelInTheMiddleOfAnEntry) {
    TestHost host;
    host.source = bigWindow(50, 5, Style::V5);
    // The condition stays true from the 40th yield on, so the run stops with part of the control
    // rows already imported.
    host.onYield = [&](int n) { host.cancel = n >= 40; };
    Probe engine(host);
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("details report", dw, "a.pbl", "w_big", 10, std::nullopt, std::nullopt), -1);
    long controls = dw.GetChild("control")->RowCount();
    EXPECT_GT(controls, 1);
    EXPECT_LT(controls, 51);
    EXPECT_FALSE(dw.redraw()) << "a cancelled report keeps its redraw off";
}

TEST(EngineOutline, FromALibraryFile) {
    vxtest::Scratch dir;
    PblWriter pbl;
    pbl.addSource("w_main.srw", windowSource(Style::V5), "Main window");
    pbl.addSource("m_main.srm", menuSource(Style::V5));
    // Written as APP.PBL and opened below as app.pbl, so the library has to be found whatever the
    // case of its name.
    pbl.write(dir.file("APP.PBL"));
    vx::u_entry_outline engine; // the system's own services
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("outline report", dw, dir.file("app.pbl"), "w_main", 10, std::nullopt, "Main window"), 1);
    EXPECT_EQ(dw.GetChild("control")->RowCount(), 4);
    EXPECT_EQ(dw.Describe("entry_name.text"), "[Window] w_main from w_sheet");
    EXPECT_EQ(dw.GetChild("details")->RowCount(), 0) << "the outline report has no script details";
    // Reuses the report of the window run, so the engine has to switch it to the menu layout and
    // leave none of the old rows.
    EXPECT_EQ(engine.of_outline("details report", dw, dir.file("app.pbl"), "m_main", 4, std::nullopt, ""), 1);
    EXPECT_EQ(dw.GetChild("control")->RowCount(), 5);
    EXPECT_EQ(*dw.GetChild("control")->GetItemString(4, "menu_item"), "m_pdf_a4");

    // A missing entry still returns 1; the caller learns of the failure from the texts in the
    // header.
    EXPECT_EQ(engine.of_outline("outline report", dw, dir.file("app.pbl"), "w_gone", 10, std::nullopt, ""), 1);
    EXPECT_EQ(dw.Describe("size.text"), "Size (*.srw): 0") << "a failed export gives the header alone";
    EXPECT_EQ(dw.Describe("entry_name.text"), "[Window] w_gone could not be read: entry not found")
        << "and names the reason";
}

TEST(EngineOutline, APreviewClosedDuringARun) {
    TestHost host;
    host.source = windowSource(Style::V5);
    Probe engine(host);
    auto dw = std::make_unique<rt::DataWindow>();
    host.onYield = [&](int n) {
        // Destroys the report in the middle of of_outline, which still holds a reference to it.
        // Only the callback passed as the last argument can tell the engine, so it has to ask
        // before touching the report again after a yield, and it gives up with -1.
        if (n == 4) dw.reset();
    };
    EXPECT_EQ(engine.of_outline("details report", *dw, "a.pbl", "w_main", 10, std::nullopt, std::nullopt,
                                [&] { return dw != nullptr; }),
              -1);
    EXPECT_EQ(dw, nullptr);
}
