/*
 * Keeps one replaceable function behind previewstdreport; until one is installed, or after an
 * empty one is set, the answer is null.
 */
#include "dictionary/preview_handover.h"

#include <utility>

namespace vx {

namespace {
PreviewHandover &handover() {
    static PreviewHandover h;
    return h;
}
} // namespace

void setPreviewHandover(PreviewHandover h) { handover() = std::move(h); }

rt::DataWindow *previewstdreport(std::string_view title, std::string_view layout) {
    return handover() ? handover()(title, layout) : nullptr;
}

} // namespace vx
