/*
 * Turns a report's print properties into a list of page numbers and paints that list onto a paged
 * device. printSettings reads the properties, parsePageRange and pagesToPrint make the ordered
 * list with copies written out, and paintPages sends it page by page through a ReportPainter.
 * writePdf runs the whole chain with a PDF writer as the device. Copies are thus repeated pages in
 * the list, not a setting of the device.
 */
#include "runtime/report/paint/print.h"

#include "runtime/files/path.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/painter.h"
#include "runtime/text/codepage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace rt::paint {

PrintSettings printSettings(DataWindow &dw) {
    PrintSettings s;
    const DataWindowObject *obj = dw.object();
    if (!obj) return s;
    const Properties &p = obj->datawindow();
    // A missing count gives 1, and the clamp keeps 0 or a negative number from printing nothing.
    s.copies = static_cast<int>(std::clamp(propertyNumber(p.get("print.copies", "1"), 1), 1L, 9999L));
    s.collate = propertyFlag(p.get("print.collate", "yes"), true);
    s.range = p.get("print.page.range");
    s.rangeInclude = static_cast<int>(propertyNumber(p.get("print.page.rangeinclude", "0"), 0));
    s.fileName = p.get("print.filename");
    s.printerName = p.get("print.printername");
    if (s.printerName.empty()) s.printerName = p.get("printer");
    s.documentName = p.get("print.documentname");
    return s;
}

// Tells a malformed text (nullopt) from a good one that hits no page (an empty set). With 9 pages
// "8-10,2" gives 2, 8, 9; "2," is malformed, since a number must follow each comma.
std::optional<std::set<int>> parsePageRange(std::string_view range, int pageCount) {
    std::set<int> pages;
    size_t i = 0;
    auto blanks = [&] {
        while (i < range.size() && range[i] == ' ') ++i;
    };
    auto number = [&](long &n) {
        size_t s = i;
        n = 0;
        while (i < range.size() && range[i] >= '0' && range[i] <= '9') {
            // The cap keeps a long run of digits from overflowing; the digits are still consumed,
            // so parsing goes on behind them.
            n = std::min(n * 10 + (range[i] - '0'), 1000000L);
            ++i;
        }
        return i > s;
    };
    blanks();
    if (i == range.size()) {
        for (int p = 1; p <= pageCount; ++p) pages.insert(p);
        return pages;
    }
    for (;;) {
        long a = 0, b = 0;
        blanks();
        if (!number(a)) return std::nullopt;
        b = a;
        blanks();
        if (i < range.size() && range[i] == '-') {
            ++i;
            blanks();
            if (!number(b)) return std::nullopt;
            blanks();
        }
        // A range written backwards, such as "10-8", means the same as "8-10".
        if (a > b) std::swap(a, b);
        for (long p = std::max(a, 1L); p <= std::min(b, static_cast<long>(pageCount)); ++p)
            pages.insert(static_cast<int>(p));
        if (i == range.size()) return pages;
        if (range[i] != ',') return std::nullopt;
        ++i;
    }
}

// A malformed range gives an empty list here, just as one without pages does, so callers see both
// as nothing to print.
std::vector<int> pagesToPrint(const PrintSettings &settings, int pageCount) {
    std::vector<int> order;
    auto range = parsePageRange(settings.range, pageCount);
    if (!range) return order;
    std::vector<int> once;
    for (int p : *range)
        if (settings.rangeInclude == 0 || (settings.rangeInclude == 1 && p % 2 == 0) ||
            (settings.rangeInclude == 2 && p % 2 == 1))
            once.push_back(p);
    const int copies = std::max(settings.copies, 1);
    if (settings.collate) {
        for (int c = 0; c < copies; ++c) order.insert(order.end(), once.begin(), once.end());
    } else {
        for (int p : once) order.insert(order.end(), static_cast<size_t>(copies), p);
    }
    return order;
}

int paintPages(ReportPainter &painter, QPagedPaintDevice &device, double dpi, const std::vector<int> &pages,
               const std::function<bool()> &cancelled) {
    QPainter p;
    if (!p.begin(&device)) return -1;
    const double scale = dpi / kDotsPerInch;
    int sent = 0;
    for (int page : pages) {
        if (cancelled && cancelled()) break;
        // The device already stands on its first page after begin(), so a new page is asked for
        // between pages only; otherwise the job would start with a blank one.
        if (sent > 0) device.newPage();
        p.save();
        p.scale(scale, scale);
        painter.paintPage(page, p, true);
        p.restore();
        ++sent;
    }
    p.end();
    return sent;
}

int writePdf(DataWindow &dw, std::string_view path, const PrintSettings &settings, std::string *error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return -1;
    };
    auto target = resolveForCreate(path);
    if (!target) return fail("the folder of '" + std::string(path) + "' was not found");
    ReportPainter painter(dw);
    const int count = painter.pageCount();
    // The range is checked before the writer exists, so a bad range leaves a file already at the
    // target as it was.
    std::vector<int> pages = pagesToPrint(settings, count);
    if (pages.empty()) return fail("the page range names no page of the report");
    const QSizeF paper = painter.pageSize();
    QPdfWriter pdf(QString::fromStdString(target->string()));
    // At this resolution one device pixel is one dot, and the scale in paintPages becomes 1.
    pdf.setResolution(static_cast<int>(kDotsPerInch));
    pdf.setCreator(QStringLiteral("Vexholmtract"));
    if (!settings.documentName.empty()) pdf.setTitle(toQString(settings.documentName));
    // Page sizes are given upright; a landscape page turns it.
    const bool landscape = paper.width() > paper.height();
    const QSizeF upright = landscape ? paper.transposed() : paper;
    // Dots become points, 72 to the inch: 10200 dots at 1200 to the inch are 8.5 inches, or 612
    // points.
    QPageSize size(QSizeF(upright.width() / kDotsPerInch * 72.0, upright.height() / kDotsPerInch * 72.0),
                   QPageSize::Point, QString(), QPageSize::ExactMatch);
    pdf.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    int sent = paintPages(painter, pdf, kDotsPerInch, pages);
    if (sent < 0) return fail("the print file '" + std::string(path) + "' cannot be written");
    return 1;
}

} // namespace rt::paint
