// The application service's status text, log line and trace hook.
#include "core/appservice.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "tests/core/core_fixture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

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

} // namespace
