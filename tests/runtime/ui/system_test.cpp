// Help, key state, the environment query and text print jobs.
#include "runtime/ui/dialogs.h"
#include "runtime/ui/system.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The file is written as VX.HLP but asked for as vx.hlp, so the second call succeeds just where
// both spellings reach the same file. A refusal gives -1 plus one message box naming the file.
TEST(Help, MissingFileSaysSoAndExistingFileOpens) {
    vxtest::Scratch dir;
    rt::UiScript script;
    EXPECT_EQ(rt::ShowHelp("vx.hlp", rt::HelpCommand::Index), -1);
    ASSERT_EQ(script.recordsOf("messagebox").size(), 1u);
    EXPECT_NE(script.recordsOf("messagebox")[0].text.find("vx.hlp"), std::string::npos);
    dir.write("VX.HLP", "help");
    EXPECT_EQ(rt::ShowHelp("vx.hlp", rt::HelpCommand::Keyword, "Overview"), 1);
    ASSERT_EQ(script.recordsOf("help").size(), 1u);
    EXPECT_EQ(script.recordsOf("help")[0].text, "Overview");
}

TEST(Keys, ScriptedKeyState) {
    rt::UiScript script;
    EXPECT_FALSE(rt::KeyDown(rt::KeyShift));
    script.setKeyDown(rt::KeyShift, true);
    EXPECT_TRUE(rt::KeyDown(rt::KeyShift));
    // Setting Shift must leave Alt up: the script keeps its state per key.
    EXPECT_FALSE(rt::KeyDown(rt::KeyAlt));
}

TEST(Environment, AnswersOneOrTheScriptedFailure) {
    rt::Environment env;
    EXPECT_EQ(rt::GetEnvironment(env), 1);
    EXPECT_FALSE(env.Win16);
    rt::UiScript script;
    script.failEnvironment();
    EXPECT_EQ(rt::GetEnvironment(env), -1);
}

TEST(PrintJob, TextGoesToThePageAndNoPrinterRefuses) {
    vxtest::Scratch dir;
    rt::UiScript script;
    EXPECT_EQ(rt::PrintOpen("job"), -1) << "no printer under a script without a file";
    script.printTo(dir.file("job.pdf"));
    long job = rt::PrintOpen("Run-Time Error Message");
    ASSERT_GT(job, 0);
    // The line break is CR LF, and the two halves are searched for separately below, so the check
    // does not depend on how the text extraction renders the break.
    EXPECT_EQ(rt::Print(job, "first line\r\nsecond line"), 1);
    EXPECT_EQ(rt::PrintClose(job), 1);
    // A closed job number is refused with -1, just as an open without a printer is.
    EXPECT_EQ(rt::Print(job, "after close"), -1);
    // Needs pdftotext on the path; without it the assertion on the exit status stops the test
    // here.
    std::string cmd = "pdftotext " + dir.file("job.pdf") + " " + dir.file("job.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string text = dir.read("job.txt");
    EXPECT_NE(text.find("first line"), std::string::npos);
    EXPECT_NE(text.find("second line"), std::string::npos);
}

} // namespace
