// Arbitrary bytes as DataWindow syntax: Create, then the requests the
// outline makes, a Modify and a PBSELECT conversion must never crash or hang.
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
        ds.GetSQLSelect(&unreadable);
        ds.InsertRow(0);
        ds.Sort();
        ds.GroupCalc();
        ds.Modify(text.substr(0, 200));
    }
    rt::pbselectToSql(text, &error);
    return 0;
}
