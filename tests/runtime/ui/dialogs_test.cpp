// Modal dialogs under a script: queued answers, defaults, records, response
// windows and the answers they leave in the message object.
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/odbcprompt.h"
#include "runtime/ui/system.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Drives the runtime's blocking dialog calls from a UiScript: a test queues answers, file choices
// or actions for a window that opens, makes the call, then checks the return value, the variables
// filled by reference and the records the script kept. Queued entries are used up in order, and a
// call that finds none falls back to its default or ends as if cancelled. Actions given to onOpen
// run while the opening call is still in progress, so they must be queued before it. The last test
// builds no script and checks that such calls still return on a platform without a screen.
TEST(Dialogs, MessageBoxesTakeQueuedAnswersThenTheirDefault) {
    rt::UiScript script;
    script.answer(2);
    EXPECT_EQ(rt::MessageBox("T", "first?", rt::Icon::Question, rt::Buttons::YesNo), 2);
    // The queue is empty by now, so the last argument decides: button 3 is the default and comes
    // back as the answer.
    EXPECT_EQ(rt::MessageBox("T", "second?", rt::Icon::Question, rt::Buttons::YesNoCancel, 3), 3);
    // An answer past the last button is brought into range: an OK box has one button, so 9 comes
    // back as 1.
    script.answer(9);
    EXPECT_EQ(rt::MessageBox("T", "clamped", rt::Icon::Information, rt::Buttons::OK), 1);
    auto boxes = script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "first?");
    // A defaulted answer is recorded just like a queued one.
    EXPECT_EQ(boxes[1].answer, 3);
}

TEST(Dialogs, AMessageBoxIsWideEnoughForItsTitle) {
    // As the application sheet warns: a long title over a short text, which
    // the title bar showed as "Warning: s... not found.".
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    // The title is measured in bold, so the width demanded below is the one a bold title bar
    // needs.
    bold.setBold(true);
    for (const char *title : {"Warning: some libraries not found.", "Print outline report report for selected entries"}) {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText("c:\\x.pbl");
        box.addButton(QMessageBox::Ok);
        // Called once the title, text and button are in place and before the box is shown, so the
        // width checked below is the one the box really opens with.
        rt::keepTitleWhole(box);
        box.show();
        QCoreApplication::processEvents();
        const QFontMetrics fm(bold);
        // The margin grows with the font: at a font height of 16 the box must be at least 48
        // pixels wider than its title.
        EXPECT_GE(box.width(), fm.horizontalAdvance(title) + 3 * fm.height())
            << title << ": room for the title beside the icon and the close box";
        box.hide();
    }
}

TEST(Dialogs, FileDialogsAnswerPathAndFileName) {
    rt::UiScript script;
    // Three entries for the next three calls, whichever kind they are: the open takes the first,
    // the save the second, and the second open is cancelled and returns 0.
    script.chooseFile("c:\\libs\\MAIN.PBL").chooseFile("/tmp/x/notes").cancelFile();
    std::string path, file;
    EXPECT_EQ(rt::GetFileOpenName("Open", path, file, "PBL", "PBL Files (*.PBL),*.PBL"), 1);
    EXPECT_EQ(path, "c:\\libs\\MAIN.PBL");
    // The file name is what follows the last separator, a backslash here and a slash in the save
    // below.
    EXPECT_EQ(file, "MAIN.PBL");
    EXPECT_EQ(rt::GetFileSaveName("Save", path, file, "txt"), 1);
    EXPECT_EQ(path, "/tmp/x/notes.txt") << "a name without extension gets the default one";
    EXPECT_EQ(file, "notes.txt");
    EXPECT_EQ(rt::GetFileOpenName("Open", path, file), 0);
    EXPECT_EQ(script.recordsOf("fileopen").front().text, "PBL Files (*.PBL),*.PBL");
    script.chooseFile("/tmp/x/kept.txt");
    EXPECT_EQ(rt::GetFileSaveName("Save", path, file, "txt", "", rt::OverwritePrompt::None), 1);
    auto saves = script.recordsOf("filesave");
    // Open and save dialogs are recorded under separate kinds, so the two opens do not count here.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_TRUE(saves[0].asksOverwrite) << "by default the dialog asks before a file is replaced";
    EXPECT_FALSE(saves[1].asksOverwrite);
}

// A save dialog with several file types: the type chosen comes back and
// gives a bare name its extension, in the case the caller writes its own;
// while the type is left as offered, a typed extension names the type.
TEST(Dialogs, TheSaveDialogsFileTypeGivesTheExtension) {
    // One row: the name typed, the default extension the caller passes, the type picked in the
    // dialog, then the type and path expected back.
    struct Case {
        std::string typed, extension;
        int chosen;  // 0: left as offered
        // Counts from 1 in the order of the filter pairs: 1 is Text, 2 is CSV, 3 is Any.
        int type;
        std::string path;
    };
    // In the third row type 2 gives the extension csv, written in capitals because the caller
    // wrote "TXT", hence notes.CSV. Picking type 1, the one already offered, counts as leaving it,
    // so notes.Csv still turns the type into 2. Picking type 2 for notes.txt is a real choice: the
    // type stays 2 and the typed extension is kept.
    const Case cases[] = {
        {"notes", "txt", 0, 1, "/tmp/x/notes.txt"},
        {"notes", "txt", 2, 2, "/tmp/x/notes.csv"},
        {"notes", "TXT", 2, 2, "/tmp/x/notes.CSV"},
        {"notes", "txt", 3, 3, "/tmp/x/notes.txt"},  // no fixed extension: the default
        {"notes.Csv", "txt", 0, 2, "/tmp/x/notes.Csv"},
        {"notes.Csv", "txt", 1, 2, "/tmp/x/notes.Csv"},
        {"notes.txt", "txt", 2, 2, "/tmp/x/notes.txt"},
    };
    for (const Case &c : cases) {
        // A new script for each row, so an entry left over from one row cannot answer the next.
        rt::UiScript script;
        script.chooseFile("/tmp/x/" + c.typed, c.chosen);
        std::string path, file;
        // Goes in as the type offered and comes back as the type that applies, so it is set to 1
        // again for each row.
        int type = 1;
        EXPECT_EQ(rt::GetFileSaveName("Save", path, file, type, c.extension,
                                      "Text (*.TXT),*.TXT,CSV (*.CSV),*.CSV,Any (*.*),*.*"),
                  1);
        EXPECT_EQ(type, c.type) << c.typed << " " << c.chosen;
        EXPECT_EQ(path, c.path) << c.typed << " " << c.chosen;
    }
}

// Printer Setup sets up the printer: its own title and OK, no Print button;
// OK takes the printer, paper and orientation chosen, Cancel nothing.
TEST(Dialogs, PrinterSetupSetsUpThePrinterAndPrintsNothing) {
    Registered reg;
    rt::UiScript script;
    script.installPrinters({"alpha", "beta"});
    QPrinter &printer = rt::systemPrinter();
    // Starts from portrait, so that the landscape found later can only come from the dialog.
    printer.setPageOrientation(QPageLayout::Portrait);
    std::vector<std::string> texts;
    std::string title, printers;
    // Runs inside the PrintSetup call further down; the title, button texts and printer names are
    // copied into locals here because the checks come after the dialog has ended.
    script.onOpen("w_printsetup", [&](rt::Window &w) {
        title = w.Title();
        for (QPushButton *b : w.surface()->findChildren<QPushButton *>()) texts.push_back(b->text().toStdString());
        auto *list = w.controlAs<rt::DropDownListBox>("ddlb_printer");
        // List items count from 1, so the last index is TotalItems itself.
        for (int i = 1; i <= list->TotalItems(); ++i) printers += list->Text(i) + ";";
        list->SelectItem("beta", 0);
        w.controlAs<rt::DropDownListBox>("ddlb_size")->SelectItem("Letter", 0);
        w.controlAs<rt::RadioButton>("rb_landscape")->click();
        // Comes last because OK ends the dialog with whatever is selected at that moment.
        w.controlAs<rt::CommandButton>("cb_ok")->click();
    });
    EXPECT_EQ(rt::PrintSetup(), 1);
    EXPECT_EQ(title, "Printer Setup");
    EXPECT_EQ(texts, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(printers, "alpha;beta;");
    auto setups = script.recordsOf("printsetup");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].text, "beta");
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);

    // Cancel, or the dialog closed: nothing changes.
    script.onOpen("w_printsetup", [](rt::Window &w) {
        // A different orientation is picked before cancelling; without it the landscape check
        // below would pass even if Cancel applied the choices.
        w.controlAs<rt::RadioButton>("rb_portrait")->click();
        w.controlAs<rt::CommandButton>("cb_cancel")->click();
    });
    EXPECT_EQ(rt::PrintSetup(), -1);
    // The action above served the first call only, so this dialog opens with nothing to do and
    // ends without a choice.
    EXPECT_EQ(rt::PrintSetup(), -1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // No printer: said, and no dialog.
    script.installPrinters({});
    // Drops the records of the setup dialogs opened earlier, which would otherwise be found by the
    // check that no window was opened.
    script.clear();
    EXPECT_EQ(rt::PrintSetup(), -1);
    auto boxes = script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No printer is installed.");
    EXPECT_TRUE(script.recordsOf("window").empty());
}

// A type may name several extensions ("*.HTM;*.HTML"): a name typed with any
// of them names that type, while a bare name gets the first.
TEST(Dialogs, ANameTypedWithAnyOfATypesExtensionsNamesThatType) {
    // One row: the name typed, the type picked, then the type and path expected back.
    struct Case {
        std::string typed;
        int chosen; // 0: left as offered
        int type;
        std::string path;
    };
    // The third row types rows.Html with type 1 kept: the extension matches the second pattern of
    // "*.HTM;*.HTML" whatever its case, so the type becomes 2 and the name stays as typed. A bare
    // "rows" under type 2 takes the first pattern, in small letters like the caller's "txt",
    // giving rows.htm.
    const Case cases[] = {
        {"rows.html", 0, 2, "/tmp/x/rows.html"},
        {"rows.HTM", 0, 2, "/tmp/x/rows.HTM"},
        {"rows.Html", 1, 2, "/tmp/x/rows.Html"},
        {"rows", 2, 2, "/tmp/x/rows.htm"},
        {"rows.txt", 0, 1, "/tmp/x/rows.txt"},
    };
    for (const Case &c : cases) {
        rt::UiScript script;
        script.chooseFile("/tmp/x/" + c.typed, c.chosen);
        std::string path, file;
        int type = 1;
        EXPECT_EQ(rt::GetFileSaveName("Save", path, file, type, "txt", "Text (*.TXT),*.TXT,HTML (*.HTM),*.HTM;*.HTML"),
                  1);
        EXPECT_EQ(type, c.type) << c.typed << " " << c.chosen;
        EXPECT_EQ(path, c.path) << c.typed << " " << c.chosen;
    }
}

TEST(Dialogs, TheDataSourceChoosersLabelsLeadToTheirFields) {
    Registered reg;
    rt::UiScript script;
    std::vector<std::pair<std::string, std::string>> leads;
    script.onOpen("w_odbc_select", [&](rt::Window &w) {
        for (const char *label : {"st_sources", "st_userid", "st_password"}) {
            // The buddy is the widget Qt moves the focus to when the label's shortcut key is
            // pressed.
            QWidget *buddy = w.controlAs<rt::StaticText>(label)->label()->buddy();
            std::string field;
            // Qt knows the buddy only as a widget, so the control's name is found by comparing
            // widgets. A label without a buddy leaves the name empty and shows up in the
            // comparison below.
            for (rt::Control *c : w.controls())
                if (buddy && c->widget() == buddy) field = c->Name();
            leads.emplace_back(label, field);
        }
    });
    // The action only looks and presses nothing, so the chooser ends without a data source.
    EXPECT_EQ(rt::AskOdbcDataSource(), std::nullopt);
    EXPECT_EQ(leads, (std::vector<std::pair<std::string, std::string>>{
                         {"st_sources", "lb_sources"}, {"st_userid", "sle_userid"}, {"st_password", "sle_password"}}));
}

// A response window with two ways out: OK closes it with the text "chosen" as its answer, Cancel
// closes it with no answer at all.
class AskWindow : public rt::Window {
public:
    rt::CommandButton *ok;
    rt::CommandButton *cancel;
    AskWindow() : rt::Window("w_ask", rt::WindowType::Response) {
        ok = new rt::CommandButton(this, "cb_ok", "OK");
        cancel = new rt::CommandButton(this, "cb_cancel", "Cancel");
        cancel->setCancel(true);
        ok->on("clicked", [this] { rt::CloseWithReturn(this, "chosen"); });
        cancel->on("clicked", [this] { rt::Close(this); });
    }
};

TEST(Dialogs, ResponseWindowRunsItsScriptedActionAndAnswers) {
    Registered reg;
    // The factory builds a new window for every Open by this name, so nothing carries over from
    // one opening to the next.
    rt::registerWindowClass("w_ask", [] { return std::unique_ptr<rt::Window>(new AskWindow); });
    rt::UiScript script;
    // Planted so that an answer left from earlier cannot pass for the one this window gives.
    rt::message->StringParm = "stale";
    script.onOpen("w_ask", [](rt::Window &w) { w.controlAs<rt::CommandButton>("cb_ok")->click(); });
    rt::Window *w = nullptr;
    EXPECT_EQ(rt::Open(w, "w_ask"), 1);
    EXPECT_EQ(rt::message->StringParm, "chosen");
    // Open returns 1 because the window did open, yet it was closed before Open came back, so the
    // pointer no longer refers to a valid window.
    EXPECT_FALSE(rt::IsValid(w));

    // Cancelled, or closed without an action: no answer, not the last one.
    script.onOpen("w_ask", [](rt::Window &w) { w.controlAs<rt::CommandButton>("cb_cancel")->click(); });
    EXPECT_EQ(rt::Open(w, "w_ask"), 1);
    EXPECT_EQ(rt::message->StringParm, "");
    // Planted again, because the cancelled window has just emptied it and the next check would
    // prove nothing.
    rt::message->StringParm = "stale";
    EXPECT_EQ(rt::Open(w, "w_ask"), 1);
    EXPECT_EQ(rt::message->StringParm, "");

    EXPECT_EQ(rt::Open("w_nosuchwindow"), -1);
    // Only the three openings of w_ask are recorded; the unknown class fails without leaving a
    // record.
    EXPECT_EQ(script.recordsOf("window").size(), 3u);
}

TEST(Dialogs, PopMenuRunsTheChosenItem) {
    Registered reg;
    rt::UiScript script;
    rt::Menu m("mp_test");
    auto *popup = m.add("mp_popup", "Popup");
    // One item adds and the other subtracts, so a final value of 1 means Select All ran once and
    // Unselect All did not.
    int selected = 0;
    popup->add("mp_selectall", "&Select All")->on("clicked", [&] { ++selected; });
    popup->add("mp_unselectall", "&Unselect All")->on("clicked", [&] { --selected; });
    script.choose("mp_selectall").choose("");
    EXPECT_EQ(popup->PopMenu(10, 10), 1);
    // The second pop-up is dismissed and still returns 1, so the return value does not tell
    // whether an item ran.
    EXPECT_EQ(popup->PopMenu(10, 10), 1);
    EXPECT_EQ(selected, 1) << "a dismissed pop-up runs nothing";
}

} // namespace

namespace {

TEST(Dialogs, WithoutAScriptAScreenlessPlatformNeverWaits) {
    // The rest depends on this: on an interactive platform these calls would wait for a person, so
    // the test stops here instead of hanging.
    ASSERT_FALSE(rt::interactive()) << "the tests run on the offscreen platform";
    Registered reg;
    rt::registerWindowClass("w_ask", [] { return std::unique_ptr<rt::Window>(new AskWindow); });
    // With no script the default button, 2, is the answer; the file dialog below acts as cancelled
    // and returns 0.
    EXPECT_EQ(rt::MessageBox("T", "sure?", rt::Icon::Question, rt::Buttons::YesNo, 2), 2);
    std::string path, file;
    EXPECT_EQ(rt::GetFileOpenName("Open", path, file), 0);
    rt::Window *w = nullptr;
    // A response window that nobody can answer still counts as opened and returns 1.
    EXPECT_EQ(rt::Open(w, "w_ask"), 1);
    EXPECT_FALSE(rt::IsValid(w)) << "closed again at once";
    EXPECT_EQ(rt::PrintSetup(), -1);
}

} // namespace
