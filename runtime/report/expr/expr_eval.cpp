// The evaluator: walks the tree for one row. Null propagates; a value of the
// wrong type (possible only where the type was known only at run time) gives
// null rather than an error.
#include "runtime/report/expr.h"
#include "runtime/report/expr/expr_functions.h"
#include "runtime/report/expr/expr_rare.h"
#include "runtime/report/expr/expr_tree.h"

#include "runtime/text/format.h"
#include "runtime/text/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rt::expr {

namespace {

// Numbers in text: at most 15 significant digits, so that the binary error
// of decimal arithmetic does not show (0.1 + 0.2 reads "0.3").
std::string numberForm(double v) {
    // Negative zero also equals 0, so it reads "0" rather than "-0"; NaN and the infinities take
    // the same exit.
    if (v == 0 || !std::isfinite(v)) return "0";
    char buf[64];
    // Fifteen digits with sign, point and exponent stay far below 64 characters, so r.ec needs no
    // test. The form is the shorter of plain and exponent notation and drops trailing zeros: 2.50
    // gives "2.5".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// Lives for one evaluate() call and keeps only references, so tree and context must outlast it.
// Results worth keeping between rows go into the tree's caches, which evaluation changes even
// through the const reference.
class Evaluator {
public:
    Evaluator(const Expression::Tree &tree, const Context &context) : t_(tree), ctx_(context) {}

    // Recurses over node indexes. `row` may lie outside 1..rowCount(): names then give null, while
    // literals and arguments still have their value.
    Value eval(int index, long row) {
        const Node &n = t_.nodes[static_cast<size_t>(index)];
        switch (n.op) {
        case Op::Literal: return t_.constants[static_cast<size_t>(n.id)];
        case Op::Name:
            if (row < 1 || row > ctx_.rowCount()) return {};
            return ctx_.itemValue(n.id, row);
        case Op::RelativeName:
        case Op::Argument:
        // The index goes along with the node because the caches are keyed by it.
        case Op::Cumulative: return laterForm(index, n, row);
        case Op::In:
        case Op::Like:
        case Op::Between:
        case Op::Statistic: return rareForm(index, n, row);
        case Op::Neg: {
            Value v = eval(t_.kid(n, 0), row);
            return v.isNumber() ? Value(-v.number()) : Value();
        }
        case Op::Not: {
            Value v = eval(t_.kid(n, 0), row);
            return v.isBoolean() ? Value::boolean(!v.booleanValue()) : Value();
        }
        case Op::And:
        // Takes the node instead of two values, so that the right operand can be left unevaluated.
        case Op::Or: return logical(n, row);
        // Both operands are evaluated even when one is null, and C++ leaves open which comes
        // first.
        case Op::Add: return add(eval(t_.kid(n, 0), row), eval(t_.kid(n, 1), row));
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow: return arithmetic(n.op, eval(t_.kid(n, 0), row), eval(t_.kid(n, 1), row));
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: return comparison(n.op, eval(t_.kid(n, 0), row), eval(t_.kid(n, 1), row));
        // Only the chosen branch is evaluated. A null condition is not true and so takes kid 2,
        // the else branch.
        case Op::If: return eval(t_.kid(n, isTrue(eval(t_.kid(n, 0), row)) ? 1 : 2), row);
        case Op::Case: return caseOf(n, row);
        case Op::When: return {}; // reached only through Case
        case Op::Call: return call(n, row);
        case Op::Aggregate: return aggregate(index, n, row);
        case Op::LookupDisplay:
            if (row < 1 || row > ctx_.rowCount()) return {};
            return Value(ctx_.lookupDisplay(n.id, row));
        }
        return {};
    }

private:
    // The forms of later releases: relative rows, retrieve arguments and the
    // cumulative aggregates. Kept out of eval(), so that its common cases
    // compile as tightly as they would without them.
    [[gnu::noinline]] Value laterForm(int index, const Node &n, long row) {
        switch (n.op) {
        case Op::RelativeName: {
            const long rows = ctx_.rowCount();
            // The row itself and its target must both exist: with 10 rows, offset -1 at row 1 aims
            // at row 0, and offset 1 at row 10 aims at row 11; both give null.
            if (row < 1 || row > rows || row + n.offset < 1 || row + n.offset > rows) return {};
            return ctx_.itemValue(n.id, row + n.offset);
        }
        // An argument does not depend on the row, so no row check comes first.
        case Op::Argument: return ctx_.argumentValue(n.id);
        default: return cumulative(index, n, row);
        }
    }

    // in, like, between and the statistical aggregates, in expr_rare.cpp:
    // compiled apart, they leave this file's code as it would be without them.
    [[gnu::noinline]] Value rareForm(int index, const Node &n, long row) {
        // Lets the code in expr_rare.cpp call back into this evaluator through the RowReader
        // interface, without knowing its class. It holds a reference only and ends with this call.
        struct Reader final : RowReader {
            explicit Reader(Evaluator &e) : e(e) {}
            Value eval(int node, long row) override { return e.eval(node, row); }
            std::vector<Value> distinctValues(const Node &n, long first, long last) override {
                return e.distinctValues(n, first, last);
            }
            std::vector<long> distinctRows(const Node &n, int keyFirst, int keyEnd, long first, long last) override {
                return e.distinctRows(n, keyFirst, keyEnd, first, last);
            }
            Evaluator &e;
        } reader(*this);
        // Only a statistic has a range to cache by, and cacheKey() also drops stale results. The
        // other forms get the empty range 1 to 0.
        AggregateKey key = n.op == Op::Statistic ? cacheKey(index, n, row) : AggregateKey{index, 1, 0};
        return evalRare(t_, n, key, row, reader);
    }

    // Three-valued: false and null = false, true or null = true.
    Value logical(const Node &n, long row) {
        // One value decides each operator alone: false for and, true for or. That is the boolean
        // that differs from isAnd, so the same tests serve both: in "null or true" the right side
        // is true, isAnd is false, and true is returned.
        bool isAnd = n.op == Op::And;
        Value a = eval(t_.kid(n, 0), row);
        if (a.isBoolean() && a.booleanValue() != isAnd) return a;
        Value b = eval(t_.kid(n, 1), row);
        if (b.isBoolean() && b.booleanValue() != isAnd) return b;
        // Neither side decided, so two booleans here both equal isAnd: true and true, or false or
        // false. With a null or a non-boolean left over, the result is null.
        if (a.isBoolean() && b.isBoolean()) return Value::boolean(isAnd);
        return {};
    }

    // Two numbers are summed; if either side is a string, the other is turned into text and
    // joined, so 2 + "a" gives "2a". Other pairs, such as a date and a number, give null.
    static Value add(const Value &a, const Value &b) {
        if (a.isNull() || b.isNull()) return {};
        if (a.isNumber() && b.isNumber()) return finiteNumber(a.number() + b.number());
        if (a.isString() || b.isString()) {
            std::string s = a.isString() ? a.string() : toText(a);
            if (b.isString()) s += b.string();
            else s += toText(b);
            // Measured after joining: text of exactly kMaxJoinedText bytes still passes.
            if (s.size() > kMaxJoinedText) return {};
            return Value(std::move(s));
        }
        return {};
    }

    static Value arithmetic(Op op, const Value &a, const Value &b) {
        if (!a.isNumber() || !b.isNumber()) return {};
        double x = a.number(), y = b.number();
        switch (op) {
        case Op::Sub: return finiteNumber(x - y);
        case Op::Mul: return finiteNumber(x * y);
        // Tested before dividing, so a zero divisor gives null and no infinity arises.
        case Op::Div: return y == 0 ? Value() : finiteNumber(x / y);
        // Only Pow is left, as eval() sends just four operators here.
        default: return finiteNumber(std::pow(x, y));
        }
    }

    static Value comparison(Op op, const Value &a, const Value &b) {
        auto c = compare(a, b);
        // No order exists for nulls or unlike types, so even null = null and null <> 1 are null,
        // not true.
        if (!c) return {};
        switch (op) {
        case Op::Eq: return Value::boolean(*c == 0);
        case Op::Ne: return Value::boolean(*c != 0);
        case Op::Lt: return Value::boolean(*c < 0);
        case Op::Gt: return Value::boolean(*c > 0);
        case Op::Le: return Value::boolean(*c <= 0);
        default: return Value::boolean(*c >= 0);
        }
    }

    // The kids are the subject, the whens and, if present, the else as the last one. With two
    // whens and an else, count is 4 and whens is 4 - 1 - 1 = 2.
    Value caseOf(const Node &n, long row) {
        Value subject = eval(t_.kid(n, 0), row);
        int whens = n.count - 1 - (n.hasElse ? 1 : 0);
        for (int w = 1; w <= whens; ++w) {
            const Node &when = t_.nodes[static_cast<size_t>(t_.kid(n, w))];
            // A when holds its values first and its result as the last kid, so the loop stops one
            // short: with count 3, kids 0 and 1 are values and kid 2 is the result.
            for (int v = 0; v + 1 < when.count; ++v) {
                // Values are evaluated one by one until the first match; later ones are not
                // touched. A null subject matches nothing, not even a null value, and falls
                // through to the else.
                auto c = compare(subject, eval(t_.kid(when, v), row));
                if (c && *c == 0) return eval(t_.kid(when, when.count - 1), row);
            }
        }
        return n.hasElse ? eval(t_.kid(n, n.count - 1), row) : Value();
    }

    // Checks each argument against the function's table entry as it is evaluated, so that the
    // function itself may read typed values without asking again.
    Value call(const Node &n, long row) {
        const Function &f = function(n.id);
        // Sized for the widest entry of the function table, replace with four arguments; a
        // function taking more needs a larger array.
        Value args[4];
        for (int i = 0; i < n.count; ++i) {
            args[i] = eval(t_.kid(n, i), row);
            if (args[i].isNull()) {
                // Ends the call at once, leaving later arguments unevaluated. A function that
                // wants to see nulls, as isnull does, has this flag off, and its null skips the
                // type test too.
                if (f.nullGivesNull) return {};
            } else if (!(maskOf(args[i].type()) & f.params[i])) {
                return {};
            }
        }
        return f.eval(args, n.count, CallEnv{ctx_, row});
    }

    // The node's range for `row` within the rows, as the key of its cached
    // results; the caches are emptied first when they are for another
    // context or version. Inline in aggregate(), which every row may call.
    [[gnu::always_inline]] AggregateKey cacheKey(int index, const Node &n, long row) {
        long rows = ctx_.rowCount();
        // The whole report unless the node names a group or a page. Without rows this is 1 to 0,
        // an empty range.
        std::pair<long, long> range{1, rows};
        if (n.range == Range::Group) range = ctx_.groupRows(n.level, row);
        else if (n.range == Range::Page) range = ctx_.pageRows(row);

        std::uint64_t version = ctx_.version();
        // Must run before any lookup: results of another context or version would otherwise be
        // taken for current ones. All three caches share one stamp and are emptied together.
        if (t_.cacheContext != &ctx_ || t_.cacheVersion != version) {
            t_.cache.clear();
            t_.running.clear();
            t_.ordered.clear();
            t_.cacheContext = &ctx_;
            t_.cacheVersion = version;
        }
        // Clamped to existing rows: 0 to 12 of 10 rows becomes 1 to 10. The key holds the range
        // and not the row, so all rows of a group share one result.
        return AggregateKey{index, std::max(range.first, 1L), std::min(range.second, rows)};
    }

    Value aggregate(int index, const Node &n, long row) {
        AggregateKey key = cacheKey(index, n, row);
        if (auto hit = t_.cache.find(key); hit != t_.cache.end()) return hit->second;
        // Computing may evaluate nested aggregates that change the cache themselves, so the result
        // is stored by a fresh emplace() and the iterator from the lookup is not reused.
        Value v = compute(n, key.first, key.last);
        t_.cache.emplace(key, v);
        return v;
    }

    // The sum from the range's first row to `row`, or its share of the
    // range's sum; the running sums are computed once per range.
    Value cumulative(int index, const Node &n, long row) {
        AggregateKey key = cacheKey(index, n, row);
        // Past this test the range holds at least `row`, so the size below is positive and back()
        // has an element.
        if (row < key.first || row > key.last) return {};
        auto at = t_.running.find(key);
        if (at == t_.running.end()) {
            std::vector<double> sums;
            sums.reserve(static_cast<size_t>(key.last - key.first + 1));
            double sum = 0;
            for (long r = key.first; r <= key.last; ++r) {
                Value v = eval(t_.kid(n, 0), r);
                if (v.isNumber()) sum += v.number();
                // Pushed for every row, number or not, so that entry i belongs to row key.first +
                // i: the values 2, null, 5 give 2, 2, 7.
                sums.push_back(sum);
            }
            // Stored only when complete, and `at` is set anew because evaluating the rows may have
            // changed the map.
            at = t_.running.emplace(key, std::move(sums)).first;
        }
        double upTo = at->second[static_cast<size_t>(row - key.first)];
        if (n.agg == Agg::CumulativeSum) return finiteNumber(upTo);
        double total = at->second.back();
        // The share is a fraction, not a percentage: 2 of a total of 8 gives 0.25. A total of 0
        // has no shares and gives null.
        return total == 0 ? Value() : finiteNumber(upTo / total);
    }

    // The non-null values a distinct aggregate takes: those of the rows whose
    // keys (the kids after the inner expression) no earlier row of the range
    // has, or without keys each value once. Out of line for the same reason
    // as laterForm().
    [[gnu::noinline]] std::vector<Value> distinctValues(const Node &n, long first, long last) {
        std::vector<Value> values;
        // The row is chosen by its keys before its value is looked at: if the first row of a key
        // holds null, that key adds nothing, even if a later row has a value.
        if (n.count > 1) {
            for (long r : distinctRows(n, 1, n.count, first, last))
                if (Value v = eval(t_.kid(n, 0), r); !v.isNull()) values.push_back(std::move(v));
            return values;
        }
        for (long r = first; r <= last; ++r)
            if (Value v = eval(t_.kid(n, 0), r); !v.isNull()) values.push_back(std::move(v));
        // Sorting puts equal values side by side, which unique() needs to find them.
        std::sort(values.begin(), values.end(), totalLess);
        auto same = [](const Value &a, const Value &b) { return !totalLess(a, b); }; // a <= b: equal
        values.erase(std::unique(values.begin(), values.end(), same), values.end());
        return values;
    }

    // The first row of each set of values of the kids [keyFirst, keyEnd),
    // in the order of those values.
    std::vector<long> distinctRows(const Node &n, int keyFirst, int keyEnd, long first, long last) {
        const size_t keys = static_cast<size_t>(keyEnd - keyFirst);
        const size_t rows = static_cast<size_t>(last - first + 1);
        // Each key is evaluated once into a flat table, key k of row first + i at i * keys + k, so
        // that the many comparisons of the sort do not evaluate expressions again.
        std::vector<Value> values(rows * keys);
        for (size_t i = 0; i < rows; ++i)
            for (size_t k = 0; k < keys; ++k)
                values[i * keys + k] = eval(t_.kid(n, static_cast<int>(k) + keyFirst), first + static_cast<long>(i));
        // Compares key by key; the first key that differs decides, and rows equal in all keys are
        // neither less nor greater.
        auto less = [&](size_t a, size_t b) {
            for (size_t k = 0; k < keys; ++k) {
                if (totalLess(values[a * keys + k], values[b * keys + k])) return true;
                if (totalLess(values[b * keys + k], values[a * keys + k])) return false;
            }
            return false;
        };
        std::vector<size_t> order(rows);
        for (size_t i = 0; i < rows; ++i) order[i] = i;
        // Must be stable: among equal keys the earliest row then leads its run, and the loop below
        // takes run leaders. Keys b, a, b in rows 1 to 3 sort to rows 2, 1, 3 and give 2, 1.
        std::stable_sort(order.begin(), order.end(), less);
        std::vector<long> out;
        for (size_t i = 0; i < rows; ++i)
            if (i == 0 || less(order[i - 1], order[i])) out.push_back(first + static_cast<long>(order[i]));
        return out;
    }

    Value compute(const Node &n, long first, long last) {
        int inner = t_.kid(n, 0);
        // An empty range sums and counts to 0; the other aggregates have no value to give.
        if (first > last) return n.agg == Agg::Sum || n.agg == Agg::Count ? Value(0) : Value();
        // First and last take their row as it is, so a null there is the result and no other row
        // is tried.
        if (n.agg == Agg::First) return eval(inner, first);
        if (n.agg == Agg::Last) return eval(inner, last);

        double sum = 0;
        long count = 0;
        Value best;
        // Gets non-null values only. Each one counts, whatever its type, but only numbers add to
        // the sum. The first value becomes best; a later one of another type cannot be compared
        // and is passed over.
        auto take = [&](const Value &v) {
            ++count;
            if (v.isNumber()) sum += v.number();
            if (n.agg == Agg::Max || n.agg == Agg::Min) {
                auto c = compare(v, best);
                if (best.isNull() || (c && (n.agg == Agg::Max ? *c > 0 : *c < 0))) best = v;
            }
        };
        if (n.distinct) {
            for (const Value &v : distinctValues(n, first, last)) take(v);
        } else {
            for (long r = first; r <= last; ++r) {
                Value v = eval(inner, r);
                if (!v.isNull()) take(v);
            }
        }
        switch (n.agg) {
        case Agg::Sum: return finiteNumber(sum);
        case Agg::Count: return Value(count);
        // With only nulls in the range count is 0: the average is null, while sum above still
        // gives 0.
        case Agg::Avg: return count ? finiteNumber(sum / static_cast<double>(count)) : Value();
        default: return best;
        }
    }

    const Expression::Tree &t_;
    const Context &ctx_;
};

// evaluate() calls re-entered through the Context (a computed field reading
// another, describe) stop at a fixed depth instead of overflowing the stack.
thread_local int nestedEvaluate = 0;

} // namespace

Value evaluate(const Expression &expr, const Context &context, long row) {
    if (nestedEvaluate >= kMaxNestedEvaluate) return {};
    // A guard object, so that the depth goes down again on each way out, exceptions included.
    struct Nest {
        Nest() { ++nestedEvaluate; }
        ~Nest() { --nestedEvaluate; }
    } nest;
    return Evaluator(expr.tree(), context).eval(expr.tree().root, row);
}

bool isTrue(const Value &v) { return v.isBoolean() && v.booleanValue(); }

// Gives -1, 0 or 1, or nothing when either value is null or the types differ; no conversion is
// tried, so the text "1" and the number 1 do not compare.
std::optional<int> compare(const Value &a, const Value &b) {
    if (a.isNull() || b.isNull() || a.type() != b.type()) return std::nullopt;
    // Uses < alone, so the date and time types need no other operator. For booleans false comes
    // before true.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (a.type()) {
    case ValueType::String: {
        // Compares byte by byte, so case matters and "B" comes before "a". Only the sign of the
        // library's result is defined, hence the mapping to -1, 0 and 1.
        int c = std::string_view(a.string()).compare(b.string());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueType::Number: return sign(a.number(), b.number());
    case ValueType::Date: return sign(a.date(), b.date());
    case ValueType::Time: return sign(a.time(), b.time());
    case ValueType::DateTime: return sign(a.dateTime(), b.dateTime());
    case ValueType::Boolean: return sign(a.booleanValue(), b.booleanValue());
    case ValueType::Null: break;
    }
    return std::nullopt;
}

std::string toText(const Value &v, std::string_view format) {
    // A blank format and "[general]" in any case both mean the type's default form.
    bool general = TrimView(format).empty() || EqualsNoCase(TrimView(format), "[general]");
    switch (v.type()) {
    case ValueType::Null: return {};
    case ValueType::String: return general ? v.string() : formatText(v.string(), format);
    case ValueType::Number: return general ? numberForm(v.number()) : String(v.number(), format);
    // Dates and times pass an empty format on for the default form, so that "[general]" is not
    // read as a pattern.
    case ValueType::Date: return String(v.date(), general ? std::string_view() : format);
    case ValueType::Time: return String(v.time(), general ? std::string_view() : format);
    case ValueType::DateTime: return String(v.dateTime(), general ? std::string_view() : format);
    // The format is ignored for booleans.
    case ValueType::Boolean: return String(v.booleanValue());
    }
    return {};
}

} // namespace rt::expr
