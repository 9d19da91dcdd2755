// The parser: tokens to tree, with names resolved and types checked on the
// way. Every error leaves through fail(), which adds where it happened and
// near which token.
#include "runtime/report/expr.h"
#include "runtime/report/expr/expr_functions.h"
#include "runtime/report/expr/expr_lexer.h"
#include "runtime/report/expr/expr_tree.h"

#include "runtime/text/strings.h"

#include <algorithm>
#include <cmath>

namespace rt::expr {

namespace {

// Thrown by fail() and caught in compile(). It does not derive from std::exception, so a handler
// for that type would not catch it.
struct CompileError {
    std::string message;
};

// Binding strengths of the binary operators, weakest first; each level is
// left-associative (left == right). The relational words (in, like, between,
// each also after "not") are names, operators only where an operator may
// stand, so a column may still be called "like".
struct Binary {
    Tok tok;
    std::string_view word; // Tok::Name: the operator's word
    Op op;
    // subexpr() takes the operator when left is greater than its limit, and right becomes the
    // limit for the right operand. With both at 7, 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64; a right of 6
    // would let the inner call take the second ^ and give 2 ^ 9.
    int left;
    int right;
};
// Level 3 is left free for the prefix "not", which has to bind looser than the comparisons at 4
// and tighter than "and" at 2. Moving a level here means checking kNotPriority and kMinusPriority
// as well.
constexpr Binary kBinary[] = {
    {Tok::Or, {}, Op::Or, 1, 1},           {Tok::And, {}, Op::And, 2, 2},                                       //
    {Tok::Eq, {}, Op::Eq, 4, 4},           {Tok::Ne, {}, Op::Ne, 4, 4},           {Tok::Lt, {}, Op::Lt, 4, 4},  //
    {Tok::Gt, {}, Op::Gt, 4, 4},           {Tok::Le, {}, Op::Le, 4, 4},           {Tok::Ge, {}, Op::Ge, 4, 4},  //
    {Tok::Name, "in", Op::In, 4, 4},       {Tok::Name, "like", Op::Like, 4, 4},                                 //
    {Tok::Name, "between", Op::Between, 4, 4},                                                                  //
    {Tok::Plus, {}, Op::Add, 5, 5},        {Tok::Minus, {}, Op::Sub, 5, 5},                                     //
    {Tok::Star, {}, Op::Mul, 6, 6},        {Tok::Slash, {}, Op::Div, 6, 6},                                     //
    {Tok::Caret, {}, Op::Pow, 7, 7},
};
// As the limit for the operand, 3 still lets = (4) in but stops at "and" (2), so not a = b and c
// is (not (a = b)) and c.
constexpr int kNotPriority = 3;   // not a = b  is  not (a = b)
// Above every level in kBinary, so the operand of a sign takes in no binary operator.
constexpr int kMinusPriority = 8; // -2 ^ 2  is  (-2) ^ 2

// Null as a type means "known only at run time". The type checks below skip such operands, so an
// unknown type is accepted here and the evaluator has to deal with the actual value.
bool known(ValueType t) { return t != ValueType::Null; }

// The token as the message shows it: at most 40 bytes, never half a character.
std::string shown(std::string_view raw) {
    constexpr size_t kMax = 40;
    if (raw.size() <= kMax) return std::string(raw);
    return std::string(LeftWhole(raw, static_cast<long>(kMax))) + "...";
}

// Recursive descent with precedence climbing. The methods return indexes into tree_->nodes,
// children are added before their parent, and tok_ is the first token not yet used. An error
// throws out of the whole parse, so no method has to undo a half-built node.
class Parser {
public:
    Parser(std::string_view text, const Names &names) : lex_(text), names_(names) {
        tree_ = std::make_unique<Expression::Tree>();
        tree_->text = std::string(text);
    }

    std::unique_ptr<Expression::Tree> run(Kind kind) {
        advance();
        // Kept so that a wrong result type is reported at the start of the expression; by the time
        // the type is known, tok_ is at the end.
        Token first = tok_;
        int root = subexpr(0);
        // subexpr() simply stops at a token it cannot use, so this check is what refuses left-over
        // text such as the b in "a b".
        if (tok_.kind != Tok::End) fail(tok_, "unexpected symbol");
        ValueType type = node(root).type;
        if (kind == Kind::Condition && known(type) && type != ValueType::Boolean)
            fail(first, "condition expected, got " + typeName(type));
        tree_->root = root;
        // The tree is given away here, so a Parser can run once.
        return std::move(tree_);
    }

private:
    [[noreturn]] void fail(const Token &at, const std::string &message) {
        // at.pos counts from 0 and the message from 1: a token with pos 0 is reported at position
        // 1.
        std::string m = "Expression error at position " + std::to_string(at.pos + 1) + ": " + message;
        if (at.kind == Tok::End) m += " near end of expression";
        else m += " near '" + shown(at.raw) + "'";
        throw CompileError{std::move(m)};
    }

    void advance() {
        // A token already read by peek() has to be used first, otherwise it would be lost and the
        // lexer would run one token ahead.
        if (hasAhead_) {
            tok_ = std::move(ahead_);
            hasAhead_ = false;
        } else {
            tok_ = lex_.next();
        }
        // Bad tokens are reported when they become current, not when peek() reads them. Their text
        // is the lexer's error message.
        if (tok_.kind == Tok::Bad) fail(tok_, tok_.text);
    }
    // Looks one token ahead without moving tok_; repeated calls give the same token. The reference
    // is to ahead_, whose content advance() moves away.
    const Token &peek() {
        if (!hasAhead_) {
            ahead_ = lex_.next();
            hasAhead_ = true;
        }
        return ahead_;
    }
    bool isWord(const Token &t, std::string_view word) const {
        return t.kind == Tok::Name && t.raw.size() == word.size() && EqualsNoCase(t.raw, word);
    }
    void expect(Tok kind, const char *what) {
        // The check comes before advance(), so the message points at the token found in place of
        // the expected one.
        if (tok_.kind != kind) fail(tok_, std::string(what) + " expected");
        advance();
    }
    void expectWord(std::string_view word) {
        if (!isWord(tok_, word)) fail(tok_, "'" + std::string(word) + "' expected");
        advance();
    }

    // The reference holds until the next add(), which may move the nodes as the vector grows.
    // Callers therefore copy the type or id they need before adding anything.
    Node &node(int i) { return tree_->nodes[static_cast<size_t>(i)]; }

    // Adds a node over `kids`; refuses a tree taller than the evaluator's stack allows.
    int add(Node n, const std::vector<int> &kids) {
        int height = 1;
        // Level does not cover this: 1+1+1 is parsed in a loop at a depth of at most 2, yet each +
        // puts the tree so far under a new node, giving heights 1, 2, 3. A long chain would
        // otherwise grow without limit.
        for (int k : kids) height = std::max(height, heights_[static_cast<size_t>(k)] + 1);
        if (height > kMaxDepth) fail(tok_, "expression too deeply nested");
        // The children's indexes are stored as one contiguous run, kids[first] up to kids[first +
        // count - 1]. They are appended in one go here, when the children's own runs are already
        // complete, so runs do not interleave.
        n.first = static_cast<int>(tree_->kids.size());
        n.count = static_cast<int>(kids.size());
        tree_->kids.insert(tree_->kids.end(), kids.begin(), kids.end());
        tree_->nodes.push_back(n);
        // Must stay in step with nodes: heights_[i] is the height of nodes[i].
        heights_.push_back(height);
        return static_cast<int>(tree_->nodes.size()) - 1;
    }
    // A node without children.
    int leaf(Op op, int id, ValueType type) {
        Node n;
        n.op = op;
        n.id = id;
        n.type = type;
        return add(n, {});
    }
    int constant(Value v, ValueType type) {
        // The id is the place the value is about to take, so the size has to be read before the
        // push_back.
        int node = leaf(Op::Literal, static_cast<int>(tree_->constants.size()), type);
        tree_->constants.push_back(std::move(v));
        return node;
    }
    // name -> NAME [ relative ]    relative -> '[' [ '+' | '-' ] number ']'
    // (the name's token already taken): the item in this row, or in the
    // row a whole number of rows away.
    int name(int id) {
        Node n;
        n.op = Op::Name;
        n.id = id;
        n.type = names_.nameType(id);
        auto &refs = tree_->references;
        // Each item is listed once, in the order of first use, however often the expression names
        // it and whether or not a row offset follows.
        if (std::find(refs.begin(), refs.end(), id) == refs.end()) refs.push_back(id);
        if (tok_.kind == Tok::LBracket) {
            advance();
            bool negative = tok_.kind == Tok::Minus;
            if (negative || tok_.kind == Tok::Plus) advance();
            // The sign is a token of its own, so the number is checked without it: [-2] gives
            // offset -2, [+2] and [2] give 2, [1.5] is refused. The limit is tested before the
            // cast to int.
            if (tok_.kind != Tok::Number || tok_.number != std::floor(tok_.number) ||
                tok_.number > static_cast<double>(kMaxRowOffset))
                fail(tok_, "row offset expected");
            n.op = Op::RelativeName;
            n.offset = static_cast<int>(tok_.number) * (negative ? -1 : 1);
            advance();
            expect(Tok::RBracket, "']'");
        }
        return add(n, {});
    }
    int argument(int id) { return leaf(Op::Argument, id, names_.argumentType(id)); }

    // Bounds the parser's own recursion, which the height check in add() does not see: parentheses
    // add no node, so ((((a)))) is deep for the parser but a tree of height 1.
    struct Level {
        Parser &p;
        Level(Parser &parser, const Token &at) : p(parser) {
            // When this throws, the destructor does not run and depth_ stays raised. That has no
            // effect, because the parse ends with the error.
            if (++p.depth_ > kMaxDepth) p.fail(at, "expression too deeply nested");
        }
        ~Level() { --p.depth_; }
    };

    // The binary operator at the current token, or null; *negated for
    // "not in", "not like" and "not between".
    const Binary *binaryAt(bool *negated) {
        *negated = false;
        // Only looks, never advances: subexpr() may find that the operator binds too loosely and
        // leave it, with its "not", to an outer call.
        const Token *t = &tok_;
        if (t->kind == Tok::Not) {
            t = &peek();
            if (t->kind != Tok::Name) return nullptr;
            *negated = true;
        }
        // After "not" the token is a Name, so just the rows for in, like and between can match;
        // any other name gives null.
        for (auto &b : kBinary)
            if (b.tok == t->kind && (b.tok != Tok::Name || isWord(*t, b.word))) return &b;
        return nullptr;
    }

    // subexpr -> (simple | unop subexpr) { binop subexpr }
    // where only operators binding tighter than `limit` are taken.
    int subexpr(int limit) {
        // Every nested construct comes back through subexpr(), so counting here covers
        // parentheses, arguments, prefix operators and right operands alike.
        Level level(*this, tok_);
        int left;
        if (tok_.kind == Tok::Not || tok_.kind == Tok::Minus || tok_.kind == Tok::Plus) {
            // A copy, since advance() overwrites tok_ and unary() needs the operator for its
            // message.
            Token op = tok_;
            advance();
            int operand = subexpr(op.kind == Tok::Not ? kNotPriority : kMinusPriority);
            left = unary(op, operand);
        } else {
            left = simple();
        }
        bool negated;
        // For 10 - 4 - 3 the first - (5 > 0) parses its right side with limit 5. There the second
        // - fails 5 > 5, so the inner call returns 4, and this loop builds (10 - 4) and then
        // subtracts 3.
        for (const Binary *b = binaryAt(&negated); b && b->left > limit; b = binaryAt(&negated)) {
            Token notWord;
            if (negated) {
                notWord = tok_;
                advance();
            }
            Token op = tok_;
            advance();
            if (b->tok == Tok::Name) {
                // The word operators read their own right side, as its shape differs for each. "a
                // not in (1, 2)" becomes a Not node over an In node, so the evaluator needs no
                // negated forms.
                left = relational(*b, op, left);
                if (negated) left = unary(notWord, left);
                continue;
            }
            int right = subexpr(b->right);
            left = binary(*b, op, left, right);
        }
        return left;
    }

    // in      -> subject 'in' '(' expr { ',' expr } ')'
    // like    -> text 'like' pattern
    // between -> subject 'between' expr 'and' expr
    // (the operator's token already taken; "not" before it negates the whole)
    int relational(const Binary &b, const Token &op, int subject) {
        ValueType s = node(subject).type;
        // Compares each value's type with the subject's, not with the other values'. If the
        // subject's type is unknown, x in (1, 'a') passes.
        auto comparable = [&](const Token &at, int value) {
            ValueType v = node(value).type;
            if (known(s) && known(v) && s != v) fail(at, "cannot compare " + typeName(s) + " with " + typeName(v));
        };
        std::vector<int> kids{subject};
        Node n;
        n.op = b.op;
        n.type = ValueType::Boolean;
        if (b.op == Op::In) {
            // At least one value is needed: for "in ()" subexpr() meets the ')' and fails with
            // "unexpected symbol".
            expect(Tok::LParen, "'('");
            while (true) {
                Token at = tok_;
                int v = subexpr(0);
                comparable(at, v);
                kids.push_back(v);
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
            expect(Tok::RParen, "')'");
        } else if (b.op == Op::Like) {
            // With limit 4 the pattern may be a sum: a like b + '%' matches a against b + '%'.
            int pattern = subexpr(b.right);
            for (ValueType t : {s, node(pattern).type})
                if (known(t) && t != ValueType::String) fail(op, "string expected, got " + typeName(t));
            kids.push_back(pattern);
        } else {
            // The limit of 4 keeps the bounds from taking "and" (2) as the logical operator. In x
            // between 1 and 2 + 3 and y, low is 1, high is 2 + 3, and the second "and" is left to
            // the caller's loop.
            int low = subexpr(b.right);
            if (tok_.kind != Tok::And) fail(tok_, "'and' expected");
            advance();
            int high = subexpr(b.right);
            comparable(op, low);
            comparable(op, high);
            // The evaluator reads the children by position: subject, low, high.
            kids.push_back(low);
            kids.push_back(high);
        }
        return add(n, kids);
    }

    int unary(const Token &op, int operand) {
        ValueType t = node(operand).type;
        Node n;
        if (op.kind == Tok::Not) {
            if (known(t) && t != ValueType::Boolean) fail(op, "condition expected, got " + typeName(t));
            n.op = Op::Not;
            n.type = ValueType::Boolean;
        } else {
            if (known(t) && t != ValueType::Number) fail(op, "number expected, got " + typeName(t));
            // Returned after the type check, so + before a string is still an error although no
            // node is made.
            if (op.kind == Tok::Plus) return operand; // +x is x
            n.op = Op::Neg;
            n.type = ValueType::Number;
        }
        return add(n, {operand});
    }

    int binary(const Binary &b, const Token &op, int left, int right) {
        ValueType l = node(left).type, r = node(right).type;
        Node n;
        n.op = b.op;
        switch (b.op) {
        case Op::Or:
        case Op::And:
            for (ValueType t : {l, r})
                if (known(t) && t != ValueType::Boolean) fail(op, "condition expected, got " + typeName(t));
            n.type = ValueType::Boolean;
            break;
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge:
            // There is no conversion between types: a known number against a known string is an
            // error here, not a comparison that fails later.
            if (known(l) && known(r) && l != r) fail(op, "cannot compare " + typeName(l) + " with " + typeName(r));
            n.type = ValueType::Boolean;
            break;
        case Op::Add: {
            // Numbers add; a string joins with anything but a boolean.
            bool ok;
            // A boolean is refused even when the other side is unknown, because no type of the
            // other side would make the sum valid.
            if (l == ValueType::Boolean || r == ValueType::Boolean) ok = false;
            else if (!known(l) || !known(r)) ok = true;
            else ok = (l == ValueType::Number && r == ValueType::Number) || l == ValueType::String || r == ValueType::String;
            if (!ok) {
                fail(op, "cannot add " + (known(l) ? typeName(l) : std::string("value")) + " and " +
                             (known(r) ? typeName(r) : std::string("value")));
            }
            // A known string settles the result, whatever the other side is. Unknown + number may
            // turn out a number or a string, so n.type keeps the Node's default.
            if (l == ValueType::String || r == ValueType::String) n.type = ValueType::String;
            else if (l == ValueType::Number && r == ValueType::Number) n.type = ValueType::Number;
            break;
        }
        // Sub, Mul, Div and Pow arrive here; in, like and between go through relational(). A new
        // operator in kBinary without a case of its own would get these number rules.
        default: // - * / ^
            for (ValueType t : {l, r})
                if (known(t) && t != ValueType::Number) fail(op, "number expected, got " + typeName(t));
            n.type = ValueType::Number;
            break;
        }
        return add(n, {left, right});
    }

    // simple -> number | string | true | false | '#' number [ relative ] | name
    //         | argument | call | '(' expr ')'
    int simple() {
        // A copy, because advance() replaces tok_ while the value and the kind are still needed.
        Token t = tok_;
        switch (t.kind) {
        case Tok::Number:
            advance();
            return constant(Value(t.number), ValueType::Number);
        case Tok::String:
            advance();
            return constant(Value(std::move(t.text)), ValueType::String);
        case Tok::True:
        case Tok::False:
            advance();
            return constant(Value::boolean(t.kind == Tok::True), ValueType::Boolean);
        case Tok::Column: {
            int id = t.number >= 1 ? names_.columnByNumber(static_cast<int>(t.number)) : -1;
            if (id < 0) fail(t, "unknown column");
            advance();
            return name(id);
        }
        case Tok::LParen: {
            advance();
            int e = subexpr(0);
            expect(Tok::RParen, "')'");
            // Parentheses leave no trace in the tree; the inner node itself is returned.
            return e;
        }
        case Tok::Name: {
            // A name before '(' is a call even if a column has the same name: sum alone can be a
            // column, sum( is the function. Names that are operators elsewhere also arrive here,
            // so in like like 'a%' the first word is a column.
            if (peek().kind == Tok::LParen) return call();
            int id = names_.lookupName(t.raw);
            // Columns and computed fields come before arguments, so an argument of the same name
            // is hidden.
            if (id >= 0) {
                advance();
                return name(id);
            }
            int arg = names_.lookupArgument(t.raw);
            if (arg < 0) fail(t, "unknown column or computed field");
            advance();
            return argument(arg);
        }
        default: fail(t, "unexpected symbol");
        }
    }

    // call -> fname '(' [ expr { ',' expr } ] ')'
    //       | aggregate '(' expr { ',' expr } [ range ] ')'
    //       | 'case' '(' ... ')'
    int call() {
        Token fn = tok_;
        advance(); // name
        advance(); // '('
        // Taken before the argument loop, since the inside of case is not a list separated by
        // commas.
        if (isWord(fn, "case")) return caseOf();

        // In the order of Agg.
        static constexpr std::string_view aggregates[] = {
            "sum",     "count",  "max",  "min",   "avg",    "first", "last",  "cumulativesum", "cumulativepercent",
            "percent", "median", "mode", "stdev", "stdevp", "var",   "varp",  "large",         "small"};
        int agg = -1;
        for (size_t i = 0; i < std::size(aggregates); ++i)
            if (isWord(fn, aggregates[i])) agg = static_cast<int>(i);
        const bool cumulative =
            agg == static_cast<int>(Agg::CumulativeSum) || agg == static_cast<int>(Agg::CumulativePercent);

        // Any aggregate parsed inside this one raises the count, at whatever depth. In sum(max(a))
        // the count goes from 0 to 1 and sum is refused; sum(max(a, b)) is accepted, as the
        // two-value max is not counted.
        size_t aggregatesBefore = aggregateCount_;
        std::vector<int> args;
        bool ranged = false;
        Node range;
        size_t arity = 0; // arguments before the range
        if (tok_.kind != Tok::RParen) {
            while (true) {
                args.push_back(subexpr(0));
                // "for" is no operator, so subexpr() stops at it. After a function that is no
                // aggregate it is not taken here and ends as "')' expected".
                if (agg >= 0 && isWord(tok_, "for")) {
                    ranged = true;
                    // Fixed before the distinct keys join args: sum(a for all distinct b) has two
                    // args but an arity of 1, and the arity is what gets checked.
                    arity = args.size();
                    parseRange(range, cumulative);
                    // keys -> expr { ',' expr }: the rows whose keys repeat an earlier row's are left out
                    if (range.distinct && tok_.kind != Tok::RParen) {
                        args.push_back(subexpr(0));
                        while (tok_.kind == Tok::Comma) {
                            advance();
                            args.push_back(subexpr(0));
                        }
                    }
                    break;
                }
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
        }
        expect(Tok::RParen, "')'");
        if (!ranged) arity = args.size();

        // max and min of two values are plain functions; with one they are aggregates.
        bool scalarMaxMin = (agg == 2 || agg == 3) && !ranged && args.size() == 2;
        if (agg >= 0 && !scalarMaxMin) {
            // aggregate() relies on this check when it reads args[0], or args[1] and args[2] for
            // large and small.
            if (static_cast<int>(arity) != aggregateArity(static_cast<Agg>(agg)))
                fail(fn, "wrong number of arguments to " + Lower(fn.raw));
            if (aggregateCount_ != aggregatesBefore) fail(fn, "aggregate inside an aggregate");
            return aggregate(fn, static_cast<Agg>(agg), args, ranged ? range : Node{});
        }
        if (isWord(fn, "if")) return ifOf(fn, args);
        if (isWord(fn, "lookupdisplay")) {
            if (args.size() != 1) fail(fn, "wrong number of arguments to lookupdisplay");
            const Node &a = node(args[0]);
            // A plain column of this row is required; one with a row offset is a RelativeName and
            // is refused. Parsing the argument has already entered the column in the references.
            if (a.op != Op::Name) fail(fn, "bad argument 1 to lookupdisplay (column expected)");
            Node n;
            n.op = Op::LookupDisplay;
            // Copied before add(), which may move the node that a refers to.
            n.id = a.id;
            n.type = ValueType::String;
            return add(n, {});
        }

        int index = findFunction(fn.raw);
        if (index < 0) fail(fn, "unknown function");
        const Function &f = function(index);
        int count = static_cast<int>(args.size());
        std::string fname = Lower(fn.raw);
        // Has to come before types is filled: the array holds four entries, so no function's
        // maxArgs may exceed 4.
        if (count < f.minArgs || count > f.maxArgs) fail(fn, "wrong number of arguments to " + fname);
        ValueType types[4];
        for (int i = 0; i < count; ++i) types[i] = node(args[static_cast<size_t>(i)]).type;
        ValueType result = f.result;
        // A function with its own check works out its result type from the argument types. It
        // reports through bad: negative for a wrong count, positive for the 1-based argument that
        // does not fit, 0 for no error. Other functions are checked against one type mask per
        // argument.
        if (f.check) {
            int bad = 0;
            unsigned expected = 0;
            result = f.check(types, count, &bad, &expected);
            if (bad < 0) fail(fn, "wrong number of arguments to " + fname);
            if (bad > 0) badArgument(fn, fname, bad, expected, types[bad - 1]);
        } else {
            for (int i = 0; i < count; ++i)
                if (known(types[i]) && !(maskOf(types[i]) & f.params[i]))
                    badArgument(fn, fname, i + 1, f.params[i], types[i]);
        }
        Node n;
        n.op = Op::Call;
        n.id = index;
        n.type = result;
        return add(n, args);
    }

    [[noreturn]] void badArgument(const Token &fn, const std::string &fname, int arg, unsigned expected,
                                  ValueType got) {
        fail(fn, "bad argument " + std::to_string(arg) + " to " + fname + " (" + maskName(expected) +
                     " expected, got " + typeName(got) + ")");
    }

    // The type of a value that is one of several results: theirs when they
    // agree, otherwise known only at run time.
    static ValueType common(ValueType a, ValueType b) { return a == b ? a : ValueType::Null; }

    int ifOf(const Token &fn, const std::vector<int> &args) {
        if (args.size() != 3) fail(fn, "wrong number of arguments to if");
        ValueType c = node(args[0]).type;
        if (known(c) && c != ValueType::Boolean)
            fail(fn, "bad argument 1 to if (boolean expected, got " + typeName(c) + ")");
        Node n;
        n.op = Op::If;
        // if(c, 1, 2) is a number; if(c, 1, 'a') is known only at run time, which is accepted.
        n.type = common(node(args[1]).type, node(args[2]).type);
        return add(n, args);
    }

    // range -> 'for' ( 'all' | [ 'group' ] number | 'page' | 'crosstab' | 'graph' | 'object' )
    //          [ 'distinct' [ keys ] ]
    // (the cumulative aggregates take neither graph, object nor 'distinct')
    void parseRange(Node &range, bool cumulative) {
        advance(); // for
        static constexpr struct {
            std::string_view word;
            Range range;
        } words[] = {{"all", Range::All},
                     {"page", Range::Page},
                     {"crosstab", Range::Crosstab},
                     {"graph", Range::Graph},
                     {"object", Range::Object}};
        // For a cumulative aggregate "graph" and "object" match nothing here and end in the last
        // branch, whose message leaves them out.
        bool named = false;
        for (auto &w : words)
            if (isWord(tok_, w.word) && !(cumulative && (w.range == Range::Graph || w.range == Range::Object))) {
                range.range = w.range;
                named = true;
            }
        if (named) {
            advance();
        } else if (isWord(tok_, "group") || tok_.kind == Tok::Number) {
            if (tok_.kind != Tok::Number) advance(); // "for 2" is "for group 2"
            // Whole numbers from 1 to 1000, tested before the cast to int.
            if (tok_.kind != Tok::Number || tok_.number < 1 || tok_.number > 1000 ||
                tok_.number != std::floor(tok_.number))
                fail(tok_, "group number expected");
            range.range = Range::Group;
            range.level = static_cast<int>(tok_.number);
            advance();
        } else {
            fail(tok_, cumulative ? "'all', 'group', 'page' or 'crosstab' expected"
                                  : "'all', 'group', 'page', 'crosstab', 'graph' or 'object' expected");
        }
        // After a cumulative aggregate "distinct" is left in place, and call() then fails on it
        // because it expects ')'.
        if (!cumulative && isWord(tok_, "distinct")) {
            range.distinct = true;
            advance();
        }
    }

    // args: the aggregate's own arguments, then the distinct keys.
    int aggregate(const Token &fn, Agg agg, const std::vector<int> &args, Node n) {
        ValueType t = node(args[0]).type;
        std::string fname = Lower(fn.raw);
        // Types that have an order. Boolean is not among them, so max of a known boolean is an
        // error, while count, first and last take any type.
        unsigned comparable = kStr | kNum | kDate | kTime | kDateTime;
        auto numeric = [&](int i) {
            ValueType a = node(args[static_cast<size_t>(i)]).type;
            if (known(a) && a != ValueType::Number) badArgument(fn, fname, i + 1, kNum, a);
        };
        switch (agg) {
        case Agg::Sum:
        case Agg::Avg:
        case Agg::CumulativeSum:
        case Agg::CumulativePercent:
        case Agg::Percent:
        case Agg::Median:
        case Agg::Mode:
        case Agg::StDev:
        case Agg::StDevP:
        case Agg::Var:
        case Agg::VarP:
            numeric(0);
            n.type = ValueType::Number;
            break;
        case Agg::Count: n.type = ValueType::Number; break;
        case Agg::Max:
        case Agg::Min:
            if (known(t) && !(maskOf(t) & comparable)) badArgument(fn, fname, 1, comparable, t);
            n.type = t;
            break;
        case Agg::First:
        case Agg::Last: n.type = t; break;
        case Agg::Large:
        case Agg::Small: {
            // The second argument only orders the rows, so it must be comparable; the result has
            // the type of the first argument, which may be anything.
            ValueType by = node(args[1]).type;
            if (known(by) && !(maskOf(by) & comparable)) badArgument(fn, fname, 2, comparable, by);
            numeric(2);
            n.type = t;
            break;
        }
        }
        // Relies on the order of Agg: the two cumulative sums stand before Percent and have to be
        // picked out by name, and everything from Percent on is a Statistic.
        if (agg == Agg::CumulativeSum || agg == Agg::CumulativePercent) n.op = Op::Cumulative;
        else if (agg >= Agg::Percent) n.op = Op::Statistic;
        else n.op = Op::Aggregate;
        n.agg = agg;
        // Counted after call() has made its check, so an aggregate does not see itself. The count
        // never goes down; sum(a) + sum(b) passes because each call compares with its own starting
        // count.
        ++aggregateCount_;
        return add(n, args);
    }

    // case -> 'case' '(' expr when { when } [ 'else' expr ] ')'
    // when -> 'when' expr { ',' expr } 'then' expr
    int caseOf() {
        // The words when, then and else are no operators, so subexpr() stops at each of them
        // without special handling.
        std::vector<int> parts{subexpr(0)};
        ValueType subject = node(parts[0]).type;
        if (!isWord(tok_, "when")) fail(tok_, "'when' expected");
        ValueType result = ValueType::Null;
        bool first = true;
        while (isWord(tok_, "when")) {
            advance();
            std::vector<int> when;
            while (true) {
                Token at = tok_;
                int v = subexpr(0);
                ValueType vt = node(v).type;
                if (known(subject) && known(vt) && subject != vt)
                    fail(at, "cannot compare " + typeName(subject) + " with " + typeName(vt));
                when.push_back(v);
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
            expectWord("then");
            int r = subexpr(0);
            // The first branch is taken as it is: common() of the initial Null and a number would
            // give Null and lose the type.
            result = first ? node(r).type : common(result, node(r).type);
            first = false;
            // In a When node the values to match come first and the result is the last child: when
            // 1, 2 then 'a' has the children 1, 2, 'a'.
            when.push_back(r);
            Node w;
            w.op = Op::When;
            parts.push_back(add(w, when));
        }
        Node n;
        n.op = Op::Case;
        if (isWord(tok_, "else")) {
            advance();
            int e = subexpr(0);
            result = common(result, node(e).type);
            // The else value follows the When nodes as the last child, and hasElse marks it.
            // Without else, the type comes from the when branches alone.
            parts.push_back(e);
            n.hasElse = true;
        }
        expect(Tok::RParen, "')'");
        n.type = result;
        return add(n, parts);
    }

    Lexer lex_;
    // Held by reference, so the caller's Names must live as long as the parser.
    const Names &names_;
    std::unique_ptr<Expression::Tree> tree_;
    // Height of each node, under the same index as tree_->nodes; needed while parsing and not kept
    // in the tree.
    std::vector<int> heights_;
    Token tok_;
    // Holds a token just while hasAhead_ is true.
    Token ahead_;
    bool hasAhead_ = false;
    int depth_ = 0;
    size_t aggregateCount_ = 0;
};

} // namespace

Expression::Expression(std::unique_ptr<Tree> tree) : tree_(std::move(tree)) {}
// Defined here, where Tree is a complete type, as the unique_ptr needs that to delete it.
Expression::~Expression() = default;
const std::string &Expression::text() const { return tree_->text; }
// Null here means the type is known only when the expression is evaluated.
ValueType Expression::type() const { return tree_->nodes[static_cast<size_t>(tree_->root)].type; }
const std::vector<int> &Expression::references() const { return tree_->references; }

// Gives either the finished expression or the error message. Just CompileError is turned into a
// message; other exceptions, such as running out of memory, reach the caller.
CompileResult compile(std::string_view text, const Names &names, Kind kind) {
    try {
        Parser parser(text, names);
        return std::make_unique<Expression>(parser.run(kind));
    } catch (CompileError &e) {
        return std::move(e.message);
    }
}

} // namespace rt::expr
