// Arbitrary bytes as a library: every entry type's directory becomes entry
// list rows of a library, imported, sorted, summed up and read back as the
// report dispatch reads them.
#include "browser/entry_list.h"
#include "fuzz/support/input_file.h"
#include "layouts/layouts.h"
#include "runtime/library/library.h"
#include "runtime/report/datawindow.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        vx::init_layouts();
        return true;
    }();
    (void)ready;
    const std::string &path = vxfuzz::inputFile("fuzz_entry_list", ".pbl", data, size);
    rt::forgetLibraries();
    for (const char *layout : {"d_multi_library", "d_single_library"}) {
        rt::DataWindow dw;
        if (dw.DataObject(layout) != 1) __builtin_trap();
        for (int type = 1; type <= 10; ++type)
            dw.ImportString(vx::entry_rows(rt::LibraryDirectory(path, type), type, "fuzz.pbl", path));
        dw.Sort();
        dw.evaluate("'Total ' + string( count(  entries  for all ) ) + ' entries, last updated on '+"
                    "string(max(  updated  for all ))",
                    1);
        for (long r = 1; r <= dw.RowCount(); ++r) {
            vx::wst_row row = vx::read_entry_row(dw, r);
            if (row.entry_type < 1 || row.entry_type > 10 || row.pbl_file != path) __builtin_trap();
        }
    }
    return 0;
}
