#pragma once
// The report engine's own dialogs, wired to the model's Dialogs hook:
//
//   w_dw_filter   "Specify Filter": the columns to pick from and the filter
//                 expression to write; OK checks it with the engine
//   w_dw_sort     "Specify Sort Columns": the columns, ascending or not, and
//                 the sort criteria ("name A, size D")
//   SaveAs()      the file save dialog; the file type chosen in it gives the
//                 form (text with TABs, comma-separated or an HTML table) and
//                 the extension of a name typed without one, always with the
//                 column headings
//
// Both windows are response windows opened by class name, so a test answers
// them with rt::UiScript::onOpen; the file dialog takes a scripted file.
// Also answers datawindow.printer with the system printer's name.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class DataWindow;
class Window;

// Registers the two windows and installs the hook (harmless when repeated).
void installReportDialogs();

// What the open filter or sort window works on: its report and the text it
// started from. Null while neither is open.
struct ReportDialogRequest {
    DataWindow *dw = nullptr;
    std::string current;
    std::optional<std::string> answer;
};
ReportDialogRequest *reportDialogRequest();

} // namespace rt
