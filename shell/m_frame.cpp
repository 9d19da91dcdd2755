/*
 * Builds the main menu with its File, Window and Help entries and carries out their commands. Most
 * clicks end in a sheet opened in the application's frame, either through the shared open helper
 * here or through the application's inv_lastwindow object. The global app supplies the frame, the
 * settings and the help file; handlers that need it test it first and do nothing without it.
 */
#include "shell/m_frame.h"

#include "core/appservice.h"
#include "core/pbini.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/system.h"

#include <QAction>

namespace vx {

// The names of the fixed items that have a "clicked" script, in menu order and spelled as in the
// constructor. Separators, the three top-level menus and the numbered mm_last items are not among
// them.
const char *const m_frame::kCommandItems[17] = {
    "mm_default", "mm_application", "mm_directory", "mm_library", "mm_sqlanywhere", "mm_useroptions",
    "mm_printersetup", "mm_exit", "mm_layer", "mm_cascade", "mm_vertical", "mm_tilehorizontal",
    "mm_arrangeicons", "mm_helpindex", "ms_helpforcurrentsheet", "mm_searchforhelpon", "ms_about"};

namespace {

} // namespace

m_frame::m_frame(std::string className) : rt::Menu(std::move(className)) {
    rt::MenuItem *file = this->add(rt::MenuItemSpec{"mm_file", "&File"});
    file->add(rt::MenuItemSpec{"mm_default", "&A. Open Current Application\tF2", "F2", "Custom079!", "Default,Open current applicaiton"})
        ->on("clicked", [this] { openCurrentApplication(); });
    file->add(rt::MenuItemSpec{"mm_application", "&B. Open an Application\tF3", "F3", "Application!", "Application,Open an applicaiton"})
        ->on("clicked", [this] { openApplication(); });
    file->add(rt::MenuItemSpec{"mm_directory", "&C. Select Directory\tF4", "F4", "Tab!", "Directory,Select Directory"})
        ->on("clicked", [this] { selectDirectory(); });
    file->add(rt::MenuItemSpec{"mm_library", "&D. Open Library\tF5", "F5", "Library!", "Library,Open a library"})
        ->on("clicked", [this] { openLibrary(); });
    file->add(rt::MenuItemSpec{"mm_sqlanywhere", "&E. Document Sqlanywhere 5.0\tF6", "F6", "Database!",
               "Sqlanywhere,Data Dictionary of SqlAnywhere", 2})
        ->on("clicked", [this] { mf_opensheet("w_sqlanywhere"); });
    file->add(rt::MenuItemSpec{"mm_-2", "-"});
    file->add(rt::MenuItemSpec{"mm_useroptions", "System &Options"})->on("clicked", [] { rt::Open("w_system_options"); });
    file->add(rt::MenuItemSpec{"mm_printersetup", "Printer &Setup", "", "Custom074!", "Printer Setup", 2})
        ->on("clicked", [] { rt::PrintSetup(); });
    file->add(rt::MenuItemSpec{"mm_-3", "-"});
    rt::MenuItem *exitItem = file->add(rt::MenuItemSpec{"mm_exit", "&Exit", "", "Exit!", "Exit System", 2, 99});
    exitItem->setMicroHelp("Exit this system");
    exitItem->on("clicked", [this] { exitSystem(); });
    // This separator and the five items after it start hidden.
    file->add(rt::MenuItemSpec{"mm_last", "-"})->setVisible(false);
    // For n = 1 the item is named "mm_last1" and reads "&1. Last1". The click script holds its own
    // copy of n, as the loop variable is gone by the time it runs.
    for (int n = 1; n <= 5; ++n) {
        std::string name = "mm_last" + std::to_string(n);
        std::string text = "&" + std::to_string(n) + ". Last" + std::to_string(n);
        rt::MenuItem *last = file->add(name, text);
        last->setVisible(false);
        last->on("clicked", [n] {
            if (app) app->inv_lastwindow.of_callwindow(n);
        });
    }

    rt::MenuItem *window = this->add(rt::MenuItemSpec{"mm_window", "&Window"});
    window->setShiftToRight(true);
    // Makes one click script per arrangement. The inner function copies this and how, so it
    // outlives the constructor, and it looks the frame up at the click, since the menu has no
    // window yet while it is being built.
    auto arrange = [this](rt::ArrangeTypes how) {
        return [this, how] {
            if (rt::MdiFrame *f = frameWindow()) f->ArrangeSheets(how);
        };
    };
    window->add(rt::MenuItemSpec{"mm_layer", "&Layer", "", "Layer!", "Layer", 2})->on("clicked", arrange(rt::ArrangeTypes::Layer));
    window->add(rt::MenuItemSpec{"mm_cascade", "&Cascade", "", "Cascade!", "Cascade"})->on("clicked", arrange(rt::ArrangeTypes::Cascade));
    window->add(rt::MenuItemSpec{"mm_vertical", "&Vertical", "", "Tile!", "Vertical"})->on("clicked", arrange(rt::ArrangeTypes::Tile));
    window->add(rt::MenuItemSpec{"mm_tilehorizontal", "&Horizontal", "", "Horizontal!", "Horizontal"})
        ->on("clicked", arrange(rt::ArrangeTypes::TileHorizontal));
    window->add(rt::MenuItemSpec{"mm_-1", "-"});
    window->add(rt::MenuItemSpec{"mm_arrangeicons", "Arrange &Icons"})->on("clicked", arrange(rt::ArrangeTypes::Icons));

    rt::MenuItem *help = this->add(rt::MenuItemSpec{"mm_help", "&Help"});
    help->setShiftToRight(true);
    help->add(rt::MenuItemSpec{"mm_helpindex", "Help &Index\tF1", "F1", "Help!", "Help", 2})->on("clicked", [] {
        if (app) rt::ShowHelp(app->sys_help, rt::HelpCommand::Index);
    });
    // The active sheet's Tag is the help keyword, so a sheet class sets Tag to choose its help
    // page. With no sheet open the keyword is "Overview".
    help->add(rt::MenuItemSpec{"ms_helpforcurrentsheet", "Help for Current Sheet\tShift+F1", "Shift+F1"})->on("clicked", [this] {
        if (!app) return;
        rt::MdiFrame *f = frameWindow();
        rt::Window *sheet = f ? f->GetActiveSheet() : nullptr;
        rt::ShowHelp(app->sys_help, rt::HelpCommand::Keyword, sheet ? sheet->Tag : std::string("Overview"));
    });
    help->add(rt::MenuItemSpec{"mm_searchforhelpon", "&Search for Help on...\tCtrl+F1", "Ctrl+F1"})->on("clicked", [] {
        if (app) rt::ShowHelp(app->sys_help, rt::HelpCommand::Keyword, "");
    });
    help->add(rt::MenuItemSpec{"mm_-", "-"});
    rt::MenuItem *about = help->add(rt::MenuItemSpec{"ms_about", "&About...", "", "Custom019!", "About"});
    // Matters on macOS, where Qt moves the item with this role into the application menu.
    about->qtAction()->setMenuRole(QAction::AboutRole);
    about->on("clicked", [] { rt::Open("w_about"); });
}

// Finds the frame from wherever this menu hangs: on the frame itself, on a sheet (then the sheet's
// frame), or on neither, when the application's main frame is used. The answer can be null.
rt::MdiFrame *m_frame::frameWindow() const {
    rt::Window *w = ParentWindow();
    if (auto *f = dynamic_cast<rt::MdiFrame *>(w)) return f;
    if (w && w->frame()) return w->frame();
    return app ? app->iw_frame.data() : nullptr;
}

// The common path of the four mf_opensheet forms. A null parm opens without a parameter; a pointer
// to an empty string still passes one. The sheet pointer is cleared first, so a stale value from
// the caller does not survive a failed open.
int m_frame::open(rt::Window *&sheet, std::string_view as_sheet, const std::string *parm) {
    sheet = nullptr;
    // Nothing here sets the arrow back: the hourglass lasts only until the event loop runs again.
    rt::SetPointer(rt::Pointer::HourGlass);
    rt::MdiFrame *frame = app ? app->iw_frame.data() : nullptr;
    if (rt::IsValid(frame)) frame->SetMicroHelp("Opening window, please wait...");
    int rc = parm ? rt::OpenSheetWithParm(sheet, *parm, as_sheet, frame, 0, rt::ArrangeOpen::Layered)
                  : rt::OpenSheet(sheet, as_sheet, frame, 0, rt::ArrangeOpen::Layered);
    if (rt::IsValid(frame)) frame->SetMicroHelp("ready");
    return rc;
}

int m_frame::mf_opensheet(std::string_view as_sheet) {
    rt::Window *sheet = nullptr;
    return open(sheet, as_sheet, nullptr);
}

int m_frame::mf_opensheet(rt::Window *&aw_sheet, std::string_view as_sheet) { return open(aw_sheet, as_sheet, nullptr); }

int m_frame::mf_opensheetwithparm(std::string_view as_sheet, std::string_view as_parm) {
    rt::Window *sheet = nullptr;
    // The helper takes a pointer to a std::string so that null can mean "no parameter"; the view
    // is therefore copied into a local that lives through the call.
    std::string parm(as_parm);
    return open(sheet, as_sheet, &parm);
}

int m_frame::mf_opensheetwithparm(rt::Window *&aw_sheet, std::string_view as_sheet, std::string_view as_parm) {
    std::string parm(as_parm);
    return open(aw_sheet, as_sheet, &parm);
}

// Passes a menu command on to the active sheet as an event and drops its result. Without an
// application, an open frame or an active sheet, nothing happens.
void m_frame::mf_sheetevent(std::string_view as_event) {
    if (!app || !rt::IsValid(app->iw_frame)) return;
    if (rt::Window *sheet = app->iw_frame->GetActiveSheet()) sheet->TriggerEvent(as_event);
}

void m_frame::openCurrentApplication() {
    if (!app) return;
    std::optional<std::string> reference = pbini_current_application(app->pb_ini);
    // No value means that pb.ini did not yield a usable current application; the user is told and
    // no sheet opens.
    if (!reference) {
        rt::MessageBox("cannot open applciaiton", "Invalid appcation or library list in pb.ini!");
        return;
    }
    app->inv_lastwindow.of_openwithparm("w_application", *reference, *reference);
}

void m_frame::openApplication() {
    if (!app) return;
    rt::Window *chooser = nullptr;
    // Only the chooser's own answer counts: a chooser that did not open
    // leaves no answer behind.
    std::string answer;
    if (rt::Open(chooser, "w_app_select") == 1 && rt::message) answer = rt::message->StringParm;
    // An empty answer, as when the chooser is left without a choice, opens nothing.
    if (!answer.empty()) app->inv_lastwindow.of_openwithparm("w_application", answer, answer);
}

void m_frame::selectDirectory() {
    if (!app) return;
    std::string path, file;
    // The directory is chosen by picking a library in it; any result but 1 ends the command
    // without a change.
    if (rt::GetFileOpenName("Select Directory", path, file, "", "PBL Files (*.PBL),*.PBL") != 1) return;
    // Cuts the file name off the end of the full path and keeps the separator: "/work/app.pbl" has
    // 13 characters and "app.pbl" has 7, so the first 6 remain, "/work/".
    std::string directory = rt::Left(path, rt::Len(path) - rt::Len(file));
    app->inv_lastwindow.of_openwithparm("w_directory", directory, directory);
}

void m_frame::openLibrary() {
    if (!app) return;
    std::string path, file;
    if (rt::GetFileOpenName("Select a Powerbuilder Library", path, file, "PBL", "PBL Files (*.PBL),*.PBL") != 1)
        return;
    app->inv_lastwindow.of_openwithparm("w_library", path, path);
}

void m_frame::exitSystem() {
    if (!app) return;
    // 1 is the first button, Yes; any other result leaves the program running.
    if (rt::MessageBox(app->sys_name, "Are you sure to exit this system?", rt::Icon::Question, rt::Buttons::YesNo) == 1)
        app->app_close();
}

} // namespace vx

using vx::m_frame;
// Registration stands outside the namespace and takes the plain class name, which the using
// declaration above makes visible here.
VX_REGISTER_MENU(m_frame)
