/*
 * Checks how a report name becomes the options in ist_report, either from the built-in reports or
 * from a section of the ini file named by the host. The options live in the engine and outlast a
 * call, so the order of calls on one engine matters.
 */
#include "tests/outline/fake_report.h"
#include "tests/outline/probe.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using vxtest::Probe;
using vxtest::TestHost;

namespace {

// Flattens the options into one list so that a single comparison covers them; the expected lists
// below depend on this order.
std::vector<std::string> fields(const vx::st_user_report &r) {
    return {r.title,       r.controllist,   r.structure,    r.declaration,   r.scriptlist,
            r.scriptdetails, r.scriptlineno, r.scriptcontent, r.scriptfilter};
}

} // namespace

TEST(ReportOptions, BuiltInReportsByLowerCasedName) {
    TestHost host;
    Probe engine(host);
    engine.pf_reportoptions("Details Report");
    EXPECT_EQ(fields(engine.ist_report),
              (std::vector<std::string>{"Details Report", "yes", "yes", "yes", "yes", "yes", "yes", "", ""}));

    // The outline report leaves line numbers, content and filter as the
    // previous report of the same engine set them.
    engine.ist_report.scriptcontent = "upper(content)";
    engine.pf_reportoptions("OUTLINE REPORT");
    // The "no" is scriptdetails, which this report sets itself; the "yes" after it is
    // scriptlineno, left over from the details report.
    EXPECT_EQ(fields(engine.ist_report), (std::vector<std::string>{"Outline Report", "yes", "yes", "yes", "yes", "no",
                                                                  "yes", "upper(content)", ""}));
}

TEST(ReportOptions, UserReportsFromTheirSection) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[Outline]\r\nDefault=Details Report\r\n"
                        "[UserReport1]\r\nTitle=Short\r\n"
                        "[UserReport2]\r\nTitle=Lean\r\nStructure=no\r\nScriptLineNo=No\r\n"
                        "ScriptContent=upper(content)\r\nScriptFilter=pos(content, 'sql') > 0\r\n");
    TestHost host;
    host.ini = dir.file("vx.ini");
    Probe engine(host);

    engine.pf_reportoptions("UserReport1");
    EXPECT_EQ(fields(engine.ist_report),
              (std::vector<std::string>{"Short", "yes", "yes", "yes", "yes", "yes", "yes", "", ""}))
        << "a section with only a title: every part on, nothing filtered";

    engine.pf_reportoptions("USERREPORT2");
    // The section is found whatever the case of its name, but values come through as written: "No"
    // keeps its capital.
    EXPECT_EQ(fields(engine.ist_report), (std::vector<std::string>{"Lean", "yes", "no", "yes", "yes", "yes", "No",
                                                                  "upper(content)", "pos(content, 'sql') > 0"}));

    engine.pf_reportoptions("UserReport9");
    EXPECT_EQ(engine.ist_report.title, "User Report") << "a missing section gives the defaults";

    // The same engine follows the new path on its next call. With no file to read, the defaults
    // replace whatever UserReport2 gave before.
    host.ini = dir.file("missing.ini");
    engine.pf_reportoptions("UserReport2");
    EXPECT_EQ(fields(engine.ist_report),
              (std::vector<std::string>{"User Report", "yes", "yes", "yes", "yes", "yes", "yes", "", ""}));
}
