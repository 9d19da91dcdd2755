// The report dispatch: one entry into a preview, several entries to the
// printer under the cancel window, and what the message loop may do while
// the outline engine yields.
#include "browser/w_cancel.h"
#include "core/function.h"
#include "outline/seams.h"
#include "runtime/library/library.h"
#include "runtime/text/format.h"
#include "tests/browser/browser_fixture.h"
#include "tests/outline/fixtures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

using namespace browsertest;
using Strings = std::vector<std::string>;

namespace {

// The status line at the end of a single-entry run. The seconds are those
// the run took, so the test takes any count: a busy machine may need more
// than one (how they are counted is tested apart, in
// SecondsUsedCountForwardOverMidnight).
testing::AssertionResult saysCompleted(const std::string &status) {
    static const std::regex completed(R"(Completed\. \([0-9]+ seconds used\))");
    if (std::regex_match(status, completed)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the status line says \"" << status << "\"";
}

// The outline engine's host with hooks into its library exports and yields.
struct HookHost : vx::OutlineHost {
    Strings exports;                  // "library|entry|export type"
    std::function<void()> onYield;    // while an entry is analysed
    std::string printFile;            // where the printer writes (one job at a time)
    Strings printed;                  // the text of each job, in order
    std::string LibraryExport(std::string_view pbl, std::string_view entry, int type) override {
        collectPrint();
        exports.push_back(std::string(pbl) + "|" + std::string(entry) + "|" + std::to_string(type));
        return vx::OutlineHost::LibraryExport(pbl, entry, type);
    }
    // The job the printer wrote since the last look, if any.
    void collectPrint() {
        if (printFile.empty() || !std::filesystem::exists(printFile)) return;
        printed.push_back(pdfText(printFile));
        std::filesystem::remove(printFile);
    }
    void Yield() override {
        if (onYield) onYield();
        vx::OutlineHost::Yield();
    }
};

// The cancel windows the runs open, so that a test can press their button.
struct CancelWindows {
    std::vector<QPointer<vx::w_cancel>> opened;
    CancelWindows() {
        rt::registerWindowClass("w_cancel", [this] {
            auto *w = new vx::w_cancel;
            opened.emplace_back(w);
            return std::unique_ptr<rt::Window>(w);
        });
    }
    ~CancelWindows() {
        rt::registerWindowClass("w_cancel", [] { return std::unique_ptr<rt::Window>(new vx::w_cancel); });
    }
    vx::w_cancel *last() const { return opened.empty() ? nullptr : opened.back().data(); }
};

const std::string kLib = "c:\\libs\\main.pbl";
constexpr std::uint32_t kStamp = 1'000'000'000;

std::string dataWindowSource() {
    return "release 5;\r\ndatawindow(units=0 processing=0 )\r\n"
           "table(column=(type=char(10) updatewhereclause=yes name=a dbname=\"a\" ) )\r\n";
}

// Windows w_1 ... w_5 and a query, a function, a DataWindow and a menu.
void library(const vxtest::Scratch &dir) {
    std::vector<Entry> entries;
    for (int i = 1; i <= 5; ++i)
        entries.push_back({"w_" + std::to_string(i) + ".srw", vxtest::windowSource(vxtest::Style::V5),
                           "window " + std::to_string(i), kStamp + static_cast<std::uint32_t>(i)});
    entries.push_back({"q_orders.srq", "query", "a query"});
    entries.push_back({"f_util.srf", "function", "a function"});
    entries.push_back({"d_list.srd", dataWindowSource(), "a list"});
    entries.push_back({"m_main.srm", vxtest::menuSource(vxtest::Style::Later), "the menu"});
    writeLibrary(dir, "libs/main.pbl", entries);
}

// The row of an entry in the library sheet's list.
long rowOf(vx::w_outline *sheet, const std::string &entry) {
    rt::DataWindow &dw = *sheet->dw_list;
    for (long r = 1; r <= dw.RowCount(); ++r)
        if (dw.GetItemString(r, "entries") == entry) return r;
    return 0;
}

void selectOnly(vx::w_outline *sheet, std::initializer_list<const char *> entries) {
    rt::DataWindow &dw = *sheet->dw_list;
    dw.SelectRow(0, false);
    for (const char *e : entries) dw.SelectRow(rowOf(sheet, e), true);
}

// The entries of the printed jobs, read from their report titles
// ("Details Report of <library>(<entry>)").
Strings printedEntries(HookHost &host) {
    host.collectPrint();
    Strings out;
    for (const std::string &text : host.printed) {
        auto at = text.find(kLib + "(");
        auto end = at == std::string::npos ? at : text.find(')', at);
        out.push_back(end == std::string::npos ? "?" : text.substr(at + kLib.size() + 1, end - at - kLib.size() - 1));
    }
    return out;
}

// The rows of the script details an engine of its own gives for an entry.
long detailRows(const std::string &entry) {
    vx::u_entry_outline engine;
    rt::DataWindow dw;
    engine.of_outline("details report", dw, kLib, entry, 10, std::nullopt, std::nullopt);
    rt::DataWindow *details = dw.GetChild("details");
    return details ? details->RowCount() : -1;
}

// Runs the program's message loop until `done` holds (or a generous time is
// up); answers whether it holds.
bool runLoopUntil(const std::function<bool()> &done) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) QCoreApplication::exit(0);
    });
    poll.start(5);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(60'000);
    QCoreApplication::exec();
    return done();
}

// The user chooses a Library item with the mouse from the menu bar's
// pull-down menu: the press and release reach the menu on screen.
void chooseWithTheMouse(rt::Menu &menu, const char *item) {
    QMenu *library = menu.item("ms_library")->qtMenu();
    library->popup(QPoint(20, 20));
    const QPoint at = library->actionGeometry(menu.item(item)->qtAction()).center();
    QTest::mouseClick(library, Qt::LeftButton, Qt::NoModifier, at);
}

struct Fixture {
    Program run;
    HookHost host;
    CancelWindows cancels;
    vx::w_outline *sheet = nullptr;
    Fixture() {
        library(run.dir);
        vx::setOutlineFactory([this] { return std::make_unique<vx::u_entry_outline>(host); });
        host.printFile = run.dir.file("printer.pdf");
        run.script.printTo(host.printFile);
        run.start();
        sheet = run.open("w_library", kLib);
    }
};

} // namespace

TEST(SingleEntryRun, TheSelectedRowIntoAPreviewWithItsFields) {
    Fixture f;
    ASSERT_NE(f.sheet, nullptr);
    rt::DataWindow &dw = *f.sheet->dw_list;
    f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "w_1"));
    selectOnly(f.sheet, {"w_3"});
    EXPECT_EQ(f.sheet->wf_printreport("details report"), 1);

    ASSERT_EQ(f.run.previews.size(), 1u);
    vx::w_preview *preview = f.run.previews[0];
    EXPECT_EQ(preview->Title(), "Outline of Entry w_3") << "the selected row, not the current one";
    EXPECT_EQ(f.host.exports, (Strings{kLib + "|w_3|9"}));
    rt::DataWindow &report = *preview->dw_report;
    EXPECT_EQ(report.DataObject(), "d_win_outline");
    EXPECT_EQ(report.Describe("report_name.text"), "Details Report of " + kLib + "(w_3)");
    EXPECT_EQ(report.Describe("description.text"), "[Description] window 3");
    EXPECT_EQ(report.Describe("updated.text"), "Updated on " + rt::String(rt::DateTime::fromUnixLocal(kStamp + 3)));
    EXPECT_GT(report.GetChild("details")->RowCount(), 0);
    EXPECT_TRUE(preview->menu()->item("ms_filter")->Visible()) << "the Filter command is offered";
    EXPECT_EQ(preview->menu()->is_filter, "details") << "on the script details";
    EXPECT_TRUE(saysCompleted(f.run.frame()->MicroHelp()));
    EXPECT_EQ(dw.GetSelectedRow(0), rowOf(f.sheet, "w_3")) << "the selection stays";

    // No row selected: the current row; an outline report offers no filter.
    dw.SelectRow(0, false);
    f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "m_main"));
    f.sheet->TriggerEvent("ue_outline");
    settle();
    ASSERT_EQ(f.run.previews.size(), 2u);
    EXPECT_EQ(f.run.previews[1]->Title(), "Outline of Entry m_main");
    EXPECT_EQ(f.run.report(1).DataObject(), "d_menu_outline");
    EXPECT_FALSE(f.run.previews[1]->menu()->item("ms_filter")->Visible());
    EXPECT_EQ(f.host.exports.back(), kLib + "|m_main|3");

    // A DataWindow entry's report has no script lines: no Filter either.
    f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "d_list"));
    f.sheet->TriggerEvent("ue_details");
    settle();
    ASSERT_EQ(f.run.previews.size(), 3u);
    EXPECT_EQ(f.run.report(2).DataObject(), "d_dw_outline");
    EXPECT_FALSE(f.run.previews[2]->menu()->item("ms_filter")->Visible());
}

TEST(SingleEntryRun, AnEntryWithoutAReport) {
    Fixture f;
    f.run.app().msg("before");
    for (const char *entry : {"f_util", "q_orders"}) {
        f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, entry));
        EXPECT_EQ(f.sheet->wf_printreport("outline report"), 1);
    }
    EXPECT_TRUE(f.run.previews.empty());
    EXPECT_TRUE(f.host.exports.empty());
    auto boxes = f.run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Sorry!");
    EXPECT_EQ(boxes[0].text, "Outline report is not available for this entry!");
    EXPECT_EQ(f.run.frame()->MicroHelp(), "before") << "the status line is not changed";
}

TEST(SingleEntryRun, SecondsUsedCountForwardOverMidnight) {
    struct Case {
        rt::Time start, end;
        long seconds;
    };
    const Case cases[] = {
        {{10, 0, 0, 999'000}, {10, 0, 1, 1'000}, 0},  // under a second across a second's edge
        {{10, 0, 0, 0}, {10, 0, 59, 500'000}, 59},
        {{9, 59, 59, 0}, {11, 0, 0, 0}, 3601},
        {{23, 59, 58, 0}, {0, 0, 3, 0}, 5},  // past midnight
    };
    for (const Case &c : cases) EXPECT_EQ(vx::w_outline::secondsUsed(c.start, c.end), c.seconds);
}

TEST(MultiEntryRun, AskedFirstAndDeclined) {
    Fixture f;
    selectOnly(f.sheet, {"w_1", "w_2"});
    f.run.script.answer(2);
    EXPECT_EQ(f.sheet->wf_printreport("outline report"), -1);
    auto boxes = f.run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Print outline report report for selected entries");
    EXPECT_EQ(boxes[0].text,
              "Because multi-entries are selected, this report will be printed to printer WITHOUT PREVIEW.\r\n"
              "Are you sure to print it now?");
    EXPECT_EQ(f.run.script.beeps(), 1);
    EXPECT_TRUE(f.cancels.opened.empty());
    EXPECT_TRUE(printedEntries(f.host).empty());
    EXPECT_TRUE(f.run.previews.empty());
}

TEST(MultiEntryRun, EverySelectedEntryPrintedInListOrderUnderTheCancelWindow) {
    Fixture f;
    selectOnly(f.sheet, {"w_4", "q_orders", "w_2", "m_main", "f_util"});
    Strings progress;
    f.host.onYield = [&] {
        vx::w_cancel *c = f.cancels.last();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isOpen());
        EXPECT_EQ(c->Title(), "Processing......");
        if (progress.empty() || progress.back() != c->st_msg->Text()) progress.push_back(c->st_msg->Text());
    };
    f.run.app().ib_cancel = true;  // left over from an earlier run: the window clears it
    f.run.script.answer(1);
    EXPECT_EQ(f.sheet->wf_printreport("details report"), 1);

    // By type, then name: menu first, then the windows; the function and
    // the query have no report and are passed over in silence.
    EXPECT_EQ(printedEntries(f.host), (Strings{"m_main", "w_2", "w_4"}));
    EXPECT_EQ(progress, (Strings{"Analysis " + kLib + " (m_main) ...", "Analysis " + kLib + " (w_2) ...",
                                 "Analysis " + kLib + " (w_4) ..."}));
    // Each job is the entry's whole report: its script lines are printed.
    ASSERT_EQ(f.host.printed.size(), 3u);
    EXPECT_NE(f.host.printed[1].find("Details Report of " + kLib + "(w_2)"), std::string::npos) << f.host.printed[1];
    EXPECT_NE(f.host.printed[1].find("1:"), std::string::npos) << "numbered script lines";
    ASSERT_EQ(f.cancels.opened.size(), 1u);
    settle();
    EXPECT_TRUE(f.cancels.opened[0].isNull()) << "the cancel window is closed";
    EXPECT_TRUE(f.run.previews.empty()) << "no preview per entry";
    EXPECT_EQ(f.run.script.recordsOf("messagebox").size(), 1u);
}

TEST(MultiEntryRun, CancelDuringTheThirdEntry) {
    for (int answer : {1, 2}) {
        Fixture f;
        selectOnly(f.sheet, {"w_1", "w_2", "w_3", "w_4", "w_5"});
        bool pressed = false;
        f.host.onYield = [&] {
            if (pressed || f.host.exports.size() != 3) return;
            pressed = true;
            f.run.script.answer(answer);
            f.cancels.last()->cb_1->click();
        };
        f.run.script.answer(1);
        EXPECT_EQ(f.sheet->wf_printreport("details report"), 1);
        auto boxes = f.run.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].title, "Vexholmtract");
        EXPECT_EQ(boxes[1].text, "Are you sure to abort the processing?");
        EXPECT_EQ(f.run.script.beeps(), 2) << "the run's question and the button's";
        if (answer == 1) {
            EXPECT_EQ(printedEntries(f.host), (Strings{"w_1", "w_2"})) << "the third is not printed";
            EXPECT_EQ(f.host.exports.size(), 3u) << "the fourth and fifth are not analysed";
        } else {
            EXPECT_EQ(printedEntries(f.host).size(), 5u) << "No goes on as if nothing had been pressed";
        }
        settle();
        EXPECT_TRUE(f.cancels.opened[0].isNull());

        // The next single-entry report is complete.
        f.sheet->dw_list->SelectRow(0, false);
        f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "w_1"));
        f.sheet->TriggerEvent("ue_details");
        settle();
        ASSERT_EQ(f.run.previews.size(), 1u);
        EXPECT_FALSE(f.run.app().ib_cancel);
        rt::DataWindow *details = f.run.report(0).GetChild("details");
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->RowCount(), detailRows("w_1"));
    }
}

TEST(MultiEntryRun, TheSheetClosedWhileItRuns) {
    Fixture f;
    selectOnly(f.sheet, {"w_1", "w_2", "w_3"});
    QPointer<vx::w_outline> sheet(f.sheet);
    f.host.onYield = [&] {
        if (f.host.exports.size() == 2 && sheet && sheet->isOpen()) rt::Close(sheet);
    };
    f.run.script.answer(1);
    EXPECT_EQ(f.sheet->wf_printreport("outline report"), 1);
    EXPECT_EQ(printedEntries(f.host), (Strings{"w_1"}));
    settle();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(f.cancels.opened[0].isNull());
}

// The run begins once the menu's own handling of the click has ended, and
// whatever it uses outlives a close of its sheet from the message loop
// while it yields (the sheet's close box); that close cancels the run.
TEST(MultiEntryRun, ItsSheetClosedFromTheMessageLoopWhileItYields) {
    Fixture f;
    selectOnly(f.sheet, {"w_1", "w_2", "w_3"});
    QPointer<vx::w_outline> sheet(f.sheet);
    QPointer<rt::Menu> menu(f.sheet->MenuID());
    QPointer<rt::Control> target(f.sheet->dw_tmp);
    bool ranInsideTheClick = false, closeSent = false, goneWhileRunning = false, aliveAtItsEnd = false;
    f.host.onYield = [&] {
        if (f.host.exports.size() == 1 && f.cancels.last() && !f.cancels.last()->hasEvent("close")) {
            // The run closes its cancel window as its last step.
            f.cancels.last()->on("close", [&] { aliveAtItsEnd = sheet && menu && target; });
        }
        if (closeSent && (!sheet || !menu || !target)) goneWhileRunning = true;
        if (closeSent || f.host.exports.size() != 2) return;
        closeSent = true;
        QCoreApplication::postEvent(sheet->host(), new QCloseEvent);
    };
    f.run.script.answer(1);
    QTimer::singleShot(0, [&] {
        chooseWithTheMouse(*sheet->MenuID(), "ms_outlinereport");
        ranInsideTheClick = !f.host.exports.empty();
    });
    ASSERT_TRUE(runLoopUntil([&] { return closeSent && sheet.isNull(); }));
    EXPECT_FALSE(ranInsideTheClick) << "the run is posted";
    EXPECT_FALSE(goneWhileRunning);
    EXPECT_TRUE(aliveAtItsEnd) << "the sheet, its menu and its print target live until the run ends";
    EXPECT_TRUE(f.run.app().ib_cancel) << "closing the sheet cancels the run";
    EXPECT_EQ(f.host.exports.size(), 2u) << "the third entry is not analysed";
    EXPECT_EQ(printedEntries(f.host), (Strings{"w_1"})) << "the entry under way is not printed";
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(f.cancels.opened.at(0).isNull());
}

// File > Exit > Yes while a run yields: the run is cancelled, the program
// ends, and the settings file keeps the recent list and the toolbars.
TEST(MultiEntryRun, ExitWhileItRunsKeepsEverySetting) {
    Program run;
    HookHost host;
    CancelWindows cancels;
    library(run.dir);
    vx::setOutlineFactory([&host] { return std::make_unique<vx::u_entry_outline>(host); });
    host.printFile = run.dir.file("printer.pdf");
    run.script.printTo(host.printFile);
    run.start();
    run.app().inv_lastwindow.of_openwithparm("w_library", kLib, kLib);
    QPointer<vx::w_outline> sheet(run.active());
    ASSERT_FALSE(sheet.isNull());
    selectOnly(sheet, {"w_1", "w_2", "w_3"});
    bool exited = false;
    host.onYield = [&] {
        if (exited || host.exports.size() != 2) return;
        exited = true;
        // The click on File > Exit reaches the program through its message loop.
        QTimer::singleShot(0, [&] {
            if (sheet) sheet->MenuID()->item("mm_exit")->click();
        });
    };
    run.script.answer(1).answer(1);
    QTimer::singleShot(0, [&] { chooseWithTheMouse(*sheet->MenuID(), "ms_outlinereport"); });
    ASSERT_TRUE(runLoopUntil([&] { return exited && !rt::IsValid(run.frame()); }));
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Are you sure to exit this system?");
    EXPECT_TRUE(run.app().ib_cancel);
    EXPECT_EQ(host.exports.size(), 2u);
    EXPECT_EQ(printedEntries(host), (Strings{"w_1"}));
    const std::string ini = run.dir.read("vx.ini");
    EXPECT_NE(ini.find("file1=" + kLib + ";w_library;"), std::string::npos) << ini;
    EXPECT_NE(ini.find("framebar=top"), std::string::npos) << ini;
    EXPECT_NE(ini.find("sheetbar="), std::string::npos) << ini;
    EXPECT_NE(ini.find("showtext="), std::string::npos) << ini;
}

TEST(MultiEntryRun, NoSecondReportWhileOneRuns) {
    Fixture f;
    selectOnly(f.sheet, {"w_1", "w_2"});
    int refused = 0;
    f.host.onYield = [&] {
        if (refused == 0 && f.host.exports.size() == 1) {
            refused = f.sheet->wf_printreport("details report") == -1 ? 1 : -1;
        }
    };
    f.run.script.answer(1);
    f.sheet->wf_printreport("outline report");
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(printedEntries(f.host).size(), 2u);
    EXPECT_EQ(f.run.script.beeps(), 2) << "the question's and the refusal's";
}

TEST(SingleEntryRun, ThePreviewClosedWhileTheReportIsBuilt) {
    Fixture f;
    f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "w_2"));
    f.host.onYield = [&] {
        if (!f.run.previews.empty() && f.run.previews[0] && f.run.previews[0]->isOpen()) rt::Close(f.run.previews[0]);
    };
    EXPECT_EQ(f.sheet->wf_printreport("details report"), 1);
    settle();
    EXPECT_TRUE(saysCompleted(f.run.frame()->MicroHelp()));
}

// Closing the entry list while its report is laid out cancels the run; the
// preview would show half a report and goes too.
TEST(SingleEntryRun, ItsSheetClosedWhileTheReportIsBuilt) {
    Fixture f;
    f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "w_2"));
    QPointer<vx::w_outline> sheet(f.sheet);
    f.host.onYield = [&] {
        if (sheet && sheet->isOpen()) rt::Close(sheet);
    };
    EXPECT_EQ(f.sheet->wf_printreport("details report"), 1);
    EXPECT_TRUE(f.run.app().ib_cancel);
    ASSERT_EQ(f.run.previews.size(), 1u);
    EXPECT_FALSE(rt::IsValid(f.run.previews[0].data()));
    EXPECT_EQ(f.run.frame()->MicroHelp(), "ready");
    settle();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(f.run.previews[0].isNull());
}

// What the user does on the sheet while the engine yields leaves the run
// with the rows that were selected when it started.
TEST(MultiEntryRun, WorksOnTheRowsSelectedWhenItStarts) {
    struct Case {
        const char *why;
        std::function<void(Fixture &)> act;
    };
    const Case cases[] = {
        {"Select All", [](Fixture &f) { f.sheet->TriggerEvent("ue_dw_selectall"); }},
        {"Unselect All", [](Fixture &f) { f.sheet->TriggerEvent("ue_dw_unselectall"); }},
        {"other entry types, retrieved again",
         [](Fixture &f) {
             f.sheet->plb_obj->SetState(0, false);
             f.sheet->plb_obj->SetState(4, true);
             f.sheet->plb_obj->TriggerEvent("selectionchanged");
         }},
        {"a click on the second selected row", [](Fixture &f) { press(f.sheet->dw_list, rowOf(f.sheet, "w_4")); }},
        {"a click on an unselected row", [](Fixture &f) { press(f.sheet->dw_list, rowOf(f.sheet, "w_5")); }},
    };
    for (const Case &c : cases) {
        Fixture f;
        selectOnly(f.sheet, {"w_2", "w_4"});
        bool acted = false;
        f.host.onYield = [&] {
            if (acted || f.host.exports.size() != 1) return;
            acted = true;
            c.act(f);
        };
        f.run.script.answer(1);
        EXPECT_EQ(f.sheet->wf_printreport("outline report"), 1) << c.why;
        EXPECT_TRUE(acted) << c.why;
        EXPECT_EQ(printedEntries(f.host), (Strings{"w_2", "w_4"})) << c.why;
        EXPECT_EQ(f.run.script.recordsOf("messagebox").size(), 1u) << c.why << ": the one question";
    }
}

// The window manager's close box on the cancel window asks the Cancel
// button's question; the window stays while the run goes on.
TEST(MultiEntryRun, TheCancelWindowsCloseBoxAsksLikeItsButton) {
    for (int answer : {1, 2}) {
        Fixture f;
        selectOnly(f.sheet, {"w_1", "w_2", "w_3"});
        bool closed = false, stayed = false;
        f.host.onYield = [&] {
            if (closed || f.host.exports.size() != 2) return;
            closed = true;
            f.run.script.answer(answer);
            vx::w_cancel *c = f.cancels.last();
            ASSERT_NE(c, nullptr);
            c->host()->close();
            stayed = f.cancels.last() == c && c->isOpen() && c->Visible();
        };
        f.run.script.answer(1);
        EXPECT_EQ(f.sheet->wf_printreport("outline report"), 1);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(stayed) << answer;
        auto boxes = f.run.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].title, "Vexholmtract");
        EXPECT_EQ(boxes[1].text, "Are you sure to abort the processing?");
        const Strings expected = answer == 1 ? Strings{"w_1"} : Strings{"w_1", "w_2", "w_3"};
        EXPECT_EQ(printedEntries(f.host), expected) << answer;
        settle();
        EXPECT_TRUE(f.cancels.opened[0].isNull()) << "the run closes it at its end";
    }
}

// A print the printer refuses is reported, and the run ends there.
TEST(MultiEntryRun, AFailedPrintIsReportedAndEndsTheRun) {
    struct Case {
        const char *why;
        std::string printFile;  // where the scripted printer writes; none: no printer
        std::string reason;
    };
    for (int n = 0; n < 2; ++n) {
        Fixture f;
        const Case c = n == 0 ? Case{"no printer", "", "no printer is installed"}
                              : Case{"a job that cannot be opened", f.run.dir.file("gone/printer.pdf"),
                                     "the printer cannot be opened"};
        f.run.script.printTo(c.printFile);
        selectOnly(f.sheet, {"w_1", "w_2", "w_3"});
        f.run.script.answer(1);
        EXPECT_EQ(f.sheet->wf_printreport("outline report"), 1) << c.why;
        auto boxes = f.run.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 2u) << c.why;
        EXPECT_EQ(boxes[1].title, "Printing failed") << c.why;
        EXPECT_EQ(boxes[1].text, kLib + " (w_1) was not printed: " + c.reason + ".") << c.why;
        EXPECT_EQ(f.host.exports.size(), 1u) << c.why << ": no further entry is analysed";
        settle();
        EXPECT_TRUE(f.cancels.opened[0].isNull()) << c.why;
    }
}

TEST(SingleEntryRun, TheHourglassStaysForTheWholeRun) {
    Fixture f;
    f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "w_2"));
    int yields = 0, arrows = 0;
    f.host.onYield = [&] {
        ++yields;
        const QCursor *pointer = QApplication::overrideCursor();
        if (!pointer || pointer->shape() != Qt::WaitCursor) ++arrows;
    };
    EXPECT_EQ(f.sheet->wf_printreport("details report"), 1);
    EXPECT_GT(yields, 2);
    EXPECT_EQ(arrows, 0) << "of " << yields << " yields";
    settle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the arrow once the run has ended";
}

// An entry listed but not readable when its report runs: the report and
// the status line say so and why.
TEST(SingleEntryRun, AnEntryThatCannotBeRead) {
    struct Case {
        const char *why;
        std::function<std::string(Fixture &)> spoil;  // answers the reason the library gives
    };
    const Case cases[] = {
        {"gone from the library",
         [](Fixture &f) {
             writeLibrary(f.run.dir, "libs/main.pbl", {{"w_1.srw", vxtest::windowSource(vxtest::Style::V5), ""}});
             return std::string("entry not found");
         }},
        {"its data damaged",
         [](Fixture &f) {
             vxtest::PblWriter w;
             w.bytesPerBlock(100);
             w.addSource("w_3.srw", vxtest::windowSource(vxtest::Style::V5), "window 3");
             std::string bytes = w.build();
             const std::uint32_t block = w.layout().entries.at("w_3.srw").blocks.at(1);
             bytes[block] = 'd';
             f.run.dir.write("libs/main.pbl", bytes);
             return "library damaged at offset " + std::to_string(block);
         }},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.sheet->dw_list->ScrollToRow(rowOf(f.sheet, "w_3"));
        const std::string reason = c.spoil(f);
        rt::forgetLibraries();
        EXPECT_EQ(f.sheet->wf_printreport("details report"), 1) << c.why;
        ASSERT_EQ(f.run.previews.size(), 1u) << c.why;
        EXPECT_EQ(f.run.report(0).Describe("entry_name.text"), "[Window] w_3 could not be read: " + reason) << c.why;
        EXPECT_EQ(f.run.frame()->MicroHelp(), "Could not read " + kLib + "(w_3): " + reason) << c.why;
    }
}
