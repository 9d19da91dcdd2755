// The recent-window list: the stored form, the order of entries, and the
// menus it writes.
#include "core/lastwindow.h"
#include "runtime/profile/profile.h"
#include "tests/core/core_fixture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

namespace {

// One row of the list's three parallel arrays, comparable as a whole, so that a mismatch in a
// single field fails the test.
struct Entry {
    std::string text, win, parm;
    bool operator==(const Entry &) const = default;
};

// Reads only the first ii_len slots; what the arrays hold beyond that is not part of the list.
std::vector<Entry> entries(const vx::n_lastwindow &l) {
    std::vector<Entry> out;
    for (int k = 0; k < l.ii_len; ++k) out.push_back({l.is_text[k], l.is_win[k], l.is_parm[k]});
    return out;
}

// Five keys are read, and the usable ones move up without gaps: file2, file4 and file5 become
// entries 0, 1 and 2. Section and key names match in any case, as "system" finds [System] and
// "file" finds FILE5.
TEST(LastWindow, LoadSkipsBadValuesAndClosesUp) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[System]\r\n"
                        "file1=\r\n"                             // empty: skipped
                        "file2=c:\\a.pbl;w_library;;\r\n"         // ";" parameter is the text
                        "file3=no separator\r\n"                 // no ";": skipped
                        "file4=c:\\d\\;w_directory\r\n"           // one ";": empty parameter
                        "FILE5=t;w_x;p;with;more\r\n"            // the rest is the parameter
                        "file6=beyond the five\r\n");
    vx::n_lastwindow l;
    EXPECT_EQ(l.of_load("vx.ini", "system", "file"), 3);
    EXPECT_EQ(entries(l), (std::vector<Entry>{{"c:\\a.pbl", "w_library", "c:\\a.pbl"},
                                               {"c:\\d\\", "w_directory", ""},
                                               {"t", "w_x", "p;with;more"}}));
    // of_load keeps the file and prefix, since of_save is called without arguments and has to know
    // where to write.
    EXPECT_EQ(l.is_file, "vx.ini");
    EXPECT_EQ(l.is_prefix, "file");
}

// Loading moves file2 to the first place, and the two recorded windows then go in front of it,
// which gives App, b.pbl, x. Saving writes these as file1 to file3, so the old file2 value ends up
// under file3.
TEST(LastWindow, SaveWritesTheStoredFormAndLeavesHigherKeys) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[System]\r\nfile1=\r\nfile2=x;w_library;;\r\nfile4=stale\r\n");
    vx::n_lastwindow l;
    l.of_load("vx.ini", "system", "file");
    l.of_addwindow("c:\\b.pbl", "w_library", "c:\\b.pbl");
    l.of_addwindow("App", "w_application", "c:\\s.pbl(s)");
    EXPECT_EQ(l.of_save(), 3);
    EXPECT_EQ(rt::ProfileString("vx.ini", "system", "file1", ""), "App;w_application;c:\\s.pbl(s)");
    // A parameter equal to the text is stored as a single ";", which makes the value end in ";;".
    EXPECT_EQ(rt::ProfileString("vx.ini", "system", "file2", ""), "c:\\b.pbl;w_library;;");
    EXPECT_EQ(rt::ProfileString("vx.ini", "system", "file3", ""), "x;w_library;;");
    EXPECT_EQ(rt::ProfileString("vx.ini", "system", "file4", ""), "stale") << "keys above the count stay";

    vx::n_lastwindow again;
    // Called without a prefix, of_load finds the same keys as with "file".
    EXPECT_EQ(again.of_load("vx.ini", "system"), 3);
    EXPECT_EQ(entries(again)[1], (Entry{"c:\\b.pbl", "w_library", "c:\\b.pbl"}));

    vx::n_lastwindow empty;
    // An empty list has nothing to write, so saving it returns 0 and puts nothing into the file.
    empty.of_load("missing.ini", "system", "file");
    EXPECT_EQ(empty.of_save(), 0);
    EXPECT_FALSE(dir.read("missing.ini").size());
}

// Loading cuts a plain value at its first two ";", so a ";" in the text would shift the fields,
// and a parameter of ";" alone would come back as the text. Such entries need another stored form.
// For them only the round trip is checked and not the form itself, so the form may change as long
// as of_load reads it back.
TEST(LastWindow, AnyTextAndParameterComeBackWhole) {
    struct Case {
        const char *why;
        Entry entry;
        const char *stored; // the plain form, unchanged; nullptr where it cannot carry the entry
    } cases[] = {
        {"a path", {"c:\\a.pbl", "w_library", "c:\\a.pbl"}, "c:\\a.pbl;w_library;;"},
        {"'%' needs no care in the plain form", {"/srv/100%/a.pbl", "w_library", "/srv/100%/a.pbl"},
         "/srv/100%/a.pbl;w_library;;"},
        {"';' in the parameter alone is carried plain", {"App", "w_application", "/a;b.pbl(app)"},
         "App;w_application;/a;b.pbl(app)"},
        {"a Linux folder holding ';'", {"/home/a;b/", "w_directory", "/home/a;b/"}, nullptr},
        {"an application key holding ';'", {"/a;b.pbl(app)", "w_application", "/a;b.pbl(app)"}, nullptr},
        {"text and parameter differ, both with ';'", {"x;1", "w_library", "y;2"}, nullptr},
        {"a parameter that is ';' alone", {"t", "w_library", ";"}, nullptr},
        {"'%' beside ';'", {"/100%;x/%3B", "w_library", "/100%;x/%3B"}, nullptr},
        {"blanks at the ends, trimmed from plain values", {" lead", "w_library", "trail "}, nullptr},
        {"line breaks and tabs", {"a\tb\r\nc", "w_library", "d\ne"}, nullptr},
    };
    for (const auto &c : cases) {
        vxtest::Scratch dir;
        vx::n_lastwindow l;
        // No file has been written yet, so this adds no entries; it only sets the file and prefix
        // that of_save needs.
        l.of_load("vx.ini", "system", "file");
        l.of_addwindow(c.entry.text, c.entry.win, c.entry.parm);
        l.of_save();
        if (c.stored) {
            EXPECT_EQ(rt::ProfileString("vx.ini", "system", "file1", ""), c.stored) << c.why;
        }
        // A second object is used so that the entry can come only from the file and not from
        // memory.
        vx::n_lastwindow again;
        EXPECT_EQ(again.of_load("vx.ini", "system", "file"), 1) << c.why;
        EXPECT_EQ(entries(again), std::vector<Entry>{c.entry}) << c.why;
    }
}

// Values in the plain form must keep their old meaning, whatever form of_save uses for difficult
// entries. "%3B" is therefore not turned into ";" here, neither in the text nor in the parameter.
TEST(LastWindow, ListsWrittenBeforeReadAsTheyDid) {
    vxtest::Scratch dir;
    dir.write("vx.ini", "[System]\r\n"
                        "file1=c:\\a%3Bb.pbl;w_library;;\r\n"      // an escape-like text is taken as it stands
                        "file2=/home/a;b/x.pbl;w_library;;\r\n"    // ";" in the text: cut there, as ever
                        "file3=t;w_library;%3B\r\n");
    vx::n_lastwindow l;
    EXPECT_EQ(l.of_load("vx.ini", "system", "file"), 3);
    // The second value, cut at its first two ";", gives the text "/home/a", the window "b/x.pbl"
    // and the parameter "w_library;;".
    EXPECT_EQ(entries(l), (std::vector<Entry>{{"c:\\a%3Bb.pbl", "w_library", "c:\\a%3Bb.pbl"},
                                               {"/home/a", "b/x.pbl", "w_library;;"},
                                               {"t", "w_library", "%3B"}}));
}

// An entry is identified by its text alone. Recording "c" again moves it from the middle to the
// top and replaces its window and parameter, and the count stays at 5.
TEST(LastWindow, RecordingMovesToTheTopAndKeepsFive) {
    vx::n_lastwindow l;
    for (const char *t : {"a", "b", "c", "d", "e"}) l.of_addwindow(t, "w_library", t);
    EXPECT_EQ(l.is_text[0], "e");
    EXPECT_EQ(l.of_addwindow("c", "w_directory", "new"), 5);
    EXPECT_EQ(entries(l), (std::vector<Entry>{{"c", "w_directory", "new"},
                                               {"e", "w_library", "e"},
                                               {"d", "w_library", "d"},
                                               {"b", "w_library", "b"},
                                               {"a", "w_library", "a"}}));
    // The list is now f, c, e, d, b: "a" was last and had to make room.
    EXPECT_EQ(l.of_addwindow("f", "w_library", "f"), 5);
    EXPECT_EQ(l.is_text[4], "b") << "a sixth entry drops the oldest";
    l.of_addwindow("F", "w_library", "F");
    EXPECT_EQ(l.is_text[0], "F");
    EXPECT_EQ(l.is_text[1], "f") << "texts differing in case are two entries";
}

// Positions passed to of_callwindow start at 1, unlike the array index. With one entry, 0, -1 and
// 2 are all outside; they return -1 and open no sheet.
TEST(LastWindow, CallWindowOutsideTheListDoesNothing) {
    coretest::Service s;
    auto &l = s.service.inv_lastwindow;
    l.of_addwindow("one", "w_coresheet", "one");
    for (int n : {0, -1, 2}) EXPECT_EQ(l.of_callwindow(n), -1) << n;
    EXPECT_EQ(s.frame->GetActiveSheet(), nullptr);
    EXPECT_EQ(l.of_callwindow(1), 1);
    ASSERT_NE(s.frame->GetActiveSheet(), nullptr);
    // The sheet takes its title from the parameter, so "one" shows that the recorded parameter was
    // handed over.
    EXPECT_EQ(s.frame->GetActiveSheet()->Title(), "one");
    EXPECT_EQ(s.frame->MicroHelp(), "ready");
}

// "w_gone" is not a registered class, so opening it fails. The entry is still recorded when the
// caller supplies its text.
TEST(LastWindow, ASheetThatDoesNotOpenIsRecordedAllTheSame) {
    coretest::Service s;
    auto &l = s.service.inv_lastwindow;
    EXPECT_EQ(l.of_openwithparm("w_gone", "c:\\x.pbl", "c:\\x.pbl"), -1);
    EXPECT_EQ(l.ii_len, 1);
    EXPECT_EQ(s.frame->MicroHelp(), "ready");
    // Without a text the list would use the title of the opened sheet. There is no sheet here, so
    // nothing is added and the count stays at 1.
    EXPECT_EQ(l.of_openwithparm("w_gone", "p"), -1);
    EXPECT_EQ(l.ii_len, 1) << "no title to record without a sheet";
}

TEST(LastWindow, WhatTheSheetWroteWhileOpeningStaysInTheStatusLine) {
    // A sheet that fills its list while it opens reports the row count;
    // "ready" would wipe it out at once.
    coretest::Service s;
    rt::registerWindowClass("w_countsheet", [] {
        auto w = std::make_unique<coretest::Sheet>();
        // The message is written from the open event, while of_openwithparm is still running, so
        // the opener can tell afterwards that its own text has been replaced.
        w->on("open", [] { vx::app->msg("3 rows retrieved."); });
        return std::unique_ptr<rt::Window>(std::move(w));
    });
    auto &l = s.service.inv_lastwindow;
    EXPECT_EQ(l.of_openwithparm("w_countsheet", "c:\\x.pbl", "c:\\x.pbl"), 1);
    EXPECT_EQ(s.frame->MicroHelp(), "3 rows retrieved.");
    EXPECT_EQ(l.of_openwithparm("w_coresheet", "c:\\y.pbl"), 1);
    EXPECT_EQ(s.frame->MicroHelp(), "ready") << "a sheet that writes nothing: the opener's own text goes";
}

TEST(LastWindow, MenusOfTheFrameAndEverySheetShowTheEntries) {
    coretest::Service s;
    auto &l = s.service.inv_lastwindow;
    rt::Menu *frameMenu = s.frame->MenuID();
    // The items start out hidden, so their being visible later is the work of the list.
    EXPECT_FALSE(frameMenu->item("mm_last")->Visible());

    l.of_openwithparm("w_coresheet", "c:\\one.pbl", "c:\\one.pbl");
    // Fetched before the second sheet opens and becomes the active one. This menu existed before
    // the second entry was recorded, so it shows whether menus already open are brought up to
    // date.
    rt::Window *first = s.frame->GetActiveSheet();
    l.of_openwithparm("w_coresheet", "c:\\two.pbl", "c:\\two.pbl");
    for (rt::Menu *m : {frameMenu, first->MenuID(), s.frame->GetActiveSheet()->MenuID()}) {
        EXPECT_TRUE(m->item("mm_last")->Visible());
        // The newest entry has number 1, and the "&" makes the number its access key. Items beyond
        // the count, from mm_last3 on, stay hidden.
        EXPECT_EQ(m->item("mm_last1")->Text(), "&1. c:\\two.pbl");
        EXPECT_EQ(m->item("mm_last2")->Text(), "&2. c:\\one.pbl");
        EXPECT_TRUE(m->item("mm_last2")->Visible());
        EXPECT_FALSE(m->item("mm_last3")->Visible());
    }
}

} // namespace
