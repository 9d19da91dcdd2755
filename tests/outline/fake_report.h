#pragma once
// A stand-in for the report engine that records what the outline engine
// writes. Nested reports take their columns and sort from the layout files
// in the program's resources, so a row that does not fit its layout shows.
#include "outline/seams.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// What the tests read of one layout file.
struct LayoutInfo {
    std::string name;
    std::vector<std::string> columns;                          // in order
    std::vector<std::string> types;                            // "char(60)", "number"
    std::map<std::string, std::string> values;                 // code tables by column
    std::string sort;                                          // "control A type A name A "
    std::vector<std::pair<std::string, std::string>> reports;  // nested: name, layout
    std::string syntax;
};
// Reads ":/layouts/<name>.srd"; an empty name when it is missing.
LayoutInfo readLayout(const std::string &name);

class FakeChild : public vx::OutlineChild {
public:
    explicit FakeChild(const std::string &layout);

    long ImportString(std::string_view rows) override;
    long InsertRow(long row) override;
    int SetItem(long row, std::string_view column, const rt::Value &value) override;
    int SetItem(long row, int column, const rt::Value &value) override;
    long RowCount() const override { return static_cast<long>(rows.size()); }
    std::optional<std::string> GetItemString(long row, std::string_view column) const override;
    int Sort() override;
    int Reset() override;
    std::string Modify(std::string_view command) override;
    int SetFilter(std::string_view expression) override;
    int Filter() override;
    int GroupCalc() override;

    // Rows as TAB-joined texts, trailing empty fields dropped.
    std::vector<std::string> lines() const;
    std::string at(long row, const std::string &column) const;

    LayoutInfo layout;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> imports;  // texts as given to ImportString
    std::vector<std::string> modifies;
    std::vector<std::string> calls;    // "Sort", "Reset", "SetFilter(...)", "Filter", "GroupCalc"

private:
    int column(std::string_view name) const;
};

class FakeReport : public vx::OutlineReport {
public:
    int SetDataObject(std::string_view layout) override;
    vx::OutlineChild *GetChild(std::string_view name) override;
    int SetRedraw(bool on) override;
    std::string Modify(std::string_view command) override;
    bool alive() const override { return isAlive; }

    FakeChild &child(const std::string &name);
    // Header texts as the Modify commands set them (tilde escapes undone).
    std::map<std::string, std::string> texts;
    std::vector<std::string> modifies;
    std::string dataObject;
    bool redraw = true;
    std::vector<bool> redraws;
    bool isAlive = true;
    std::map<std::string, std::unique_ptr<FakeChild>> children;
};

// What a datastore was asked; it outlives the datastore.
struct StoreLog {
    std::string created;
    bool hasTransaction = false;
    std::vector<std::string> requests;
    bool destroyed = false;
};

// Answers Describe from a table; anything it does not know is "!".
class FakeStore : public vx::OutlineStore {
public:
    int Create(std::string_view syntax) override;
    int SetTransObject() override;
    std::string Describe(std::string_view request) override;
    std::string GetSQLSelect() override { return sql; }

    std::map<std::string, std::string> answers;  // property -> answer
    std::string sql;
    StoreLog *log = nullptr;
    ~FakeStore() override;
};

class TestHost : public vx::OutlineHost {
public:
    std::string sys_ini() const override { return ini; }
    std::string company_name() const override { return company; }
    std::string sys_name() const override { return "Vexholmtract"; }
    std::string pb_ini() const override { return pbIni; }
    bool ib_cancel() const override { return cancel; }
    void msg(std::string_view text) override { messages.emplace_back(text); }
    void Yield() override;
    std::string LibraryExport(std::string_view pbl, std::string_view entry, int exportType) override;
    std::string ExportError() const override { return exportError; }
    void MessageBox(std::string_view title, std::string_view text) override;
    bool sqlca_isconnected() override { return connected; }
    void sqlca_connect(std::string_view file, std::string_view section) override;
    std::unique_ptr<vx::OutlineStore> CreateDatastore() override;

    std::string ini = "vx.ini";
    std::string company = "Acme Ltd";
    std::string pbIni = "c:\\pb5\\pb.ini";
    bool cancel = false;
    std::string source;                 // what every export answers
    std::string exportError;            // and why, when it answers ""
    std::vector<std::string> exports;   // "pbl|entry|type"
    std::vector<std::string> messages;  // status texts
    std::vector<std::string> boxes;     // "title|text"
    int yields = 0;
    std::function<void(int)> onYield;   // called with the number of the yield
    bool connected = false;
    bool connectWorks = false;
    std::vector<std::string> connects;  // "file|section"
    std::function<std::unique_ptr<vx::OutlineStore>()> makeStore;
};

} // namespace vxtest
