#pragma once
// The report engine's expression language: computed fields, Find, filters,
// sort keys, property expressions and the user's script content and filter.
//
//   compile(text, names)          once: a tree with resolved names and static
//                                 types, or the error text
//   evaluate(expr, context, row)  per row: a Value (null propagates)
//
// The language (names, keywords and functions match without regard to case):
//   literals     12  1.5  1e3  'text'  "text"  true  false
//                in strings: ~t ~n ~r ~" ~' ~~ (a tilde before any other
//                character stands for that character)
//   comments     /* ... */, and // to the end of the line, count as blanks
//   names        a column or computed field; #n is column number n; either
//                followed by [n], [-n] or [+n] reads the row n rows away
//                (null past the first or last row); a name that is neither
//                is a retrieve argument, the same in every row
//   operators    highest first, each level left to right:
//                  unary - +  |  ^  |  * /  |  + -
//                  |  = <> < > <= >=  x [not] in (a, b, ...)
//                     s [not] like p  x [not] between a and b
//                  |  not  |  and  |  or
//                "+" with a string operand joins texts (the other side, a
//                number or date, is converted to its text form); in, like
//                and between are words only where an operator may stand;
//                like's pattern takes % for any text and _ for any one
//                character, and compares exactly otherwise
//   functions    if case lookupdisplay bitmap (the picture's name)
//                text: pos lastpos mid left right len upper lower wordcap
//                  trim lefttrim righttrim replace fill space asc char match
//                conversion: string number integer long real dec date time
//                  datetime isnumber isdate istime isnull
//                numbers: abs ceiling int sign mod round truncate max min
//                  fact exp log logten sqrt pi rand sin cos tan asin acos atan
//                dates and times: today now year month day daynumber dayname
//                  daysafter relativedate hour minute second secondsafter
//                  relativetime
//                the report: getrow currentrow rowcount page pagecount pageabs
//                  pageacross pagecountacross rowheight isrownew
//                  isrowmodified isselected isexpanded gettext describe rgb
//                crosstabs: crosstabavg crosstabcount crosstabmax crosstabmin
//                  crosstabsum, and crosstabavgdec crosstabmaxdec
//                  crosstabmindec crosstabsumdec, as f(n [, column, group]):
//                  over the values of the crosstab's values expression n
//                  across the row (Context::crosstabValues); null elsewhere
//                profileint and profilestring are not offered: no
//                expression reads a file
//   case         case( x when a then r1 when b, c then r2 else r3 )
//   aggregates   sum count max min avg first last percent median mode stdev
//                stdevp var varp, as
//                  f( x [ for range [ distinct [ k {, k} ] ] ] )
//                and large small, as f( x, by, n [ for range ... ] ): x of
//                the row with the n-th largest (smallest) by;
//                with range all, group n (or just n), page, crosstab, graph
//                or object (these three: all rows); without "for": all
//                rows; distinct alone takes each value of x (large and small:
//                of by) once, distinct with keys takes the rows whose keys no
//                earlier row of the range has; percent is x's share of the
//                range's sum, in each row; max(a, b) and min(a, b) of two
//                values are plain functions
//                cumulativesum cumulativepercent, as f( x [ for range ] ) with
//                range all, group n, page or crosstab: the sum from the
//                range's first row to this one, and its share of the range's
//                sum
//
// Types are checked when compiling: an unknown name or function, a wrong
// number or type of arguments, or comparing a string with a number is an
// error. Every error reads
//   "Expression error at position <p>: <message> near '<token>'"
// or "... near end of expression", p counting bytes from 1, the token shown
// as written (at most 40 bytes, then "..."). The messages:
//   unexpected symbol                 unfinished string   unfinished comment
//   malformed number                  ')' expected   '(' expected   'and' expected
//   'when' expected   'then' expected ']' expected   row offset expected
//   unknown column or computed field  unknown column (for #n)
//   unknown function                  wrong number of arguments to <f>
//   bad argument <i> to <f> (<type> expected, got <type>)
//   bad argument 1 to lookupdisplay (column expected)
//   cannot compare <type> with <type> cannot add <type> and <type>
//   number expected, got <type>       string expected, got <type>
//   condition expected, got <type>    group number expected
//   'all', 'group', 'page', 'crosstab', 'graph' or 'object' expected
//   'all', 'group', 'page' or 'crosstab' expected (the cumulative aggregates)
//   aggregate inside an aggregate     expression too deeply nested
// with the types string, number, date, time, datetime, boolean.
//
// Null: a null operand makes arithmetic, "+" and comparisons null; "and" and
// "or" follow three-valued logic (false and null = false, true or null =
// true), and so do in (a match is true, else a null value makes it null),
// between and their negations; a null condition takes the false branch of
// if; isnull tests for it. Division or mod by zero, a function outside its
// domain (log of 0, sqrt of -1, acos of 2, fact of -1, a date past year 9999)
// and results that are no finite number give null.
//
// Evaluation reads only what the Context gives; it never touches files,
// processes or the network. Not thread-safe: an Expression caches aggregate
// results (see Context::version) and is meant for the UI thread.
#include "runtime/report/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rt::expr {

// What Context::rowState answers, summed.
inline constexpr unsigned kRowNew = 1, kRowModified = 2, kRowSelected = 4;

// What compiling needs: the names an expression may use.
class Names {
public:
    virtual ~Names() = default;
    // Id of a column or computed field, the name matched without regard to
    // case; -1 when there is none.
    virtual int lookupName(std::string_view name) const = 0;
    // Id of the column with this number (the "#n" form, from 1); -1 when none.
    virtual int columnByNumber(int number) const = 0;
    // The type of a name's values (String, Number, Date, Time, DateTime,
    // Boolean); ValueType::Null when it is known only at run time, such as a
    // computed field whose expression is not compiled yet.
    virtual ValueType nameType(int id) const = 0;
    // Id of a retrieve argument (a scalar one: a list is no value), the name
    // matched without regard to case; -1 when there is none. Asked only for
    // a name that is no column or computed field.
    virtual int lookupArgument(std::string_view name) const = 0;
    // The type the argument is declared with.
    virtual ValueType argumentType(int id) const = 0;
};

// What an expression sees of its report when it is evaluated. Rows count
// from 1 in the primary buffer (the rows that pass the filter, in sort order).
class Context : public Names {
public:
    // A column's item or a computed field's value; called only with
    // 1 <= row <= rowCount().
    virtual Value itemValue(int id, long row) const = 0;
    // A retrieve argument's value in the last retrieve, of its declared
    // type; null before any. The same in every row and outside the rows.
    virtual Value argumentValue(int id) const = 0;
    virtual long rowCount() const = 0;
    virtual long currentRow() const = 0;
    // The page on which `row` prints (1 when the report is not paginated).
    // Row 0 stands for a band outside the rows (a page header or footer):
    // answer the page being drawn.
    virtual long pageOf(long row) const = 0;
    virtual long pageCount() const = 0;
    // First and last row of the group of `level` (from 1) that holds `row`;
    // a range with first > last when there is none.
    virtual std::pair<long, long> groupRows(int level, long row) const = 0;
    // First and last row of the page that holds `row` (row 0: the page being
    // drawn); first > last when the page has no rows.
    virtual std::pair<long, long> pageRows(long row) const = 0;
    // The answer of the report's Describe to `request`.
    virtual std::string describe(std::string_view request) const = 0;
    // The code-table display text of column `id` in `row`.
    virtual std::string lookupDisplay(int id, long row) const = 0;
    // The row's state, a sum of kRowNew (inserted or imported, not
    // retrieved), kRowModified (imported or an item set) and kRowSelected;
    // called only with 1 <= row <= rowCount().
    virtual unsigned rowState(long row) const = 0;
    // The number of the page that holds `row`, counted from the report's
    // first page whatever restarts page() (row 0: the page being drawn).
    virtual long pageAbs(long row) const = 0;
    // The height of `row` in the report's units.
    virtual long rowHeight(long row) const = 0;
    // In a crosstab: the values its values expression `n` (from 1) takes in
    // `row`, one per crosstab column; with `column` (from 1; 0 for none),
    // only those of the columns whose column expression `column` has the
    // value `group` ("@name": this column's value of name). nullopt where no
    // crosstab gives them; called only with 1 <= row <= rowCount().
    virtual std::optional<std::vector<Value>> crosstabValues(int n, long row, int column,
                                                             std::string_view group) const = 0;
    // A counter that changes whenever anything an aggregate can see changes:
    // rows inserted, deleted, set, imported, filtered, sorted, regrouped,
    // repaginated, or the current row moved. Aggregate results are cached
    // per range until it changes, so that a "for group" aggregate in every
    // row stays linear over the report.
    virtual std::uint64_t version() const = 0;
};

// A compiled expression: immutable apart from its aggregate cache.
class Expression {
public:
    ~Expression();
    Expression(const Expression &) = delete;
    Expression &operator=(const Expression &) = delete;

    // The text it was compiled from.
    const std::string &text() const;
    // Static type of its result; ValueType::Null when known only at run time.
    ValueType type() const;
    // The column and computed field ids it reads, each once, in order of
    // appearance (the model uses them to refuse computed fields that read
    // themselves in a cycle).
    const std::vector<int> &references() const;

    struct Tree;  // expr/expr_tree.h
    explicit Expression(std::unique_ptr<Tree> tree);
    const Tree &tree() const { return *tree_; }

private:
    std::unique_ptr<Tree> tree_;
};

// Value: any result type. Condition: the result must be a boolean (a filter,
// Find); anything else is refused with "condition expected".
enum class Kind { Value, Condition };

using CompileResult = std::variant<std::unique_ptr<Expression>, std::string>;

// Compiles `text`; names are resolved through `names` when compiling, so an
// unknown name is an error here. The error text is the second alternative.
CompileResult compile(std::string_view text, const Names &names, Kind kind = Kind::Value);

// The value of `expr` in `row` (0 for a band outside the rows: getrow() is 0
// and names are null there).
Value evaluate(const Expression &expr, const Context &context, long row);

// Restarts the sequence that rand() draws from, on the calling thread.
void seedRandom(std::uint32_t seed);

// For Find and filters: true only for the boolean true (null is false).
bool isTrue(const Value &v);

// Ordering of two values of one type, for sorts and for the comparison
// operators: -1, 0 or 1; nullopt when either is null or the types differ.
// Strings compare byte by byte, exactly.
std::optional<int> compare(const Value &a, const Value &b);

// The text form that "+" and string() give a value: numbers in their shortest
// exact form, dates as yyyy-mm-dd, times as hh:mm:ss, booleans as
// true/false; with a format, as rt::String formats it. Null gives "".
std::string toText(const Value &v, std::string_view format = {});

} // namespace rt::expr
