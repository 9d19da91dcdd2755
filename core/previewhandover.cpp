// The preview hand-over: a new preview sheet in the frame, titled, and its
// report DataWindow handed to the caller, who sets a layout and rows.
#include "core/appservice.h"

#include "runtime/report/lexer.h"
#include "runtime/report/view/control.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/object.h"
#include "runtime/ui/system.h"
#include "runtime/ui/window.h"

namespace vx {

namespace {

// Opens the sheet and sets its title; without a sheet there is nothing to
// work on, which is the platform's null object reference.
rt::DataWindowControl *openPreview(n_application &self, std::string_view as_title) {
    rt::Window *sheet = nullptr;
    rt::OpenSheet(sheet, "w_preview", self.iw_frame.data(), 0, rt::ArrangeOpen::Layered);
    if (!rt::IsValid(sheet)) throw rt::RuntimeError(rt::kNullObjectReference, "Null object reference: w_preview");
    sheet->setTitle(std::string(as_title));
    auto *dw = sheet->controlAs<rt::DataWindowControl>("dw_report");
    if (!dw) throw rt::RuntimeError(rt::kNullObjectReference, "Null object reference: dw_report");
    return dw;
}

} // namespace

rt::DataWindowControl *n_application::previewreport(std::string_view as_title) { return openPreview(*this, as_title); }

rt::DataWindowControl *n_application::previewreport(std::string_view as_title, std::string_view as_dataobject) {
    rt::DataWindowControl *dw = openPreview(*this, as_title);
    dw->DataObject(as_dataobject);
    return dw;
}

rt::DataWindow *n_application::previewstdreport(std::string_view as_title, std::string_view as_dataobject) {
    rt::SetPointer(rt::Pointer::HourGlass);
    rt::DataWindowControl *dw = openPreview(*this, as_title);
    // The texts go in as quoted values: a title with quotes stays a title.
    dw->Modify("report_name.text=" + rt::syntax::quote(as_title));
    dw->Modify("company_name.text=" + rt::syntax::quote(company_name));
    dw->Modify("sys_name.text=" + rt::syntax::quote(sys_name));
    dw->Modify("report.dataobject=" + rt::syntax::quote(as_dataobject));
    return dw->GetChild("Report");
}

} // namespace vx
