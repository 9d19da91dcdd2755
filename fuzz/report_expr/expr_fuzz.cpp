// Arbitrary bytes as an expression: compiling answers a tree or an error
// text; a tree evaluates in every row of a small report and outside the rows.
#include "runtime/report/expr.h"
#include "runtime/text/codepage.h"
#include "tests/runtime/report/expr/table_context.h"

#include <cstdint>
#include <string_view>

namespace {

vxtest::TableContext &report() {
    static vxtest::TableContext *ctx = [] {
        auto *c = new vxtest::TableContext({{"name", rt::ValueType::String},
                                            {"qty", rt::ValueType::Number},
                                            {"born", rt::ValueType::Date},
                                            {"stamp", rt::ValueType::DateTime},
                                            {"at", rt::ValueType::Time},
                                            {"dept", rt::ValueType::String}});
        c->addRow({"Ann", 3, rt::Date{1990, 5, 17}, rt::DateTime{{2024, 1, 2}, {10, 20, 30}}, rt::Time{8, 15}, "A"});
        c->addRow({"bob", {}, {}, {}, {}, "A"});
        c->addRow({"~'x\"", -2.5, rt::Date{2001, 2, 3}, {}, rt::Time{}, "B"});
        c->addRow({"", 1e300, rt::Date{1985, 11, 30}, rt::DateTime{}, {}, {}});
        c->setGroups({{"dept"}});
        c->setRowsPerPage(2);
        c->setCurrentRow(1);
        c->setCodeTable("dept", {{"A", "Accounts"}});
        c->setDescribe("datawindow.objects", "name\tqty");
        c->setArgument("as_region", rt::ValueType::String, "North");
        c->setArgument("ad_from", rt::ValueType::Date, rt::Date{2000, 1, 1});
        c->addComputed({{"total", "qty * 2"}, {"loop1", "loop2 + 1"}, {"loop2", "loop1 + 1"}});
        return c;
    }();
    return *ctx;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the code page, so double-byte text is read too.
    rt::setCodePage(data[0] & 1 ? "gbk" : "windows-1252");
    std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    auto &ctx = report();
    for (auto kind : {rt::expr::Kind::Value, rt::expr::Kind::Condition}) {
        auto result = rt::expr::compile(text, ctx, kind);
        if (auto *expr = std::get_if<0>(&result)) {
            for (long row = 0; row <= ctx.rowCount() + 1; ++row) {
                rt::Value v = rt::expr::evaluate(**expr, ctx, row);
                (void)rt::expr::toText(v);
            }
        } else if (std::get<1>(result).empty()) {
            __builtin_trap(); // an error always has a text
        }
    }
    return 0;
}
