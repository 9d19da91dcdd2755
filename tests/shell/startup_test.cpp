// Start-up and shut-down of the whole program in a folder of its own.
#include "core/function.h"
#include "core/transaction.h"
#include "runtime/profile/inifile.h"
#include "runtime/profile/profile.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "shell/w_system_options.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/child.h"

#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

using namespace shelltest;

namespace {

// The exact bytes a first start writes into an empty folder. The date is computed, so whole files
// can be compared.
std::string newSettings() {
    return "[System]\r\nCreate Date=" + rt::String(rt::Today(), "yyyy-mm-dd") + "\r\n\r\n[Toolbar]\r\n\r\n\r\n";
}

TEST(Startup, EmptyFolderCreatesTheSettingsFileAndOpensTheFrame) {
    Program run;
    run.start();
    EXPECT_EQ(run.dir.read("vx.ini"), newSettings());

    auto &app = run.app();
    EXPECT_EQ(app.sys_path, run.cwd());
    EXPECT_EQ(app.sys_ini, run.cwd() + "\\vx.ini");
    EXPECT_EQ(app.sys_help, "vx.hlp") << "no help file in the folder";
    EXPECT_EQ(app.company_name, "Unknown Company");
    EXPECT_EQ(app.pb_ini, "c:\\pwrs\\pb5i32\\pb.ini");

    rt::MdiFrame *frame = run.frame();
    ASSERT_TRUE(rt::IsValid(frame));
    EXPECT_EQ(frame->Title(), "Vexholmtract");
    EXPECT_EQ(frame->windowState(), rt::WindowState::Maximized);
    EXPECT_TRUE(frame->mainWindow()->isMaximized());
    std::vector<std::string> bar;
    for (QAction *a : frame->mainWindow()->menuBar()->actions()) bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Window", "&Help"}));
    // The new settings hold no file entries, so the menu items for them stay hidden.
    for (const char *n : {"mm_last", "mm_last1", "mm_last5"}) EXPECT_FALSE(run.item(n)->Visible()) << n;
    EXPECT_EQ(visibleButtons(frame->frameBar()),
              (std::vector<std::string>{"Default", "Application", "Directory", "Library", "|", "Sqlanywhere", "|",
                                        "Printer Setup", "|", "Layer", "Cascade", "Vertical", "Horizontal", "|",
                                        "Help", "About", "|", "Exit System"}));
    EXPECT_EQ(frame->mainWindow()->toolBarArea(frame->frameBar()), Qt::TopToolBarArea);
}

TEST(Startup, DefaultReportsAreAppendedWhileTheFirstHasNoTitle) {
    Program run;
    // The first line ends in a bare LF and the second in CR LF. Both must come out with CR LF,
    // which shows that the text is copied line by line and not as raw bytes.
    run.dir.write("default.txt", "[UserReport1]\nTitle=Scripts only\r\nScriptList=yes\n");
    run.start();
    std::string expected = newSettings() + "[UserReport1]\r\nTitle=Scripts only\r\nScriptList=yes\r\n";
    EXPECT_EQ(run.dir.read("vx.ini"), expected);
    run.stop();
    // Read after stop(), because shut-down writes its own settings; the text from before it would
    // differ for reasons that have nothing to do with the defaults.
    std::string afterFirstRun = run.dir.read("vx.ini");
    run.start();
    EXPECT_EQ(run.dir.read("vx.ini"), afterFirstRun) << "a title is there: nothing appended, nothing created";
}

TEST(Startup, DefaultsWithoutATitleAreAppendedOnce) {
    Program run;
    run.dir.write("vx.ini", "[System]\r\ncompany name=ACME\r\n");
    // With only a comment line here, UserReport1 still has no title after the append. The missing
    // title alone therefore cannot keep the next start from appending again; the lines already
    // present must.
    run.dir.write("default.txt", "; no title here\r\n");
    run.start();
    EXPECT_EQ(run.dir.read("vx.ini"), "[System]\r\ncompany name=ACME\r\n; no title here\r\n");
    EXPECT_EQ(run.app().company_name, "ACME");
    run.stop();
    // The first shut-down may add settings, so the text that has to stay fixed is taken after it.
    // The restart() that follows is then a plain start, since its stop() finds no application.
    const std::string once = run.dir.read("vx.ini");
    run.restart();
    run.restart();
    run.stop();
    EXPECT_EQ(run.dir.read("vx.ini"), once) << "the file holds those lines already";
}

// The report definitions shipped in default.txt, with CR LF line ends as
// start-up copies them.
std::string shippedDefaults() {
    std::string text = vxtest::readFile(std::filesystem::path(VX_SOURCE_DIR) / "browser" / "default.txt");
    std::string crlf;
    for (char c : text) {
        // "a\nb" becomes "a\r\nb". A CR already in the source text would be doubled, so the
        // shipped file has to have bare LF line ends.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// The section headers of a settings text, in order.
std::vector<std::string> sectionsIn(const std::string &text) {
    std::vector<std::string> names;
    for (const auto &section : rt::IniFile(text).sections()) names.push_back(section.name);
    return names;
}

// Every key the shipped report definitions give to `section` reads as they
// give it.
void expectShipped(const std::string &ini, const rt::IniFile &shipped, const std::string &section,
                   const char *why) {
    // A failed assertion here leaves only this helper; the calling test goes on with its next
    // check.
    ASSERT_TRUE(shipped.hasSection(section)) << section;
    // "?" is what a missing key reads as, so a key that was not brought back fails the comparison
    // instead of passing as an empty value.
    for (const std::string &key : shipped.keys(section))
        EXPECT_EQ(rt::ProfileString(ini, section, key, "?"), *shipped.find(section, key))
            << why << ": " << section << " " << key;
}

// The first report left without a title (the Outline Options dialog stores
// it so when the user empties it) brings the shipped reports back where the
// file holds none, keeps the user's own, and the file stops growing.
TEST(Startup, AFirstReportWithoutATitleTakesTheShippedOneAndTheFileStopsGrowing) {
    // The same text serves as the default.txt of each run and, parsed, as the source of the
    // expected values.
    const std::string defaults = shippedDefaults();
    const rt::IniFile shipped(defaults);
    ASSERT_TRUE(shipped.hasSection("UserReport5"));
    // Title is present but empty, and so is ScriptFilter. An empty title has to count as no title,
    // as if the key were absent.
    const std::string untitled = "[UserReport1]\r\nTitle=\r\nDescription=emptied in the dialog\r\n"
                                 "ControlList=yes\r\nStructure=yes\r\nDeclaration=yes\r\nScriptList=yes\r\n"
                                 "ScriptDetails=yes\r\nScriptLineNo=yes\r\nScriptContent=Content\r\n"
                                 "ScriptFilter=\r\n\r\n";
    const std::string mine = "[UserReport2]\r\nTitle=Mine\r\nScriptList=no\r\n\r\n";
    // The comment line and the company name show that bringing reports back leaves other text at
    // the top of the file alone.
    const std::string head = "[System]\r\ncompany name=ACME\r\n; the user's own note\r\n\r\n";
    struct Case {
        const char *why;
        std::string before;
        // True when UserReport2 is the user's own and has to survive; false when it has to read as
        // the shipped one.
        bool ownSecondReport;
    } cases[] = {
        {"emptied in the dialog, a report of the user's own after it", head + untitled + mine +
                                                                           "[Outline]\r\nDefault=UserReport2\r\n",
         true},
        {"grown by earlier starts that appended the shipped reports twice", head + untitled + defaults + defaults,
         false},
    };
    for (const auto &c : cases) {
        Program run;
        run.dir.write("default.txt", defaults);
        run.dir.write("vx.ini", c.before);
        run.start();
        const std::string ini = run.dir.file("vx.ini");
        const std::string after = run.dir.read("vx.ini");
        EXPECT_EQ(after.substr(0, head.size()), head) << c.why << ": the lines before stay";
        expectShipped(ini, shipped, "UserReport1", c.why);
        // Reports 3 to 5 are checked in both cases; number 2 depends on whose it is and is handled
        // below.
        for (int n = 3; n <= 5; ++n) expectShipped(ini, shipped, "UserReport" + std::to_string(n), c.why);
        if (c.ownSecondReport) {
            EXPECT_EQ(rt::ProfileString(ini, "UserReport2", "Title", ""), "Mine") << c.why;
            EXPECT_EQ(rt::ProfileString(ini, "UserReport2", "ScriptList", ""), "no") << c.why;
            // The user's report never had a ControlList. Getting the "?" back shows that shipped
            // keys are not mixed into a report that has its title.
            EXPECT_EQ(rt::ProfileString(ini, "UserReport2", "ControlList", "?"), "?") << c.why << ": left as it was";
            EXPECT_EQ(rt::ProfileString(ini, "Outline", "Default", ""), "UserReport2") << c.why;
            // The [Outline] section held only Default before the start. It gains the UserReport1
            // entry, while the default chosen by the user stays.
            EXPECT_EQ(rt::ProfileString(ini, "Outline", "UserReport1", ""), "UserReport1") << c.why;
        } else {
            expectShipped(ini, shipped, "UserReport2", c.why);
            // All shipped sections are there already, twice over, so the start may fill in values
            // but must not add a third copy.
            EXPECT_EQ(sectionsIn(after), sectionsIn(c.before)) << c.why << ": no section appended";
        }
        run.stop();
        // Taken after the first shut-down, so what that writes does not count as growth. Two more
        // full runs must then leave the same bytes.
        const std::string stopped = run.dir.read("vx.ini");
        run.restart();
        run.restart();
        run.stop();
        EXPECT_EQ(run.dir.read("vx.ini"), stopped) << c.why << ": the next starts add nothing";
    }
}

TEST(Startup, HelpFileAndFailedEnvironment) {
    {
        // Each Program gets a block of its own: the window classes and vx::app are global, so one
        // has to end before the next begins.
        Program run;
        run.dir.write("vx.hlp", "help");
        run.start();
        EXPECT_EQ(run.app().sys_help, run.cwd() + "\\vx.hlp");
    }
    {
        Program run;
        // Has to be scripted before start(), since the paths are worked out during it.
        run.script.failEnvironment();
        run.start();
        EXPECT_EQ(run.app().sys_path, ".");
        EXPECT_EQ(run.app().sys_ini, "vx.ini");
        EXPECT_EQ(run.dir.read("vx.ini"), newSettings()) << "the bare name is the current folder's file";
    }
}

TEST(Startup, SettingsThatCannotBeWrittenAreReportedOnceARun) {
    // Returns the texts of all message boxes the script has recorded so far, and checks each title
    // on the way.
    auto reported = [](Program &run) {
        std::vector<std::string> texts;
        for (const auto &box : run.script.recordsOf("messagebox")) {
            EXPECT_EQ(box.title, "Vexholmtract");
            texts.push_back(box.text);
        }
        return texts;
    };
    const std::string said = "The settings cannot be saved in vx.ini.\r\n"
                             "Changes to the settings last only until the program ends.";
    Program run;
    // A folder with the file's name makes it impossible to write the file, even for a superuser,
    // whom a read-only flag would not stop.
    std::filesystem::create_directory(run.dir.file("vx.ini"));
    run.start();
    EXPECT_EQ(reported(run), std::vector<std::string>{said}) << "start-up could not create it";
    run.app().inv_lastwindow.of_openwithparm("w_library", "c:\a.pbl", "c:\a.pbl");
    run.stop();
    EXPECT_EQ(reported(run).size(), 1u) << "shut-down's writes fail too: nothing more said";
    run.start();
    // The records belong to the Program and not to one run, so the count adds up: one box from the
    // first run and one from the second make two.
    EXPECT_EQ(reported(run).size(), 2u) << "said again in the next run";
    run.stop();

    // A file that was fine at start-up: said at the first write that fails.
    Program later;
    later.start();
    // Start-up has created the file by now, so it has to go before a folder can take its name.
    std::filesystem::remove(later.dir.file("vx.ini"));
    std::filesystem::create_directory(later.dir.file("vx.ini"));
    EXPECT_TRUE(reported(later).empty());
    // The first write that fails. The writes at shut-down fail after it, yet the count below must
    // still be one.
    later.app().savetoolbarsetting();
    later.app().inv_lastwindow.of_openwithparm("w_library", "c:\a.pbl", "c:\a.pbl");
    later.stop();
    ASSERT_EQ(reported(later).size(), 1u);
    // This message gives the full path, whereas the one at start-up above gives the bare name.
    EXPECT_NE(reported(later)[0].find(later.cwd() + "\\vx.ini"), std::string::npos) << "the file as the settings name it";
}

// The names in the program's folder.
std::set<std::string> filesIn(const std::filesystem::path &dir) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Started under a file size limit (as by `ulimit -f 1`), the program is not
// ended by the signal that a write past the limit raises: the write fails as
// on a full disk, the user hears of it once, and the program goes on.
TEST(Startup, AFileSizeLimitIsReportedAsAFullDisk) {
    const std::string defaults = shippedDefaults();
    // The defaults alone have to be longer than the 1024 bytes allowed below; otherwise the first
    // start could write its file in full and the first case would test nothing.
    ASSERT_GT(defaults.size(), 1024u);
    // What an unlimited first start leaves behind. A start that finds it has nothing to append, so
    // in the second case the first write comes at shut-down.
    const std::string complete = newSettings() + defaults;
    struct Case {
        const char *why;
        // The settings file before the start; no value means there is none.
        std::optional<std::string> before;
    } cases[] = {
        {"the first start cannot create the settings file", std::nullopt},
        {"a later start writes nothing; shut-down's writes fail", complete},
    };
    for (const auto &c : cases) {
        Program run;
        run.dir.write("default.txt", defaults);
        if (c.before) run.dir.write("vx.ini", *c.before);
        // The child works on a forked copy of run, so the limit never touches the test process and
        // this side's program is not started. Only the exit code and the files in the folder come
        // back, which is why the message boxes are checked inside the child.
        const int code = vxtest::inChild([&] {
            vxtest::setFileSizeLimit(1024);
            run.start();
            // Exit codes tell the failures apart: 2 for no frame, 3 for a wrong text, and 10 plus
            // the number of boxes when it is not one, so 12 means two boxes.
            if (!rt::IsValid(run.frame())) return 2;
            run.stop();
            auto boxes = run.script.recordsOf("messagebox");
            if (boxes.size() != 1) return 10 + static_cast<int>(boxes.size());
            return boxes[0].text.starts_with("The settings cannot be saved in ") ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << c.why << " (-1: the program was ended by a signal)";
        // An absent file is expected to read as "" here. The set of names below tells it from an
        // empty file.
        EXPECT_EQ(run.dir.read("vx.ini"), c.before.value_or("")) << c.why;
        // The lock file stays in both cases. A partly written new file would show up as one name
        // too many.
        std::set<std::string> left{"default.txt", "vx.ini.lock"};
        if (c.before) left.insert("vx.ini");
        EXPECT_EQ(filesIn(run.dir.path()), left) << c.why << ": nothing cut left behind";
    }
}

// The new file that a write of `pid` left in `dir`, or "".
std::string newFileOf(const std::filesystem::path &dir, pid_t pid) {
    // For pid 12 the prefix is "vx.ini.12-". The dash keeps it from also matching the files of
    // process 123.
    const std::string prefix = "vx.ini." + std::to_string(pid) + "-";
    for (const std::string &name : filesIn(dir))
        if (name.starts_with(prefix) && name.ends_with(".new")) return name;
    return "";
}

// A write of the settings file by a program that dies before it has renamed
// its new file over the old leaves that file behind: the next start removes
// it, but never one of a write still under way in a program that lives (a
// second copy, stopped in the middle of a write).
TEST(Startup, NewFilesOfWritesThatDiedAreRemovedAtTheNextStart) {
    Program run;
    // As shut-down leaves it: its writes change nothing.
    const std::string before = "[System]\r\nCreate Date=1997-08-08\r\n\r\n[Toolbar]\r\nframebar=top\r\n"
                               "showtext=no\r\nshowtips=yes\r\n\r\n\r\n" +
                               shippedDefaults();
    run.dir.write("default.txt", shippedDefaults());
    run.dir.write("vx.ini", before);
    const std::string ini = run.dir.file("vx.ini");
    // A copy ended by a file size limit in the middle of its write.
    const pid_t killed = vxtest::startChild([&] {
        vxtest::setFileSizeLimit(100);
        return rt::SetProfileString(ini, "system", "company name", "Killed") == 1 ? 0 : 1;
    });
    // The settings text is far longer than 100 bytes, so the write is cut short and SIGXFSZ ends
    // the child before it can rename its file. waitChild() gives -1 for an end by signal.
    EXPECT_EQ(vxtest::waitChild(killed), -1);
    // A copy stopped in the middle of its write, holding the lock.
    vxtest::ChildGuard stopped(vxtest::startStoppedInWrite(
        200, [&] { return rt::SetProfileString(ini, "system", "company name", "Stopped") == 1 ? 0 : 1; }));
    ASSERT_GT(stopped.pid(), 0);
    const std::string ofKilled = newFileOf(run.dir.path(), killed), ofStopped = newFileOf(run.dir.path(), stopped.pid());
    ASSERT_NE(ofKilled, "");
    ASSERT_NE(ofStopped, "");
    // Three names close to the pattern that have to survive: one with another ending, one without
    // the dash after the number, and one that belongs to a different settings file.
    run.dir.write("vx.ini.bak", "not a new file of a write");
    run.dir.write("vx.ini.12.new", "nor this");
    run.dir.write("other.ini.12-0.new", "nor this, of another file");
    const std::set<std::string> others{"default.txt", "vx.ini",        "vx.ini.lock",
                                       "vx.ini.bak",  "vx.ini.12.new", "other.ini.12-0.new"};
    std::set<std::string> all = others;
    all.insert({ofKilled, ofStopped});
    // Checks the starting point, so that a file missing later was removed by a start and not
    // absent from the beginning.
    ASSERT_EQ(filesIn(run.dir.path()), all);

    // The stopped child still holds the lock, so this start leaves even the dead child's file
    // alone.
    run.start();
    EXPECT_EQ(filesIn(run.dir.path()), all) << "a write is under way: nothing is removed";
    // Ends the child and waits for it, which frees the lock. Both new files now belong to dead
    // processes, and the next start can remove them.
    stopped.kill();
    run.restart();
    EXPECT_EQ(filesIn(run.dir.path()), others);
    run.stop();
    EXPECT_EQ(run.dir.read("vx.ini"), before) << "neither write came through";
    EXPECT_TRUE(run.script.recordsOf("messagebox").empty()) << "nothing failed";
}

TEST(Startup, PbIniIsTheConfiguredFileOrTheWindowsFallback) {
    struct Case {
        bool configured, fallback;
        // With both files present the configured one wins, and with only the fallback present that
        // is taken. With neither, the configured name is kept although no such file exists.
        const char *expected;
    } cases[] = {{true, true, "d:\\pb\\pb.ini"}, {false, true, "c:\\windows\\pb.ini"}, {false, false, "d:\\pb\\pb.ini"}};
    for (auto c : cases) {
        // A new Program for each case, since its destructor also clears the drive mappings set
        // below.
        Program run;
        std::filesystem::create_directories(run.dir.path() / "c" / "WINDOWS");
        std::filesystem::create_directories(run.dir.path() / "d" / "pb");
        rt::setDriveMapping('c', run.dir.path() / "c");
        rt::setDriveMapping('d', run.dir.path() / "d");
        // The name on disk is in capitals while the setting has it in lower case. In the first
        // case a lookup that minds case would miss this file and answer with the fallback.
        if (c.configured) run.dir.write("d/pb/PB.INI", "[Application]\r\n");
        if (c.fallback) run.dir.write("c/WINDOWS/pb.ini", "[Application]\r\n");
        run.dir.write("vx.ini", "[System]\r\npb.ini=d:\\pb\\pb.ini\r\n");
        run.start();
        EXPECT_EQ(run.app().pb_ini, c.expected);
    }
}

TEST(Startup, DamagedSettingsStartWithDefaultsAndKeepTheirBytes) {
    Program run;
    using namespace std::string_literals;
    // The s suffix is needed because the text starts with a zero byte: a plain literal would be
    // cut off there and give an empty string.
    std::string damaged = "\x00\xff\xfe[Sys\r\n===\r\n[System]\r\nCompany Name=ACME\r\nfile1=no separator\r\n"
                          "file2=c:\\x.pbl;w_gone;;\r\n[toolbar]\r\nframebar=sideways\r\n\x01\x02"s;
    run.dir.write("vx.ini", damaged);
    run.start();
    ASSERT_TRUE(rt::IsValid(run.frame()));
    EXPECT_EQ(run.app().company_name, "ACME");
    EXPECT_TRUE(run.frame()->ToolbarVisible()) << "an unknown word leaves the toolbar at the top";
    // file1 has no separator and is passed over, so file2 moves up to the first place in the menu.
    EXPECT_EQ(run.item("mm_last1")->Text(), "&1. c:\\x.pbl") << "the entry whose class is gone still shows";
    // Choosing it opens nothing and says "ready".
    run.item("mm_last1")->click();
    EXPECT_EQ(run.frame()->GetActiveSheet(), nullptr);
    EXPECT_EQ(run.frame()->MicroHelp(), "ready");
    run.stop();
    std::string after = run.dir.read("vx.ini");
    // The two damaged lines take 14 bytes, 9 and 5 with their line ends. The other 3 are the start
    // of "[System]", so the comparison also shows that nothing was put in between.
    EXPECT_EQ(after.substr(0, 17), damaged.substr(0, 17)) << "the damaged lines stay as they were";
    EXPECT_EQ(rt::ProfileString(run.dir.file("vx.ini"), "system", "company name", ""), "ACME");
}

TEST(Shutdown, ExitAsksThenTheFrameSavesListAndToolbar) {
    Program run;
    run.start();
    // a.pbl is opened before b.pbl. The order matters below: the sheets close newest first, and
    // the newest becomes file1.
    run.app().inv_lastwindow.of_openwithparm("w_library", "c:\\a.pbl", "c:\\a.pbl");
    run.app().inv_lastwindow.of_openwithparm("w_library", "c:\\b.pbl", "c:\\b.pbl");
    run.app().settoolbar(run.frame(), "left");

    // The answer is the number of the button, so 2 is No and 1 is Yes.
    run.script.answer(2); // No
    run.item("mm_exit")->click();
    ASSERT_TRUE(rt::IsValid(run.frame()));
    auto asked = run.script.recordsOf("messagebox");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Vexholmtract");
    EXPECT_EQ(asked[0].text, "Are you sure to exit this system?");

    // Drops the entries made when the sheets opened, leaving only the closings to compare.
    trace().clear();
    run.script.answer(1); // Yes
    run.item("mm_exit")->click();
    EXPECT_FALSE(rt::IsValid(run.frame()));
    EXPECT_EQ(trace(), (std::vector<std::string>{"w_library.close c:\\b.pbl", "w_library.close c:\\a.pbl"}));
    std::string ini = run.dir.file("vx.ini");
    EXPECT_EQ(rt::ProfileString(ini, "system", "file1", ""), "c:\\b.pbl;w_library;;");
    EXPECT_EQ(rt::ProfileString(ini, "system", "file2", ""), "c:\\a.pbl;w_library;;");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "framebar", ""), "left");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "showtips", ""), "yes");

    run.app().app_close(); // the second time: the frame is gone
    // The close step ends app and func; sqlca and the platform's objects
    // last until the destroy step.
    run.application->close();
    EXPECT_EQ(vx::app, nullptr);
    EXPECT_EQ(vx::func, nullptr);
    EXPECT_NE(vx::sqlca, nullptr);
    EXPECT_NE(rt::message, nullptr);
    run.application->destroy();
    EXPECT_EQ(vx::sqlca, nullptr);
    EXPECT_EQ(rt::message, nullptr);
    EXPECT_EQ(rt::error, nullptr);
    // Close and destroy have been run by hand, so stop() runs both a second time on the finished
    // object, and they have to bear that. It also releases the object before the next start.
    run.stop();

    // The next start shows them again.
    run.start();
    EXPECT_EQ(run.item("mm_last1")->Text(), "&1. c:\\b.pbl");
    EXPECT_EQ(run.item("mm_last2")->Text(), "&2. c:\\a.pbl");
    EXPECT_TRUE(run.item("mm_last")->Visible());
    EXPECT_FALSE(run.item("mm_last3")->Visible());
    EXPECT_EQ(run.frame()->toolbarAlignment(), rt::ToolbarAlignment::AlignAtLeft);
}

TEST(Shutdown, ClosingTheFrameDirectlyAsksNothingAndSaves) {
    Program run;
    run.start();
    run.app().settoolbar(run.frame(), "none");
    // Goes around the menu item and its question, but the toolbar setting still has to be saved.
    rt::Close(run.frame());
    EXPECT_TRUE(run.script.recordsOf("messagebox").empty());
    EXPECT_EQ(rt::ProfileString(run.dir.file("vx.ini"), "toolbar", "framebar", ""), "none");
    run.restart();
    EXPECT_FALSE(run.frame()->ToolbarVisible());
    // isVisibleTo() tells whether the bar itself is hidden, whatever the state of the window.
    // isVisible() would also be false just because the window is not shown.
    EXPECT_FALSE(run.frame()->frameBar()->isVisibleTo(run.frame()->mainWindow()));
}

TEST(Shutdown, ASheetBarMovedByDraggingComesBackAtTheNextStart) {
    struct Case {
        const char *why;
        bool closeByHand;
    } cases[] = {{"the frame closes the sheets, older one last", false},
                 {"the user closed the sheets before", true}};
    for (auto c : cases) {
        Program run;
        run.start();
        run.app().inv_lastwindow.of_openwithparm("w_library", "a", "a");
        run.app().inv_lastwindow.of_openwithparm("w_library", "b", "b");
        dragSheetBar(run.frame(), Qt::LeftToolBarArea);
        // GetActiveSheet() gives null once the last sheet has closed, which ends the loop.
        if (c.closeByHand)
            while (rt::Window *sheet = run.frame()->GetActiveSheet()) rt::Close(sheet);
        // In the first case both sheets are still open here, so shut-down closes them.
        run.stop();
        EXPECT_EQ(rt::ProfileString(run.dir.file("vx.ini"), "toolbar", "sheetbar", ""), "left") << c.why;
        run.start();
        // The stored place can be seen only on an open sheet, so a new one is opened in the second
        // run.
        run.app().inv_lastwindow.of_openwithparm("w_library", "c", "c");
        EXPECT_EQ(run.frame()->GetActiveSheet()->toolbarAlignment(), rt::ToolbarAlignment::AlignAtLeft) << c.why;
        EXPECT_EQ(run.frame()->mainWindow()->toolBarArea(run.frame()->sheetBar()), Qt::LeftToolBarArea) << c.why;
    }
}

TEST(Shutdown, AChoiceMadeAfterTheLastSheetClosedIsWhatTheNextStartGets) {
    Program run;
    run.dir.write("pb.ini", "[Application]\r\n");
    run.start();
    run.app().inv_lastwindow.of_openwithparm("w_library", "a", "a");
    dragSheetBar(run.frame(), Qt::LeftToolBarArea);
    // Closing the last sheet leaves "left" as the latest place known from a sheet. The choice made
    // in the dialog comes later and has to win over it.
    rt::Close(run.frame()->GetActiveSheet());
    ASSERT_EQ(run.frame()->GetActiveSheet(), nullptr);
    // With no sheet open, System Options sets the sheet bar's place.
    bool saved = false;
    // Has to be set before rt::Open(), as it plays the user while the dialog is open.
    run.script.onOpen("w_system_options", [&](rt::Window &w) {
        auto &options = dynamic_cast<vx::w_system_options &>(w);
        options.sle_pb_ini->setText("pb.ini");
        options.ddlb_sheet->SelectItem("Bottom", 0);
        options.cb_save->click();
        // Saving closes the dialog, so a window that is no longer valid means the save went
        // through.
        saved = !rt::IsValid(&w);
    });
    rt::Open("w_system_options");
    // Also fails when the dialog never opened, since only the callback sets the flag.
    ASSERT_TRUE(saved);
    run.stop();
    EXPECT_EQ(rt::ProfileString(run.dir.file("vx.ini"), "toolbar", "sheetbar", ""), "bottom")
        << "the user's latest choice, not the word of the last sheet's close";
    run.start();
    run.app().inv_lastwindow.of_openwithparm("w_library", "b", "b");
    EXPECT_EQ(run.frame()->GetActiveSheet()->toolbarAlignment(), rt::ToolbarAlignment::AlignAtBottom);
}

TEST(Shutdown, WithoutASheetInTheRunTheStoredSheetBarStays) {
    Program run;
    run.dir.write("vx.ini", "[toolbar]\r\nsheetbar=right\r\n");
    run.start();
    // Differs from the stored "right", so a shut-down that wrote this field without a sheet having
    // been open would be noticed.
    run.app().toolbar_sheetbar = "Floating"; // as the System Options dialog leaves it
    run.stop();
    EXPECT_EQ(rt::ProfileString(run.dir.file("vx.ini"), "toolbar", "sheetbar", ""), "right");
}

} // namespace
