#pragma once
// Message boxes, file dialogs and printer set-up, and the script through
// which tests answer every modal dialog without blocking.
//
// While a UiScript is alive, no modal dialog waits for a person: message
// boxes take the next queued answer (or their default button), file dialogs
// the next queued file (or cancel), response windows run the next queued
// action for their class and are then closed, pop-up menus take the next
// queued item (or are dismissed). Every call is recorded. On a platform
// without a screen (offscreen, minimal) the same happens without a script,
// so nothing ever hangs waiting for a click.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMessageBox;

namespace rt {

class Window;
class MenuItem;

enum class Icon { Information, StopSign, Exclamation, Question, None };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// A modal message box; answers the number of the chosen button (1 for the
// first: OK, Yes, Retry or Abort).
int MessageBox(std::string_view title, std::string_view text, Icon icon = Icon::Information,
               Buttons buttons = Buttons::OK, int defaultButton = 1);

// Makes a message box at least as wide as its title needs in the window
// manager's title bar (bold, beside the window's icon and close box), so
// that a long title over a short text shows whole. Before it is shown.
void keepTitleWhole(QMessageBox &box);

// The file open and save dialogs. `filter` is the platform's form:
// "PBL Files (*.PBL),*.PBL" (description, patterns, ...), matched without
// regard to case. `path` comes back as the full path, `file` as its file
// name. A name typed without an extension gets `extension`. Answers 1 when
// a file was chosen, 0 when cancelled, -1 on an error.
int GetFileOpenName(std::string_view title, std::string &path, std::string &file,
                    std::string_view extension = {}, std::string_view filter = {});
// Whether the save dialog asks before a chosen file that exists is replaced;
// a caller that asks its own question (replace or append) says None.
enum class OverwritePrompt { Ask, None };
int GetFileSaveName(std::string_view title, std::string &path, std::string &file,
                    std::string_view extension = {}, std::string_view filter = {},
                    OverwritePrompt prompt = OverwritePrompt::Ask);
// The save dialog for a filter of several file types ("Files of type"):
// `type` (from 1) is the type it offers first, `extension` that type's
// extension, and `type` comes back as the type the user chose; a name typed
// without an extension gets the chosen type's ("*.CSV" gives "csv" when
// `extension` is in lower case). Left as offered, the type follows a name
// typed with another type's extension ("list.csv").
int GetFileSaveName(std::string_view title, std::string &path, std::string &file, int &type,
                    std::string_view extension, std::string_view filter,
                    OverwritePrompt prompt = OverwritePrompt::Ask);

// The printer set-up dialog "Printer Setup" (a response window of class
// w_printsetup): the printer the system prints on, its paper and
// orientation. 1 when confirmed, -1 when cancelled or there is no printer.
int PrintSetup();

class UiScript {
public:
    struct Record {
        std::string kind;  // "messagebox", "fileopen", "filesave", "window", "popup", "printsetup", "help"
        std::string title; // title, window class, pop-up item, help file
        std::string text;  // text, filter, chosen item, help keyword, printer set up
        int answer = 0;
        bool asksOverwrite = false; // a save dialog that asks before replacing a file
    };

    UiScript();
    ~UiScript();
    UiScript(const UiScript &) = delete;
    UiScript &operator=(const UiScript &) = delete;

    // The innermost live script, or null.
    static UiScript *active();

    // Answer of the next message box (button number).
    UiScript &answer(int button);
    // The next file dialog chooses this path, with the file type of that
    // number (from 1; 0 leaves the type the dialog offers first);
    // cancelFile() cancels it.
    UiScript &chooseFile(std::string path, int type = 0);
    UiScript &cancelFile();
    // What happens in the next response window of that class while it is
    // open; it is closed afterwards unless the action closed it.
    UiScript &onOpen(std::string className, std::function<void(Window &)> action);
    // The item chosen from the next pop-up menu ("" dismisses it).
    UiScript &choose(std::string itemName);
    // The answer of the next printer set-up, given without its dialog.
    UiScript &printSetupAnswer(int rc);
    // The printers the printer set-up offers while the script lives (none
    // unless given).
    UiScript &installPrinters(std::vector<std::string> names);
    // Key state for KeyDown (codes 16 Shift, 17 Ctrl, 18 Alt).
    void setKeyDown(int code, bool down);
    bool keyDown(int code) const;
    // Text print jobs go to this PDF file instead of a printer.
    void printTo(std::string pdfPath) { printFile_ = std::move(pdfPath); }
    const std::string &printFile() const { return printFile_; }
    // GetEnvironment answers -1.
    void failEnvironment(bool fail = true) { failEnvironment_ = fail; }
    bool environmentFails() const { return failEnvironment_; }

    const std::vector<Record> &records() const { return records_; }
    std::vector<Record> recordsOf(std::string_view kind) const;
    int beeps() const { return beeps_; }
    void clear() { records_.clear(); }

    // For the runtime: take the queued answer of a call and record it.
    // Each answers false when no script applies (a real dialog is shown).
    static bool messageAnswer(std::string_view title, std::string_view text, int defaultButton, int &answer);
    static bool fileAnswer(std::string_view kind, std::string_view title, std::string_view filter,
                           bool asksOverwrite, std::optional<std::string> &path, int &type);
    static bool windowAction(Window &w, std::function<void(Window &)> &action);
    static bool popupAnswer(MenuItem *item, std::string &choice);
    static bool printSetupResult(int &rc);
    static std::vector<std::string> installedPrinters();
    static void printSetupDone(const std::string &printer, int rc);
    static bool helpCall(std::string_view file, std::string_view keyword);
    static void beep();

private:
    std::vector<int> answers_;
    struct FileChoice {
        std::optional<std::string> path;
        int type = 0;
    };
    std::vector<FileChoice> files_;
    std::vector<std::pair<std::string, std::function<void(Window &)>>> windows_;
    std::vector<std::string> popups_;
    std::vector<int> printSetups_;
    std::vector<std::string> printers_;
    std::vector<int> keys_;
    std::vector<Record> records_;
    std::string printFile_;
    bool failEnvironment_ = false;
    int beeps_ = 0;
    UiScript *previous_ = nullptr;
};

// True when dialogs are shown to a person: no script is alive and the
// platform has a screen.
bool interactive();

} // namespace rt
