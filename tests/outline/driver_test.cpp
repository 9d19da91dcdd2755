/*
 * Runs the outline engine against a fake host and a fake report and checks what it leaves behind:
 * the result, the header texts, the rows of the nested reports, and the calls, modifies and redraw
 * switches the fakes recorded. A test first sets up the host (ini file, export error, store
 * factory, yield callback) and then makes a run, since the run reads them. The yield callback lets
 * a test step into the middle of a run to cancel it, close the report or delete the engine.
 */
#include "tests/outline/fixtures.h"
#include "tests/outline/outline_run.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace vxtest;

TEST(OutlineDriver, AvailableKinds) {
    vxtest::Probe engine;
    // The range passes the known kinds at both ends, so -1, 0, 11 and 12 must be refused like the
    // gaps between them.
    for (int type = -1; type <= 12; ++type) {
        bool want = type == 1 || type == 2 || type == 4 || type == 9 || type == 10;
        EXPECT_EQ(engine.of_available("outline report", type), want) << type;
    }
}

// Kind 3 is refused before any work: one message, recorded as title and text joined by a bar, no
// export and no layout set on the report.
TEST(OutlineDriver, KindWithoutOutline) {
    OutlineRun run;
    EXPECT_EQ(run.outline(3, "f_x", "global function integer f_x ()\r\n"), -1);
    EXPECT_EQ(run.host.boxes, (Lines{"Sorry!|This function is not available now."}));
    EXPECT_TRUE(run.dw.dataObject.empty()) << "the report is untouched";
    EXPECT_TRUE(run.host.exports.empty());
}

TEST(OutlineDriver, OutlineReportLeavesTheDetailsUntouched) {
    OutlineRun run;
    EXPECT_EQ(run.outline(10, "w_main", windowSource(Style::V5), "Outline Report"), 1);
    // No rows, modifies or calls: this kind of report neither fills the details nor adjusts them
    // afterwards.
    EXPECT_TRUE(run.rows("details").empty());
    EXPECT_TRUE(run.dw.child("details").modifies.empty());
    EXPECT_TRUE(run.dw.child("details").calls.empty());
    for (const char *child : {"control", "structure", "variable", "script"}) EXPECT_FALSE(run.rows(child).empty());
    EXPECT_EQ(run.dw.texts["report_name"], "Outline Report of c:\\apps\\main.pbl(w_main)");
    // The last switch must turn redraw on again, or the finished report would stay undrawn.
    EXPECT_EQ(run.dw.redraws.back(), true);
}

TEST(OutlineDriver, DetailsReportKeepsLineNumbers) {
    OutlineRun run;
    run.outline(10, "w_main", windowSource(Style::V5), "Details Report");
    EXPECT_FALSE(run.rows("details").empty());
    // Dropping the line numbers would show up here as "destroy lineno", so an empty list means
    // they are still there.
    EXPECT_TRUE(run.dw.child("details").modifies.empty());
    EXPECT_TRUE(run.dw.child("details").calls.empty());
}

TEST(OutlineDriver, UserReportSwitches) {
    vxtest::Scratch dir;
    // The switches are spelled in different ways on purpose of coverage: no, 0, off, No and n all
    // count as off, TRUE as on.
    dir.write("vx.ini", "[UserReport1]\r\nTitle=Lean\r\nStructure=no\r\nControlList=0\r\nDeclaration=off\r\n"
                        "ScriptList=TRUE\r\nScriptLineNo=No\r\nScriptContent=upper(content) + \"!\"\r\n"
                        "ScriptFilter=pos(content, 'Retrieve') > 0\r\n"
                        "[UserReport2]\r\nScriptDetails=n\r\nScriptLineNo=no\r\nScriptFilter=x\r\n");
    OutlineRun run;
    run.host.ini = dir.file("vx.ini");
    EXPECT_EQ(run.outline(10, "w_main", windowSource(Style::V5), "UserReport1"), 1);
    EXPECT_EQ(run.dw.texts["report_name"], "Lean of c:\\apps\\main.pbl(w_main)");
    // A part that is switched off is emptied by a single Reset, not filtered or modified.
    for (const char *off : {"control", "structure", "variable"}) {
        EXPECT_TRUE(run.rows(off).empty()) << off;
        EXPECT_EQ(run.dw.child(off).calls, (Lines{"Reset"})) << off;
    }
    EXPECT_FALSE(run.rows("script").empty());
    auto &details = run.dw.child("details");
    // With the numbers gone the text takes their place. It keeps its right edge: 10 + 3250 = 3260,
    // as 183 + 3077 did. Quotes inside the expression are escaped with a tilde because the
    // expression itself stands in quotes.
    EXPECT_EQ(details.modifies, (Lines{"destroy lineno", "scripttext.x=10", "scripttext.width=3250",
                                       "scripttext.expression=\"upper(content) + ~\"!~\"\""}));
    // The order is fixed: the filter is set, then applied, and the groups are recalculated for the
    // rows that remain.
    EXPECT_EQ(details.calls, (Lines{"SetFilter(pos(content, 'Retrieve') > 0)", "Filter", "GroupCalc"}));

    // A fresh run, so that nothing recorded by the first one is counted. The section is also found
    // when the report name is given in lower case.
    OutlineRun plain;
    plain.host.ini = run.host.ini;
    plain.outline(10, "w_main", windowSource(Style::V5), "userreport2");
    EXPECT_TRUE(plain.rows("details").empty()) << "without script details nothing goes into the details";
    EXPECT_TRUE(plain.dw.child("details").modifies.empty());
    EXPECT_TRUE(plain.dw.child("details").calls.empty());
}

TEST(OutlineDriver, DataWindowReportsIgnoreTheSwitches) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[UserReport1]\r\nTitle=Bare\r\nControlList=no\r\nScriptList=no\r\nStructure=no\r\n");
    OutlineRun run;
    run.host.ini = dir.file("vx.ini");
    run.host.makeStore = [] {
        auto ds = std::make_unique<FakeStore>();
        // Describes a DataWindow with one object, a nested report. Nothing else is answered, and
        // the row expected below has "!" in its other three fields.
        ds->answers = {{"datawindow.objects", "a"}, {"a.type", "report"}, {"a.name", "a"}};
        return std::unique_ptr<vx::OutlineStore>(std::move(ds));
    };
    EXPECT_EQ(run.outline(2, "d_x", "release 5;\r\n", "UserReport1"), 0);
    EXPECT_EQ(run.dw.texts["report_name"], "Bare of c:\\apps\\main.pbl(d_x)");
    EXPECT_EQ(run.rows("report"), (Lines{"a\t!\t!\t!"}));
    // A Reset in any child would mean that the switches had been applied; a single Sort is the
    // only call allowed.
    for (auto &[name, child] : run.dw.children) EXPECT_TRUE(child->calls.empty() || child->calls == Lines{"Sort"}) << name;
}

TEST(OutlineDriver, CancelSkipsThePostProcessing) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[UserReport1]\r\nStructure=no\r\n");
    OutlineRun run;
    run.host.ini = dir.file("vx.ini");
    // The flag turns true at the fifth yield and stays so, since each later yield sets it again.
    run.host.onYield = [&](int n) { run.host.cancel = n >= 5; };
    EXPECT_EQ(run.outline(10, "w_main", windowSource(Style::V5), "UserReport1"), -1);
    // Structure is switched off, yet its rows are still there: parts are filled first and emptied
    // only after a complete run.
    EXPECT_FALSE(run.rows("structure").empty()) << "nothing is emptied";
    EXPECT_EQ(run.dw.redraws, (std::vector<bool>{false})) << "redraw stays off";
}

TEST(OutlineDriver, NullCommentAndDateTime) {
    OutlineRun run;
    run.description.reset();
    run.host.source = appSource(Style::V5);
    run.engine.of_outline("outline report", run.dw, run.pbl, "app", 1, std::nullopt, run.description);
    // With no comment and no date the labels stand alone, each with its trailing space.
    EXPECT_EQ(run.dw.texts["description"], "[Description] ");
    EXPECT_EQ(run.dw.texts["updated"], "Updated on ");
}

TEST(OutlineDriver, AReportClosedDuringARunIsLeftAlone) {
    for (int type : {1, 2, 4, 9, 10}) {
        OutlineRun run;
        run.host.makeStore = [] { return std::make_unique<FakeStore>(); };
        size_t modifiesBefore = 0;
        run.host.onYield = [&](int n) {
            if (n == 2) {
                run.dw.isAlive = false;
                // Takes the count at the moment of closing, so that any modify sent to the closed
                // report afterwards shows as a difference.
                modifiesBefore = run.dw.modifies.size();
            }
        };
        std::string source = type == 4 ? menuSource(Style::V5) : type == 1 ? appSource(Style::V5) : windowSource(Style::V5);
        EXPECT_EQ(run.outline(type, "x", source), -1) << type;
        EXPECT_EQ(run.host.yields, 2) << type << ": the run ends at the yield that lost its report";
        EXPECT_EQ(run.dw.modifies.size(), modifiesBefore) << type;
        // Redraw was switched off at the start and must not be switched on again on a report that
        // is gone.
        EXPECT_EQ(run.dw.redraws, (std::vector<bool>{false})) << type;
    }
}

TEST(OutlineDriver, AnEngineDestroyedDuringARunStopsIt) {
    for (int type : {1, 2, 4, 9, 10}) {
        TestHost host;
        host.source = type == 4 ? menuSource(Style::V5) : windowSource(Style::V5);
        host.makeStore = [] { return std::make_unique<FakeStore>(); };
        FakeReport dw;
        // Held by a plain pointer so that the callback can delete the engine while its own
        // of_outline is still running. After that yield the method may not touch a member and can
        // only return. The host and the report outlive it.
        auto *engine = new vxtest::Probe(host);
        host.onYield = [&](int n) {
            if (n == 3) {
                delete engine;
                engine = nullptr;
            }
        };
        EXPECT_EQ(engine->of_outline("details report", dw, "a.pbl", "w_main", type, std::nullopt, std::nullopt), -1)
            << type;
        // Shows that the third yield was reached and the engine really deleted; otherwise the test
        // would prove nothing.
        EXPECT_EQ(engine, nullptr);
        EXPECT_EQ(host.yields, 3) << type;
    }
}

// An export that fails names the entry and the library's reason in the
// header; an empty source that was read says nothing of the kind.
TEST(OutlineDriver, AnEntryThatCannotBeReadSaysWhy) {
    struct Case {
        int type;
        const char *entry, *prefix;
    };
    for (const Case &c : {Case{1, "app", "[Application] "}, Case{2, "d_list", "[DataWindow] "},
                          Case{4, "m_main", "[Menu] "}, Case{9, "u_tab", "[UserObject] "},
                          Case{10, "w_main", "[Window] "}}) {
        OutlineRun run;
        run.host.exportError = "library damaged at offset 1536";
        run.outline(c.type, c.entry, "");
        EXPECT_EQ(run.engine.is_readerror, "library damaged at offset 1536") << c.entry;
        EXPECT_EQ(run.dw.texts["entry_name"],
                  std::string(c.prefix) + c.entry + " could not be read: library damaged at offset 1536");

        // The same engine runs again with an empty source but no error, so a reason left over from
        // the first run would be seen.
        run.host.exportError.clear();
        run.outline(c.type, c.entry, "");
        EXPECT_EQ(run.engine.is_readerror, "") << c.entry << ": the next report starts afresh";
    }
}
