#pragma once
// What a print job takes from a report's print properties, which pages it
// sends in which order, and the print file (written as PDF).
//
//   PrintSettings s = printSettings(dw);   // datawindow.print.* as they stand
//   std::vector<int> order = pagesToPrint(s, pageCount);
//   int rc = writePdf(dw, "out.pdf", s);     // 1, or -1 with error text
//
// Page range: numbers and ranges separated by commas ("2,5,8-10"); empty
// means every page. rangeinclude 0 all pages of the range, 1 the even, 2 the
// odd ones. Copies come collated (1 2 3 1 2 3) or not (1 1 2 2 3 3).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace rt {
class DataWindow;
}

namespace rt::paint {

class ReportPainter;

struct PrintSettings {
    int copies = 1;
    bool collate = true;
    std::string range;
    int rangeInclude = 0;
    std::string fileName;     // a print file: the job is written there as PDF
    std::string printerName;  // empty: the system's printer
    std::string documentName;
};

PrintSettings printSettings(DataWindow &dw);

// The page numbers of a range text; nullopt when it is not one. Numbers
// beyond `pageCount` are left out.
std::optional<std::set<int>> parsePageRange(std::string_view range, int pageCount);
// The pages in the order they are sent, copies included; empty when the
// range names no page of the report.
std::vector<int> pagesToPrint(const PrintSettings &settings, int pageCount);

// Paints the pages onto a paged device (a PDF writer, a printer) whose
// resolution is `dpi`; stops when `cancelled` answers true. Answers the
// pages sent, or -1 when painting could not begin.
int paintPages(ReportPainter &painter, QPagedPaintDevice &device, double dpi, const std::vector<int> &pages,
               const std::function<bool()> &cancelled = {});

// Writes the pages that the settings select into a PDF file (the path goes
// through the path mapping). 1, or -1 and the reason in `error`.
int writePdf(DataWindow &dw, std::string_view path, const PrintSettings &settings, std::string *error = nullptr);

} // namespace rt::paint
