// in, like, between and the statistical aggregates; see expr_rare.h.
#include "runtime/report/expr/expr_rare.h"

#include "runtime/report/expr/expr_functions.h"
#include "runtime/report/expr/expr_match.h"

#include <algorithm>
#include <cmath>

namespace rt::expr {

namespace {

class Rare {
public:
    Rare(const Expression::Tree &tree, RowReader &reader) : t_(tree), r_(reader) {}

    Value eval(const Node &n, const AggregateKey &key, long row) {
        switch (n.op) {
        case Op::In: return in(n, row);
        case Op::Like: {
            Value text = kid(n, 0, row), pattern = kid(n, 1, row);
            if (!text.isString() || !pattern.isString()) return {};
            return Value::boolean(likePattern(text.string(), pattern.string()));
        }
        case Op::Between: return between(n, row);
        default: return statistic(key, n, row);
        }
    }

private:
    Value kid(const Node &n, int i, long row) { return r_.eval(t_.kid(n, i), row); }

    // x in (a, b, ...): true on a match; otherwise null when x or a value
    // was null (or of another type), else false.
    Value in(const Node &n, long row) {
        Value x = kid(n, 0, row);
        if (x.isNull()) return {};
        bool unknown = false;
        for (int i = 1; i < n.count; ++i) {
            auto c = compare(x, kid(n, i, row));
            if (!c) unknown = true;
            else if (*c == 0) return Value::boolean(true);
        }
        return unknown ? Value() : Value::boolean(false);
    }

    // x between a and b: x >= a and x <= b, in three-valued logic.
    Value between(const Node &n, long row) {
        Value x = kid(n, 0, row);
        auto low = compare(x, kid(n, 1, row));
        auto high = compare(x, kid(n, 2, row));
        if ((low && *low < 0) || (high && *high > 0)) return Value::boolean(false);
        if (low && high) return Value::boolean(true);
        return {};
    }

    // percent, median, mode, stdev, stdevp, var, varp, large and small. The
    // value over the row's range is computed once per range; percent then
    // divides the row's own value by it, large and small pick the row.
    Value statistic(const AggregateKey &key, const Node &n, long row) {
        if (n.agg == Agg::Large || n.agg == Agg::Small) return ranked(key, n, row);
        auto hit = t_.cache.find(key);
        if (hit == t_.cache.end()) hit = t_.cache.emplace(key, summary(n, key.first, key.last)).first;
        if (n.agg != Agg::Percent) return hit->second;
        const Value &total = hit->second;
        Value x = kid(n, 0, row);
        if (!x.isNumber() || !total.isNumber() || total.number() == 0) return {};
        return finiteNumber(x.number() / total.number());
    }

    Value summary(const Node &n, long first, long last) {
        std::vector<double> xs;
        if (first <= last) {
            if (n.distinct) {
                for (const Value &v : r_.distinctValues(n, first, last))
                    if (v.isNumber()) xs.push_back(v.number());
            } else {
                for (long r = first; r <= last; ++r)
                    if (Value v = kid(n, 0, r); v.isNumber()) xs.push_back(v.number());
            }
        }
        const size_t count = xs.size();
        double sum = 0;
        for (double x : xs) sum += x;
        switch (n.agg) {
        case Agg::Percent: return finiteNumber(sum); // the total each row's share is taken of
        case Agg::Median:
        case Agg::Mode: {
            if (count == 0) return {};
            std::sort(xs.begin(), xs.end());
            if (n.agg == Agg::Median)
                return finiteNumber(count % 2 ? xs[count / 2] : (xs[count / 2 - 1] + xs[count / 2]) / 2);
            // The value that occurs most often; of several, the smallest.
            double best = xs[0];
            size_t bestRun = 0;
            for (size_t i = 0; i < count;) {
                size_t j = i;
                while (j < count && xs[j] == xs[i]) ++j;
                if (j - i > bestRun) best = xs[i], bestRun = j - i;
                i = j;
            }
            return Value(best);
        }
        default: {
            // The sample forms need two values, the population forms one.
            const bool sample = n.agg == Agg::StDev || n.agg == Agg::Var;
            if (count < (sample ? 2u : 1u)) return {};
            double mean = sum / static_cast<double>(count), squares = 0;
            for (double x : xs) squares += (x - mean) * (x - mean);
            double variance = squares / static_cast<double>(sample ? count - 1 : count);
            return finiteNumber(n.agg == Agg::StDev || n.agg == Agg::StDevP ? std::sqrt(variance) : variance);
        }
        }
    }

    // large(x, by, k) and small(x, by, k): x of the row whose `by` is the
    // k-th largest (smallest) of the range; rows of equal `by` keep their
    // order. The rows are put in order once per range.
    Value ranked(const AggregateKey &key, const Node &n, long row) {
        auto at = t_.ordered.find(key);
        if (at == t_.ordered.end()) {
            std::vector<long> rows;
            if (key.first <= key.last) {
                if (n.distinct) {
                    // Distinct with keys: the first row of each key; alone: of each `by`.
                    rows = n.count > 3 ? r_.distinctRows(n, 3, n.count, key.first, key.last)
                                       : r_.distinctRows(n, 1, 2, key.first, key.last);
                    std::sort(rows.begin(), rows.end());
                } else {
                    for (long r = key.first; r <= key.last; ++r) rows.push_back(r);
                }
            }
            std::vector<std::pair<Value, long>> by;
            for (long r : rows)
                if (Value v = kid(n, 1, r); !v.isNull()) by.emplace_back(std::move(v), r);
            const bool large = n.agg == Agg::Large;
            std::stable_sort(by.begin(), by.end(), [&](const auto &a, const auto &b) {
                return large ? totalLess(b.first, a.first) : totalLess(a.first, b.first);
            });
            rows.clear();
            for (auto &entry : by) rows.push_back(entry.second);
            at = t_.ordered.emplace(key, std::move(rows)).first;
        }
        Value place = kid(n, 2, row);
        if (!place.isNumber()) return {};
        double k = std::trunc(place.number());
        if (!(k >= 1 && k <= static_cast<double>(at->second.size()))) return {};
        return kid(n, 0, at->second[static_cast<size_t>(k) - 1]);
    }

    const Expression::Tree &t_;
    RowReader &r_;
};

} // namespace

Value evalRare(const Expression::Tree &tree, const Node &n, const AggregateKey &key, long row, RowReader &reader) {
    return Rare(tree, reader).eval(n, key, row);
}

} // namespace rt::expr
