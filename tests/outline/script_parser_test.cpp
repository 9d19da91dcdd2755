/*
 * Feeds short script sources to the engine's parser and compares the rows that land in fake
 * reports for variables, controls, scripts and details. Apart from the direct pf_script calls, the
 * tests build a Parse, run it and read lines() back as TAB-joined rows. A script row holds owner,
 * kind, name, size and line count, plus the event name for a declared event. Detail rows stay in
 * source order while the script list is sorted at the end, so both can show the same scripts in a
 * different order. The double-byte test changes the shared code page and sets windows-1252 before
 * it ends.
 */
#include "runtime/text/codepage.h"
#include "tests/outline/fake_report.h"
#include "tests/outline/fixtures.h"
#include "tests/outline/probe.h"

#include <gtest/gtest.h>

using vxtest::crlf;
using vxtest::FakeChild;
using Lines = std::vector<std::string>;

namespace {

// The body parser run over one text into four nested reports.
struct Parse {
    // Members are built in declaration order, so host has to stay above engine, which is
    // constructed from it.
    vxtest::TestHost host;
    vxtest::Probe engine{host};
    FakeChild variable{"d_win_variable"}, control{"d_win_control"}, script{"d_win_script"},
        details{"d_win_script_details"};
    std::string text;

    // scriptdetails is the text "yes" or "no", not a bool. It has to be set before run(), since it
    // decides whether script bodies also give detail rows.
    explicit Parse(std::string source, bool withDetails = true) : text(std::move(source)) {
        engine.ist_report.scriptdetails = withDetails ? "yes" : "no";
    }
    // w_x is the owner given to scripts that stand before the first type block.
    void run() {
        vx::SourceText t(text);
        engine.pf_getdetails("details report", "w_x", t, variable, control, script, details);
    }
};

} // namespace

// Sizes count the body from behind the header's ';' with two characters for a line break between
// lines: open is 5 + 2 + 5 = 12. The last number is 2 for that two-line body but 0 for a body that
// fits on the header line.
TEST(ScriptParser, ScriptsTakeTheControlAndKindOfTheLastTypeBlock) {
    Parse p(crlf({"on open;x = 1", "y = 2", "end on", "public function integer of_a (long al);return 1", "end function",
                  "type cb_1 from commandbutton within w_x", "int TabOrder=10", "end type", "on clicked;Close(parent)",
                  "end on", "on close;z = 3", "end on", "private subroutine of_b ();", "end subroutine"}));
    p.run();
    // The public function is listed as F1 and the private subroutine as S2. of_b goes to cb_1
    // although it is no event, because ownership follows the last type block whatever the script's
    // kind.
    EXPECT_EQ(p.script.lines(), (Lines{"cb_1\tEC\tclicked\t13\t0", "cb_1\tEC\tclose\t5\t0", "cb_1\tS2\tof_b ()\t0\t0",
                                       "w_x\tE\topen\t12\t2", "w_x\tF1\tinteger of_a (long al)\t8\t0"}))
        << "events after a control block count as its control events; the list is sorted";
    EXPECT_EQ(p.control.lines(), (Lines{"commandbutton\tcb_1\tTab=10; "}));
    // An empty body still gives one detail row, as of_b shows, so a script can be found here even
    // when it has no text.
    EXPECT_EQ(p.details.lines(),
              (Lines{"w_x\tE\topen\tx = 1", "w_x\tE\topen\ty = 2", "w_x\tF1\tinteger of_a (long al)\treturn 1",
                     "cb_1\tEC\tclicked\tClose(parent)", "cb_1\tEC\tclose\tz = 3", "cb_1\tS2\tof_b ()"}));
    // The fake records the calls made on it; the list is sorted once, not after each insert.
    EXPECT_EQ(p.script.calls, (Lines{"Sort"}));
}

TEST(ScriptParser, HeaderLines) {
    const std::string longName(250, 'n');
    Parse p(crlf({"on ue_x", "on inner;a", "end on", "public function " + longName + ";", "end function",
                  "event " + longName + ";", "end event", "on open;call super::open;x = 1", "y = 2", "end on",
                  "event clicked;call super::clicked", "end event"}));
    p.run();
    auto lines = p.script.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "w_x\tE\tclicked\t19\t0") << "call super:: without a ';' after it is not split";
    EXPECT_EQ(lines[1], "w_x\tE\tinner\t1\t0") << "a header without ';' is no script; its body lines are read on";
    EXPECT_EQ(lines[2], "w_x\tE\t" + longName + "\t0\t0") << "event names are not cut";
    // The three body lines add up to 16 + 2 + 5 + 2 + 5 = 30.
    EXPECT_EQ(lines[3], "w_x\tE\topen\t30\t3") << "the rest of a call super:: line opens the body";
    EXPECT_EQ(lines[4], "w_x\tF1\t" + longName.substr(0, 200) + "\t0\t0") << "function names are cut to 200";
    // Rows 0 to 2 belong to inner and to the function and event with empty bodies, so open starts
    // at index 3.
    EXPECT_EQ(p.details.lines()[3], "w_x\tE\topen\tcall super::open");
    EXPECT_EQ(p.details.lines()[4], "w_x\tE\topen\tx = 1");
    EXPECT_EQ(p.details.lines()[5], "w_x\tE\topen\ty = 2");
}

TEST(ScriptParser, DeclaredEventsMeetTheirScripts) {
    Parse p(crlf({"type dw_1 from datawindow within w_x", "event ue_check pbm_custom02", "event ue_never ( )", "end type",
                  "on ue_check;return 1", "x\ty", "end on", "type dw_2 from datawindow within w_x", "end type",
                  "on ue_check;return 2", "end on"}));
    p.run();
    // An unused declaration keeps its size and count columns empty, which tells it from a script
    // with an empty body, listed as 0 and 0. The size 13 is 8 + 2 + 3: the TAB counts as one
    // character here, though the details widen it to three blanks.
    EXPECT_EQ(p.script.lines(),
              (Lines{"dw_1\tEU\tue_check pbm_custom02\t13\t2\tue_check", "dw_1\tEU\tue_never ( )\t\t\tue_never",
                     "dw_2\tEC\tue_check\t8\t0"}))
        << "a script fills its control's declaration; another control's script of that name gets its own row";
    EXPECT_EQ(p.details.lines(), (Lines{"dw_1\tEC\tue_check pbm_custom02\treturn 1",
                                        "dw_1\tEC\tue_check pbm_custom02\tx   y", "dw_2\tEC\tue_check\treturn 2"}))
        << "details keep the script's kind and take the declaration as name; a TAB becomes three blanks";
}

TEST(ScriptParser, ADeclarationRowThatDoesNotHoldItsKeysIsNotFound) {
    // The TAB in the declaration moves the event name out of its column: the
    // row does not answer for ue_a, as a search of the list would not.
    Parse p(crlf({"type dw_1 from datawindow within w_x", "event ue_a ( )\t1", "event ue_b pbm_custom02", "end type",
                  "on ue_a;return 1", "end on", "on ue_b;return 2", "end on"}));
    p.run();
    // The text after the TAB lands in the size column and pushes the event name off the end of the
    // row. ue_a therefore gets a row of its own, while ue_b fills its declaration with size 8.
    EXPECT_EQ(p.script.lines(), (Lines{"dw_1\tEC\tue_a\t8\t0", "dw_1\tEU\tue_a ( )\t1",
                                       "dw_1\tEU\tue_b pbm_custom02\t8\t0\tue_b"}));
    EXPECT_EQ(p.details.lines(), (Lines{"dw_1\tEC\tue_a\treturn 1", "dw_1\tEC\tue_b pbm_custom02\treturn 2"}));
}

TEST(ScriptParser, AnEventNameCannotRewriteTheLookup) {
    // A name that would make a spliced Find expression match any row.
    Parse p(crlf({"type dw_1 from datawindow within w_x", "event ue_a pbm_custom01", "end type",
                  "on x\" or \"1\"=\"1;return 1", "end on"}));
    p.run();
    // The odd name is taken literally up to the ';'. The declaration of ue_a has to stay empty; a
    // size of 8 in it would mean that the name had matched a foreign row.
    EXPECT_EQ(p.script.lines(), (Lines{"dw_1\tEC\tx\" or \"1\"=\"1\t8\t0", "dw_1\tEU\tue_a pbm_custom01\t\t\tue_a"}));
}

TEST(ScriptParser, MenuScriptsAndReportsWithoutDetails) {
    vxtest::TestHost host;
    vxtest::Probe engine(host);
    FakeChild script{"d_win_script"}, details{"d_win_script_details"};
    engine.ist_report.scriptdetails = "yes";
    // The body argument ends in a line break, yet no empty third detail row follows from it.
    EXPECT_EQ(engine.pf_script("", script, details, "m_open", "M", "Clicked", "on clicked;x = 1", "y = 2\r\n"), 2);
    EXPECT_EQ(script.RowCount(), 0) << "a menu item's Clicked script has no script-list row";
    EXPECT_EQ(details.lines(), (Lines{"m_open\tM\tClicked\tx = 1", "m_open\tM\tClicked\ty = 2"}));

    engine.ist_report.scriptdetails = "no";
    EXPECT_EQ(engine.pf_script("", script, details, "w_x", "E", "open", "on open;x = 1", "y = 2\r\n"), 1);
    // The closing line break is left out of the size as well: 5 + 2 + 5 = 12.
    EXPECT_EQ(script.lines(), (Lines{"w_x\tE\topen\t12\t2"}));
    // The two rows are those left by the menu call above; this call added none.
    EXPECT_EQ(details.RowCount(), 2) << "no detail rows without script details";
}

TEST(ScriptParser, ControlRemarks) {
    const std::string longText(120, 't');
    Parse p(crlf({"type st_1 from statictext within w_x", "boolean Enabled=false", "string Text=\"Name:\"", "end type",
                  "type cb_1 from commandbutton within w_x", "boolean Enabled=false", "boolean Visible=false",
                  "string DataObject=\"d_a\"\t", "boolean Enabled=true", "end type",
                  "type mle_1 from multilineedit within w_x", "string Text=\"" + longText + "\"", "end type",
                  "type cb_2 from commandbutton within w_x", "string Text=\"OK\""}));
    p.run();
    // Rows keep the order of the source. Enabled=true adds no remark and does not take back the
    // earlier Disable, and the TAB after d_a becomes the blank before its semicolon. In the long
    // text, the six characters of Text=" leave room for 94 of the 120, and the cut also drops the
    // closing quote and separator.
    EXPECT_EQ(p.control.lines(),
              (Lines{"statictext\tst_1\tText=\"Name:\"; ", "commandbutton\tcb_1\tDisable; Invisible; DataObject=\"d_a\" ; ",
                     "multilineedit\tmle_1\tText=\"" + longText.substr(0, 94), "commandbutton\tcb_2"}))
        << "a disabled static text is not marked; remarks are cut at 100; a block without end has no remarks";
}

TEST(ScriptParser, DeclarationBlocks) {
    Parse p(crlf({"type variables", "string is_a\t// tab", "", "end variables", "type prototypes",
                  "function long F () library \"k.dll\"", "end prototypes", "type variables", "integer ii_open"}));
    p.run();
    EXPECT_EQ(p.variable.lines(), (Lines{"I\tstring is_a // tab", "E\tfunction long F () library \"k.dll\"",
                                         "I\tinteger ii_open"}))
        << "a TAB in a declaration becomes one blank; a block without its end line runs to the end";
}

TEST(ScriptParser, EndMarkersCountOnlyAtTheStartOfALine) {
    // "append event" and "send on" contain the end markers inside longer words, and "// the end
    // on" holds one behind other text. If one of them ended a script, open would be shorter than 5
    // + 2 + 15 + 2 + 16 = 40.
    Parse p(crlf({"event open;x = 1", "// append event", "y = 2 // send on", "end event", "on close;a = 1",
                  "// the end on", "end on"}));
    p.run();
    EXPECT_EQ(p.script.lines(), (Lines{"w_x\tE\tclose\t20\t2", "w_x\tE\topen\t40\t3"}));
    EXPECT_EQ(p.details.lines(), (Lines{"w_x\tE\topen\tx = 1", "w_x\tE\topen\t// append event",
                                        "w_x\tE\topen\ty = 2 // send on", "w_x\tE\tclose\ta = 1",
                                        "w_x\tE\tclose\t// the end on"}));
}

TEST(ScriptParser, AMissingEndMarkerLeavesTheRestToBeRead) {
    Parse p(crlf({"on open;x = 1", "y = 2", "type cb_1 from commandbutton within w_x", "string Text=\"a\"",
                  "event clicked;z", "end event"}));
    p.run();
    // Without its end, open keeps just the header's rest, 5 characters; y = 2 is counted nowhere.
    // The unclosed type block still makes cb_1 the owner of clicked.
    EXPECT_EQ(p.script.lines(), (Lines{"cb_1\tEC\tclicked\t1\t0", "w_x\tE\topen\t5\t0"}))
        << "open has no end of its own; the control block has none either; clicked ends at the last line";
    EXPECT_EQ(p.control.lines(), (Lines{"commandbutton\tcb_1"}));
}

TEST(ScriptParser, CancelKeepsWhatWasReadAndSortsIt) {
    Parse p(crlf({"on b;x", "end on", "on a;y", "end on", "on c;z", "end on"}));
    // The flag is raised at the second yield, so b and a are read and c is not. The sources stand
    // in the order b, a, which lets the result show that the sort still runs after a cancel.
    p.host.onYield = [&](int n) { p.host.cancel = n >= 2; };
    p.run();
    EXPECT_EQ(p.script.lines(), (Lines{"w_x\tE\ta\t1\t0", "w_x\tE\tb\t1\t0"}))
        << "the line read in the pass that saw the flag set is still handled";
    EXPECT_EQ(p.script.calls, (Lines{"Sort"}));
}

TEST(ScriptParser, DoubleByteNamesAndComments) {
    // The page has to be set before the fromUtf8 calls below, so that names and comment are made
    // of gbk bytes. A failed switch ends the test here, since what follows would prove nothing.
    ASSERT_TRUE(rt::setCodePage("gbk"));
    const std::string name = rt::fromUtf8("cb_确定"), ok = rt::fromUtf8("确定");
    const std::string comment = rt::fromUtf8("// 中文注释 ") + "\xB0\x65nd event"; // a trail byte that reads 'e'
    Parse p(crlf({"type " + name + " from commandbutton within w_x", "string Text=\"" + ok + "\"",
                  "end type", "event clicked;Close(parent)", comment, "end event"}));
    p.run();
    // The code page is shared by the whole process, so it is put back for the tests that run after
    // this one.
    rt::setCodePage("windows-1252");
    EXPECT_EQ(p.control.lines(), (Lines{"commandbutton\t" + name + "\tText=\"" + ok + "\"; "}));
    EXPECT_EQ(p.details.lines(), (Lines{name + "\tEC\tclicked\tClose(parent)", name + "\tEC\tclicked\t" + comment}));
}
