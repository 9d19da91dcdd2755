#pragma once
// The rarer forms of the evaluator: in, like, between and the statistical
// aggregates (percent, median, mode, stdev, stdevp, var, varp, large,
// small). They are compiled apart from the evaluator's common forms, which
// reach them through evalRare() and let them read rows through a RowReader.
#include "runtime/report/expr/expr_tree.h"

#include <vector>

namespace rt::expr {

// What the rarer forms read through the evaluator.
class RowReader {
public:
    // The value of node `node` in `row`.
    virtual Value eval(int node, long row) = 0;
    // The non-null values a distinct aggregate `n` takes over the rows.
    virtual std::vector<Value> distinctValues(const Node &n, long first, long last) = 0;
    // The first row of each set of values of n's kids [keyFirst, keyEnd).
    virtual std::vector<long> distinctRows(const Node &n, int keyFirst, int keyEnd, long first, long last) = 0;

protected:
    ~RowReader() = default;
};

// The value of node `n` (an In, Like, Between or Statistic node) in `row`;
// `key` is a statistic's range for the row, as the aggregate cache keys it.
Value evalRare(const Expression::Tree &tree, const Node &n, const AggregateKey &key, long row, RowReader &reader);

// A total order over values of any type (type first), for distinct values
// and the order of large and small.
inline bool totalLess(const Value &a, const Value &b) {
    if (a.type() != b.type()) return a.type() < b.type();
    auto c = compare(a, b);
    return c && *c < 0;
}

} // namespace rt::expr
