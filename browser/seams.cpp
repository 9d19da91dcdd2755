#include "browser/seams.h"

namespace vx {

namespace {

// Until the preview sheet exists in this build, the hand-over opens
// nothing; callers treat a missing preview as the platform's null object.
BrowserServices defaults() {
    BrowserServices s;
    s.outline = [] { return std::make_unique<u_entry_outline>(); };
    s.previewreport = [](std::string_view) { return PreviewSheet{}; };
    s.previewstdreport = [](std::string_view, std::string_view) -> rt::DataWindow * { return nullptr; };
    s.print = [](rt::DataWindow &, bool) { return -1; };
    return s;
}

} // namespace

BrowserServices &browserServices() {
    static BrowserServices services = defaults();
    return services;
}

void resetBrowserServices() { browserServices() = defaults(); }

} // namespace vx
