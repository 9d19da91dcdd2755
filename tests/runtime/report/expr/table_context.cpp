/*
 * Answers the expression engine's questions about a report held in memory: names resolve to ids,
 * ids and rows counted from 1 to values, and rows to pages and groups. Stored columns take the
 * first ids and computed fields follow; a computed field is evaluated against this same context on
 * each read, so fields can build on one another. Changes to rows, groups and page size raise a
 * version, and group ranges are rebuilt only when groupRows finds them older than that version.
 * Columns are fixed at construction, and setters that take column names resolve them at once.
 */
#include "tests/runtime/report/expr/table_context.h"

#include "runtime/text/strings.h"

#include <algorithm>

namespace vxtest {

using rt::Value;
using rt::ValueType;

TableContext::TableContext(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TableContext::changed() { ++version_; }

void TableContext::addRow(std::vector<Value> values) {
    // Pads a short row with nulls and cuts a long one, so each stored row has exactly one cell per
    // column and itemValue can index it without a check.
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
    changed();
}

void TableContext::setItem(long row, std::string_view column, Value value) {
    // at() throws for a row outside the report, and also for an unknown name, whose -1 becomes a
    // huge index, or for a computed field, whose id lies past the stored cells.
    rows_.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(lookupName(column))) = std::move(value);
    changed();
}

std::string TableContext::addComputed(std::vector<std::pair<std::string, std::string>> fields) {
    size_t first = computedNames_.size();
    // All names go in before the first compile, so a field may refer to one later in the list.
    // Until that one is compiled its slot is empty and nameType answers Null for it.
    for (auto &f : fields) computedNames_.push_back(f.first);
    computed_.resize(computedNames_.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        auto result = rt::expr::compile(fields[i].second, *this);
        // Stops at the first error. Fields before it stay compiled; this one and those after it
        // keep their names but read as null.
        if (auto *error = std::get_if<std::string>(&result)) return *error;
        computed_[first + i] = std::move(std::get<0>(result));
    }
    changed();
    return {};
}

void TableContext::setGroups(std::vector<std::vector<std::string>> levels) {
    groupColumns_.clear();
    for (auto &level : levels) {
        std::vector<int> ids;
        // The names must be stored columns, because regroup uses these ids to index the rows
        // directly.
        for (auto &name : level) ids.push_back(lookupName(name));
        groupColumns_.push_back(std::move(ids));
    }
    changed();
}

void TableContext::setRowsPerPage(long n) {
    rowsPerPage_ = n;
    changed();
}
void TableContext::setCurrentRow(long row) {
    currentRow_ = row;
    changed();
}
void TableContext::setPageDrawn(long page) { pageDrawn_ = page; }

void TableContext::setCodeTable(std::string_view column, std::vector<std::pair<std::string, std::string>> codes) {
    codeTables_[lookupName(column)] = std::move(codes);
}
// The key is lowered here and again in describe, so requests match whatever their case.
void TableContext::setDescribe(std::string request, std::string answer) {
    describe_[rt::Lower(request)] = std::move(answer);
}

void TableContext::setArgument(std::string name, ValueType type, Value value) {
    arguments_.push_back({std::move(name), type, std::move(value)});
}

void TableContext::setRowState(long row, unsigned state) {
    rowStates_[row] = state;
    changed();
}

unsigned TableContext::rowState(long row) const {
    auto it = rowStates_.find(row);
    return it == rowStates_.end() ? 0 : it->second;
}

void TableContext::setCrosstab(int n, long row, int column, std::string group, std::vector<Value> values) {
    crosstab_[{n, row, column, std::move(group)}] = std::move(values);
    changed();
}

// An empty optional means nothing was set for this key, which differs from a set but empty list of
// values.
std::optional<std::vector<Value>> TableContext::crosstabValues(int n, long row, int column,
                                                               std::string_view group) const {
    auto it = crosstab_.find({n, row, column, std::string(group)});
    if (it == crosstab_.end()) return std::nullopt;
    return it->second;
}

int TableContext::lookupArgument(std::string_view name) const {
    for (size_t i = 0; i < arguments_.size(); ++i)
        if (rt::EqualsNoCase(arguments_[i].name, name)) return static_cast<int>(i);
    return -1;
}

ValueType TableContext::argumentType(int id) const { return arguments_[static_cast<size_t>(id)].type; }
Value TableContext::argumentValue(int id) const { return arguments_[static_cast<size_t>(id)].value; }

// Columns are searched first, so a column hides a computed field of the same name. With 3 columns,
// the second computed field has id 3 + 1 = 4.
int TableContext::lookupName(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (rt::EqualsNoCase(columns_[i].name, name)) return static_cast<int>(i);
    for (size_t i = 0; i < computedNames_.size(); ++i)
        if (rt::EqualsNoCase(computedNames_[i], name)) return static_cast<int>(columns_.size() + i);
    return -1;
}

int TableContext::columnByNumber(int number) const {
    return number >= 1 && number <= static_cast<int>(columns_.size()) ? number - 1 : -1;
}

ValueType TableContext::nameType(int id) const {
    size_t i = static_cast<size_t>(id);
    if (i < columns_.size()) return columns_[i].type;
    const auto &c = computed_[i - columns_.size()];
    return c ? c->type() : ValueType::Null;
}

// The counter also takes in the nested reads a computed field makes. The row must lie within 1 to
// rowCount(), as it is not checked here.
Value TableContext::itemValue(int id, long row) const {
    ++itemReads_;
    size_t i = static_cast<size_t>(id);
    if (i < columns_.size()) return rows_[static_cast<size_t>(row - 1)][i];
    const auto &c = computed_[i - columns_.size()];
    return c ? rt::expr::evaluate(*c, *this, row) : Value();
}

// A row below 1 means no particular row and gives the page being drawn. Without a page size
// everything is on page 1.
long TableContext::pageOf(long row) const {
    if (row < 1) return pageDrawn_;
    return rowsPerPage_ > 0 ? (row - 1) / rowsPerPage_ + 1 : 1;
}

long TableContext::pageCount() const {
    if (rowsPerPage_ <= 0 || rows_.empty()) return 1;
    return (rowCount() - 1) / rowsPerPage_ + 1;
}

// The breaks carry over from level to level and are never cleared, so a change at a higher level
// also splits the groups below it, even where their own columns stay the same.
void TableContext::regroup() const {
    if (groupedAt_ == version_) return;
    groups_.assign(groupColumns_.size(), {});
    long n = rowCount();
    std::vector<bool> breaks(static_cast<size_t>(n), false); // a group begins at this row
    for (size_t level = 0; level < groupColumns_.size(); ++level) {
        for (long r = 0; r < n; ++r) {
            if (r == 0) breaks[0] = true;
            for (int c : groupColumns_[level])
                if (r > 0 && !(rows_[static_cast<size_t>(r)][static_cast<size_t>(c)] ==
                               rows_[static_cast<size_t>(r - 1)][static_cast<size_t>(c)]))
                    breaks[static_cast<size_t>(r)] = true;
        }
        auto &ranges = groups_[level];
        ranges.resize(static_cast<size_t>(n));
        for (long r = 0; r < n;) {
            // end counts from 0 and is exclusive, which makes it the last row counted from 1. With
            // breaks at 0, 3 and 4 in six rows, the ranges are {1, 3}, {4, 4} and {5, 6}.
            long end = r + 1;
            while (end < n && !breaks[static_cast<size_t>(end)]) ++end;
            for (long k = r; k < end; ++k) ranges[static_cast<size_t>(k)] = {r + 1, end};
            r = end;
        }
    }
    groupedAt_ = version_;
}

std::pair<long, long> TableContext::groupRows(int level, long row) const {
    regroup();
    // {1, 0} is an empty range: its first row lies after its last, so a loop over it does nothing.
    if (level < 1 || level > static_cast<int>(groups_.size()) || row < 1 || row > rowCount()) return {1, 0};
    return groups_[static_cast<size_t>(level - 1)][static_cast<size_t>(row - 1)];
}

std::pair<long, long> TableContext::pageRows(long row) const {
    long page = pageOf(row);
    if (rowsPerPage_ <= 0) return {1, rowCount()};
    // The last page is cut at the row count: with 7 rows, 3 per page, row 7 gives {7, 7}.
    return {(page - 1) * rowsPerPage_ + 1, std::min(page * rowsPerPage_, rowCount())};
}

std::string TableContext::describe(std::string_view request) const {
    auto it = describe_.find(rt::Lower(request));
    return it == describe_.end() ? "!" : it->second;
}

std::string TableContext::lookupDisplay(int id, long row) const {
    Value v = itemValue(id, row);
    auto it = codeTables_.find(id);
    // Codes are compared as text, so a numeric item matches through its text form. A value without
    // an entry is shown as that text.
    std::string code = rt::expr::toText(v);
    if (it != codeTables_.end())
        for (auto &[stored, display] : it->second)
            if (stored == code) return display;
    return code;
}

} // namespace vxtest
