// Every expression the report layouts, the Find calls of the outline engine
// and typical user script contents and filters write, on rows shaped like
// the layouts' own.
#include "tests/runtime/report/expr/expr_support.h"

#include <gtest/gtest.h>

namespace {

using rt::DateTime;
using rt::Value;
using rt::ValueType;
using rt::expr::Kind;
using vxtest::TableContext;

// d_win_script_details: one group per control, type and name, rows in
// import order.
TableContext scriptDetails() {
    // Only content differs between rows of one group, and the last two rows share control w_main
    // with the first three, so grouping has to look at type and name as well.
    TableContext ctx({{"control", ValueType::String},
                      {"type", ValueType::String},
                      {"name", ValueType::String},
                      {"content", ValueType::String}});
    ctx.addRow({"w_main", "E", "open", "integer li_a"});
    ctx.addRow({"w_main", "E", "open", "li_a = 1 // start"});
    ctx.addRow({"w_main", "E", "open", "return"});
    ctx.addRow({"cb_ok", "EC", "clicked", "close(parent)"});
    ctx.addRow({"w_main", "F1", "of_init", "  // set up"});
    ctx.addRow({"w_main", "F1", "of_init", "return 1"});
    // A single level with three columns, so a change in any one of them starts a new group: rows 1
    // to 3, row 4, and rows 5 to 6.
    ctx.setGroups({{"control", "type", "name"}});
    return ctx;
}

// Compiles the text once and evaluates it for each row, counting from 1, so out[0] belongs to row
// 1. When the text does not compile the result is empty and so differs from any non-empty list of
// expected values.
std::vector<Value> column(const TableContext &ctx, std::string_view text, Kind kind = Kind::Value) {
    std::vector<Value> out;
    auto e = vxtest::compiled(ctx, text, kind);
    if (!e) return out;
    for (long r = 1; r <= ctx.rowCount(); ++r) out.push_back(rt::expr::evaluate(*e, ctx, r));
    return out;
}

std::vector<Value> texts(std::initializer_list<const char *> list) {
    std::vector<Value> out;
    for (auto *s : list) out.emplace_back(s);
    return out;
}

// Built through Value::boolean so that the expected entries are boolean values like those a
// condition answers.
std::vector<Value> booleans(std::initializer_list<bool> list) {
    std::vector<Value> out;
    for (bool b : list) out.push_back(Value::boolean(b));
    return out;
}

TEST(LayoutExpressions, ScriptDetailsLineNumbersTitlesAndText) {
    auto ctx = scriptDetails();
    // The first(... for group 1) part gives the row number at which the group begins. Row 6 lies
    // in the group that starts at row 5, so it yields 6 - 5 + 1 = 2 and the text "2:".
    EXPECT_EQ(column(ctx, "string( getrow() - first(  getrow()  for group 1 ) + 1 ) + ':'"),
              texts({"1:", "2:", "3:", "1:", "1:", "2:"}));
    // pos looks for the type inside the list. "F1" is found at position 1, so the name stands
    // alone; "E" and "EC" occur nowhere in it, give 0 and take the branch with the control in
    // front.
    EXPECT_EQ(column(ctx, "if(pos('F1,F2,F3,S1,S2,S3',type)>0, name,  control +'.'+name)"),
              texts({"w_main.open", "w_main.open", "w_main.open", "cb_ok.clicked", "of_init", "of_init"}));
    // Blanks around a bare column name must not change what it reads.
    EXPECT_EQ(column(ctx, " content "), column(ctx, "content"));
}

TEST(LayoutExpressions, UserScriptContentsAndFilters) {
    auto ctx = scriptDetails();
    // Contents replace the script text's expression.
    EXPECT_EQ(column(ctx, "Content"), column(ctx, "content"));
    // Index 3 is row 4, as the vector counts from 0 and the rows from 1.
    EXPECT_EQ(column(ctx, "upper(content)")[3], Value("CLOSE(PARENT)"));
    // The format '000' pads row number 1 to three digits.
    EXPECT_EQ(column(ctx, "string(getrow(), '000') + ' ' + content")[0], Value("001 integer li_a"));
    // Filters keep the rows they answer true for.
    EXPECT_EQ(column(ctx, "pos(content, 'return') > 0", Kind::Condition),
              booleans({false, false, true, false, false, true}));
    // Row 5 starts with two blanks and then the slashes, so it matches and is filtered out. Row 2
    // has its slashes after code, where the ^ anchor keeps them from matching.
    EXPECT_EQ(column(ctx, "not match(content, '^ *//')", Kind::Condition),
              booleans({true, true, true, true, false, true}));
    // Both quote styles appear in one expression. Row 4 has type "EC", so it passes through the
    // second comparison alone, while rows 5 and 6 fail both.
    EXPECT_EQ(column(ctx, "type = 'E' or control = \"cb_ok\"", Kind::Condition),
              booleans({true, true, true, true, false, false}));
}

TEST(LayoutExpressions, FindOnScriptListAndMenuItems) {
    // The script list's Find for a declared user event, and the menu items' Find.
    TableContext scripts({{"control", ValueType::String},
                          {"type", ValueType::String},
                          {"name", ValueType::String},
                          {"size", ValueType::Number},
                          {"line", ValueType::Number},
                          {"event", ValueType::String}});
    // The empty braces leave size and line null, which the first sum below depends on.
    scripts.addRow({"w_main", "EU", "ue_open", {}, {}, "ue_open"});
    scripts.addRow({"cb_ok", "EU", "ue_go", {}, {}, "ue_go"});
    EXPECT_EQ(column(scripts, "control=\"cb_ok\" and event=\"ue_go\"", Kind::Condition), booleans({false, true}));
    // A sum over nothing but nulls is expected to be 0, not null.
    EXPECT_EQ(column(scripts, "sum(  size  for all )"), (std::vector<Value>{0, 0}));
    scripts.setItem(1, "size", 120);
    scripts.setItem(2, "size", 30);
    EXPECT_EQ(column(scripts, "sum(  size  for all )"), (std::vector<Value>{150, 150}));

    TableContext items({{"parent_menu", ValueType::String}, {"menu_item", ValueType::String},
                        {"script_length", ValueType::Number}});
    // One length is set and the other null; the sum must skip the null and give 10 instead of
    // turning null itself.
    items.addRow({"m_frame", "m_file", 10});
    items.addRow({"m_file", "m_open", {}});
    EXPECT_EQ(column(items, "menu_item=\"m_open\"", Kind::Condition), booleans({false, true}));
    EXPECT_EQ(column(items, "sum(  script_length  for all )")[0], Value(10));
}

TEST(LayoutExpressions, PrintFramePageCounterAndDate) {
    TableContext ctx({{"a", ValueType::String}});
    const char *counter = "'Page ' + page() + ' of ' + pageCount()";
    // Row 0 stands for no row at all, as in a header or footer. The context then answers the page
    // drawn, which starts at 1, and counts one page even without rows.
    EXPECT_EQ(vxtest::eval(ctx, counter, 0), Value("Page 1 of 1")); // an empty report is one page
    for (int r = 0; r < 7; ++r) ctx.addRow({"x"});
    // Seven rows at three per page fill pages of 3, 3 and 1. Row 4 falls on page (4 - 1) / 3 + 1 =
    // 2, and the count is (7 - 1) / 3 + 1 = 3.
    ctx.setRowsPerPage(3);
    EXPECT_EQ(vxtest::eval(ctx, counter, 4), Value("Page 2 of 3"));
    ctx.setPageDrawn(3);
    EXPECT_EQ(vxtest::eval(ctx, counter, 0), Value("Page 3 of 3")); // the footer of the page drawn
    EXPECT_EQ(vxtest::eval(ctx, "today()", 0), Value(rt::Today()));
}

TEST(LayoutExpressions, ColumnStyleOfTheDataWindowOutline) {
    TableContext ctx({{"visible", ValueType::String}, {"protect", ValueType::String}, {"style", ValueType::String}});
    ctx.addRow({"0", "1", "edit"}); // invisible wins over protected
    ctx.addRow({"1", "1", "edit"});
    ctx.addRow({"1", "0", "dddw"});
    // "?" equals neither '0' nor '1', so both conditions fail and the style comes through
    // unchanged, here "?" as well.
    ctx.addRow({"1", "?", "?"});
    EXPECT_EQ(column(ctx, "if( visible='0', 'Invisible', if( protect='1', 'Protected', style ) )"),
              texts({"Invisible", "Protected", "dddw", "?"}));
}

TEST(LayoutExpressions, EntryListsAndApplicationChooser) {
    TableContext ctx({{"entries", ValueType::String},
                      {"updated", ValueType::DateTime},
                      {"description", ValueType::String},
                      {"type", ValueType::Number},
                      {"library", ValueType::String},
                      {"fullname", ValueType::String}});
    ctx.addRow({"w_main", DateTime{{2024, 1, 2}, {10, 0, 0}}, "", 10, "app.pbl", "c:\\app.pbl"});
    // The newest date sits in the middle row, so max cannot pass by simply taking the first or
    // last row.
    ctx.addRow({"d_list", DateTime{{2024, 6, 1}, {12, 30, 0}}, "list", 2, "app.pbl", "c:\\app.pbl"});
    ctx.addRow({"f_x", DateTime{{2023, 3, 3}, {9, 0, 0}}, {}, 3, "lib.pbl", "c:\\lib.pbl"});
    // Makes row 2 current, so in the per-row checks below only the middle entry takes the first
    // branch of each if.
    ctx.setCurrentRow(2);
    // Evaluated for row 1 only, yet "for all" makes count and max range over the three rows. The
    // adjacent C++ literals join into one expression.
    EXPECT_EQ(vxtest::eval(ctx,
                           "'Total ' + string( count(  entries  for all ) ) + ' entries, last updated on '"
                           "+string(max(  updated  for all ))",
                           1),
              Value("Total 3 entries, last updated on 2024-06-01 12:30:00"));
    EXPECT_EQ(column(ctx, "if(currentrow()=getrow(),700,400)"), (std::vector<Value>{400, 700, 400}));
    EXPECT_EQ(column(ctx, "if(currentrow()=getrow(),6,0)"), (std::vector<Value>{0, 6, 0}));
    // RGB packs one byte per channel: 192 + 192 * 256 + 192 * 65536 = 12632256, and three times
    // 255 gives 16777215. With equal channels the result does not depend on their order.
    EXPECT_EQ(column(ctx, "if(currentrow()=getrow(),RGB(192,192,192),RGB(255,255,255))"),
              (std::vector<Value>{16777215, 12632256, 16777215}));
}

TEST(LayoutExpressions, DataDictionaryTables) {
    TableContext ctx({{"user_name", ValueType::String},
                      {"owner", ValueType::String},
                      {"table_name", ValueType::String},
                      {"table_type", ValueType::String},
                      {"width", ValueType::Number},
                      {"iskey", ValueType::String},
                      {"default", ValueType::String},
                      {"pbc_init", ValueType::String}});
    ctx.addRow({"DBA", "DBA", "customer", "BASE", 4, "Y", "0", "1"});
    ctx.addRow({"DBA", "DBA", "customer", "BASE", 40, "N", "", "none"});
    // The default is null here but an empty string in rows 2 and 4. Neither is greater than '', so
    // all three rows add no prefix, and this one yields just "x".
    ctx.addRow({"DBA", "DBA", "orders", "BASE", 8, "N", {}, "x"});
    ctx.addRow({"DBA", "DBA", "orders", "BASE", 2, "N", "", {}});
    // Breaks where table_name changes, giving rows 1 to 2 and 3 to 4. The widths then sum to 4 +
    // 40 = 44 and 8 + 2 = 10, repeated on each row of the group.
    ctx.setGroups({{"user_name", "table_name"}});
    EXPECT_EQ(column(ctx, "'  [' + table_type +'] ' +user_name  + '.' + table_name")[2],
              Value("  [BASE] DBA.orders"));
    EXPECT_EQ(column(ctx, "lower(owner) + '.'  +  table_name")[0], Value("dba.customer"));
    // A null default reads as no default; a null initial value joins to null.
    EXPECT_EQ(column(ctx, "if(default>'', default+', ','') +  pbc_init"),
              (std::vector<Value>{"0, 1", "none", "x", Value()}));
    EXPECT_EQ(column(ctx, "sum(width for group 1)"), (std::vector<Value>{44, 44, 10, 10}));
    EXPECT_EQ(column(ctx, "if(iskey='Y',700,400)"), (std::vector<Value>{700, 400, 400, 400}));
}

} // namespace
