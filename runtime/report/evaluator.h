#pragma once
// Private to the report engine: what the expression language sees of a
// DataWindow (names, items, rows, groups, pages), and helpers shared by the
// engine's source files.
#include "runtime/report/datawindow.h"

#include <set>

namespace rt {

// A nested report: the report object's name and the DataWindow behind it.
struct DataWindow::Child {
    std::string name;
    std::unique_ptr<DataWindow> dw;
};

// Name ids: columns are 0 .. columns-1; the computed fields follow in
// object order.
class DataWindow::Evaluator : public expr::Context {
public:
    explicit Evaluator(DataWindow &dw) : dw_(dw) {}

    int lookupName(std::string_view name) const override;
    int columnByNumber(int number) const override;
    ValueType nameType(int id) const override;
    int lookupArgument(std::string_view name) const override;
    ValueType argumentType(int id) const override;
    Value itemValue(int id, long row) const override;
    Value argumentValue(int id) const override;
    long rowCount() const override;
    long currentRow() const override;
    long pageOf(long row) const override;
    long pageCount() const override;
    std::pair<long, long> groupRows(int level, long row) const override;
    std::pair<long, long> pageRows(long row) const override;
    std::string describe(std::string_view request) const override;
    std::string lookupDisplay(int id, long row) const override;
    unsigned rowState(long row) const override;
    long pageAbs(long row) const override;
    long rowHeight(long row) const override;
    std::optional<std::vector<Value>> crosstabValues(int n, long row, int column,
                                                     std::string_view group) const override;
    std::uint64_t version() const override;

    // The compiled expression of a computed field object, or null.
    const expr::Expression *computeExpression(const ReportObject &object) const;
    Value computeValue(const ReportObject &object, long row) const;

private:
    void refresh() const;
    const PageInfo *pageFor(long row) const;

    DataWindow &dw_;
    mutable std::uint64_t builtFor_ = 0;
    mutable std::vector<const ReportObject *> computes_;
    mutable std::vector<char> evaluating_;
    mutable std::set<std::string> compiling_;
    mutable int describeDepth_ = 0;
};

// One key of a sort criterion: an expression (a column name in the common
// case) and its direction.
struct SortKey {
    std::string expression;
    bool ascending = true;
};
// "a A, b D", "a A b D" and "upper(name) D" forms; a key without a direction
// sorts ascending.
std::vector<SortKey> parseSortCriteria(std::string_view text);

std::optional<std::string> askFilter(DataWindow &dw, std::string_view current);
std::optional<std::string> askSort(DataWindow &dw, std::string_view current);
std::string defaultPrinterName();

} // namespace rt
