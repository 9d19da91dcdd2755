#include "tests/browser/browser_fixture.h"

#include "runtime/report/expr.h"

namespace browsertest {

std::vector<std::string> rowsOf(rt::DataWindow &dw, std::initializer_list<const char *> columns) {
    std::vector<std::string> out;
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
    return rowsOf(sheet->dw_list->dw(), {"entries", "type", "library", "fullname"});
}

} // namespace browsertest
