#pragma once
// The rows of a nested report filled through the real engine, as TAB-joined
// texts with trailing empty fields dropped, for comparing with expected rows.
#include "runtime/report/datawindow.h"
#include "runtime/report/expr.h"

#include <string>
#include <vector>

namespace vxtest {

inline std::vector<std::string> rowsOf(rt::DataWindow *dw) {
    std::vector<std::string> out;
    const long columns = static_cast<long>(dw->object()->columns().size());
    for (long r = 1; r <= dw->RowCount(); ++r) {
        std::vector<std::string> fields;
        for (long c = 1; c <= columns; ++c) fields.push_back(rt::expr::toText(dw->GetItem(r, c)));
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
        std::string line;
        for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
        out.push_back(line);
    }
    return out;
}

} // namespace vxtest
