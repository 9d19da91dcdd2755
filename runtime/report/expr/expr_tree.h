#pragma once
// The compiled form of an expression: nodes in one array, children by index.
// Shared by the parser, which builds it, and the evaluator, which walks it.
#include "runtime/report/expr.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rt::expr {

enum class Op : std::uint8_t {
    Literal,       // constants[id]
    Name,          // column or computed field `id`
    RelativeName,  // the same `offset` rows away: amount[-1]
    Argument,      // retrieve argument `id`
    Neg, Not,      // one child
    Add, Sub, Mul, Div, Pow,
    Eq, Ne, Lt, Gt, Le, Ge,
    And, Or,       // two children
    If,            // condition, then, else
    Case,          // subject, When..., [else result]
    When,          // values..., result
    Call,          // functions()[id] with its arguments
    Aggregate,     // the inner expression, over `range`; distinct keys follow it
    Cumulative,    // the inner expression, over `range` up to the row
    LookupDisplay, // column `id`
    In,            // subject, values...
    Like,          // text, pattern
    Between,       // subject, low, high
    Statistic,     // as Aggregate, for the aggregates from Percent on
};

enum class Agg : std::uint8_t {
    Sum, Count, Max, Min, Avg, First, Last, CumulativeSum, CumulativePercent,
    Percent, Median, Mode, StDev, StDevP, Var, VarP, Large, Small,
};
// Crosstab, graph and object ranges take every row: the crosstab, graph or
// object draws on all of them.
enum class Range : std::uint8_t { All, Group, Page, Crosstab, Graph, Object };

// Arguments an aggregate takes before its range: large and small take the
// value to return, the value to sort by and the place.
constexpr int aggregateArity(Agg agg) { return agg == Agg::Large || agg == Agg::Small ? 3 : 1; }

// 32 bytes: the one-byte fields share the first word.
struct Node {
    Op op = Op::Literal;
    Agg agg = Agg::Sum;               // Aggregate
    Range range = Range::All;         // Aggregate
    bool distinct = false;            // Aggregate
    ValueType type = ValueType::Null; // static type; Null: known at run time
    int first = 0;                    // children: kids[first .. first + count)
    int count = 0;
    int id = -1;
    int offset = 0;                   // RelativeName
    int level = 0;                    // Aggregate
    bool hasElse = false;             // Case
};
static_assert(sizeof(Node) == 32, "the evaluator walks nodes of one half cache line");

struct AggregateKey {
    int node;
    long first;
    long last;
    bool operator==(const AggregateKey &) const = default;
};
struct AggregateKeyHash {
    size_t operator()(const AggregateKey &k) const {
        size_t h = static_cast<size_t>(k.node);
        h = h * 1000003u ^ static_cast<size_t>(k.first);
        h = h * 1000003u ^ static_cast<size_t>(k.last);
        return h;
    }
};

struct Expression::Tree {
    std::string text;
    std::vector<Node> nodes;
    std::vector<int> kids;
    std::vector<Value> constants;
    std::vector<int> references;
    int root = -1;

    int kid(const Node &n, int i) const { return kids[static_cast<size_t>(n.first + i)]; }

    // Aggregate results per (node, range), the running sums of the
    // cumulative ones and the rows of large and small in their order, valid
    // for one context and version.
    mutable const Context *cacheContext = nullptr;
    mutable std::uint64_t cacheVersion = 0;
    mutable std::unordered_map<AggregateKey, Value, AggregateKeyHash> cache;
    mutable std::unordered_map<AggregateKey, std::vector<double>, AggregateKeyHash> running;
    mutable std::unordered_map<AggregateKey, std::vector<long>, AggregateKeyHash> ordered;
};

// Limits that keep compiling and evaluating within a small stack.
inline constexpr int kMaxDepth = 200;         // nesting while parsing, and tree height
inline constexpr int kMaxNestedEvaluate = 20; // evaluate() re-entered through the Context
inline constexpr int kMaxRowOffset = 1000000000; // amount[n]: |n| at most this

} // namespace rt::expr
