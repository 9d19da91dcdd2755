// System Options, the run-time error window and the About box.
#include "runtime/profile/profile.h"
#include "shell/w_about.h"
#include "shell/w_system_error.h"
#include "shell/w_system_options.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/child.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace shelltest;

namespace {

// Opens the window class by name and runs act on it from the script's open hook, so the checks
// happen while the dialog exists. The hook captures locals by reference and therefore has to run
// before this function returns; ran proves that it did, since otherwise the expectations inside
// act would be skipped silently. A window of another class makes the reference cast throw
// std::bad_cast.
template <typename W>
void withDialog(Program &run, const char *cls, std::function<void(W &)> act) {
    bool ran = false;
    run.script.onOpen(cls, [&](rt::Window &w) {
        ran = true;
        act(dynamic_cast<W &>(w));
    });
    rt::Open(cls);
    EXPECT_TRUE(ran) << cls;
}

TEST(SystemOptions, OpensWithTheCurrentValues) {
    Program run;
    // Written before start() so that the program reads these values as it comes up. There is no
    // pb.ini key, so the path expected below is the one used when the key is absent.
    run.dir.write("vx.ini", "[System]\r\nCompany Name=ACME\r\n[toolbar]\r\nframebar=float\r\nsheetbar=invisible\r\n"
                            "showtext=yes\r\nshowtips=no\r\n");
    run.start();
    withDialog<vx::w_system_options>(run, "w_system_options", [&](vx::w_system_options &w) {
        EXPECT_EQ(w.Title(), "System Options");
        EXPECT_EQ(w.sle_co_name->Text(), "ACME");
        EXPECT_EQ(w.sle_pb_ini->Text(), "c:\\pwrs\\pb5i32\\pb.ini");
        // The file holds the short word float while the list shows Floating; the two spellings are
        // mapped in both directions.
        EXPECT_EQ(w.ddlb_frame->Text(), "Floating");
        EXPECT_EQ(w.ddlb_sheet->Text(), "") << "a word that names no item";
        EXPECT_TRUE(w.cbx_showtext->Checked());
        EXPECT_FALSE(w.cbx_showtips->Checked());
        EXPECT_EQ(w.ddlb_frame->TotalItems(), 6);
    });
}

TEST(SystemOptions, SaveRefusesAPbIniThatIsNotThere) {
    Program run;
    run.start();
    // The whole file is kept as text, so a refused Save that rewrote even one key would show up in
    // the comparison at the end.
    std::string before = run.dir.read("vx.ini");
    withDialog<vx::w_system_options>(run, "w_system_options", [&](vx::w_system_options &w) {
        w.sle_pb_ini->setText("c:\\nowhere\\pb.ini");
        w.sle_co_name->setText("Changed");
        w.cb_save->click();
        EXPECT_TRUE(rt::IsValid(&w)) << "the dialog stays open";
        EXPECT_EQ(w.sle_co_name->Text(), "Changed");
        // An empty path is refused like a wrong one. The box title is the path followed by " not
        // found!", which for an empty path starts with the space.
        w.sle_pb_ini->setText("");
        w.cb_save->click();
        EXPECT_TRUE(rt::IsValid(&w));
    });
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "c:\\nowhere\\pb.ini not found!");
    EXPECT_EQ(boxes[0].text, "Please input a correct path of pb.ini");
    EXPECT_EQ(boxes[1].title, " not found!");
    EXPECT_EQ(run.app().company_name, "Unknown Company");
    EXPECT_EQ(run.dir.read("vx.ini"), before);
}

TEST(SystemOptions, SaveAppliesAndStoresEverything) {
    Program run;
    run.dir.write("pb.ini", "[Application]\r\n");
    run.start();
    // A sheet has to be open before the Save, to show that the new sheet bar position reaches
    // existing sheets and not just later ones.
    run.app().inv_lastwindow.of_openwithparm("w_library", "x", "x");
    rt::Window *sheet = run.frame()->GetActiveSheet();
    withDialog<vx::w_system_options>(run, "w_system_options", [&](vx::w_system_options &w) {
        // An empty company name is a legal value, unlike an empty pb.ini path.
        w.sle_co_name->setText("");
        w.sle_pb_ini->setText("pb.ini");
        w.ddlb_frame->SelectItem("Floating", 0);
        w.ddlb_sheet->SelectItem("Bottom", 0);
        w.cbx_showtext->setChecked(true);
        w.cbx_showtips->setChecked(false);
        w.cb_save->click();
        EXPECT_FALSE(rt::IsValid(&w));
    });
    auto &app = run.app();
    EXPECT_TRUE(run.frame()->frameBar()->isFloating());
    EXPECT_EQ(sheet->toolbarAlignment(), rt::ToolbarAlignment::AlignAtBottom);
    EXPECT_EQ(app.company_name, "");
    EXPECT_EQ(app.pb_ini, "pb.ini");
    // The application object keeps the list's wording, Floating, whereas the file gets float.
    EXPECT_EQ(app.toolbar_framebar, "Floating");
    EXPECT_TRUE(app.iapp->ToolbarText());
    EXPECT_FALSE(app.iapp->ToolbarTips());
    EXPECT_EQ(run.frame()->frameBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    std::string ini = run.dir.file("vx.ini");
    // The default is "?" so that a key stored with an empty value can be told from a key that is
    // missing.
    EXPECT_EQ(rt::ProfileString(ini, "System", "company name", "?"), "");
    EXPECT_EQ(rt::ProfileString(ini, "System", "system path", ""), run.cwd());
    EXPECT_EQ(rt::ProfileString(ini, "System", "pb.ini", ""), "pb.ini");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "framebar", ""), "float");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "sheetbar", ""), "bottom");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "showtext", ""), "yes");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "showtips", ""), "no");
}

// Counts the events of one type that a widget gets.
class EventCounter : public QObject {
public:
    // Installs itself as an event filter on the watched widget. It observes without interfering:
    // eventFilter returns false, so each event still reaches the widget.
    EventCounter(QObject *watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == type_) ++count_;
        return false;
    }

private:
    QEvent::Type type_;
    int count_ = 0;
};

// A second copy of the program, stopped in the middle of a write, keeps the
// settings file locked. A Save then waits for it once, not once a key, with
// the windows alive and the pointer busy, and says once that the settings
// cannot be saved; so does shut-down. The program keeps the values, and once
// the other copy has ended they are saved.
TEST(SystemOptions, SaveWhileAnotherCopyKeepsTheSettingsLockedWaitsOnce) {
    Program run;
    run.dir.write("pb.ini", "[Application]\r\n");
    run.start();
    const std::string ini = run.dir.file("vx.ini");
    const std::string before = run.dir.read("vx.ini");
    vxtest::ChildGuard other(vxtest::startStoppedInWrite(
        10, [&] { return rt::SetProfileString(ini, "system", "company name", "Other") == 1 ? 0 : 1; }));
    ASSERT_GT(other.pid(), 0);

    int waits = 0;
    // The setter hands back the waiter it replaces, so passing null is how the program's own one
    // is obtained. It is then wrapped: the wrapper counts the call and forwards it, so the real
    // waiting behaviour is what gets tested.
    rt::ProfileLockWaiter program = rt::setProfileLockWaiter(nullptr);
    ASSERT_TRUE(program) << "the application object installs its waiter";
    rt::setProfileLockWaiter([&](const std::function<bool()> &attempt, auto deadline) {
        ++waits;
        return program(attempt, deadline);
    });
    // What happens while the Save waits.
    QWidget *frame = run.frame()->mainWindow();
    bool waited = false, busy = false;
    int painted = 0;
    EventCounter paints(frame, QEvent::Paint);
    // The timer can fire just when events are processed, so waited shows that the loop ran. The
    // paint count is taken right before update(), which makes the difference computed after the
    // click cover repaints from that moment on.
    QTimer::singleShot(200, [&] {
        waited = true;
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        painted = paints.count();
        frame->update();
    });
    int paintedWhileWaiting = 0;
    withDialog<vx::w_system_options>(run, "w_system_options", [&](vx::w_system_options &w) {
        w.sle_co_name->setText("Changed");
        w.sle_pb_ini->setText("pb.ini");
        w.ddlb_frame->SelectItem("Left", 0);
        w.cb_save->click();
        // Read directly after click() returns, before closing the dialog can cause further
        // repaints of the frame.
        paintedWhileWaiting = paints.count() - painted;
        EXPECT_FALSE(rt::IsValid(&w)) << "the dialog closes";
    });
    EXPECT_EQ(waits, 1) << "one wait for all the keys of the Save";
    EXPECT_TRUE(waited) << "the event loop ran while the Save waited";
    EXPECT_TRUE(busy);
    EXPECT_GT(paintedWhileWaiting, 0) << "the frame was repainted";
    // The busy cursor is an override that has to be taken off again, or it would stay for the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The settings cannot be saved in " + run.app().sys_ini +
                                 ".\r\nChanges to the settings last only until the program ends.");
    // The values live in memory while the file is untouched, which is the state the message box
    // announces.
    EXPECT_EQ(run.dir.read("vx.ini"), before);
    EXPECT_EQ(run.app().company_name, "Changed") << "the program keeps the value";
    EXPECT_EQ(run.frame()->toolbarAlignment(), rt::ToolbarAlignment::AlignAtLeft);

    // Shut-down while the lock is still kept: one wait again, nothing more said.
    run.application->close();
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(run.script.recordsOf("messagebox").size(), 1u);
    EXPECT_EQ(run.dir.read("vx.ini"), before);
    run.stop();

    // The lock has to be gone before the second start, because the Save below is expected to reach
    // the file.
    other.kill();
    run.start();
    withDialog<vx::w_system_options>(run, "w_system_options", [&](vx::w_system_options &w) {
        w.sle_co_name->setText("Changed");
        w.sle_pb_ini->setText("pb.ini");
        w.cb_save->click();
    });
    // The script still holds the box from the locked Save, so a total of one means that this run
    // added none.
    EXPECT_TRUE(run.script.recordsOf("messagebox").size() == 1u) << "nothing failed in this run";
    EXPECT_EQ(rt::ProfileString(ini, "System", "company name", ""), "Changed");
    EXPECT_EQ(rt::ProfileString(ini, "System", "pb.ini", ""), "pb.ini");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "showtips", ""), "yes");
}

TEST(SystemOptions, CloseChangesNothing) {
    Program run;
    run.start();
    std::string before = run.dir.read("vx.ini");
    withDialog<vx::w_system_options>(run, "w_system_options", [&](vx::w_system_options &w) {
        // None would hide the frame bar if it were applied, so the bar still being visible shows
        // that the choice was dropped.
        w.ddlb_frame->SelectItem("None", 0);
        w.sle_co_name->setText("Other");
        w.cb_3->click(); // Outline Options is not there yet: nothing happens
        w.cb_2->click();
    });
    EXPECT_TRUE(run.frame()->ToolbarVisible());
    EXPECT_EQ(run.app().company_name, "Unknown Company");
    EXPECT_EQ(run.dir.read("vx.ini"), before);
}

// Used as a menu item's clicked handler, so the error is raised inside an event script and reaches
// the program's handling of unhandled errors. The number it carries is what the window shows as
// code 2.
void fail(const std::string &text) { throw rt::RuntimeError(rt::kNullObjectReference, text); }

TEST(SystemError, AnUnhandledErrorOpensTheWindowWhichLogsIt) {
    Program run;
    run.start();
    run.app().inv_lastwindow.of_openwithparm("w_library", "x", "x");
    run.frame()->GetActiveSheet()->MenuID()->item("ms_print")->on("clicked", [] { fail("Null object reference"); });
    // Each round opens the window once with an empty action and once through the failing click.
    // Just the second opening presses the log button, so two rounds must leave two entries. The
    // hook for it has to be set before the click, since the click is what opens the window.
    for (int n = 0; n < 2; ++n) {
        withDialog<vx::w_system_error>(run, "w_system_error", [&](vx::w_system_error &) {});
        run.script.onOpen("w_system_error", [&](rt::Window &w) {
            auto &e = dynamic_cast<vx::w_system_error &>(w);
            EXPECT_EQ(e.Title(), "PB Applicaiton Run-Time Error");
            EXPECT_EQ(e.sle_object->Text(), "ms_print");
            EXPECT_EQ(e.sle_objectevent->Text(), "clicked");
            EXPECT_EQ(e.sle_code->Text(), "2");
            EXPECT_EQ(e.mle_description->Text(), "Null object reference");
            e.cb_log->click();
            EXPECT_FALSE(e.cb_log->Enabled()) << "logged once per window";
            e.cb_ignore->click();
        });
        run.shownItem("ms_print")->click();
    }
    std::string log = run.dir.read("error.log");
    // The time and the script line vary from run to run and are matched by shape; the rest is
    // literal, CR LF line ends included.
    std::regex entry("-{17}<<Run-Time Error, \\d\\d-[A-Z][a-z]{2}-\\d{4} \\d\\d:\\d\\d:\\d\\d>>-{18}\r\n"
                     "Position: Object ms_print, Event clicked, Line \\d+\r\n"
                     "Error \\(2\\) :Null object reference\r\n\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, entry)) << log;
    EXPECT_EQ(m.position(0), 0);
    // Both entries have the same length, as the date and time are fixed in width and the failing
    // line is the same. A first match at 0 and a size of twice its length therefore leave no room
    // for other text.
    EXPECT_EQ(log.size(), 2 * static_cast<size_t>(m.length(0))) << "two entries, appended";
    EXPECT_TRUE(rt::IsValid(run.frame()));
}

TEST(SystemError, LogThatCannotBeOpenedKeepsTheButtonAndQuitEnds) {
    Program run;
    run.start();
    // A directory with the log's name makes opening the log for writing fail.
    std::filesystem::create_directory(run.dir.file("error.log"));
    // No error is thrown in this test, so the global error object is filled by hand; its number 7
    // comes back in the printed text below.
    rt::error->text = "";
    rt::error->number = 7;
    withDialog<vx::w_system_error>(run, "w_system_error", [&](vx::w_system_error &w) {
        w.cb_log->click();
        // The button is disabled after a successful write, so staying enabled allows another try.
        EXPECT_TRUE(w.cb_log->Enabled());
        // No printer: the button says so.
        w.cb_print->click();
        auto boxes = run.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Printing failed");
        EXPECT_EQ(boxes[0].text, "The run-time error message was not printed: the printer cannot be opened.");
        run.script.printTo(run.dir.file("error.pdf"));
        w.cb_print->click();
        // The second half of the condition accepts a host that is embedded and not a top-level
        // window.
        EXPECT_TRUE(w.Visible() || !w.host()->isWindow()) << "shown again after printing";
        w.cb_quit->click();
    });
    EXPECT_EQ(run.script.beeps(), 1);
    EXPECT_TRUE(std::filesystem::file_size(run.dir.file("error.pdf")) > 0);
    // Quit just records the request to halt. The test process goes on, which is why stop() has to
    // be called below.
    EXPECT_TRUE(rt::HaltRequested());
    // With an empty error text, the line break follows the colon directly, and then a rule of 80
    // dashes.
    EXPECT_NE(vx::w_system_error::printText("t").find("Error (7) :\r\n" + std::string(80, '-') + "\r\n"),
              std::string::npos);
    run.stop(); // as main() does after the halt: the close step saves
    EXPECT_NE(run.dir.read("vx.ini").find("framebar=top"), std::string::npos);
}

TEST(About, ShowsTheServiceTextsAndTheLogo) {
    Program run;
    run.dir.write("vx.ini", "[System]\r\nCompany Name=ACME Tools\r\n");
    run.start();
    withDialog<vx::w_about>(run, "w_about", [&](vx::w_about &w) {
        EXPECT_EQ(w.Title(), "About");
        EXPECT_EQ(w.st_version->Text(), "Version 1.01 (last updated on 8 Aug 1997)");
        EXPECT_EQ(w.st_company->Text(), "ACME Tools");
        EXPECT_EQ(w.st_copyright->Text(), run.app().sys_copyright);
        EXPECT_EQ(w.st_message->Text(), run.app().sys_message);
        QPixmap logo = w.p_1->label()->pixmap();
        // The size check also fails for a logo that did not load, since a null pixmap has size 0
        // by 0.
        EXPECT_EQ(logo.size(), QSize(310, 85));
        // The first frame holds the version and copyright lines, the second the
        // company; the contact line stands between them.
        QWidget *gb_1 = w.controlAs<rt::GroupBox>("gb_1")->box();
        QWidget *gb_2 = w.controlAs<rt::GroupBox>("gb_2")->box();
        // Ancestry is checked on the real widgets, because a label merely drawn over a frame would
        // look the same without belonging to it.
        EXPECT_TRUE(gb_1->isAncestorOf(w.st_version->widget()));
        EXPECT_TRUE(gb_1->isAncestorOf(w.st_copyright->widget()));
        EXPECT_TRUE(gb_2->isAncestorOf(w.st_company->widget()));
        EXPECT_FALSE(gb_1->isAncestorOf(w.st_message->widget()));
        EXPECT_FALSE(gb_2->isAncestorOf(w.st_message->widget()));
        EXPECT_TRUE(w.cb_ok->Default());
        w.cb_ok->click();
        EXPECT_FALSE(rt::IsValid(&w));
    });
}

} // namespace
