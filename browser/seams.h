#pragma once
// What the entry-list sheets use of the rest of the system, each behind one
// replaceable function: the outline engine of a sheet, the preview hand-over
// (app.previewreport, app.previewstdreport) and printing a report without a
// dialog. Tests put their own in place; the defaults reach the real services.
#include "outline/entry_outline.h"

#include <functional>
#include <memory>
#include <string_view>

namespace rt {
class DataWindow;
class Window;
} // namespace rt

namespace vx {

// A new preview sheet and its report DataWindow, valid while the sheet is open.
struct PreviewSheet {
    rt::Window *sheet = nullptr;
    rt::DataWindow *dw = nullptr;
};

struct BrowserServices {
    // The outline engine a new sheet creates for itself.
    std::function<std::unique_ptr<u_entry_outline>()> outline;
    // app.previewreport(title).
    std::function<PreviewSheet(std::string_view title)> previewreport;
    // app.previewstdreport(title, layout): the nested report of the frame.
    std::function<rt::DataWindow *(std::string_view title, std::string_view dataobject)> previewstdreport;
    // DataWindow Print(prompt): 1 sent, -1 not.
    std::function<int(rt::DataWindow &dw, bool prompt)> print;
};

// The services in use; assigning a member replaces it until reset.
BrowserServices &browserServices();
// Back to the defaults.
void resetBrowserServices();

} // namespace vx
