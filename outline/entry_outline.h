#pragma once
// The entry outline engine: turns one library entry (application, window,
// user object, menu, DataWindow) into a composite outline report.
//
//   of_outline      settle the report options from the report name, export
//                   and parse the entry, fill the composite of its kind,
//                   then empty the parts the options switch off and adapt
//                   the script details
//   of_*_outline    one entry kind each: header texts, then the rows
//   pf_getdetails   the body of an application, window or user object
//   pf_script       one script: its script-list row and its detail lines
//
// Rows go into the nested reports as the TAB-separated texts that their
// layouts (layouts/d_*.srd) define. The engine yields to the message loop
// while it works and stops at the next line once the host's cancel flag is
// set; should the report it writes into, or the engine itself, be destroyed
// meanwhile, the run ends at once without touching either.
#include "outline/analysis.h"
#include "outline/seams.h"
#include "outline/st_user_report.h"
#include "runtime/text/datetime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rt {
class DataWindow;
} // namespace rt

namespace vx {

namespace outline {
struct Kind;
struct Entry;
} // namespace outline

class u_entry_outline : public u_analysis {
public:
    // Options of the last report built by this engine; a report leaves the
    // fields it does not set as the previous one left them.
    st_user_report ist_report;
    // Why the entry of the last report could not be read (the library's
    // reason); empty when it was read. The report's entry_name says it too.
    std::string is_readerror;

    u_entry_outline();
    explicit u_entry_outline(OutlineHost &host);
    ~u_entry_outline() override;
    u_entry_outline(const u_entry_outline &) = delete;
    u_entry_outline &operator=(const u_entry_outline &) = delete;

    // True for the entry type codes with an outline: 1, 2, 4, 9 and 10.
    bool of_available(std::string_view as_opt, int ai_type) const;

    // 1 when the report is complete; -1 for an entry kind without outline
    // (after a message box), a cancelled run or a run whose report went
    // away; for a DataWindow entry the result of of_dw_outline.
    int of_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                   std::string_view as_entry, int ai_type, const std::optional<rt::DateTime> &ad_updated,
                   const std::optional<std::string> &as_description);
    // The same into a DataWindow of the report engine. `alive` tells
    // whether it still exists after the message loop has run (a preview can
    // be closed meanwhile); without it the DataWindow outlives the run.
    int of_outline(std::string_view as_opt, rt::DataWindow &a_dw, std::string_view as_pbl,
                   std::string_view as_entry, int ai_type, const std::optional<rt::DateTime> &ad_updated,
                   const std::optional<std::string> &as_description, std::function<bool()> alive = {});

    // The outline operations: 1 when done (also when cancelled), -1 when
    // the report went away; of_dw_outline answers 0 when done.
    int of_app_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                       std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                       std::string_view as_description);
    int of_dw_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                      std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                      std::string_view as_description);
    int of_menu_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                        std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                        std::string_view as_description);
    int of_uo_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                      std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                      std::string_view as_description);
    int of_win_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                       std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                       std::string_view as_description);

protected:
    // The event name of an event declaration (the line after "event ").
    std::string_view pf_eventname(std::string_view as_line) const;

    // Fills ist_report for the report name (lower-cased).
    void pf_reportoptions(std::string_view as_opt);

    // The body of an application, window or user object: declarations,
    // controls and scripts. False when the run had to stop.
    bool pf_getdetails(std::string_view as_opt, std::string_view as_entry, SourceText &ls_syn,
                       OutlineChild &dwc_var, OutlineChild &dwc_ctl, OutlineChild &dwc_code,
                       OutlineChild &dwc_script);

    // Records one script; 1 without script details, 2 with them.
    int pf_script(std::string_view as_opt, OutlineChild &dwc_code, OutlineChild &dwc_details,
                  std::string_view as_control, std::string_view as_eventtype, std::string_view as_name,
                  std::string_view as_line, std::string_view as_script);

    OutlineHost &host() const { return *host_; }

private:
    using Kind = outline::Kind;
    using Entry = outline::Entry;
    struct Declared {
        long row = 0;
        std::string name;
    };

    bool pf_yield();
    bool pf_begin(const Kind &kind, Entry &entry, OutlineReport &a_dw, std::string_view as_pbl,
                  std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                  std::string_view as_description);
    void pf_layout(const Kind &kind, Entry &entry, OutlineReport &a_dw);
    void pf_headertexts(const Kind &kind, Entry &entry, std::string_view as_pbl, std::string_view as_entry,
                        const std::optional<rt::DateTime> &ad_updated, std::string_view as_description);
    bool pf_prescan(const Kind &kind, Entry &entry, std::string_view as_entry);
    void pf_declaredevent(OutlineChild &dwc_code, std::string_view as_control, std::string_view as_decl);
    void pf_structure(Entry &entry, std::string_view line);
    void pf_variables(SourceText &text, OutlineChild &dwc_var, std::string_view code, std::string_view endLine);
    void pf_windowtype(Entry &entry, std::string_view line, std::string_view as_entry);
    void pf_uotype(Entry &entry, std::string_view line, std::string_view as_entry);
    bool pf_menubody(Entry &entry, std::string_view as_opt, std::string_view as_entry);
    void pf_entryname(Entry &entry, std::string_view value);
    void pf_export(const Kind &kind, Entry &entry, std::string_view as_pbl, std::string_view as_entry);

    OutlineHost *host_;
    std::shared_ptr<bool> alive_;
    OutlineReport *idw_ = nullptr; // the report of the run under way (of_outline clears it)
    bool lost_ = false;            // it went away during a Yield
    // Declared user events of the script list by control TAB event, and
    // menu items of the item list by name: the first row of each, so that
    // a script meets its declaration without searching the list. The rows
    // an import adds are indexed by what their key cells hold, not by what
    // the imported line meant (a TAB or a lone LF in the line moves fields
    // or splits the row); rows are only appended and their keys never set
    // afterwards, so the row indexed under a key is the one Find would answer.
    std::unordered_map<std::string, Declared> declared_;
    std::unordered_map<std::string, long> items_;
};

} // namespace vx
