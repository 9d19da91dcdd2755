#pragma once
// A small report in memory for the expression tests, benchmark and fuzzer:
// typed columns, rows, computed fields, retrieve arguments, groups by
// columns, fixed-size pages, code tables, Describe answers, row states, a
// row height and the cells of a crosstab. Group and page ranges are computed
// once per change, as a real report's would be.
#include "runtime/report/expr.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vxtest {

class TableContext : public rt::expr::Context {
public:
    struct Column {
        std::string name;
        rt::ValueType type;
    };
    explicit TableContext(std::vector<Column> columns);

    void addRow(std::vector<rt::Value> values);
    void setItem(long row, std::string_view column, rt::Value value);
    // Declares computed fields first, then compiles them, so that they may
    // read each other. Answers the compile error of the first that fails.
    std::string addComputed(std::vector<std::pair<std::string, std::string>> fields);
    // Group level n+1 breaks wherever one of levels[n]'s columns (or a
    // higher level's) changes from one row to the next.
    void setGroups(std::vector<std::vector<std::string>> levels);
    void setRowsPerPage(long n);
    void setCurrentRow(long row);
    void setPageDrawn(long page);
    void setCodeTable(std::string_view column, std::vector<std::pair<std::string, std::string>> codes);
    void setDescribe(std::string request, std::string answer);
    void setArgument(std::string name, rt::ValueType type, rt::Value value);
    void setRowState(long row, unsigned state);
    void setRowHeight(long height) { rowHeight_ = height; }
    // What crosstabValues(n, row, column, group) answers.
    void setCrosstab(int n, long row, int column, std::string group, std::vector<rt::Value> values);

    int id(std::string_view name) const { return lookupName(name); }
    long itemReads() const { return itemReads_; }

    int lookupName(std::string_view name) const override;
    int columnByNumber(int number) const override;
    rt::ValueType nameType(int id) const override;
    int lookupArgument(std::string_view name) const override;
    rt::ValueType argumentType(int id) const override;
    rt::Value argumentValue(int id) const override;
    rt::Value itemValue(int id, long row) const override;
    long rowCount() const override { return static_cast<long>(rows_.size()); }
    long currentRow() const override { return currentRow_; }
    long pageOf(long row) const override;
    long pageCount() const override;
    std::pair<long, long> groupRows(int level, long row) const override;
    std::pair<long, long> pageRows(long row) const override;
    std::string describe(std::string_view request) const override;
    std::string lookupDisplay(int id, long row) const override;
    unsigned rowState(long row) const override;
    long pageAbs(long row) const override { return pageOf(row); }
    long rowHeight(long) const override { return rowHeight_; }
    std::optional<std::vector<rt::Value>> crosstabValues(int n, long row, int column,
                                                         std::string_view group) const override;
    std::uint64_t version() const override { return version_; }

private:
    void changed();
    void regroup() const;

    std::vector<Column> columns_;
    std::vector<std::vector<rt::Value>> rows_;
    std::vector<std::string> computedNames_;
    std::vector<std::unique_ptr<rt::expr::Expression>> computed_;
    std::vector<std::vector<int>> groupColumns_;
    std::map<int, std::vector<std::pair<std::string, std::string>>> codeTables_;
    std::map<std::string, std::string> describe_;
    struct Argument {
        std::string name;
        rt::ValueType type;
        rt::Value value;
    };
    std::vector<Argument> arguments_;
    std::map<long, unsigned> rowStates_;
    long rowHeight_ = 0;
    std::map<std::tuple<int, long, int, std::string>, std::vector<rt::Value>> crosstab_;
    long rowsPerPage_ = 0;
    long currentRow_ = 0;
    long pageDrawn_ = 1;
    std::uint64_t version_ = 1;
    mutable long itemReads_ = 0;
    // Per level: first and last row of the group of each row (from row 1).
    mutable std::vector<std::vector<std::pair<long, long>>> groups_;
    mutable std::uint64_t groupedAt_ = 0;
};

} // namespace vxtest
