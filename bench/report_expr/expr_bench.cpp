// One evaluation pass of a computed field over every row of a report, for
// 1,000 to 100,000 rows in groups of 20: the time must grow linearly.
// instructions_per_row.sh counts what one row costs, for comparing builds.
#include "runtime/report/expr.h"
#include "tests/runtime/report/expr/table_context.h"

#include <benchmark/benchmark.h>

namespace {

// Rows 1 to 20 belong to script0, rows 21 to 40 to script1, and so on. The control is the same in
// all rows, so group 1 changes with the name alone. Sizes run from 0 to 12 and start over, out of
// step with the groups, so group totals vary. A page of 60 rows holds three whole groups.
vxtest::TableContext scriptLines(long rows) {
    vxtest::TableContext ctx({{"control", rt::ValueType::String},
                              {"name", rt::ValueType::String},
                              {"size", rt::ValueType::Number},
                              {"content", rt::ValueType::String}});
    for (long r = 0; r < rows; ++r)
        ctx.addRow({"w_main", "script" + std::to_string(r / 20), r % 13, "  return li_value // line"});
    ctx.setGroups({{"control", "name"}});
    ctx.setRowsPerPage(60);
    return ctx;
}

// The expression is compiled once, outside the timed loop; one iteration evaluates it for every
// row, counted from 1.
void pass(benchmark::State &state, const char *text) {
    auto ctx = scriptLines(state.range(0));
    auto compiled = rt::expr::compile(text, ctx);
    auto &expr = *std::get<0>(compiled);
    for (auto _ : state) {
        ctx.setCurrentRow(1); // a new pass: rows may have changed, caches start empty
        for (long r = 1; r <= ctx.rowCount(); ++r) benchmark::DoNotOptimize(rt::expr::evaluate(expr, ctx, r));
    }
    state.SetComplexityN(state.range(0));
}

void BM_LineNumber(benchmark::State &state) {
    // Numbers the lines within a group: for row 25 the group starts at row 21, so 25 - 21 + 1
    // gives "5:".
    pass(state, "string( getrow() - first(  getrow()  for group 1 ) + 1 ) + ':'");
}
void BM_GroupSum(benchmark::State &state) { pass(state, "sum(size for group 1)"); }
// The total is the same for every row. Adding it up afresh for each one would make the pass
// quadratic, which the linear fit would show.
void BM_ShareOfAll(benchmark::State &state) { pass(state, "size * 100 / sum(size for all)"); }
void BM_PageCounter(benchmark::State &state) { pass(state, "'Page ' + page() + ' of ' + pageCount()"); }
void BM_Filter(benchmark::State &state) {
    // The content is the same in all rows and passes the first two tests, so the result depends on
    // the size: rows of size 3 fail.
    pass(state, "pos(content, 'return') > 0 and not match(content, '^ *//') and size <> 3");
}
// The forms of later releases: the previous row, a running share, distinct keys.
void BM_PreviousRow(benchmark::State &state) { pass(state, "size - size[-1]"); }
void BM_RunningShare(benchmark::State &state) { pass(state, "cumulativePercent(size for group 1)"); }
// Each name counts once: 1,000 rows hold 50 names.
void BM_DistinctKeys(benchmark::State &state) { pass(state, "count(content for all distinct name)"); }
// The relational words and the statistical aggregates.
void BM_InLikeBetween(benchmark::State &state) {
    // The like test holds for every row, while the name list matches only rows 21 to 60.
    pass(state, "name in ('script1', 'script2') or content like '%return%' or size between 3 and 5");
}
void BM_Percent(benchmark::State &state) { pass(state, "percent(size for group 1)"); }
// Needs the sizes of a group in order: in the first group the middle two of the 20 are 4 and 5.
void BM_Median(benchmark::State &state) { pass(state, "median(size for group 1)"); }
// Picks the name at the second largest size, 11 in the first group; a group has only one name, so
// that is the result.
void BM_Large(benchmark::State &state) { pass(state, "large(name, size, 2 for group 1)"); }

// The multiplier must be set before Range, which uses it to choose the sizes: 1,000, 10,000 and
// 100,000 rows.
BENCHMARK(BM_LineNumber)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_GroupSum)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_ShareOfAll)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_PageCounter)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Filter)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_PreviousRow)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_RunningShare)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_DistinctKeys)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_InLikeBetween)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Percent)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Median)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_Large)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

} // namespace
