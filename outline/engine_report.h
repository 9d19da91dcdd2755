#pragma once
// The report engine behind the outline engine's seams: a report DataWindow
// with its nested reports, and a datastore that borrows sqlca.
#include "outline/seams.h"

#include <functional>
#include <map>
#include <memory>

namespace rt {
class DataWindow;
class DataStore;
} // namespace rt

namespace vx {

class DataWindowReport final : public OutlineReport {
public:
    // `alive` tells whether the DataWindow still exists: a preview can be
    // closed while a run yields. Without it the DataWindow outlives the run.
    explicit DataWindowReport(rt::DataWindow &dw, std::function<bool()> alive = {});
    ~DataWindowReport() override;

    int SetDataObject(std::string_view layout) override;
    OutlineChild *GetChild(std::string_view name) override;
    int SetRedraw(bool on) override;
    std::string Modify(std::string_view command) override;
    bool alive() const override { return !alive_ || alive_(); }

private:
    class Child;
    rt::DataWindow &dw_;
    std::function<bool()> alive_;
    std::map<rt::DataWindow *, std::unique_ptr<Child>> children_;
};

// A datastore of its own; SetTransObject lends it the global sqlca.
class DataStoreOutline final : public OutlineStore {
public:
    DataStoreOutline();
    ~DataStoreOutline() override;
    int Create(std::string_view syntax) override;
    int SetTransObject() override;
    std::string Describe(std::string_view request) override;
    std::string GetSQLSelect() override;

private:
    std::unique_ptr<rt::DataStore> ds_;
};

} // namespace vx
