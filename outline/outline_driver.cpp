// The outline driver: report options, dispatch by entry kind, and the
// options applied to the filled composite.
#include "outline/outline_private.h"

#include "outline/engine_report.h"

#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"

namespace vx {

using namespace outline;

// Fills ist_report, which pf_script reads during the run and of_outline reads after it, so it has
// to run before any source is parsed. A name other than the two built-in ones is taken as a
// section of the settings file.
void u_entry_outline::pf_reportoptions(std::string_view as_opt) {
    std::string opt = rt::Lower(as_opt);
    st_user_report &r = ist_report;
    if (opt == "outline report") {
        r.title = "Outline Report";
        r.controllist = r.structure = r.declaration = r.scriptlist = "yes";
        r.scriptdetails = "no";
    } else if (opt == "details report") {
        r.title = "Details Report";
        r.controllist = r.structure = r.declaration = r.scriptlist = "yes";
        r.scriptdetails = r.scriptlineno = "yes";
        // ist_report outlives a run, so a filter or expression from an earlier user report would
        // otherwise be applied to this one.
        r.scriptcontent.clear();
        r.scriptfilter.clear();
    } else {
        // A user report: its own section of the settings file.
        const std::string ini = host_->sys_ini();
        // The default stands in for a missing key, so a section that holds nothing gives a full
        // report with no filter.
        auto key = [&](std::string_view name, std::string_view def) { return rt::ProfileString(ini, opt, name, def); };
        r.title = key("title", "User Report");
        r.controllist = key("controllist", "yes");
        r.structure = key("structure", "yes");
        r.declaration = key("declaration", "yes");
        r.scriptlist = key("scriptlist", "yes");
        r.scriptdetails = key("scriptdetails", "yes");
        r.scriptlineno = key("scriptlineno", "yes");
        r.scriptcontent = key("scriptcontent", "");
        r.scriptfilter = key("scriptfilter", "");
    }
}

// Goes by the type code alone and ignores the name. The codes match the cases of the switch in
// of_outline; a new kind has to be added in both places.
bool u_entry_outline::of_available(std::string_view, int ai_type) const {
    return ai_type == 1 || ai_type == 2 || ai_type == 4 || ai_type == 9 || ai_type == 10;
}

// Answers 1 for a finished report and -1 for a failed, cancelled or unsupported one; for a
// DataWindow entry the answer of its own outline is passed on.
int u_entry_outline::of_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                                std::string_view as_entry, int ai_type, const std::optional<rt::DateTime> &ad_updated,
                                const std::optional<std::string> &as_description) {
    const std::string description = as_description.value_or(std::string());
    const std::string opt = rt::Lower(as_opt);
    pf_reportoptions(opt);
    is_readerror.clear();

    // The message loop runs during the outline: should it destroy this
    // engine, nothing of it may be touched afterwards.
    const std::shared_ptr<bool> alive = alive_;
    int result;
    switch (ai_type) {
    case 2: result = of_dw_outline(opt, a_dw, as_pbl, as_entry, ad_updated, description); break;
    case 1: result = of_app_outline(opt, a_dw, as_pbl, as_entry, ad_updated, description); break;
    case 4: result = of_menu_outline(opt, a_dw, as_pbl, as_entry, ad_updated, description); break;
    case 9: result = of_uo_outline(opt, a_dw, as_pbl, as_entry, ad_updated, description); break;
    case 10: result = of_win_outline(opt, a_dw, as_pbl, as_entry, ad_updated, description); break;
    default: host_->MessageBox("Sorry!", "This function is not available now."); return -1;
    }
    // Tested through the local copy of the pointer, before any member is touched, since host_,
    // idw_ and ist_report go away with the engine.
    if (!*alive) return -1;
    idw_ = nullptr;
    // A DataWindow report is finished by its own outline.
    if (ai_type == 2) return result;
    // The report went away during the run: leave it alone.
    if (result < 0) return -1;
    // The parsing loops end normally on a cancel, so a half-filled report can arrive here with a
    // good result. This test is what makes it a failure.
    if (host_->ib_cancel()) return -1;

    const n_function &f = fn();
    auto off = [&f](const std::string &sw) { return !f.str_to_boolean(sw); };
    auto reset = [&a_dw](std::string_view name) {
        // A layout may lack the nested report, and GetChild then answers nullptr.
        if (OutlineChild *child = a_dw.GetChild(name)) child->Reset();
    };
    // These four switches are not looked at by the parser: the lists are filled in any case and
    // emptied here. Only scriptdetails already saves work during parsing, in pf_script.
    if (off(ist_report.controllist)) reset("control");
    if (off(ist_report.structure)) reset("structure");
    if (off(ist_report.declaration)) reset("variable");
    if (off(ist_report.scriptlist)) reset("script");

    if (!off(ist_report.scriptdetails)) {
        if (OutlineChild *details = a_dw.GetChild("details")) {
            if (off(ist_report.scriptlineno)) {
                // Without line numbers the text moves left into the freed space and is widened.
                details->Modify("destroy lineno");
                details->Modify("scripttext.x=10");
                details->Modify("scripttext.width=3250");
            }
            if (!ist_report.scriptcontent.empty())
                details->Modify("scripttext.expression=" + quoted(ist_report.scriptcontent));
            if (!ist_report.scriptfilter.empty()) {
                // SetFilter only stores the expression and Filter applies it. The groups are
                // worked out again afterwards, because rows have left them.
                details->SetFilter(ist_report.scriptfilter);
                details->Filter();
                details->GroupCalc();
            }
        }
    }
    a_dw.SetRedraw(true);
    return 1;
}

int u_entry_outline::of_outline(std::string_view as_opt, rt::DataWindow &a_dw, std::string_view as_pbl,
                                std::string_view as_entry, int ai_type, const std::optional<rt::DateTime> &ad_updated,
                                const std::optional<std::string> &as_description, std::function<bool()> alive) {
    // The adapter lives just for this call. Its alive test lets the engine notice that the
    // DataWindow has gone while the message loop ran.
    DataWindowReport report(a_dw, std::move(alive));
    return of_outline(as_opt, report, as_pbl, as_entry, ai_type, ad_updated, as_description);
}

} // namespace vx
