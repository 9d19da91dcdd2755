// The application service's status text, log line and trace hook, and what
// start-up writes into the settings file.
#include "core/appservice.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "tests/core/core_fixture.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

TEST(AppService, StatusTextNeedsTheFrame) {
    coretest::Service s(false);
    EXPECT_EQ(s.service.msg("x"), -1);
    coretest::Service withFrame;
    EXPECT_EQ(withFrame.service.msg("working..."), 1);
    EXPECT_EQ(withFrame.frame->MicroHelp(), "working...");
}

TEST(AppService, LogToFileAppendsLines) {
    vxtest::Scratch dir;
    vx::u_application a;
    EXPECT_TRUE(a.logtofile("one"));
    EXPECT_TRUE(a.logtofile("two"));
    EXPECT_EQ(dir.read("system.log"), "one\r\ntwo\r\n");
    std::filesystem::remove(dir.file("system.log"));
    std::filesystem::create_directory(dir.file("system.log"));
    EXPECT_FALSE(a.logtofile("three")) << "a log that cannot be opened";
}

TEST(AppService, WatchFiltersByKeyAndReportsByMethod) {
    vxtest::Scratch dir;
    rt::UiScript script;
    coretest::Service s;
    auto &a = s.service;
    EXPECT_EQ(a.watch("k", rt::Value(5)), 0) << "method 0 is off";

    a.ii_watchmethod = 2;
    a.is_watchkey = "alpha,beta";
    EXPECT_EQ(a.watch("beta", rt::Value(5)), 1);
    EXPECT_EQ(s.frame->MicroHelp(), "beta: 5");
    EXPECT_EQ(a.watch("gamma", rt::Value(6)), -1);
    EXPECT_EQ(s.frame->MicroHelp(), "beta: 5");

    a.is_watchkey.clear();
    a.ii_watchmethod = 3;
    EXPECT_EQ(a.watch("n", rt::Value(1.5)), 1);
    EXPECT_EQ(dir.read("system.log"), "n: 1.5\r\n");

    a.ii_watchmethod = 1;
    EXPECT_EQ(a.watch("box", rt::Value("text")), 1);
    ASSERT_EQ(script.recordsOf("messagebox").size(), 1u);
    EXPECT_EQ(script.recordsOf("messagebox")[0].title, "box");
    EXPECT_EQ(script.recordsOf("messagebox")[0].text, "text");

    a.ii_watchmethod = 4;
    EXPECT_EQ(a.watch("any", rt::Value(1)), 1);
    EXPECT_EQ(script.recordsOf("messagebox").size(), 1u);
}

TEST(AppService, CurrentDirectoryIsWholeEvenWhenLong) {
    vxtest::Scratch dir;
    std::filesystem::path deep = dir.path();
    while (deep.string().size() < 300) deep /= "a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    vx::u_application a;
    EXPECT_EQ(a.getcurrentdirectory(), deep.string());
    std::string small = rt::Space(10);
    EXPECT_GT(a.getcurrentdirectorya(10, small), 10u);
    EXPECT_EQ(small, rt::Space(10)) << "a buffer too small stays as it was";
    std::filesystem::current_path(dir.path());
}

// Start-up on a disk that fills while it writes: the settings file stays as
// it was (or absent), never cut, so that the next start writes it whole.
TEST(AppService, StartUpOnAFullDiskLeavesNoCutSettingsFile) {
    const std::string created =
        "[System]\r\nCreate Date=" + rt::String(rt::Today(), "yyyy-mm-dd") + "\r\n\r\n[Toolbar]\r\n\r\n\r\n";
    std::string defaults = "[UserReport1]\nTitle=Scripts only\r\nScriptList=yes\n";
    std::string appended = "[UserReport1]\r\nTitle=Scripts only\r\nScriptList=yes\r\n";
    for (int n = 0; n < 20; ++n) {
        defaults += "; line " + std::to_string(n) + "\n";
        appended += "; line " + std::to_string(n) + "\r\n";
    }
    struct Case {
        const char *why;
        std::optional<std::string> before;
        long room;
    } cases[] = {
        {"first start: the disk fills within the first lines", std::nullopt, 30},
        {"first start: the disk fills within the default reports", std::nullopt, 200},
        {"later start: the disk fills within the default reports", "[System]\r\ncompany name=ACME\r\n", 100},
    };
    for (const auto &c : cases) {
        vxtest::Scratch dir;
        dir.write("default.txt", defaults);
        if (c.before) dir.write("vx.ini", *c.before);
        vxtest::inChild([&] {
            vxtest::limitFileSize(c.room);
            vx::u_application a;
            a.app_open("");
            return 0;
        });
        EXPECT_EQ(std::filesystem::exists(dir.file("vx.ini")), c.before.has_value()) << c.why;
        EXPECT_EQ(dir.read("vx.ini"), c.before.value_or("")) << c.why;

        vx::u_application a;
        a.app_open("");
        EXPECT_EQ(dir.read("vx.ini"), c.before.value_or(created) + appended) << c.why << ", then room enough";
    }
}

} // namespace
