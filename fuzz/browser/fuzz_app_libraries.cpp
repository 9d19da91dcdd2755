// Arbitrary bytes as pb.ini: the chooser's application rows and library
// rows, and each application's Libraries list items read back as the entry
// retrieval reads them.
#include "browser/entry_list.h"
#include "core/pbini.h"
#include "fuzz/support/input_file.h"
#include "layouts/layouts.h"
#include "runtime/report/datawindow.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        vx::init_layouts();
        return true;
    }();
    (void)ready;
    const std::string &path = vxfuzz::inputFile("fuzz_app_libraries", ".ini", data, size);
    auto apps = vx::pbini_applications(path);
    if (!apps) return 0;
    rt::DataWindow list, libraries;
    if (list.DataObject("d_app_list") != 1 || libraries.DataObject("d_app_library") != 1) __builtin_trap();
    for (const vx::PbApplication &a : *apps) {
        long row = list.InsertRow(0);
        list.SetItem(row, 1, rt::Value(a.reference));
        list.SetItem(row, 2, rt::Value(a.libraries));
        for (const std::string &piece : vx::split_library_list(vx::pbini_library_list(path, a.reference))) {
            vx::LibraryItem item = vx::parse_app_library_item(vx::app_library_item(piece));
            // A path holding TABs need not come back whole; any other does.
            if (piece.find('\t') == std::string::npos && item.path != piece) __builtin_trap();
        }
    }
    list.Sort();
    for (long r = 1; r <= list.RowCount(); ++r) {
        std::string text = list.GetItemString(r, "library").value_or("");
        for (auto &c : text)
            if (c == ';') c = '\n';
        libraries.Reset();
        libraries.ImportString(text);
    }
    return 0;
}
