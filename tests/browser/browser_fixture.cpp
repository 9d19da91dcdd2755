/*
 * Helpers that turn DataWindow rows and PDF files into text for tests to compare, and that send
 * mouse events to a DataWindow's viewport.
 */
#include "tests/browser/browser_fixture.h"

#include "runtime/report/expr.h"

#include <QMouseEvent>

#include <cstdio>
#include <filesystem>

namespace browsertest {

std::vector<std::string> rowsOf(rt::DataWindow &dw, std::initializer_list<const char *> columns) {
    std::vector<std::string> out;
    // Rows count from 1, so an empty DataWindow gives an empty vector.
    for (long r = 1; r <= dw.RowCount(); ++r) {
        std::string line;
        bool firstColumn = true;
        for (const char *c : columns) {
            if (!firstColumn) line += "\t";
            firstColumn = false;
            line += rt::expr::toText(dw.GetItem(r, c));
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> entryRows(vx::w_outline *sheet) {
    return rowsOf(*sheet->dw_list, {"entries", "type", "library", "fullname"});
}

std::string pdfText(const std::string &path) {
    // A missing file and a command that cannot be started both give an empty text.
    if (!std::filesystem::exists(path)) return {};
    std::string command = "pdftotext -q '" + path + "' - 2>/dev/null";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

void press(rt::DataWindowControl *dw, long row, Qt::MouseButton button, bool twice) {
    rt::DataWindowView *view = dw->view();
    QWidget *port = view->viewport();
    // The point of the row: found through the view's own hit test.
    QPoint at(5, port->height() - 2);
    // Scans down at x = 5 for the first pixel of the row and aims two pixels below it. Row 0, or a
    // row not on screen, keeps the point near the bottom edge.
    for (int y = 0; row > 0 && y < port->height(); ++y)
        if (view->hitTest(QPoint(5, y)).row == row) {
            at = QPoint(5, y + 2);
            break;
        }
    QMouseEvent e(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, port->mapToGlobal(at), button,
                  button, Qt::NoModifier);
    // sendEvent delivers at once, so the handlers have run on return. A double click is sent
    // without a preceding press.
    QCoreApplication::sendEvent(port, &e);
}

} // namespace browsertest
