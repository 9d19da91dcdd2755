#pragma once
// The preview hand-over the print commands use (app.previewstdreport): opens
// a preview sheet with the print frame, the title in its header and `layout`
// as its nested report, and answers that nested report (null when no preview
// could open).
#include "runtime/report/datawindow.h"

#include <functional>
#include <string_view>

namespace vx {

rt::DataWindow *previewstdreport(std::string_view title, std::string_view layout);

using PreviewHandover = std::function<rt::DataWindow *(std::string_view title, std::string_view layout)>;
void setPreviewHandover(PreviewHandover handover);

} // namespace vx
