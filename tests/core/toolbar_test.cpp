// The toolbar state: words applied to windows and read back, and kept in
// section "toolbar" of the settings file.
#include "core/appservice.h"
#include "runtime/profile/profile.h"
#include "runtime/ui/dialogs.h"
#include "tests/core/core_fixture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using rt::ToolbarAlignment;

namespace {

// The rows build on each other: "none" and the unknown words are expected to keep the alignment
// set by the row before, so changing the order of the rows changes what is right. The first row
// sets both visibility and alignment, so the table can start on any window.
TEST(Toolbar, EveryWordAppliedAndReadBack) {
    coretest::Service s;
    struct Case {
        const char *word;
        bool visible;
        ToolbarAlignment alignment;
        const char *readBack;
    } cases[] = {
        {"left", true, ToolbarAlignment::AlignAtLeft, "left"},
        {"none", false, ToolbarAlignment::AlignAtLeft, "none"}, // hides, keeps the alignment
        {"Bottom", true, ToolbarAlignment::AlignAtBottom, "bottom"},
        {"INVISIBLE", false, ToolbarAlignment::AlignAtBottom, "none"},
        {"RIGHT", true, ToolbarAlignment::AlignAtRight, "right"},
        {"Floating", true, ToolbarAlignment::Floating, "float"},
        {"top", true, ToolbarAlignment::AlignAtTop, "top"},
        {"float", true, ToolbarAlignment::Floating, "float"},
        {"sideways", true, ToolbarAlignment::Floating, "float"}, // unknown: unchanged
        {"", true, ToolbarAlignment::Floating, "float"},
    };
    rt::Window *sheet = s.openSheet();
    for (rt::Window *w : {static_cast<rt::Window *>(s.frame), sheet})
        for (const Case &c : cases) {
            EXPECT_EQ(s.service.settoolbar(w, c.word), 1) << c.word;
            EXPECT_EQ(w->ToolbarVisible(), c.visible) << c.word;
            EXPECT_EQ(w->toolbarAlignment(), c.alignment) << c.word;
            EXPECT_EQ(s.service.gettoolbar(w), c.readBack) << c.word;
        }
    // The word a window shows after a known word; an unknown one stays as it is.
    for (const Case &c : cases)
        EXPECT_EQ(s.service.toolbarword(c.word), std::string(c.word) == "sideways" || !*c.word ? c.word : c.readBack)
            << c.word;
    // With a null window, setting reports -1 while reading gives "none", a word that can still be
    // stored or shown.
    EXPECT_EQ(s.service.settoolbar(nullptr, "top"), -1);
    EXPECT_EQ(s.service.gettoolbar(nullptr), "none");
}

// The switches compare exact lower-case words, and each reacts to one word only: showtext turns
// the text on for "yes", and showtips turns the tips off for "no". "YES" therefore leaves the text
// off and "NO" leaves the tips on.
TEST(Toolbar, LoadReadsWordsAndSwitchesExactly) {
    vxtest::Scratch dir;
    // Loading needs only the application object and the settings file, so no frame is opened.
    coretest::Service s(false);
    s.service.sys_ini = "vx.ini";
    EXPECT_EQ(s.service.loadtoolbarsetting(), -1) << "no settings file";
    EXPECT_EQ(s.service.toolbar_framebar, "top");

    struct Case {
        const char *showtext, *showtips;
        bool text, tips;
    } cases[] = {{"yes", "no", true, false}, {"YES", "NO", false, true}, {"Yes", "yes", false, true}};
    for (auto c : cases) {
        dir.write("vx.ini", std::string("[Toolbar]\r\nframebar=left\r\nsheetbar=Floating\r\nshowtext=") + c.showtext +
                                "\r\nshowtips=" + c.showtips + "\r\n");
        EXPECT_EQ(s.service.loadtoolbarsetting(), 1);
        EXPECT_EQ(s.service.toolbar_framebar, "left");
        // The word is kept as the file spells it; it is not changed to "float" on loading.
        EXPECT_EQ(s.service.toolbar_sheetbar, "Floating");
        EXPECT_EQ(s.application.ToolbarText(), c.text) << c.showtext;
        EXPECT_EQ(s.application.ToolbarTips(), c.tips) << c.showtips;
    }
    EXPECT_EQ(s.application.ToolbarFrameTitle(), "FrameBar");
    EXPECT_EQ(s.application.ToolbarSheetTitle(), "SheetBar");

    // With the keys gone, the defaults must replace the values left by the last round, so "left"
    // and "Floating" both go back to "top".
    dir.write("vx.ini", "[System]\r\n");
    s.service.loadtoolbarsetting();
    EXPECT_EQ(s.service.toolbar_framebar, "top");
    EXPECT_EQ(s.service.toolbar_sheetbar, "top");
    EXPECT_EQ(s.service.toolbar_showtext, "no");
    EXPECT_EQ(s.service.toolbar_showtips, "yes");
}

// The values come from the windows and the application object, not from the words loaded earlier,
// so the test changes those directly before saving.
TEST(Toolbar, SaveWritesWhatTheWindowsShow) {
    vxtest::Scratch dir;
    coretest::Service s;
    s.service.sys_ini = "vx.ini";
    // Saving does not create the settings file; it has to exist already.
    EXPECT_EQ(s.service.savetoolbarsetting(), -1) << "no settings file";
    dir.write("vx.ini", "[Toolbar]\r\nsheetbar=left\r\n");

    s.service.settoolbar(s.frame, "bottom");
    s.application.setToolbarText(true);
    s.application.setToolbarTips(false);
    EXPECT_EQ(s.service.savetoolbarsetting(), 1);
    EXPECT_EQ(rt::ProfileString("vx.ini", "toolbar", "framebar", ""), "bottom");
    // The value for sheets is taken from an open sheet. Without one the stored "left" is kept
    // rather than overwritten by a guess.
    EXPECT_EQ(rt::ProfileString("vx.ini", "toolbar", "sheetbar", ""), "left") << "no sheet: the key stays";
    EXPECT_EQ(rt::ProfileString("vx.ini", "toolbar", "showtext", ""), "yes");
    EXPECT_EQ(rt::ProfileString("vx.ini", "toolbar", "showtips", ""), "no");

    rt::Window *sheet = s.openSheet();
    s.service.settoolbar(sheet, "floating");
    s.service.savetoolbarsetting();
    // The window was set with "floating", but what is saved is the word read back from it.
    EXPECT_EQ(rt::ProfileString("vx.ini", "toolbar", "sheetbar", ""), "float");

    // What was saved comes back.
    s.service.loadtoolbarsetting();
    EXPECT_EQ(s.service.toolbar_framebar, "bottom");
    EXPECT_EQ(s.service.toolbar_sheetbar, "float");
    EXPECT_TRUE(s.application.ToolbarText());
    EXPECT_FALSE(s.application.ToolbarTips());

    // Only the service's pointer is cleared. The fixture keeps its own and still closes the frame
    // at the end.
    s.service.iw_frame = nullptr;
    EXPECT_EQ(s.service.savetoolbarsetting(), -1) << "no frame";
}

} // namespace
