/*
 * Adapts the report engine to the outline interfaces, mostly by passing calls straight through.
 * DataWindowReport borrows its DataWindow and hands out one Child adapter per nested report, kept
 * until the next SetDataObject. DataStoreOutline owns its datastore and reads the global sqlca
 * when it is asked to connect.
 */
#include "outline/engine_report.h"

#include "core/transaction.h"
#include "runtime/report/datawindow.h"

namespace vx {

// Defined here because the header only declares it. The adapter holds a plain reference, so it
// must not be used once the engine has dropped the nested report.
class DataWindowReport::Child final : public OutlineChild {
public:
    explicit Child(rt::DataWindow &dw) : dw_(dw) {}
    long ImportString(std::string_view rows) override { return dw_.ImportString(rows); }
    long InsertRow(long row) override { return dw_.InsertRow(row); }
    int SetItem(long row, std::string_view column, const rt::Value &value) override {
        return dw_.SetItem(row, column, value);
    }
    int SetItem(long row, int column, const rt::Value &value) override { return dw_.SetItem(row, column, value); }
    long RowCount() const override { return dw_.RowCount(); }
    std::optional<std::string> GetItemString(long row, std::string_view column) const override {
        return dw_.GetItemString(row, column);
    }
    int Sort() override { return dw_.Sort(); }
    int Reset() override { return dw_.Reset(); }
    std::string Modify(std::string_view command) override { return dw_.Modify(command); }
    int SetFilter(std::string_view expression) override { return dw_.SetFilter(expression); }
    int Filter() override { return dw_.Filter(); }
    int GroupCalc() override { return dw_.GroupCalc(); }

private:
    rt::DataWindow &dw_;
};

DataWindowReport::DataWindowReport(rt::DataWindow &dw, std::function<bool()> alive)
    : dw_(dw), alive_(std::move(alive)) {}

// Defaulted here, where Child is complete; the unique_ptrs in children_ need that to delete their
// adapters.
DataWindowReport::~DataWindowReport() = default;

int DataWindowReport::SetDataObject(std::string_view layout) {
    // A pointer obtained from GetChild before this call dangles afterwards and has to be fetched
    // again.
    children_.clear(); // the nested reports of the old layout go with it
    return dw_.DataObject(layout);
}

OutlineChild *DataWindowReport::GetChild(std::string_view name) {
    rt::DataWindow *child = dw_.GetChild(name);
    if (!child) return nullptr;
    // Keyed by the engine's pointer, not by name: the first request creates an empty slot that the
    // next line fills, later ones get the same adapter.
    auto &adapter = children_[child];
    if (!adapter) adapter = std::make_unique<Child>(*child);
    return adapter.get();
}

int DataWindowReport::SetRedraw(bool on) { return dw_.SetRedraw(on); }

std::string DataWindowReport::Modify(std::string_view command) { return dw_.Modify(command); }

DataStoreOutline::DataStoreOutline() : ds_(std::make_unique<rt::DataStore>()) {}
DataStoreOutline::~DataStoreOutline() = default;

int DataStoreOutline::Create(std::string_view syntax) { return ds_->Create(syntax); }

// Without a global transaction the answer is -1 and the datastore is left alone.
int DataStoreOutline::SetTransObject() { return sqlca ? ds_->SetTransObject(sqlca) : -1; }

std::string DataStoreOutline::Describe(std::string_view request) { return ds_->Describe(request); }

// A select that cannot be read shows why, in place of the SQL text.
std::string DataStoreOutline::GetSQLSelect() {
    std::string error;
    std::string sql = ds_->GetSQLSelect(&error);
    // The caller receives a plain string either way and cannot tell an error text from a select.
    return error.empty() ? sql : error;
}

} // namespace vx
