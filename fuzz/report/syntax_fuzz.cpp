// Arbitrary bytes as DataWindow syntax: Create, then the requests the
// outline makes, a Modify and a PBSELECT conversion must never crash or hang.
// A select that cannot be read gives no SQL and says why; one that converts
// reports no error.
#include "runtime/report/datawindow.h"
#include "runtime/report/pbselect.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    rt::DataStore ds;
    std::string error;
    if (ds.Create(text, &error) == 1) {
        std::string list = ds.Describe("datawindow.objects");
        size_t start = 0;
        while (start < list.size()) {
            size_t tab = list.find('\t', start);
            std::string name = list.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            ds.Describe(name + ".type " + name + ".coltype " + name + ".visible " + name + ".expression");
            start = tab == std::string::npos ? list.size() : tab + 1;
        }
        ds.Describe("datawindow.processing datawindow.table.sort datawindow.sparse");
        std::string unreadable;
        if (!ds.GetSQLSelect(&unreadable).empty() && !unreadable.empty()) __builtin_trap();
        ds.InsertRow(0);
        ds.Sort();
        ds.GroupCalc();
        ds.Modify(text.substr(0, 200));
    }
    if (rt::pbselectToSql(text, &error)) {
        if (!error.empty()) __builtin_trap();
    } else if (rt::isPbselect(text) == error.empty()) {
        __builtin_trap(); // no reason for an unreadable PBSELECT, or one for text that is none
    }
    return 0;
}
