#pragma once
// Printing a report: to the system's printer through CUPS (QPrinter), or,
// when the report's datawindow.print.filename names a file, into that print
// file as PDF. Copies, collation, page range and even/odd pages come from
// the report's print properties (see paint/print.h).
//
//   Print(dw)          with the print-cancel dialog while pages are sent
//   Print(dw, false)   without it
//
// Answers 1 when the job was sent, -1 when nothing could be printed (no
// printer, an unwritable print file, a range that names no page, a
// cancelled job); lastPrintError() tells why, lastPrintCancelled() whether
// the user cancelled it.
//
// While a test script (rt::UiScript) is alive, printer jobs go to its print
// file when it names one and fail otherwise, so that no test prints.
#include <string>
#include <string_view>

namespace rt {

class DataWindow;

int Print(DataWindow &dw, bool cancelDialog = true);
const std::string &lastPrintError();
bool lastPrintCancelled();

// What the last failed print of `what` (a report's or an entry's name) says
// to the user: "<what> was not printed: <why>."
std::string printFailure(std::string_view what);
// Shows it in a message box titled "Printing failed".
void showPrintFailure(std::string_view what);

} // namespace rt
