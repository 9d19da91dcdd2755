// Stand-in for the expression language while its module is not part of the
// build: every expression fails to compile with a clear message.
#include "runtime/report/expr.h"

#include "runtime/text/format.h"

namespace rt::expr {

// Refuses every expression yet keeps the helpers on values working. compile() ignores its input
// and answers an error text, and evaluate() answers a null Value whatever it is given. isTrue(),
// compare() and toText() need no compiled tree, so they work fully on values that come from
// elsewhere.
struct Expression::Tree {
    std::string text;
    std::vector<int> references;
};

Expression::Expression(std::unique_ptr<Tree> tree) : tree_(std::move(tree)) {}
// Defined here and not in the class because the unique_ptr can delete a Tree only where that type
// is complete.
Expression::~Expression() = default;
const std::string &Expression::text() const { return tree_->text; }
ValueType Expression::type() const { return ValueType::Null; }
const std::vector<int> &Expression::references() const { return tree_->references; }

CompileResult compile(std::string_view, const Names &, Kind) {
    return std::string("Expression error at position 1: expressions are not available near end of expression");
}

Value evaluate(const Expression &, const Context &, long) { return Value(); }

bool isTrue(const Value &v) { return v.isBoolean() && v.booleanValue(); }

// No result means the two values have no order. That holds for two nulls as well, so null does not
// equal null here.
std::optional<int> compare(const Value &a, const Value &b) {
    if (a.isNull() || b.isNull() || a.type() != b.type()) return std::nullopt;
    // Needs only operator< of the type: 2 against 5 gives -1, 5 against 2 gives 1, equal values
    // give 0.
    auto three = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (a.type()) {
    case ValueType::String: return three(a.string(), b.string());
    case ValueType::Number: return three(a.number(), b.number());
    case ValueType::Date: return three(a.date(), b.date());
    case ValueType::Time: return three(a.time(), b.time());
    case ValueType::DateTime: return three(a.dateTime(), b.dateTime());
    case ValueType::Boolean: return three(a.booleanValue(), b.booleanValue());
    default: return std::nullopt;
    }
}

// An empty format selects the default form of the type. Strings and booleans ignore the format,
// and null gives empty text.
std::string toText(const Value &v, std::string_view format) {
    switch (v.type()) {
    case ValueType::String: return v.string();
    case ValueType::Number: return format.empty() ? numberText(v.number()) : String(v.number(), format);
    case ValueType::Date: return String(v.date(), format.empty() ? kShortDateMask : format);
    case ValueType::Time: return String(v.time(), format.empty() ? kTimeMask : format);
    case ValueType::DateTime: return String(v.dateTime(), format.empty() ? kDateTimeMask : format);
    case ValueType::Boolean: return v.booleanValue() ? "true" : "false";
    default: return {};
    }
}

} // namespace rt::expr
