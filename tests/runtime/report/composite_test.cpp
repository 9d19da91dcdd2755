// Composite layouts: DataObject through the layout loader, nested reports by
// name, their own rows and properties, and a nested report's layout swapped.
#include "runtime/report/datawindow.h"
#include "runtime/report/loader.h"
#include "tests/runtime/report/fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class Composite : public ::testing::Test {
protected:
    void SetUp() override {
        layouts_ = {{"d_top", fixture::kComposite}, {"d_child", fixture::kChild}, {"d_group", fixture::kGroup},
                    {"d_self", "release 5;\ndatawindow(processing=5)\ntable(column=(type=char(1) name=a))\n"
                               "report(band=detail dataobject=\"d_self\" name=again)\n"},
                    {"d_fan", "release 5;\ndatawindow(processing=5)\ntable(column=(type=char(1) name=a))\n"
                              "report(band=detail dataobject=\"d_fan\" name=r1)\n"
                              "report(band=detail dataobject=\"d_fan\" name=r2)\n"
                              "report(band=detail dataobject=\"d_fan\" name=r3)\n"},
                    {"d_bad", "release 5;\ndatawindow("}};
        rt::setLayoutLoader([this](std::string_view name) -> std::optional<std::string> {
            ++loads_;
            auto it = layouts_.find(std::string(name));
            if (it == layouts_.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override { rt::setLayoutLoader({}); }

    std::map<std::string, std::string> layouts_;
    int loads_ = 0;
};

} // namespace

TEST_F(Composite, DataObjectGivesEmptyNestedReportsByName) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_top"), 1);
    EXPECT_EQ(dw.DataObject(), "d_top");
    rt::DataWindow *summary = nullptr;
    ASSERT_EQ(dw.GetChild("SUMMARY", summary), 1);
    rt::DataWindow *column1 = dw.GetChild("column1");  // named "Column1" in the layout
    ASSERT_TRUE(summary && column1);
    EXPECT_NE(summary, column1);
    EXPECT_EQ(summary->parent(), &dw);
    EXPECT_EQ(summary->DataObject(), "d_child");
    EXPECT_EQ(dw.GetChild("report_name"), nullptr);  // a text, not a nested report
    EXPECT_EQ(dw.GetChild("nosuch", summary), -1);
    EXPECT_EQ(summary, nullptr);

    // Each nested report has rows and properties of its own.
    column1 = dw.GetChild("column1");
    summary = dw.GetChild("summary");
    EXPECT_EQ(summary->ImportString("b\t2\na\t1\n"), 2);
    EXPECT_EQ(column1->RowCount(), 0);
    EXPECT_EQ(summary->Sort(), 1);
    EXPECT_EQ(summary->GetItemString(1, "code"), "a");
    EXPECT_EQ(summary->Modify("code.x=99"), "");
    EXPECT_EQ(column1->Describe("code.x"), "10");
    // A nested report whose layout is missing is there, empty and without objects.
    rt::DataWindow *broken = dw.GetChild("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->Describe("datawindow.objects"), "!");

    // Setting the data object again empties every nested report.
    ASSERT_EQ(dw.DataObject("d_top"), 1);
    EXPECT_EQ(dw.GetChild("summary")->RowCount(), 0);
}

TEST_F(Composite, NestedReportLayoutChangedByModify) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_top"), 1);
    rt::DataWindow *child = dw.GetChild("summary");
    EXPECT_EQ(dw.Modify("summary.dataobject='d_group'"), "");
    // The same nested report object, laid out anew.
    EXPECT_EQ(dw.GetChild("summary"), child);
    EXPECT_EQ(child->DataObject(), "d_group");
    EXPECT_EQ(dw.Describe("summary.dataobject"), "d_group");
    EXPECT_EQ(child->Describe("lineno.type"), "compute");
    EXPECT_EQ(dw.Modify("summary.dataobject='d_nosuch'"), "line 1: layout 'd_nosuch' not found near 'summary.dataobject'");
    EXPECT_EQ(dw.Modify("summary.dataobject='d_bad'"),
              "line 1: d_bad: line 2: ')' expected near end of syntax near 'summary.dataobject'");
    EXPECT_EQ(child->DataObject(), "d_group");
}

TEST_F(Composite, ChildReferencesOutliveANewLayout) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_top"), 1);
    rt::DataWindow *old = dw.GetChild("summary");
    old->ImportString("a\t1\n");
    ASSERT_EQ(dw.DataObject("d_child"), 1);
    // The old nested report is emptied, not freed: a stale reference reads nothing.
    EXPECT_EQ(old->RowCount(), 0);
    EXPECT_EQ(old->Describe("datawindow.objects"), "!");
    EXPECT_EQ(dw.GetChild("summary"), nullptr);
}

TEST_F(Composite, SharedIntoANestedReport) {
    rt::DataStore list;
    ASSERT_EQ(list.DataObject("d_child"), 1);
    list.ImportString("b\t1\na\t2\n");
    auto frame = std::make_unique<rt::DataWindow>();
    ASSERT_EQ(frame->DataObject("d_top"), 1);
    rt::DataWindow *nested = frame->GetChild("column1");
    ASSERT_EQ(list.ShareData(*nested), 1);
    EXPECT_EQ(nested->RowCount(), 2);
    EXPECT_EQ(nested->SaveAsString(rt::SaveAsType::Clipboard, true), "code\tamount\r\nb\t1\r\na\t2");
    // The preview closes first: the list keeps its rows.
    frame.reset();
    EXPECT_EQ(list.RowCount(), 2);
    list.Reset();
    list.ImportString("c\t3\n");
    EXPECT_EQ(list.RowCount(), 1);
}

TEST_F(Composite, SelfNestingStopsAndBadLayoutsFail) {
    rt::DataWindow dw;
    EXPECT_EQ(dw.DataObject("d_self"), 1);
    int depth = 0;
    for (rt::DataWindow *c = dw.GetChild("again"); c; c = c->GetChild("again"))
        if (!c->DataObject().empty()) ++depth;
    EXPECT_EQ(depth, 8);  // the ninth level is an empty nested report
    EXPECT_EQ(dw.DataObject("d_bad"), -1);
    EXPECT_EQ(dw.lastError(), "d_bad: line 2: ')' expected near end of syntax");
    EXPECT_EQ(dw.DataObject("d_nosuch"), -1);
    EXPECT_EQ(dw.DataObject(), "");
    EXPECT_EQ(dw.DataObject(""), 1);
}

TEST_F(Composite, OneLoadLaysOutABoundedNumberOfReports) {
    // Three nested reports of the layout itself at every level would be
    // 3 + 9 + ... + 3^8 DataWindows within the depth limit.
    rt::DataWindow dw;
    EXPECT_EQ(dw.DataObject("d_fan"), 1);
    EXPECT_EQ(loads_, 256);
    EXPECT_EQ(dw.lastError(), "too many nested reports at 'r3': one layout lays out at most 256 DataWindows");
    EXPECT_EQ(dw.Describe("r1.dataobject r3.type"), "d_fan\nreport");
    // Every nested report the bound leaves empty says why.
    int empty = 0;
    std::function<void(rt::DataWindow &)> walk = [&](rt::DataWindow &d) {
        for (const char *name : {"r1", "r2", "r3"}) {
            rt::DataWindow *c = d.GetChild(name);
            if (!c) continue;
            if (c->DataObject().empty() && c->lastError().starts_with("too many")) ++empty;
            if (c->object()) walk(*c);
        }
    };
    walk(dw);
    EXPECT_GT(empty, 0);

    // A new load has a bound of its own.
    loads_ = 0;
    EXPECT_EQ(dw.DataObject("d_fan"), 1);
    EXPECT_EQ(loads_, 256);
}

TEST(LayoutLoader, DefaultReadsQtResources) {
    rt::setLayoutLoader({});
    EXPECT_FALSE(rt::loadLayout("d_not_in_resources"));
    EXPECT_FALSE(rt::loadLayout("../etc/passwd"));
}
