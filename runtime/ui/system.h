#pragma once
// The platform's system functions: pointer, key state, beep, yielding to
// the message loop, the clipboard, the help viewer, the environment query
// and plain-text print jobs.
#include <string>
#include <string_view>

class QPrinter;

namespace rt {

enum class Pointer { Arrow, HourGlass, IBeam, Cross };
// Shows the pointer until the current script has ended (the event loop runs
// again); answers the pointer shown before.
Pointer SetPointer(Pointer pointer);

// Key codes of KeyDown.
inline constexpr int KeyShift = 16;
inline constexpr int KeyControl = 17;
inline constexpr int KeyAlt = 18;
bool KeyDown(int keyCode);

void Beep(int times = 1);
// Lets the message loop run what is waiting (a click on a Cancel button).
bool Yield();

// The clipboard as text; the second form replaces it and answers the text
// it held.
std::string Clipboard();
std::string Clipboard(std::string_view text);

enum class HelpCommand { Index, Keyword, Topic };
// The help file of the original platform cannot be shown here: an existing
// file opens in the desktop's viewer; otherwise a message says that no help
// file was found. 1 when opened, -1 otherwise.
int ShowHelp(std::string_view helpFile, HelpCommand command, std::string_view keyword = {});

// The environment report of GetEnvironment.
struct Environment {
    std::string CPUType = "x86_64";
    std::string OSType = "Linux";
    int OSMajorRevision = 0;
    int OSMinorRevision = 0;
    int PBMajorRevision = 5;
    int PBMinorRevision = 0;
    int PBFixesRevision = 0;
    // A 16-bit Windows runtime: never on this platform.
    bool Win16 = false;
    // The application runs as compiled machine code.
    bool MachineCode = true;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    long NumberOfColors = 0;
    std::string Language;
    std::string CharSet;
};
// 1 when the report was filled, -1 otherwise.
int GetEnvironment(Environment &env);

// Plain-text print jobs. PrintOpen answers a job number above 0, or -1 when
// there is no printer. Print writes a text at the job's cursor and moves to
// the next line (line ends in the text start new lines); PrintScreen prints
// an image of the screen with its upper-left corner at x, y (1/1000 inch);
// PrintClose sends the job.
long PrintOpen(std::string_view jobName = {});
int Print(long job, std::string_view text);
int PrintScreen(long job, long x, long y);
int PrintClose(long job);

// The printer the system prints on (the one printer set-up chooses).
QPrinter &systemPrinter();

} // namespace rt
