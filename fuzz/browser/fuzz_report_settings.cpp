// Arbitrary bytes as the settings file: the Outline options as the sheets
// and the dialog read them, and every user report's content and filter
// tried on the script-lines layout as the dialog checks them.
#include "browser/report_definitions.h"
#include "fuzz/support/input_file.h"
#include "layouts/layouts.h"
#include "runtime/profile/profile.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/lexer.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        vx::init_layouts();
        return true;
    }();
    (void)ready;
    const std::string &path = vxfuzz::inputFile("fuzz_report_settings", ".ini", data, size);
    std::string opt = rt::ProfileString(path, "Outline", "ExtendedSelect", "LibraryList,EntryType");
    vx::extends_libraries(opt);
    vx::extends_entry_types(opt);
    for (const char *key : {"UserReport1", "UserReport2", "UserReport3"})
        rt::ProfileString(path, rt::ProfileString(path, "Outline", key, ""), "title", "");
    auto reports = vx::read_user_reports(path);
    if (reports.size() > static_cast<size_t>(vx::kMaxUserReports)) __builtin_trap();
    rt::DataWindow script;
    if (script.DataObject("d_win_script_details") != 1) __builtin_trap();
    script.ImportString("w_main\tE\topen\tif a = 1 then\nw_main\tF1\tof_x\treturn 1\n");
    for (const vx::st_user_report &r : reports) {
        if (!r.scriptcontent.empty() && script.Modify("scripttext.expression=" + rt::syntax::quote(r.scriptcontent)).empty())
            for (long row = 1; row <= script.RowCount(); ++row) script.evaluate("scripttext", row);
        if (script.SetFilter(std::string_view(r.scriptfilter)) == 1) {
            script.Filter();
            script.GroupCalc();
            script.SetFilter(std::string_view());
            script.Filter();
        }
    }
    return 0;
}
