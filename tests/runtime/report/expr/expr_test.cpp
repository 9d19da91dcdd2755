// The expression language on a small typed table: operators, functions,
// conversions, null, aggregates, the error texts and the aggregate cache.
#include "tests/runtime/report/expr/expr_support.h"

#include "runtime/text/codepage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using rt::Date;
using rt::DateTime;
using rt::Time;
using rt::Value;
using rt::ValueType;
using rt::expr::Kind;
using vxtest::TableContext;

// Five people in two departments, two rows to a page:
//   row name qty price born        stamp               at       dept note
//   1   Ann  3   2.5   1990-05-17  2024-01-02 10:20:30 08:15:00 A    x
//   2   bob  5   null  null        2023-12-31 23:59:59 null     A    null
//   3   Cy   null 4    2001-02-03  null                12:00:00 B    ""
//   4   Dee  2   1     1985-11-30  2024-06-01 00:00:00 09:00:00 B    y
//   5   Eve  5   3     1999-09-09  2022-02-02 02:02:02 10:00:00 B    x
class ExprTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so row states, arguments and computed fields
    // that one test sets are gone in the next. The order of the columns matters: column numbers
    // count from 1 in this list, which makes dept #7 and qty #2.
    ExprTest()
        : ctx({{"name", ValueType::String},
               {"qty", ValueType::Number},
               {"price", ValueType::Number},
               {"born", ValueType::Date},
               {"stamp", ValueType::DateTime},
               {"at", ValueType::Time},
               {"dept", ValueType::String},
               {"note", ValueType::String}}) {
        ctx.addRow({"Ann", 3, 2.5, Date{1990, 5, 17}, DateTime{{2024, 1, 2}, {10, 20, 30}}, Time{8, 15}, "A", "x"});
        // Empty braces give a null Value. With price, born, at and note null together, this is the
        // row the null tests evaluate in.
        ctx.addRow({"bob", 5, {}, {}, DateTime{{2023, 12, 31}, {23, 59, 59}}, {}, "A", {}});
        // The note here is an empty string, not null: "note like ''" is true in this row, while a
        // like on row 2's note gives null. The null qty makes this the row that aggregates over
        // qty must skip.
        ctx.addRow({"Cy", {}, 4, Date{2001, 2, 3}, {}, Time{12, 0}, "B", ""});
        ctx.addRow({"Dee", 2, 1, Date{1985, 11, 30}, DateTime{{2024, 6, 1}, {0, 0, 0}}, Time{9, 0}, "B", "y"});
        // The second qty of 5 gives large a tie, mode a winner and distinct a value to drop; the
        // second note "x" does the same for distinct keys.
        ctx.addRow({"Eve", 5, 3, Date{1999, 9, 9}, DateTime{{2022, 2, 2}, {2, 2, 2}}, Time{10, 0}, "B", "x"});
        // There is one group level, so "group 1" means rows 1-2 or rows 3-5, and "group 2" asks
        // for a level that does not exist.
        ctx.setGroups({{"dept"}});
        // Five rows make three pages, the last holding row 5 alone, which is the single-value
        // range that the variance cases need.
        ctx.setRowsPerPage(2);
        // currentrow() answers 2 whichever row is being evaluated, so it equals getrow() in row 2
        // and differs in row 3.
        ctx.setCurrentRow(2);
        // lookupdisplay(dept) turns the stored code into its text: row 3 holds "B" and shows
        // "Buying".
        ctx.setCodeTable("dept", {{"A", "Accounts"}, {"B", "Buying"}});
        // The key is stored in lower case, but the test asks for 'DataWindow.Table.Filter' and
        // still gets this value. A property that is not set, such as 'x.y', answers "!".
        ctx.setDescribe("datawindow.table.filter", "qty > 1");
    }
    TableContext ctx;
};

struct Case {
    const char *text;
    // Rows count from 1. Row 0 stands for a band outside the rows, where a column reads null while
    // constants and retrieve arguments still have their values.
    long row;
    // Value() means that null is expected, as distinct from the 0, "" or 1900-01-01 that some
    // functions answer instead.
    Value expected;
};

// Each text is compiled afresh and evaluated in its own row. The check is an EXPECT, so one wrong
// case does not hide those after it. A text that fails to compile evaluates to null, but compiled
// has recorded a failure by then, so a case expecting null cannot pass by accident.
void expectCases(const TableContext &ctx, std::initializer_list<Case> cases) {
    for (const auto &c : cases)
        EXPECT_EQ(vxtest::eval(ctx, c.text, c.row), c.expected) << c.text << " in row " << c.row;
}

// Several texts are chosen because the other reading gives another result. From the right, 2 ^ 3 ^
// 2 would be 512 instead of 64. With "or" first, "true or false and false" would be false. If
// "not" took in the whole of "true and false", the result would be true. Comparisons chain from
// the left as well, so 3 >= 4 = false is (3 >= 4) = false, which is true.
TEST_F(ExprTest, OperatorsFollowPrecedenceAndAssociateLeft) {
    expectCases(ctx, {
        {"1 + 2 * 3", 0, 7},
        {"(1 + 2) * 3", 0, 9},
        {"10 - 4 - 3", 0, 3},            // left to right
        {"2 ^ 3 ^ 2", 0, 64},            // also ^: (2^3)^2
        {"-2 ^ 2", 0, 4},                // unary minus binds tighter than ^
        {"2 * -3", 0, -6},
        {"7 / 2", 0, 3.5},
        {"1.5e1 + .5", 0, 15.5},
        {"1 < 2 and 2 <= 2 and 3 >= 4 = false", 0, Value::boolean(true)},
        {"1 <> 2", 0, Value::boolean(true)},
        {"not 1 = 2", 0, Value::boolean(true)},  // not (1 = 2)
        {"not true and false", 0, Value::boolean(false)},
        {"not (true and false)", 0, Value::boolean(true)},
        {"true or false and false", 0, Value::boolean(true)},  // and before or
        {"TRUE AND NOT FALSE", 0, Value::boolean(true)},
    });
}

// Either quote opens a string, and the tilde keeps a quote inside it. "+" turns a number or date
// into text when the other side is a string, whichever side that is. Strings compare by byte, so
// 'B' (66) comes before 'a' (97), and 'ab' comes after its own prefix 'a'. datetime('2024-01-01')
// has no time part and counts as midnight, so row 1's stamp on the following day is later.
TEST_F(ExprTest, StringsJoinCompareExactlyAndTakeTildeEscapes) {
    expectCases(ctx, {
        {"'a' + \"b\"", 0, "ab"},
        {"'it~'s' + \"~\"q~\"\"", 0, "it's\"q\""},
        {"'a~tb~nc~rd~~e~x'", 0, "a\tb\nc\rd~ex"},  // an unknown escape is the character itself
        {"'Page ' + 3", 0, "Page 3"},
        {"3 + ' apples'", 0, "3 apples"},
        {"'sum ' + (0.1 + 0.2)", 0, "sum 0.3"},     // no binary noise in the text form
        {"'on ' + born", 1, "on 1990-05-17"},
        {"'a' < 'b'", 0, Value::boolean(true)},
        {"'B' < 'a'", 0, Value::boolean(true)},     // byte order, not dictionary order
        {"'a' = 'A'", 0, Value::boolean(false)},
        {"'ab' > 'a'", 0, Value::boolean(true)},
        {"born < date('2000-01-01')", 1, Value::boolean(true)},
        {"stamp > datetime('2024-01-01')", 1, Value::boolean(true)},
        {"at = time('08:15:00')", 1, Value::boolean(true)},
    });
}

// Columns and functions are both found whatever their case. #7 is the seventh column, dept, so row
// 1 gives "Ann" + "/" + "A".
TEST_F(ExprTest, NamesMatchWithoutCaseAndByColumnNumber) {
    expectCases(ctx, {
        {"NAME", 1, "Ann"},
        {"Name + '/' + #7", 1, "Ann/A"},
        {"qty * price", 1, 7.5},
        {"Upper(NaMe)", 2, "BOB"},
    });
}

// Positions count from 1, and 0 means not found: in 'F1,F2,F3,S1' each earlier entry takes three
// characters, so S1 begins at 10. A start position does not shift the answer, so pos('abcabc',
// 'c', 4) is 6 and not 3. mid past the end gives an empty string, not null. replace takes a start
// and a length, so 2, 3 removes "bcd". fill repeats its text and cuts it at the length asked for:
// five characters of "ab" are "ababa".
TEST_F(ExprTest, StringFunctions) {
    expectCases(ctx, {
        {"pos('F1,F2,F3,S1,S2,S3', 'S1')", 0, 10},
        {"pos('abcabc', 'c', 4)", 0, 6},
        {"pos('abc', 'x')", 0, 0},
        {"mid('abcdef', 2, 3)", 0, "bcd"},
        {"mid('abcdef', 4)", 0, "def"},
        {"mid('abc', 9)", 0, ""},
        {"left('abc', 2) + right('abc', 2)", 0, "abbc"},
        {"len('abc')", 0, 3},
        {"upper('aB') + lower('aB')", 0, "ABab"},
        {"'[' + trim('  a  ') + '|' + lefttrim('  a  ') + '|' + righttrim('  a  ') + ']'", 0, "[a|a  |  a]"},
        {"replace('abcdef', 2, 3, 'X')", 0, "aXef"},
        {"fill('ab', 5) + space(2)", 0, "ababa  "},
        {"describe('DataWindow.Table.Filter')", 0, "qty > 1"},
        {"describe('x.y')", 0, "!"},
        {"lookupdisplay(dept)", 3, "Buying"},
        {"match('abc', 'b')", 0, Value::boolean(true)},
    });
}

// Unreadable text does not give null here: numbers fall back to 0 and dates to 1900-01-01, also
// for a day that does not exist, such as 30 February 2024. isnumber is how an expression tells a
// real 0 from a failed conversion. integer and long cut toward zero, so '-7.9' becomes -7, and
// give 0 outside their range. In the last case 1990 * 10000, January * 100 and day 17 add up to
// 19900117.
TEST_F(ExprTest, ConversionsAndFormats) {
    expectCases(ctx, {
        {"string(1234.5, '#,##0.00')", 0, "1,234.50"},
        {"string(qty)", 1, "3"},
        {"string(price)", 1, "2.5"},
        {"string(born, 'dd/mm/yyyy')", 1, "17/05/1990"},
        {"string(born)", 1, "1990-05-17"},
        {"string(stamp)", 1, "2024-01-02 10:20:30"},
        {"string(at, 'hh:mm')", 1, "08:15"},
        {"string('abc', '@-@@')", 0, "a-bc"},
        {"string(1 = 1)", 0, "true"},
        {"number('12.5') + number(' -3 ')", 0, 9.5},
        {"number('abc')", 0, 0},                   // text that is no number counts 0
        {"integer('12.7')", 0, 12},
        {"integer('40000')", 0, 0},                // outside the 16-bit range
        {"long('-7.9')", 0, -7},
        {"long('3000000000')", 0, 0},              // outside the 32-bit range
        {"real('1.25') + dec('2')", 0, 3.25},
        {"isnumber('12') and not isnumber('1x') and not isnumber('')", 0, Value::boolean(true)},
        {"date('2024-03-05')", 0, Date{2024, 3, 5}},
        {"date('junk')", 0, Date{1900, 1, 1}},
        {"date(2024, 2, 30)", 0, Date{1900, 1, 1}},
        {"date(2024, 2, 29)", 0, Date{2024, 2, 29}},
        {"date(stamp)", 1, Date{2024, 1, 2}},
        {"time('13:45:10')", 0, Time{13, 45, 10}},
        {"time(stamp)", 1, Time{10, 20, 30}},
        {"datetime(born, at)", 1, DateTime{{1990, 5, 17}, {8, 15, 0}}},
        {"datetime('2024-01-02 03:04:05')", 0, DateTime{{2024, 1, 2}, {3, 4, 5}}},
        {"year(born) * 10000 + month(stamp) * 100 + day(born)", 1, 19900117},
    });
}

// round and truncate work on the decimal value a user sees, not on its binary neighbour. 1.15 *
// 100 is slightly less than 115 in a double, so plain truncation would give 1.14. A negative digit
// count rounds before the decimal point: 1250 to hundreds is 12.5, then 13, so 1300. Equal colour
// parts of 192 give 192 * (65536 + 256 + 1) = 12632256. A result that would be infinite or not a
// real number is null.
TEST_F(ExprTest, NumberFunctions) {
    expectCases(ctx, {
        {"abs(-3)", 0, 3},
        {"mod(7, 3)", 0, 1},
        {"mod(-7, 3)", 0, -1},          // the sign of the dividend
        {"round(2.345, 2)", 0, 2.35},
        {"round(1.005, 2)", 0, 1.01},   // not 1.00 from binary rounding
        {"round(-2.5, 0)", 0, -3},      // half away from zero
        {"round(1250, -2)", 0, 1300},
        {"truncate(2.349, 2)", 0, 2.34},
        {"truncate(1.15, 2)", 0, 1.15},
        {"truncate(-2.7, 0)", 0, -2},
        {"max(3, 7) + min(3, 7)", 0, 10},
        {"min('b', 'a')", 0, "a"},
        {"rgb(192, 192, 192)", 0, 12632256},
        {"rgb(255, 255, 255)", 0, 16777215},
        {"7 / 0", 0, Value()},          // no infinity: null
        {"mod(7, 0)", 0, Value()},
        {"(-8) ^ 0.5", 0, Value()},
    });
}

// Arguments outside a function's domain, and results too large for a double, give null instead of
// infinity or NaN: 170! still fits a double, 171! does not. int goes down where integer and long
// cut toward zero, so int(-3.2) is -4. The sign case packs three answers into one number: -1 + 0 *
// 10 + 1 * 100 = 99. The outer round calls take away the binary noise of the trigonometric
// functions, which would otherwise break the exact comparison.
TEST_F(ExprTest, MathFunctions) {
    expectCases(ctx, {
        {"int(3.7)", 0, 3},
        {"int(-3.2)", 0, -4},             // down to the next lower whole number
        {"ceiling(3.2) + ceiling(-3.7)", 0, 1},
        {"sign(-2.5) + sign(0) * 10 + sign(qty) * 100", 1, 99},
        {"fact(5) + fact(0)", 0, 121},
        {"fact(-1)", 0, Value()},
        {"fact(171)", 0, Value()},        // past the largest number
        {"round(log(exp(2)), 10)", 0, 2},
        {"logten(1000)", 0, 3},
        {"log(0)", 0, Value()},
        {"logten(-5)", 0, Value()},
        {"exp(1000)", 0, Value()},
        {"sqrt(16)", 0, 4},
        {"sqrt(-1)", 0, Value()},
        {"round(pi(2), 4)", 0, 6.2832},   // pi(n) is n times pi
        {"cos(0) + sin(0) + tan(0) + acos(1)", 0, 1},
        {"round(asin(1) * 2 - pi(1), 10) + round(atan(1) * 4 - pi(1), 10)", 0, 0},
        {"round(sin(pi(0.5)), 10)", 0, 1},
        {"acos(2)", 0, Value()},
        {"asin(-1.5)", 0, Value()},
        {"int(price)", 2, Value()},
        {"+qty - -1", 1, 4},
    });
}

TEST_F(ExprTest, RandIsAWholeNumberFromOneToNAndRepeatsFromItsSeed) {
    // One compiled expression serves all the draws, so the test also shows that its result is not
    // kept from one evaluation to the next.
    auto e = vxtest::compiled(ctx, "rand(6)");
    ASSERT_TRUE(e);
    // Collects 200 results from wherever the random sequence stands at the moment, so the caller
    // has to seed first to get a repeatable list.
    auto draw = [&] {
        std::vector<double> out;
        for (int i = 0; i < 200; ++i) out.push_back(rt::expr::evaluate(*e, ctx, 1).number());
        return out;
    };
    // The fixed seed makes the list the same on each run, so the check below that all six faces
    // occur cannot fail by chance.
    rt::expr::seedRandom(7);
    std::vector<double> first = draw();
    // Checks both ends of the range and that there is no fraction. It is an ASSERT, so the first
    // bad value ends the test instead of being reported up to 200 times.
    for (double v : first) ASSERT_TRUE(v >= 1 && v <= 6 && v == std::floor(v)) << v;
    EXPECT_EQ(std::set<double>(first.begin(), first.end()).size(), 6u) << "every face comes up";
    // The first list has moved the sequence on by 200 draws; without seeding again the second list
    // would continue it and differ.
    rt::expr::seedRandom(7);
    EXPECT_EQ(draw(), first);
    // With one face the answer must be 1 whatever the seed. A count of 0 or of 40000 is refused
    // with null.
    expectCases(ctx, {{"rand(1)", 0, 1}, {"rand(0)", 0, Value()}, {"rand(40000)", 0, Value()}});
}

// Empty text has code 0, and char(0) gives empty text, so neither adds anything to its sum.
// wordcap raises a letter that follows a non-letter and lowers the others: the apostrophe and the
// hyphen begin a new word, but the digit in "2nd" does not. Accented letters change case too. 'bc'
// begins at 2 and 5 in 'abcabc'; a limit of 4 leaves 2, and a limit past the end leaves 5. Empty
// search text and a limit of 0 both count as not found.
TEST_F(ExprTest, MoreStringFunctions) {
    expectCases(ctx, {
        {"asc('A') + asc('')", 0, 65},
        {"asc(name)", 5, 69},
        {"asc('\xE9t\xE9')", 0, 233},
        {"char(65) + char(asc('z')) + char(0)", 0, "Az"},
        {"char(233)", 0, "\xE9"},
        {"char(-1)", 0, Value()},
        {"char(300)", 0, Value()},        // no character of a single-byte code page
        {"wordcap('boston red SOX')", 0, "Boston Red Sox"},
        {"wordcap('o~'neil-smith jr.  2nd \xE9t\xC9')", 0, "O'Neil-Smith Jr.  2nd \xC9t\xE9"},
        {"wordcap(name)", 2, "Bob"},
        {"lastpos('abcabc', 'bc')", 0, 5},
        {"lastpos('abcabc', 'bc', 4)", 0, 2},   // beginning at or before position 4
        {"lastpos('abcabc', 'bc', 99)", 0, 5},
        {"lastpos('abcabc', 'x') + lastpos('abc', '') + lastpos('abc', 'a', 0)", 0, 0},
        {"lastpos(note, 'x')", 2, Value()},
    });
}

// Differences run from the first argument to the second, so an earlier second date gives a
// negative number: 2024-01-01 to 2024-03-01 is 31 + 29 = 60 days, and 10:20:30 back to 08:15:00 is
// -7530 seconds. A datetime gives its date or its time part, whichever the function needs.
// relativetime stops at either end of the day instead of wrapping into the next, while
// relativedate past the year 9999 is null. hour, minute and second combine as 8 * 10000 + 20 * 100
// + 30 = 82030.
TEST_F(ExprTest, MoreDateAndTimeFunctions) {
    // Row 1: born 1990-05-17 (a Thursday), stamp 2024-01-02 10:20:30, at 08:15.
    expectCases(ctx, {
        {"daysafter(date('2024-01-01'), date('2024-03-01'))", 0, 60},
        {"daysafter(born, date('1990-05-10'))", 1, -7},
        {"daysafter(stamp, born)", 1, -12283},
        {"daysafter(born, date('2000-01-01'))", 2, Value()},
        {"secondsafter(time('08:00:00'), at)", 1, 900},
        {"secondsafter(stamp, at)", 1, -7530},  // a datetime counts by its time
        {"daynumber(born)", 1, 5},
        {"daynumber(date('2024-01-07'))", 0, 1}, // Sunday is 1
        {"dayname(born) + ' ' + dayname(stamp)", 4, "Saturday Saturday"},
        {"hour(at) * 10000 + minute(stamp) * 100 + second(stamp)", 1, 82030},
        {"relativedate(born, 15)", 1, Date{1990, 6, 1}},
        {"relativedate(date('2024-03-01'), -1)", 0, Date{2024, 2, 29}},
        {"relativedate(stamp, 1)", 2, Date{2024, 1, 1}},
        {"relativedate(date('9999-12-31'), 1)", 0, Value()},
        {"relativetime(at, 90)", 1, Time{8, 16, 30}},
        {"relativetime(time('23:59:00'), 120)", 0, Time{23, 59, 59}},  // the day ends at 23:59:59
        {"relativetime(time('00:00:30'), -60)", 0, Time{0, 0, 0}},
        {"isdate('2024-02-29') and not isdate('2023-02-29') and not isdate('junk')", 0, Value::boolean(true)},
        {"istime('13:45') and not istime('25:00')", 0, Value::boolean(true)},
        {"isdate(note)", 2, Value()},
    });
}

TEST_F(ExprTest, RowStatesPagesAndCrosstabs) {
    using rt::expr::kRowModified;
    using rt::expr::kRowNew;
    using rt::expr::kRowSelected;
    // Row 4 is given no state, so the three state functions are all false there. In row 0
    // isrownew() is null, because there is no row to ask about.
    ctx.setRowState(1, kRowNew);
    // The states are flags and can be combined. Row 2 is both new and modified, so a test for one
    // flag must not depend on the other being clear.
    ctx.setRowState(2, kRowNew | kRowModified);
    ctx.setRowState(3, kRowModified | kRowSelected);
    // Row 2 has no height of its own set here, yet rowheight() answers 76 there.
    ctx.setRowHeight(76);
    // The first number is the values expression that the crosstab functions name, the second is
    // the row. Of these four values the sum takes 10 + 20 = 30, and count skips just the null and
    // gives 3. The average is 15, since it divides by the two numbers and not by the count.
    ctx.setCrosstab(1, 1, 0, "", {10, 20, Value(), "x"});
    // Belongs to the same expression and row but to column 2 of '@year', so crosstabsum(1, 2,
    // '@year') finds the 7 while crosstabsum(1) still gives 30.
    ctx.setCrosstab(1, 1, 2, "@year", {7});
    // An empty list for row 2 differs from no list at all: the count there is 0 and the average
    // null, whereas row 3 has nothing set and its sum is null.
    ctx.setCrosstab(1, 2, 0, "", {});
    expectCases(ctx, {
        {"isrownew()", 1, Value::boolean(true)},
        {"isrownew() or isrowmodified() or isselected()", 4, Value::boolean(false)},
        {"isrowmodified() and not isselected()", 2, Value::boolean(true)},
        {"isselected() and not isrownew()", 3, Value::boolean(true)},
        {"isrownew()", 0, Value()},                // no row outside the rows
        {"gettext()", 1, ""},
        {"isexpanded(1, 1)", 1, Value::boolean(false)},
        {"pageabs()", 5, 3},
        {"pageacross() + pagecountacross()", 1, 2},
        {"rowheight()", 2, 76},
        {"crosstabsum(1)", 1, 30},                 // the numbers across the row
        {"crosstabsumdec(1) + crosstabcount(1)", 1, 33},  // "x" counts, but adds nothing
        {"crosstabavg(1) + crosstabavgdec(1)", 1, 30},
        {"crosstabmax(1) * 100 + crosstabmin(1)", 1, 2010},
        {"crosstabmaxdec(1) - crosstabmindec(1)", 1, 10},
        {"crosstabsum(1, 2, '@year')", 1, 7},
        {"crosstabcount(1)", 2, 0},
        {"crosstabavg(1)", 2, Value()},
        {"crosstabsum(2)", 1, Value()},            // no such values expression
        {"crosstabsum(1)", 3, Value()},            // no crosstab gives the row values
    });
}

// Null means "not known" and decides only when nothing else does. In row 2 qty is 5: "in (1,
// price)" finds no match but has a null left, so it is null, while "in (5, price)" is true.
// Likewise "between price and 4" is false, since 5 is above 4 whatever the low end is. "not in"
// and "not between" turn true and false round and leave null alone. In "'abcbc' like 'a%bc'" the %
// has to take the first "bc" so that the last one can match the end.
TEST_F(ExprTest, InLikeAndBetween) {
    // qty: 3 5 null 2 5; price: 2.5 null 4 1 3.
    expectCases(ctx, {
        {"qty in (3, 5)", 1, Value::boolean(true)},
        {"qty IN (3, 5)", 4, Value::boolean(false)},
        {"qty in (3, 5)", 3, Value()},
        {"qty not in (3, 5)", 4, Value::boolean(true)},
        {"qty not in (3, 5)", 3, Value()},
        {"qty in (1, price)", 2, Value()},          // no match, and a null in the list
        {"qty in (5, price)", 2, Value::boolean(true)},
        {"dept in ('A') and name in ('Ann', 'bob')", 2, Value::boolean(true)},
        {"qty + 1 in (4, 6)", 1, Value::boolean(true)},
        {"not qty in (3)", 1, Value::boolean(false)},
        {"name like 'A%'", 1, Value::boolean(true)},
        {"name like 'a%'", 1, Value::boolean(false)},  // exactly, as = compares
        {"name like '_o_'", 2, Value::boolean(true)},
        {"name like '_o'", 2, Value::boolean(false)},  // the whole text
        {"name NOT LIKE '%e'", 4, Value::boolean(false)},
        {"name not like '%e'", 1, Value::boolean(true)},
        {"note like '%'", 2, Value()},
        {"note like '' and note like '%%'", 3, Value::boolean(true)},
        {"'abcbc' like 'a%bc' and 'abcd' not like 'a%c' and 'a%b' like 'a_b'", 0, Value::boolean(true)},
        {"qty between 2 and 4", 1, Value::boolean(true)},
        {"qty between 2 and 4", 2, Value::boolean(false)},
        {"qty between 2 and 4", 3, Value()},
        {"qty not between 2 and 4", 2, Value::boolean(true)},
        {"qty between price and 4", 2, Value::boolean(false)},  // above the high end, whatever the low
        {"born between date('1990-01-01') and date('2000-12-31')", 5, Value::boolean(true)},
        {"name between 'B' and 'D'", 3, Value::boolean(true)},
        // Relational, above not, and and or: the between's "and" is its own.
        {"qty between 1 + 1 and 4 and dept = 'A'", 1, Value::boolean(true)},
        {"qty between 1 + 1 and 4 and dept = 'A'", 4, Value::boolean(false)},
        {"qty = 3 or name like 'D%' and qty in (2)", 4, Value::boolean(true)},
    });
    // A column may still be called like the operators.
    TableContext words({{"in", ValueType::Number}, {"like", ValueType::String}});
    // The column names are the operator words themselves, so the parser has to tell them apart by
    // where they stand.
    words.addRow({1, "x"});
    // Where an operand is due, "in" and "like" are columns; after an operand they are operators.
    // So this reads as column in (1) and column like 'x', true for the row 1, "x".
    EXPECT_EQ(vxtest::eval(words, "in in (1) and like like 'x'", 1), Value::boolean(true));
}

// For var, the qty values 3, 5, 2, 5 have the mean 3.75 and squared distances that add up to 6.75.
// The sample variance divides by 3 and gives 2.25, varp divides by 4 and gives 1.6875. One value
// leaves var nothing to divide by, hence null, but varp is 0. large and small order the rows by
// their second argument and answer the first: the order is bob 5, Eve 5, Ann 3, Dee 2, so place 2
// is Eve. With distinct the second 5 drops out and place 2 becomes Ann.
TEST_F(ExprTest, StatisticalAggregatesOverTheirRanges) {
    // qty: 3 5 null 2 5; price: 2.5 null 4 1 3; groups rows 1-2 and 3-5;
    // pages 1-2, 3-4, 5.
    expectCases(ctx, {
        {"percent(qty for all)", 1, 0.2},           // the row's share of the range's sum
        {"percent(qty)", 2, 5.0 / 15},
        {"percent(qty for group 1)", 4, 2.0 / 7},
        {"percent(qty for all)", 3, Value()},
        {"percent(qty * 0 for all)", 1, Value()},
        {"percent(qty for all)", 0, Value()},
        {"median(qty for all)", 1, 4},              // of 2 3 5 5
        {"median(qty for group 1)", 4, 3.5},
        {"median(price for all)", 1, 2.75},
        {"median(qty for all distinct)", 1, 3},
        {"median(qty for group 2)", 1, Value()},
        {"mode(qty for all)", 1, 5},
        {"mode(price for all)", 1, 1},              // all once: the smallest
        {"var(qty for all)", 1, 2.25},
        {"stdev(qty for all)", 1, 1.5},
        {"varp(qty for all)", 1, 1.6875},
        {"round(stdevp(qty for all), 6)", 1, 1.299038},
        {"var(qty for group 1)", 1, 2},
        {"var(qty for page)", 5, Value()},          // a sample of one value
        {"varp(qty for page) + stdevp(qty for page)", 5, 0},
        {"large(name, qty, 1 for all)", 1, "bob"},  // of equal values the first row
        {"large(name, qty, 2)", 1, "Eve"},
        {"large(name, qty, 3 for all)", 1, "Ann"},
        {"large(name, qty, 9 for all)", 1, Value()},
        {"large(name, qty, 2 for all distinct)", 1, "Ann"},
        {"large(name, price, 1 for all distinct dept)", 1, "Cy"},  // of Ann and Cy
        {"small(name, qty, 1 for all)", 1, "Dee"},
        {"small(name, price, 2 for group 1)", 4, "Eve"},
        {"large(born, price, 1 for all)", 1, Date{2001, 2, 3}},
        {"small(name, name, 1 for page)", 4, "Cy"},
        // The range shorthand and the ranges of crosstabs, graphs and objects.
        {"sum(qty for 1)", 4, 7},
        {"last(getrow() for 1)", 3, 5},
        {"sum(qty for graph) + count(qty for object)", 1, 19},
        {"sum(qty for crosstab)", 1, 15},
        {"cumulativesum(qty for crosstab)", 2, 8},
    });
}

// A comment may stand between any two of these tokens or at the end, and a line comment ends at
// the newline, so the second text goes on with "+ 1" and gives 3 + 1 + 1 = 5. Inside quotes the
// comment signs are plain text.
TEST_F(ExprTest, CommentsCountAsBlanks) {
    expectCases(ctx, {
        {"sum(qty for all) /* the total */", 1, 15},
        {"qty /* one */ + /* two */ 1 // and the rest of the line\n + 1", 1, 5},
        {"'/* in a string */'", 0, "/* in a string */"},
    });
}

// Nothing is evaluated here, so a type must follow from the text and the names alone. The crosstab
// calls are Number although no crosstab has been set up, and large and small take the type of
// their first argument: String for name, Date for born. Adding functions with "+" checks several
// at once, since one that was no number would fail to compile or change the type.
TEST_F(ExprTest, EveryBuiltInFormHasItsType) {
    const struct {
        const char *text;
        ValueType type;
    } cases[] = {
        {"int(price) + ceiling(1) + sign(1) + fact(3) + log(1) + logten(1) + exp(1) + sqrt(1)", ValueType::Number},
        {"pi(1) + rand(6) + acos(1) + asin(1) + atan(1) + cos(1) + sin(1) + tan(1)", ValueType::Number},
        {"asc('a') + lastpos(name, 'a')", ValueType::Number},
        {"char(65)", ValueType::String},
        {"wordcap(name)", ValueType::String},
        {"daysafter(born, born) + secondsafter(at, at) + daynumber(born) + hour(at) + minute(at) + second(at)",
         ValueType::Number},
        {"dayname(born)", ValueType::String},
        {"relativedate(born, 1)", ValueType::Date},
        {"relativetime(at, 1)", ValueType::Time},
        {"isdate(name) and istime(name)", ValueType::Boolean},
        {"isrownew() and isrowmodified() and isselected() and isexpanded(1, 1)", ValueType::Boolean},
        {"gettext()", ValueType::String},
        {"pageabs() + pageacross() + pagecountacross() + rowheight()", ValueType::Number},
        {"crosstabavg(1) + crosstabavgdec(1) + crosstabcount(1) + crosstabmax(1) + crosstabmaxdec(1)",
         ValueType::Number},
        {"crosstabmin(1) + crosstabmindec(1) + crosstabsum(1, 1, '@a') + crosstabsumdec(1)", ValueType::Number},
        {"percent(qty for all) + median(qty) + mode(qty) + stdev(qty) + stdevp(qty) + var(qty) + varp(qty)",
         ValueType::Number},
        {"large(name, qty, 1 for group 1)", ValueType::String},
        {"small(born, name, 2 for 1 distinct dept)", ValueType::Date},
        {"qty in (1, 2) or name like 'a%' or qty not between 1 and 2", ValueType::Boolean},
        {"sum(qty for 1) + count(qty for graph) + avg(qty for object) + max(qty for crosstab)", ValueType::Number},
        {"// only a note\nqty", ValueType::Number},
    };
    for (const auto &c : cases) {
        auto e = vxtest::compiled(ctx, c.text);
        // This must be an ASSERT, because the next line dereferences e, which is null after a
        // failed compile.
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->type(), c.type) << c.text;
    }
}

// In row 4 qty is 2, which is not above 2, so "if" answers 'few'. A "when" may list several
// values, and dept "B" matches the second list. Without a match and without an else, case is null.
// Row 3 is on page 2, and five rows at two to a page make three pages.
TEST_F(ExprTest, ConditionsAndRowFunctions) {
    expectCases(ctx, {
        {"if(qty > 2, 'many', 'few')", 4, "few"},
        {"case(dept when 'A' then 1 when 'B', 'C' then 2 else 3)", 1, 1},
        {"case(dept when 'A' then 1 when 'B', 'C' then 2 else 3)", 4, 2},
        {"case(qty when 1 then 'one')", 1, Value()},   // no match, no else
        {"getrow()", 3, 3},
        {"rowcount()", 3, 5},
        {"currentrow() = getrow()", 2, Value::boolean(true)},
        {"currentrow() = getrow()", 3, Value::boolean(false)},
        {"page()", 3, 2},
        {"pagecount()", 1, 3},
        {"getrow()", 0, 0},      // a band outside the rows
        {"name", 0, Value()},
        {"name", 9, Value()},    // a row past the end reads null, not out of bounds
    });
    // The clock decides the value, so only the type can be checked here.
    auto today = vxtest::eval(ctx, "today()", 0);
    EXPECT_EQ(today.type(), ValueType::Date);
    EXPECT_EQ(vxtest::eval(ctx, "now()", 0).type(), ValueType::Time);
}

// "and" and "or" answer when one side settles the matter: null and false is false, null or true is
// true, the other mixtures stay null. The scalar max(price, 1) is null as soon as one argument is,
// unlike the aggregate max, which skips nulls. case compares a null note with 'x', finds no match
// and takes the else. isnull is the test to use, since price = 1 and price <> 1 both take the
// false branch.
TEST_F(ExprTest, NullPropagates) {
    // Row 2: price, born, at and note are null.
    expectCases(ctx, {
        {"price + 1", 2, Value()},
        {"-price", 2, Value()},
        {"'a' + note", 2, Value()},
        {"price = 1", 2, Value()},
        {"if(price = 1, 'y', 'n')", 2, "n"},     // a null condition takes the false branch
        {"if(price <> 1, 'y', 'n')", 2, "n"},
        {"isnull(price * 2)", 2, Value::boolean(true)},
        {"isnull(name)", 2, Value::boolean(false)},
        {"price > 1 and false", 2, Value::boolean(false)},
        {"price > 1 or true", 2, Value::boolean(true)},
        {"price > 1 and true", 2, Value()},
        {"price > 1 or false", 2, Value()},
        {"not (price > 1)", 2, Value()},
        {"string(price)", 2, Value()},
        {"len(note)", 2, Value()},
        {"max(price, 1)", 2, Value()},
        {"case(note when 'x' then 1 else 2)", 2, 2},
        {"year(born)", 2, Value()},
        {"isnull(note) and isnull(at)", 2, Value::boolean(true)},
    });
}

// Aggregates skip nulls, so avg(price for all) is 10.5 / 4 = 2.625, and Ann's 2.5 alone is the
// average of group A. An empty range gives a sum of 0 but a null average. first does not skip:
// group B begins with Cy, whose qty is null. The row argument picks the group or page, so row 5 is
// getrow() - 3 + 1 = 3, the third of its group. In row 0 there is no group to pick, and the sum is
// 0.
TEST_F(ExprTest, AggregatesOverAllGroupsAndPages) {
    // qty: 3 5 null 2 5; groups rows 1-2 (A) and 3-5 (B); pages 1-2, 3-4, 5.
    expectCases(ctx, {
        {"sum(qty for all)", 3, 15},
        {"sum(qty)", 3, 15},                       // without a range: all rows
        {"sum(qty for group 1)", 1, 8},
        {"sum(qty for group 1)", 4, 7},
        {"sum(  qty  FOR  GROUP  1 )", 5, 7},
        {"count(qty for all)", 1, 4},              // nulls are not counted
        {"count(qty for all distinct)", 1, 3},
        {"sum(qty for all distinct)", 1, 10},
        {"avg(price for all)", 1, 2.625},
        {"avg(price for group 1)", 2, 2.5},
        {"max(born for all)", 1, Date{2001, 2, 3}},
        {"min(name for all)", 1, "Ann"},
        {"max(name for group 1)", 1, "bob"},
        {"max(stamp for all)", 1, DateTime{{2024, 6, 1}, {0, 0, 0}}},
        {"first(name for group 1)", 4, "Cy"},
        {"last(name for group 1)", 1, "bob"},
        {"first(qty for group 1)", 3, Value()},    // the first row's value, null or not
        {"sum(qty for page)", 3, 2},
        {"sum(qty for page)", 5, 5},
        {"getrow() - first(getrow() for group 1) + 1", 5, 3},
        {"sum(qty for group 1) * 100 / sum(qty for all)", 4, 700.0 / 15},
        {"sum(qty for group 2)", 1, 0},            // no such group: an empty range
        {"avg(qty for group 2)", 1, Value()},
        {"sum(qty for group 1)", 0, 0},            // outside the rows
    });
}

// The offset counts from the row being evaluated, and a row outside 1 to 5 reads null. Inside an
// aggregate it moves along with each row: sum(qty[1] for all) reads 5, null, 2, 5 and a null past
// the end, which makes 12. Row 0 has no neighbours, so qty[1] there is null and not the value of
// row 1.
TEST_F(ExprTest, RelativeRowsReadTheRowsAroundAndNullPastTheEnds) {
    // qty: 3 5 null 2 5.
    expectCases(ctx, {
        {"qty[-1]", 2, 3},
        {"qty[-1]", 1, Value()},                   // before the first row
        {"qty[1]", 4, 5},
        {"qty[ 1 ]", 5, Value()},                  // past the last row
        {"qty[0] + qty[+1]", 1, 8},
        {"name[-1] + '/' + name", 2, "Ann/bob"},
        {"#2[-2]", 5, Value()},                    // row 3's qty is null
        {"qty - qty[-1]", 5, 3},
        {"sum(qty[1] for all)", 1, 12},            // 5 + null + 2 + 5 + past the end
        {"qty[1]", 0, Value()},                    // a band outside the rows
    });
}

// The range sets where the running sum begins and the row where it stops. In group B row 4 has
// null + 2 = 2. cumulativePercent divides by the total of the whole range: row 2 has 8 / 15, and
// the last row of a group reaches 7 / 7 = 1. Row 3 has 0 / 7 = 0, which is not the same as a total
// of 0, where the result is null. Row 0 gives null too, although a plain sum for group 1 is 0
// there.
TEST_F(ExprTest, CumulativeAggregatesRunToTheRow) {
    // qty: 3 5 null 2 5; groups rows 1-2 and 3-5; pages 1-2, 3-4, 5.
    expectCases(ctx, {
        {"cumulativeSum(qty for all)", 1, 3},
        {"cumulativesum(qty for all)", 3, 8},      // a null adds nothing
        {"CumulativeSum(qty)", 5, 15},             // without a range: all rows
        {"cumulativeSum(qty for group 1)", 2, 8},
        {"cumulativeSum(qty for group 1)", 4, 2},  // starts again in each group
        {"cumulativeSum(qty for page)", 4, 2},
        {"cumulativePercent(qty for all)", 2, 8.0 / 15},
        {"cumulativePercent(qty for group 1)", 5, 1},
        {"cumulativePercent(qty for group 1)", 3, 0},
        {"cumulativeSum(qty for all)", 0, Value()},  // a band outside the rows
        {"cumulativePercent(price * 0 for all)", 1, Value()},  // of a total 0
    });
}

// The row that first shows a key stands for it, even when its value is null. For dept those rows
// are Ann and Cy, so the sum is 3 + null = 3, and the qty of Dee and Eve is not used in Cy's
// place. For note the keys x, null, "" and y make four, with null and empty text kept apart. Two
// keys count as a pair, which leaves all five rows. Without a key the values themselves are
// compared.
TEST_F(ExprTest, DistinctAggregatesTakeTheFirstRowOfEachKey) {
    // dept: A A B B B; note: x null "" y x; qty: 3 5 null 2 5.
    expectCases(ctx, {
        {"count(name for all distinct dept)", 1, 2},         // Ann and Cy
        {"sum(qty for all distinct dept)", 1, 3},            // Cy's qty is null
        {"count(name for all distinct note)", 1, 4},         // a null key is one key too
        {"count(name for all distinct dept, note)", 1, 5},
        {"sum(qty for group 1 distinct note)", 4, 7},
        {"max(qty for all distinct upper(dept))", 1, 3},
        {"count(qty for all distinct)", 1, 3},               // without keys: distinct values
    });
}

TEST_F(ExprTest, BitmapAndRetrieveArguments) {
    // Arguments are found by name without regard to case, as columns are, and need no row: the
    // test reads AS_REGION in row 0.
    ctx.setArgument("as_region", ValueType::String, "North");
    ctx.setArgument("ad_from", ValueType::Date, Date{2000, 1, 1});
    // The type is stated apart from the value, so an argument without a value can still be
    // compiled.
    ctx.setArgument("an_none", ValueType::Number, Value());
    // The value "Z" must never show: dept in row 1 has to read "A" from the column.
    ctx.setArgument("dept", ValueType::String, "Z");  // a column of the same name comes first
    expectCases(ctx, {
        {"bitmap('logo.bmp')", 0, "logo.bmp"},
        {"Bitmap(if(qty > 4, 'up.bmp', 'down.bmp'))", 2, "up.bmp"},
        {"'Region ' + AS_REGION", 0, "Region North"},  // outside the rows too
        {"born >= ad_from", 3, Value::boolean(true)},
        {"isnull(an_none)", 1, Value::boolean(true)},
        {"dept", 1, "A"},
    });
    // The type of an argument is known at compile time, which is what lets the mismatch below be
    // refused before any row is read.
    EXPECT_EQ(vxtest::compiled(ctx, "ad_from")->type(), ValueType::Date);
    EXPECT_EQ(vxtest::compiled(ctx, "bitmap(name)")->type(), ValueType::String);
    EXPECT_EQ(vxtest::errorOf(ctx, "ad_from > 1"),
              "Expression error at position 9: cannot compare date with number near '>'");
}

// These answers come from the compiled expression alone, without evaluating it.
TEST_F(ExprTest, CompileAnswersTypeAndReferences) {
    auto e = vxtest::compiled(ctx, "qty * price + qty");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), ValueType::Number);
    // qty stands in the text twice but is listed once.
    EXPECT_EQ(e->references(), (std::vector<int>{ctx.id("qty"), ctx.id("price")}));
    EXPECT_EQ(e->text(), "qty * price + qty");
    EXPECT_EQ(vxtest::compiled(ctx, "if(qty > 1, 'a', name)")->type(), ValueType::String);
    // The branches are a number and a string, so no single type holds for both; Null as the type
    // says that it is not settled until evaluation.
    EXPECT_EQ(vxtest::compiled(ctx, "if(qty > 1, 1, 'b')")->type(), ValueType::Null);
    EXPECT_EQ(vxtest::compiled(ctx, "max(born for all)")->type(), ValueType::Date);
    // Kind::Condition asks for a boolean result, which this text has; a plain "qty" is refused
    // under the same kind.
    EXPECT_TRUE(vxtest::compiled(ctx, "qty > 1 and isnull(note)", Kind::Condition));
}

struct ErrorCase {
    const char *text;
    // The whole message is compared, so a change of wording, position or quoted token shows up as
    // a failure.
    const char *message;
};

// Positions count from 1, and an error at the end of the text points one past it: "1 +" fails at
// position 4. An operator with the wrong operands is reported at the operator, and a wrong
// argument at the function's name, with the argument's number in the message. The "near" part
// quotes the token as typed, while the message itself uses the lower-case name, as Today and today
// show. A token longer than 40 characters is cut there and ends in "...".
TEST_F(ExprTest, ErrorsSayWhereAndNearWhichToken) {
    const ErrorCase cases[] = {
        {"", "Expression error at position 1: unexpected symbol near end of expression"},
        {"1 +", "Expression error at position 4: unexpected symbol near end of expression"},
        {"(1 + 2", "Expression error at position 7: ')' expected near end of expression"},
        {"1 2", "Expression error at position 3: unexpected symbol near '2'"},
        {"qty * )", "Expression error at position 7: unexpected symbol near ')'"},
        {"qty @ 2", "Expression error at position 5: unexpected symbol near '@'"},
        {"'abc", "Expression error at position 1: unfinished string near ''abc'"},
        {"'abc~'", "Expression error at position 1: unfinished string near ''abc~''"},
        {"1e+", "Expression error at position 1: malformed number near '1e+'"},
        {"12ab", "Expression error at position 1: malformed number near '12ab'"},
        {"nmae", "Expression error at position 1: unknown column or computed field near 'nmae'"},
        {"if(true, 1, nmae)", "Expression error at position 13: unknown column or computed field near 'nmae'"},
        {"#9", "Expression error at position 1: unknown column near '#9'"},
        {"#0", "Expression error at position 1: unknown column near '#0'"},
        {"#99999999999", "Expression error at position 1: unknown column near '#99999999999'"},
        {"foo(1)", "Expression error at position 1: unknown function near 'foo'"},
        {"mid('a')", "Expression error at position 1: wrong number of arguments to mid near 'mid'"},
        {"Today(1)", "Expression error at position 1: wrong number of arguments to today near 'Today'"},
        {"date(1, 2)", "Expression error at position 1: wrong number of arguments to date near 'date'"},
        {"if(true, 1)", "Expression error at position 1: wrong number of arguments to if near 'if'"},
        {"name = 1", "Expression error at position 6: cannot compare string with number near '='"},
        {"born > '2000-01-01'", "Expression error at position 6: cannot compare date with string near '>'"},
        {"qty * 'a'", "Expression error at position 5: number expected, got string near '*'"},
        {"-name", "Expression error at position 1: number expected, got string near '-'"},
        {"'a' + true", "Expression error at position 5: cannot add string and boolean near '+'"},
        {"born + 1", "Expression error at position 6: cannot add date and number near '+'"},
        {"name and true", "Expression error at position 6: condition expected, got string near 'and'"},
        {"not qty", "Expression error at position 1: condition expected, got number near 'not'"},
        {"if(qty, 1, 2)", "Expression error at position 1: bad argument 1 to if (boolean expected, got number) near 'if'"},
        {"len(5)", "Expression error at position 1: bad argument 1 to len (string expected, got number) near 'len'"},
        {"mid(name, 'x')", "Expression error at position 1: bad argument 2 to mid (number expected, got string) near 'mid'"},
        {"year(name)", "Expression error at position 1: bad argument 1 to year (date or datetime expected, got string) near 'year'"},
        {"max(1, 'a')", "Expression error at position 1: bad argument 2 to max (number expected, got string) near 'max'"},
        {"sum(name for all)", "Expression error at position 1: bad argument 1 to sum (number expected, got string) near 'sum'"},
        {"sum(qty for group 0)", "Expression error at position 19: group number expected near '0'"},
        {"sum(qty for rows)",
         "Expression error at position 13: 'all', 'group', 'page', 'crosstab', 'graph' or 'object' expected near 'rows'"},
        {"sum(qty for 1.5)", "Expression error at position 13: group number expected near '1.5'"},
        {"cumulativesum(qty for graph)",
         "Expression error at position 23: 'all', 'group', 'page' or 'crosstab' expected near 'graph'"},
        {"int()", "Expression error at position 1: wrong number of arguments to int near 'int'"},
        {"Int('a')", "Expression error at position 1: bad argument 1 to int (number expected, got string) near 'Int'"},
        {"lastpos('a')", "Expression error at position 1: wrong number of arguments to lastpos near 'lastpos'"},
        {"wordcap(1)", "Expression error at position 1: bad argument 1 to wordcap (string expected, got number) near 'wordcap'"},
        {"daysafter(born, 1)",
         "Expression error at position 1: bad argument 2 to daysafter (date or datetime expected, got number) near 'daysafter'"},
        {"relativetime(born, 1)",
         "Expression error at position 1: bad argument 1 to relativetime (time or datetime expected, got date) near 'relativetime'"},
        {"isrownew(1)", "Expression error at position 1: wrong number of arguments to isrownew near 'isrownew'"},
        {"crosstabsum('a')",
         "Expression error at position 1: bad argument 1 to crosstabsum (number expected, got string) near 'crosstabsum'"},
        {"crosstabsum(1, 2)", "Expression error at position 1: wrong number of arguments to crosstabsum near 'crosstabsum'"},
        {"crosstabsum(1, 2, 3)",
         "Expression error at position 1: bad argument 3 to crosstabsum (string expected, got number) near 'crosstabsum'"},
        {"percent(qty, 1)", "Expression error at position 1: wrong number of arguments to percent near 'percent'"},
        {"median(name for all)", "Expression error at position 1: bad argument 1 to median (number expected, got string) near 'median'"},
        {"large(name, qty for all)", "Expression error at position 1: wrong number of arguments to large near 'large'"},
        {"small(name, qty, 'a')", "Expression error at position 1: bad argument 3 to small (number expected, got string) near 'small'"},
        {"large(name, 1 = 1, 1)",
         "Expression error at position 1: bad argument 2 to large (string, number, date, time or datetime expected, got boolean) near 'large'"},
        {"name like 1", "Expression error at position 6: string expected, got number near 'like'"},
        {"qty in 3", "Expression error at position 8: '(' expected near '3'"},
        {"qty in (1, 'a')", "Expression error at position 12: cannot compare number with string near ''a''"},
        {"qty not in ()", "Expression error at position 13: unexpected symbol near ')'"},
        {"qty between 1", "Expression error at position 14: 'and' expected near end of expression"},
        {"qty between 'a' and 2", "Expression error at position 5: cannot compare number with string near 'between'"},
        {"qty not 3", "Expression error at position 5: unexpected symbol near 'not'"},
        {"+name", "Expression error at position 1: number expected, got string near '+'"},
        {"/* only a comment */", "Expression error at position 21: unexpected symbol near end of expression"},
        {"qty /* open", "Expression error at position 5: unfinished comment near '/* open'"},
        {"sum(qty, 1)", "Expression error at position 1: wrong number of arguments to sum near 'sum'"},
        {"sum(qty for all, 1)", "Expression error at position 16: ')' expected near ','"},
        {"sum(sum(qty for all) for all)", "Expression error at position 1: aggregate inside an aggregate near 'sum'"},
        {"lookupdisplay('A')", "Expression error at position 1: bad argument 1 to lookupdisplay (column expected) near 'lookupdisplay'"},
        {"case(dept 'A' then 1)", "Expression error at position 11: 'when' expected near ''A''"},
        {"case(dept when 'A' 1)", "Expression error at position 20: 'then' expected near '1'"},
        {"case(dept when 1 then 2)", "Expression error at position 16: cannot compare string with number near '1'"},
        {"qty[1.5]", "Expression error at position 5: row offset expected near '1.5'"},
        {"qty[x]", "Expression error at position 5: row offset expected near 'x'"},
        {"qty[-1", "Expression error at position 7: ']' expected near end of expression"},
        {"(qty)[1]", "Expression error at position 6: unexpected symbol near '['"},
        {"cumulativesum(name for all)",
         "Expression error at position 1: bad argument 1 to cumulativesum (number expected, got string) near 'cumulativesum'"},
        {"cumulativeSum(qty for all distinct)", "Expression error at position 27: ')' expected near 'distinct'"},
        {"count(qty for all distinct sum(qty for all))",
         "Expression error at position 1: aggregate inside an aggregate near 'count'"},
        {"bitmap(1)", "Expression error at position 1: bad argument 1 to bitmap (string expected, got number) near 'bitmap'"},
        {"'" "a very long string that runs on and on without end",
         "Expression error at position 1: unfinished string near ''a very long string that runs on and on ...'"},
    };
    for (const auto &c : cases) EXPECT_EQ(vxtest::errorOf(ctx, c.text), c.message) << c.text;

    // The text is valid in itself and compiles as a value; it is refused just because a condition
    // must be boolean.
    EXPECT_EQ(vxtest::errorOf(ctx, "qty", Kind::Condition),
              "Expression error at position 1: condition expected, got number near 'qty'");
}

TEST_F(ExprTest, DeepNestingIsRefusedNotOverflowingTheStack) {
    // The parentheses are balanced, so depth is the only thing wrong with this text.
    std::string parens = std::string(300, '(') + "1" + std::string(300, ')');
    // Parenthesis number n stands at position n, so 200 levels are accepted and the 201st is
    // refused.
    EXPECT_EQ(vxtest::errorOf(ctx, parens), "Expression error at position 201: expression too deeply nested near '('");

    // A long chain builds a tall tree without deep parsing; it is refused too.
    std::string chain = "1";
    // Each "+1" puts the tree so far under a new node, so the tree grows one level per term
    // although the text has no nesting.
    for (int i = 0; i < 300; ++i) chain += "+1";
    // The first "+" is at position 2 and the others follow two apart, so position 402 is number
    // 201, the same limit as for parentheses.
    EXPECT_EQ(vxtest::errorOf(ctx, chain), "Expression error at position 402: expression too deeply nested near '+'");

    std::string nots;
    // Each "not " takes four characters, so the 201st begins at 200 * 4 + 1 = 801.
    for (int i = 0; i < 300; ++i) nots += "not ";
    EXPECT_EQ(vxtest::errorOf(ctx, nots + "true"),
              "Expression error at position 801: expression too deeply nested near 'not'");

    // Just within the limit compiles and evaluates.
    std::string ok = std::string(150, '(') + "1" + std::string(150, ')');
    // Evaluating, not just compiling, shows that an accepted depth can also be walked.
    EXPECT_EQ(vxtest::eval(ctx, ok, 0), Value(1));
}

TEST_F(ExprTest, ComputedFieldsReadEachOtherAndCyclesEndInNull) {
    // addComputed answers an empty text on success, otherwise this ASSERT shows what it said.
    // label reads total, which in row 1 is 3 * 2.5 = 7.5.
    ASSERT_EQ(ctx.addComputed({{"total", "qty * price"}, {"label", "name + ': ' + string(total)"}}), "");
    EXPECT_EQ(vxtest::eval(ctx, "label", 1), Value("Ann: 7.5"));
    // A computed field can be aggregated like a column: row 1 gives 7.5, rows 2 and 3 are null
    // because price or qty is, row 4 gives 2 and row 5 gives 15.
    EXPECT_EQ(vxtest::eval(ctx, "sum(total for all)", 1), Value(7.5 + 2 + 15));

    // "later" is not compiled when "early" is, so its type is checked when
    // evaluating: a string compared with a number is null, the false branch.
    ASSERT_EQ(ctx.addComputed({{"early", "if(later = 1, 'one', 'other')"}, {"later", "name"}}), "");
    // In row 1 later is "Ann". Comparing it with 1 does not stop the evaluation; the null
    // condition picks 'other'.
    EXPECT_EQ(vxtest::eval(ctx, "early", 1), Value("other"));

    // c1 and c2 read each other: evaluation stops at a fixed depth with null.
    ASSERT_EQ(ctx.addComputed({{"c1", "c2 + 1"}, {"c2", "c1 + 1"}}), "");
    // Compiling a cycle must succeed, since each field needs the other's name and neither could
    // come first. The null from the deepest level then passes through each "+ 1" back to the top.
    EXPECT_EQ(vxtest::eval(ctx, "c1", 1), Value());
    EXPECT_EQ(vxtest::eval(ctx, "c1 + 1", 1), Value());
}

// A 1000-row table of ten-row groups: every row's aggregate reads each item once.
TEST(ExprCache, AggregatesInEveryRowStayLinear) {
    TableContext ctx({{"key", ValueType::Number}, {"x", ValueType::Number}});
    // Integer division gives the keys 0 to 99, ten rows each. The remainder keeps x between 0 and
    // 6, so values repeat and mode and large meet ties.
    for (int r = 0; r < 1000; ++r) ctx.addRow({r / 10, r % 7});
    ctx.setGroups({{"key"}});

    for (const char *text : {"sum(x for group 1)", "x * 100 / sum(x for all)", "max(x for group 1) - min(x for group 1)",
                             "cumulativeSum(x for group 1)", "cumulativePercent(x for all)",
                             "count(x for all distinct key)", "x - x[-1]", "percent(x for group 1)",
                             "median(x for all)", "stdev(x for group 1)", "mode(x for 1)",
                             "large(x, x, 3 for group 1)", "small(key, x, 2 for all)"}) {
        // One expression is used for all rows of a text, as a report would do; compiling it again
        // per row would leave nothing to reuse.
        auto e = vxtest::compiled(ctx, text);
        ASSERT_TRUE(e);
        // The counter runs on through all the texts, so only the difference belongs to this one.
        long before = ctx.itemReads();
        for (long r = 1; r <= ctx.rowCount(); ++r) rt::expr::evaluate(*e, ctx, r);
        // The limit is two reads per row. "x * 100 / sum(x for all)" reads x once for the row and
        // once for the sum, 1000 + 1000. Were the sum worked out anew in each row, it would take
        // 1000 * 1000 reads, and even the ten-row groups would take 10000.
        EXPECT_LE(ctx.itemReads() - before, 2000) << text;
    }
}

TEST(ExprCache, ChangesAndOtherContextsAreSeen) {
    TableContext a({{"x", ValueType::Number}});
    TableContext b({{"x", ValueType::Number}});
    // The comma puts both calls in the loop body: a gets 1, 2, 3 and b gets 10, 20, 30.
    for (int r = 1; r <= 3; ++r) a.addRow({r}), b.addRow({r * 10});
    auto e = vxtest::compiled(a, "sum(x for all)");
    ASSERT_TRUE(e);
    EXPECT_EQ(rt::expr::evaluate(*e, a, 1), Value(6));
    // The expression was compiled against a, and b has the same single column. The 6 just worked
    // out for a must not be given for b.
    EXPECT_EQ(rt::expr::evaluate(*e, b, 1), Value(60));
    // Changing an item has to make the earlier total invalid: 1 + 20 + 3 = 24.
    a.setItem(2, "x", 20);
    EXPECT_EQ(rt::expr::evaluate(*e, a, 1), Value(24));
    // A new row widens the range "all", so the total must be worked out again: 24 + 100 = 124.
    a.addRow({100});
    EXPECT_EQ(rt::expr::evaluate(*e, a, 1), Value(124));
}

// Libraries in double-byte code pages: a trail byte may be '~' or a letter,
// and match() counts characters, not bytes.
TEST(ExprCodePage, DoubleByteTextStaysWhole) {
    // The code page has to be set before the names and texts below are read, since it decides
    // which bytes belong together.
    ASSERT_TRUE(rt::setCodePage("gbk"));
    TableContext ctx({{"\xD6\xD0\xCE\xC4", ValueType::String}}); // a GBK column name
    ctx.addRow({"\xD6\xD0\xCE\xC4"});
    // If the 0x7E were taken for a tilde, it would escape the closing quote and the string would
    // run on.
    EXPECT_EQ(vxtest::eval(ctx, "'\x81\x7E' + 'x'", 1), Value("\x81\x7Ex"));   // 0x7E trails, it escapes nothing
    // The column name is made of double-byte characters and must be read as one name, without
    // quotes.
    EXPECT_EQ(vxtest::eval(ctx, "\xD6\xD0\xCE\xC4 + '!'", 1), Value("\xD6\xD0\xCE\xC4!"));
    // Four bytes are two characters, so the two dots cover the text from ^ to $.
    EXPECT_EQ(vxtest::eval(ctx, "match(\xD6\xD0\xCE\xC4, '^..$')", 1), Value::boolean(true));
    // The two bytes inside the brackets are one member of the set, not two.
    EXPECT_EQ(vxtest::eval(ctx, "match('\xD6\xD0\xCE\xC4', '^[\xD6\xD0]')", 1), Value::boolean(true));
    // Unlike match and like, len counts bytes: two characters of two bytes give 4.
    EXPECT_EQ(vxtest::eval(ctx, "len(\xD6\xD0\xCE\xC4)", 1), Value(4));
    // asc and char take a double-byte character's code; like's _ is one character;
    // wordcap leaves a trail byte that reads as a letter alone.
    EXPECT_EQ(vxtest::eval(ctx, "asc('\xD6\xD0x')", 1), Value(0xD6D0));
    // 54992 is 0xD6D0: the high byte 0xD6 is written first, then 0xD0, the reverse of what asc
    // does.
    EXPECT_EQ(vxtest::eval(ctx, "char(54992)", 1), Value("\xD6\xD0"));
    EXPECT_EQ(vxtest::eval(ctx, "char(214)", 1), Value()) << "a lead byte alone";
    // One _ takes the two bytes 0xD6 0xD0 together; a single character therefore cannot match two
    // of them.
    EXPECT_EQ(vxtest::eval(ctx, "'\xD6\xD0\xCE\xC4' like '_\xCE\xC4' and '\xD6\xD0' not like '__'", 1),
              Value::boolean(true));
    // A trail byte 0x5F is no _, and % gives back whole characters: "\xD6\x41" holds no "A".
    EXPECT_EQ(vxtest::eval(ctx, "'\x81\x41' not like '\x81_' and '\x81\x5F' like '_'", 1), Value::boolean(true));
    // 0x41 is the letter A only when it stands alone. After the lead byte 0xD6 it is half of a
    // character, so '%Ax' must not match there, while '%x' does.
    EXPECT_EQ(vxtest::eval(ctx, "'\xD6\x41x' not like '%Ax' and '\xD6\x41x' like '%x'", 1), Value::boolean(true));
    // The double-byte character counts as part of the word, so the b after it is not raised, and d
    // begins the next word. The literal is split after \x61 because b and C are hexadecimal digits
    // and would be read as part of the escape.
    EXPECT_EQ(vxtest::eval(ctx, "wordcap('\x81\x61" "bC d')", 1), Value("\x81\x61" "bc D"));
    // From here on each byte is a character of its own. The bytes that matched two dots before are
    // now four characters, so the same pattern fails.
    rt::setCodePage("windows-1252");
    EXPECT_EQ(vxtest::eval(ctx, "match('\xD6\xD0\xCE\xC4', '^..$')", 1), Value::boolean(false));
}

} // namespace
