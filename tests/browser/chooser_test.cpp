// The application chooser over pb.ini, and the application sheet it leads to.
#include "browser/w_app_select.h"
#include "tests/browser/browser_fixture.h"

#include <gtest/gtest.h>

using namespace browsertest;
using Strings = std::vector<std::string>;

namespace {

// What the chooser's two lists held at opening, copied out as strings so that a test can still
// compare them once the window is gone.
struct Seen {
    Strings applications;
    Strings libraries;
};

// Opens the chooser, lets `act` look at it and act, and answers what the
// opener reads afterwards.
std::string choose(Program &run, const std::function<void(vx::w_app_select &)> &act, Seen *seen = nullptr) {
    // Set inside the hook and checked after rt::Open, so a chooser that never opened fails the
    // test instead of passing as an empty answer.
    bool ran = false;
    run.script.onOpen("w_app_select", [&](rt::Window &w) {
        ran = true;
        auto &chooser = dynamic_cast<vx::w_app_select &>(w);
        // Read before `act` runs, because `act` may move the current row and so change the library
        // list.
        if (seen) {
            seen->applications = rowsOf(*chooser.dw_app, {"application"});
            seen->libraries = rowsOf(*chooser.dw_lib, {"library"});
        }
        act(chooser);
    });
    rt::Window *w = nullptr;
    rt::Open(w, "w_app_select");
    EXPECT_TRUE(ran) << "the chooser opened";
    // An empty result means either no message object or an empty StringParm; the tests take both
    // as "nothing chosen".
    return rt::message ? rt::message->StringParm : std::string();
}

// Call this before run.start(), as the tests here do, so that both files are in place when the
// program starts.
void usePbIni(Program &run, const std::string &text) {
    run.dir.write("pb.ini", text);
    run.dir.write("vx.ini", "[System]\r\npb.ini=pb.ini\r\n");
}

} // namespace

TEST(ApplicationChooser, ListsTheApplicationLinesSortedWithTheCurrentOnesLibraries) {
    Program run;
    // Only two lines qualify. The others are decoys: an entry before the section, an indented one,
    // one without a parenthesised name, and one after "[Next section", which ends the section even
    // without its closing bracket. The blank line does not end it.
    usePbIni(run, "[Database]\r\n$d:\\before.pbl(no)=x\r\n"
                  "[Application]\r\n"
                  "AppName=alpha\r\n"
                  "\r\n"
                  " $d:\\indented.pbl(no)=x\r\n"
                  "$d:\\b.pbl(alpha)=d:\\b.pbl;d:\\common.pbl\r\n"
                  "$d:\\a.pbl(zeta)=d:\\x.pbl;d:\\y.pbl\r\n"
                  "$d:\\no_reference=d:\\x.pbl\r\n"
                  "[Next section\r\n"
                  "$d:\\after.pbl(no)=x\r\n");
    run.start();
    Seen seen;
    std::string answer = choose(run, [](vx::w_app_select &w) {
        EXPECT_EQ(w.Title(), "Select an applicaiton");
        // Another row made current shows its libraries.
        w.dw_app->ScrollToRow(2);
        // Row 2 is the alpha application, and its value is split at the semicolon into two rows.
        EXPECT_EQ(rowsOf(*w.dw_lib, {"library"}), (Strings{"d:\\b.pbl", "d:\\common.pbl"}));
        w.cb_1->click();
    }, &seen);
    // The path decides the order: a.pbl(zeta) comes before b.pbl(alpha), although alpha sorts
    // before zeta and stands first in the file.
    EXPECT_EQ(seen.applications, (Strings{"d:\\a.pbl(zeta)", "d:\\b.pbl(alpha)"}))
        << "by the application text, not in file order; only \"$\" lines of the section";
    EXPECT_EQ(seen.libraries, (Strings{"d:\\x.pbl", "d:\\y.pbl"})) << "the libraries of the first row";
    EXPECT_EQ(answer, "d:\\b.pbl(alpha)");

    // A double-click answers the current row; Cancel answers nothing.
    EXPECT_EQ(choose(run, [](vx::w_app_select &w) { w.dw_app->TriggerEvent("doubleclicked"); }), "d:\\a.pbl(zeta)");
    // The row is moved first, so a Cancel that still answered the current row would show up as
    // b.pbl(alpha).
    EXPECT_EQ(choose(run, [](vx::w_app_select &w) {
                  w.dw_app->ScrollToRow(2);
                  w.cb_2->click();
              }),
              "");
    EXPECT_TRUE(run.script.recordsOf("messagebox").empty());
}

// Two of the five cases do open the section: the header's case is ignored and bare LF line ends
// are accepted. A blank on either side of the header makes it unknown, and the list stays empty.
TEST(ApplicationChooser, HeadersThatDoNotOpenTheSection) {
    struct Case {
        const char *why;
        const char *text;
        Strings rows;
    };
    const Case cases[] = {
        {"any case", "[application]\r\n$c:\\s.pbl(s)=c:\\s.pbl\r\n", {"c:\\s.pbl(s)"}},
        {"a blank after the header", "[Application] \r\n$c:\\s.pbl(s)=c:\\s.pbl\r\n", {}},
        {"a blank before it", " [Application]\r\n$c:\\s.pbl(s)=c:\\s.pbl\r\n", {}},
        {"no header", "$c:\\s.pbl(s)=c:\\s.pbl\r\n", {}},
        {"LF line ends", "[APPLICATION]\n$c:\\s.pbl(s)=c:\\s.pbl\n", {"c:\\s.pbl(s)"}},
    };
    for (const Case &c : cases) {
        Program run;
        usePbIni(run, c.text);
        run.start();
        Seen seen;
        std::string answer = choose(run, [](vx::w_app_select &w) { w.cb_1->click(); }, &seen);
        EXPECT_EQ(seen.applications, c.rows) << c.why;
        // No row is scrolled to, so the button answers the first row.
        EXPECT_EQ(answer, c.rows.empty() ? "" : c.rows[0]) << c.why << ": an empty list answers nothing";
    }
}

TEST(ApplicationChooser, AMissingPbIniIsReported) {
    Program run;
    run.dir.write("vx.ini", "[System]\r\npb.ini=c:\\nowhere\\pb.ini\r\n");
    run.start();
    Seen seen;
    // The chooser still opens after the error, with an empty list, and its button then answers
    // nothing.
    EXPECT_EQ(choose(run, [](vx::w_app_select &w) { w.cb_1->click(); }, &seen), "");
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Fail in opening pb.ini!");
    EXPECT_TRUE(seen.applications.empty());
}

TEST(ApplicationChooser, TheFrameOpensTheChosenApplication) {
    Program run;
    writeLibrary(run.dir, "apps/sales.pbl", {{"w_main.srw", "w", ""}});
    usePbIni(run, "[Application]\r\n$c:\\apps\\sales.pbl(sales)=c:\\apps\\sales.pbl\r\n");
    run.start();
    // Registered before the click, since the menu item opens the chooser and the sheet is looked
    // up straight afterwards.
    run.script.onOpen("w_app_select", [](rt::Window &w) { dynamic_cast<vx::w_app_select &>(w).cb_1->click(); });
    run.frame()->MenuID()->item("mm_application")->click();
    vx::w_outline *sheet = run.active();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ClassName(), "w_application");
    EXPECT_EQ(sheet->Title(), "Application - c:\\apps\\sales.pbl(sales)");
    EXPECT_EQ(sheet->lb_pbl->TotalItems(), 1);

    // Cancelled: no sheet opens.
    run.script.onOpen("w_app_select", [](rt::Window &w) { dynamic_cast<vx::w_app_select &>(w).cb_2->click(); });
    run.frame()->MenuID()->item("mm_application")->click();
    // The sheet from the first choice is still open, so a cancelled chooser leaves the count at
    // one, not zero.
    int sheets = 0;
    for (rt::Window *s = run.frame()->GetFirstSheet(); s; s = run.frame()->GetNextSheet(s)) ++sheets;
    EXPECT_EQ(sheets, 1);
}
