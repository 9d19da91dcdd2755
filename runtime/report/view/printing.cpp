/*
 * Runs one print job from start to end: it reads the report's print settings and then either
 * writes a PDF file or sends the chosen pages to a QPrinter. Failures go through failed(), which
 * keeps the reason and gives the -1 to return. Reason and cancel flag are shared by all
 * DataWindows and reset by the next Print, so they must be read before another job starts.
 */
#include "runtime/report/view/printing.h"

#include "runtime/report/datawindow.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/paint/print.h"
#include "runtime/text/codepage.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/system.h"
#include "runtime/ui/window.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace rt {

namespace {

std::string &printError() {
    static std::string e;
    return e;
}
bool g_cancelled = false;

int failed(std::string why) {
    printError() = std::move(why);
    return -1;
}

} // namespace

const std::string &lastPrintError() { return printError(); }
bool lastPrintCancelled() { return g_cancelled; }

// The reason is set into the middle of a sentence, so texts given to failed() begin in lower case
// and carry no full stop: "Orders was not printed: no printer is installed."
std::string printFailure(std::string_view what) {
    return std::string(what) + " was not printed: " + printError() + ".";
}

void showPrintFailure(std::string_view what) { MessageBox("Printing failed", printFailure(what), Icon::StopSign); }

int Print(DataWindow &dw, bool cancelDialog) {
    printError().clear();
    g_cancelled = false;
    if (!dw.object()) return failed("the DataWindow has no layout");
    paint::PrintSettings settings = paint::printSettings(dw);
    // A print file takes precedence over any printer, and this path shows no progress dialog.
    if (!settings.fileName.empty()) {
        std::string error;
        int rc = paint::writePdf(dw, settings.fileName, settings, &error);
        return rc == 1 ? 1 : failed(error);
    }

    paint::ReportPainter painter(dw);
    // Checked before a printer is chosen, so an empty page range starts no job.
    std::vector<int> pages = paint::pagesToPrint(settings, painter.pageCount());
    if (pages.empty()) return failed("the page range names no page of the report");

    // own keeps a PDF printer made here alive until the job is over; the system printer is only
    // borrowed. The code below uses printer for both.
    std::unique_ptr<QPrinter> own;
    QPrinter *printer = nullptr;
    const std::string scripted = UiScript::active() ? UiScript::active()->printFile() : std::string();
    if (!scripted.empty()) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        own->setOutputFormat(QPrinter::PdfFormat);
        own->setOutputFileName(QString::fromStdString(toUtf8(scripted)));
        printer = own.get();
    } else {
        if (UiScript::active() || QPrinterInfo::availablePrinters().isEmpty()) return failed("no printer is installed");
        printer = &systemPrinter();
        if (!settings.printerName.empty()) {
            // Looked up first, so an unknown name ends in an error and not in a job on some other
            // printer.
            QPrinterInfo named = QPrinterInfo::printerInfo(toQString(settings.printerName));
            if (named.isNull()) return failed("the printer '" + settings.printerName + "' is not installed");
            printer->setPrinterName(named.printerName());
        }
    }
    const QSizeF paper = painter.pageSize();
    const bool landscape = paper.width() > paper.height();
    // The page size is given upright and turned by the orientation: paper 11 inches wide and 8.5
    // high becomes 612 by 792 points with Landscape.
    const QSizeF upright = landscape ? paper.transposed() : paper;
    QPageSize size(QSizeF(upright.width() / paint::kDotsPerInch * 72.0, upright.height() / paint::kDotsPerInch * 72.0),
                   QPageSize::Point);
    // Full page and zero margins put the origin at the edge of the paper, not at that of the
    // printable area.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    printer->setDocName(toQString(settings.documentName.empty() ? dw.DataObject() : settings.documentName));
    // Copies and collation are in the page order already.
    printer->setCopyCount(1);

    std::unique_ptr<QProgressDialog> progress;
    if (cancelDialog && interactive()) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0,
                                                     static_cast<int>(pages.size()), dialogParent());
        progress->setWindowTitle(QStringLiteral("Print"));
        progress->setWindowModality(Qt::ApplicationModal);
        // Shows the dialog at once; by default Qt waits some seconds first.
        progress->setMinimumDuration(0);
    }
    int done = 0;
    // Handed to paintPages, which asks it while the job runs. Each call moves the bar on by one,
    // starting at 0, and lets waiting events in, so that a click on Cancel is seen before the
    // answer is given.
    auto cancelled = [&] {
        if (!progress) return false;
        progress->setValue(done++);
        QCoreApplication::processEvents();
        return progress->wasCanceled();
    };
    int sent = paint::paintPages(painter, *printer, printer->resolution(), pages, cancelled);
    if (sent < 0) return failed("the printer cannot be opened");
    // The dialog is asked again here, because the number of pages sent does not say whether the
    // user stopped the job.
    if (progress && progress->wasCanceled()) {
        g_cancelled = true;
        return failed("the print job was cancelled");
    }
    return 1;
}

} // namespace rt
