// The DataWindow outline: the entry's syntax is loaded into a datastore and
// described through the report engine; the answers become the rows.
#include "outline/outline_private.h"

namespace vx {

using namespace outline;

namespace {

// Stands in when the report engine gives no datastore: it knows nothing.
class NoStore final : public OutlineStore {
public:
    int Create(std::string_view) override { return -1; }
    int SetTransObject() override { return -1; }
    std::string Describe(std::string_view) override { return {}; }
    std::string GetSQLSelect() override { return {}; }
};

// Requests of one object's attributes: "@" stands for its name and a point.
constexpr std::string_view kColumnTemplate = "@coltype @dbname @key @update @validation ";
constexpr std::string_view kColumnDisplayTemplate = "@tabsequence @edit.style @format @visible @protect";
constexpr std::string_view kComputeTemplate = "@name @coltype @expression @format";
constexpr std::string_view kReportTemplate = "@name @dataobject @nest_arguments @criteria";

// Describes each property of a blank-separated request on its own and joins
// the answers with LF, as one request for all of them answers. A TAB, CR or
// LF inside an answer (an expression-valued property answers its default, a
// TAB and the expression) becomes a blank, so it can never split the row the
// answers become or shift its fields.
std::string describeEach(OutlineStore &ds, std::string_view request) {
    std::string answers;
    bool first = true;
    while (!request.empty()) {
        auto blank = request.find(' ');
        std::string_view property = request.substr(0, blank);
        request = blank == std::string_view::npos ? std::string_view() : request.substr(blank + 1);
        if (property.empty()) continue;
        std::string answer = ds.Describe(property);
        for (char &ch : answer)
            if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
        if (!first) answers.push_back('\n');
        answers += answer;
        first = false;
    }
    return answers;
}

} // namespace

int u_entry_outline::of_dw_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                                   std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                                   std::string_view as_description) {
    Entry entry;
    pf_export(kDataWindow, entry, as_pbl, as_entry);
    std::unique_ptr<OutlineStore> ds = host_->CreateDatastore();
    if (!ds) ds = std::make_unique<NoStore>();
    ds->Create(entry.source);

    // A failed connection is not reported here: the outline is built from
    // the syntax alone, and the next DataWindow outline tries again.
    if (!host_->sqlca_isconnected()) {
        host_->msg("connect to database...");
        host_->sqlca_connect(host_->pb_ini(), "database");
        host_->msg("ready");
    }
    if (host_->sqlca_isconnected()) ds->SetTransObject();

    pf_layout(kDataWindow, entry, a_dw);
    pf_headertexts(kDataWindow, entry, as_pbl, as_entry, ad_updated, as_description);
    if (!pf_yield()) return -1;

    std::string sparse = replaced(ds->Describe("datawindow.Sparse"), "\t", ", ");
    std::string row = describeEach(*ds, "datawindow.processing datawindow.print.Orientation datawindow.print.paper.size "
                                        "datawindow.readonly datawindow.retrieve.asneeded");
    row.append("\t").append(sparse).append("\t");
    row.append(describeEach(*ds, "datawindow.storage datawindow.table.filter datawindow.table.sort "
                                 "datawindow.table.updatekeyinplace datawindow.table.updatetable "
                                 "datawindow.table.updatewhere"));
    entry.child[kSummary]->ImportString(replaced(row, "\n", "\t"));
    if (!pf_yield()) return -1;

    std::string sql = ds->GetSQLSelect();
    if (!sql.empty() && sql != "!") {
        // Upper-case clause keywords with one blank on each side begin a line.
        sql = replaced(sql, " FROM ", "\r\nFROM ");
        sql = replaced(sql, " WHERE ", "\r\nWHERE ");
        sql = replaced(sql, " GROUP BY ", "\r\nGROUP BY ");
        sql = replaced(sql, " ORDER BY ", "\r\nORDER BY ");
        entry.child[kSqlSelect]->InsertRow(0);
        entry.child[kSqlSelect]->SetItem(1, 1, rt::Value(std::move(sql)));
    }

    // The object names, separated by TABs, taken from the front.
    const std::string objects = ds->Describe("datawindow.objects");
    std::string_view list = objects;
    while (!list.empty() && !host_->ib_cancel()) {
        if (!pf_yield()) return -1;
        auto tab = list.find('\t');
        std::string name(list.substr(0, tab));
        list = tab == std::string_view::npos ? std::string_view() : list.substr(tab + 1);
        std::string prefix = name + ".";
        std::string kind = ds->Describe(prefix + "type");
        if (kind == "column") {
            std::string idname = describeEach(*ds, prefix + "id " + prefix + "name");
            std::string column1 = idname + "\t" + describeEach(*ds, replaced(kColumnTemplate, "@", prefix));
            entry.child[kColumn1]->ImportString(replaced(column1, "\n", "\t"));
            std::string column2 = idname + "\t" + describeEach(*ds, replaced(kColumnDisplayTemplate, "@", prefix));
            column2 = replaced(replaced(column2, "?\n", "\t"), "\n", "\t");
            std::string caption = describeEach(*ds, name + "_t.text");
            if (caption != "!") column2.append("\t").append(caption);
            entry.child[kColumn2]->ImportString(column2);
        } else if (kind == "compute") {
            entry.child[kCompute]->ImportString(
                replaced(describeEach(*ds, replaced(kComputeTemplate, "@", prefix)), "\n", "\t"));
        } else if (kind == "report") {
            entry.child[kReport]->ImportString(
                replaced(describeEach(*ds, replaced(kReportTemplate, "@", prefix)), "\n", "\t"));
        }
    }

    ds.reset();
    entry.child[kColumn1]->Sort();
    entry.child[kColumn2]->Sort();
    a_dw.SetRedraw(true);
    return 0;
}

} // namespace vx
