// Modify: property changes, "create kind(...)" and "destroy [column] name".
//
//   command -> { step }
//   step    -> 'create' WORD '(' items ')'
//            | 'destroy' [ 'column' ] WORD
//            | WORD '=' value          (WORD is object.property or datawindow.property)
//   value   -> STRING | WORD [ '(' ... ')' ] | '(' ... ')'
//
// The command is read with the syntax lexer, so a value ends where its token
// ends: a quote inside a quoted value (~" or the other quote) never starts a
// new step. Every step is applied to a copy of the layout; the copy replaces
// the layout only when all steps succeed, so a failed Modify changes nothing.
// Answers "" or the first error as "line N: <message> near '<token>'".
#include "runtime/report/evaluator.h"
#include "runtime/report/describe_tables.h"
#include "runtime/report/lexer.h"
#include "runtime/report/loader.h"
#include "runtime/text/strings.h"

#include <functional>

namespace rt {

namespace {

using syntax::Tok;
using syntax::Token;

// One parsed step; its kind decides which fields are filled. Set uses target, property and value,
// the two destroy kinds use target alone, and Create uses only statement. The token in at is what
// later errors quote: the property word, the word create, or the name to destroy.
struct Step {
    enum Kind { Set, Create, Destroy, DestroyColumn } kind = Set;
    std::string target;
    std::string property;
    std::string value;
    syntax::Statement statement;
    Token at;
};

std::string errorAt(const Token &t, std::string_view message) {
    std::string e = "line " + std::to_string(t.line) + ": " + std::string(message);
    if (t.kind == Tok::End)
        e += " near end of command";
    else
        e += " near '" + std::string(t.raw.substr(0, 40)) + "'";
    return e;
}

// Takes tokens up to the parenthesis that closes one already taken; answers
// false at the end of the text.
bool skipBalanced(syntax::Lexer &lex, Token &last) {
    // Starts at 1 for the parenthesis the caller has already taken. One inside a quoted string
    // belongs to a String token and is not counted. On failure last holds the End or Error token,
    // ready for errorAt.
    int depth = 1;
    while (depth > 0) {
        last = lex.next();
        if (last.kind == Tok::End || last.kind == Tok::Error) return false;
        if (last.kind == Tok::LParen) ++depth;
        if (last.kind == Tok::RParen) --depth;
    }
    return true;
}

// Reads the whole command before any step is applied, so a syntax error in the last step is
// reported ahead of an unknown object in the first. An empty answer means success; after an error
// steps may hold the steps read so far, and Modify drops them.
std::string parseSteps(std::string_view command, std::vector<Step> &steps) {
    syntax::Lexer lex(command);
    for (;;) {
        Token t = lex.next();
        if (t.kind == Tok::End) return {};
        if (t.kind == Tok::Error) return errorAt(t, t.text);
        if (t.kind != Tok::Word) return errorAt(t, "property expected");
        Step s;
        s.at = t;
        if (EqualsNoCase(t.text, "create")) {
            Token kind = lex.next();
            if (kind.kind != Tok::Word) return errorAt(kind, "object kind expected");
            Token open = lex.next();
            if (open.kind != Tok::LParen) return errorAt(open, "'(' expected");
            Token last;
            if (!skipBalanced(lex, last)) return errorAt(last, last.kind == Tok::Error ? last.text : "')' expected");
            // The slice runs from the kind word to just behind the closing parenthesis. Passing
            // kind.line lets errors inside the statement count lines from the start of the command
            // and not from the slice.
            std::string_view text = command.substr(kind.offset, lex.offset() - kind.offset);
            syntax::ParseResult r = syntax::parseStatement(text, kind.line);
            if (!r.ok()) return r.error;
            s.kind = Step::Create;
            s.statement = std::move(r.tree.statements.front());
            steps.push_back(std::move(s));
            continue;
        }
        if (EqualsNoCase(t.text, "destroy")) {
            Token name = lex.next();
            if (name.kind != Tok::Word) return errorAt(name, "object name expected");
            s.kind = Step::Destroy;
            // The word column is a keyword only when another word follows. At the end of the
            // command, "destroy column" destroys an object that is itself named column.
            if (EqualsNoCase(name.text, "column") && lex.peek().kind == Tok::Word) {
                name = lex.next();
                s.kind = Step::DestroyColumn;
            }
            s.target = name.text;
            s.at = name;
            steps.push_back(std::move(s));
            continue;
        }
        // The first dot divides the word: "datawindow.table.filter" gives target "datawindow" and
        // property "table.filter". A word without a dot, or with nothing before the first dot or
        // after it, is refused.
        size_t dot = t.text.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == t.text.size())
            return errorAt(t, "object.property expected");
        Token eq = lex.next();
        if (eq.kind != Tok::Equals) return errorAt(eq, "'=' expected");
        Token v = lex.next();
        if (v.kind == Tok::String) {
            s.value = std::move(v.text);
        } else if (v.kind == Tok::Word) {
            s.value = v.text;
            // The parenthesis belongs to the value only when it touches the word, so rgb(1,2,3) is
            // one value. After a blank the value ends with the word, and the next round fails on
            // the parenthesis with "property expected".
            if (lex.peek().kind == Tok::LParen && lex.peek().offset == v.offset + v.raw.size()) {
                lex.next();
                Token last;
                if (!skipBalanced(lex, last)) return errorAt(last, "')' expected");
                // Cut from the command itself, so quotes and tildes inside the parentheses stay as
                // written, while a String value has been unescaped by the lexer.
                s.value = std::string(command.substr(v.offset, lex.offset() - v.offset));
            }
        } else if (v.kind == Tok::LParen) {
            Token last;
            if (!skipBalanced(lex, last)) return errorAt(last, "')' expected");
            // The outer parentheses stay part of the value.
            s.value = std::string(command.substr(v.offset, lex.offset() - v.offset));
        } else {
            return errorAt(v, v.kind == Tok::Error ? v.text : "value expected");
        }
        s.target = t.text.substr(0, dot);
        s.property = t.text.substr(dot + 1);
        steps.push_back(std::move(s));
    }
}

bool validPageRange(std::string_view range) {
    // "2,5,8-10": numbers and ranges separated by commas; blanks allowed.
    bool any = false;
    size_t i = 0;
    auto blanks = [&] {
        while (i < range.size() && range[i] == ' ') ++i;
    };
    auto number = [&] {
        size_t s = i;
        while (i < range.size() && range[i] >= '0' && range[i] <= '9') ++i;
        return i > s;
    };
    blanks();
    // Blank text counts as valid. Past this point each comma must be followed by a number, so
    // "2,5" passes and "2," fails.
    if (i == range.size()) return true;
    for (;;) {
        blanks();
        if (!number()) return false;
        blanks();
        if (i < range.size() && range[i] == '-') {
            ++i;
            blanks();
            if (!number()) return false;
            blanks();
        }
        any = true;
        if (i == range.size()) return any;
        if (range[i] != ',') return false;
        ++i;
    }
}

// Checks a value against a DataWindow property rule; answers the value to
// store, or nullopt.
std::optional<std::string> checkValue(const PropertyRule &rule, const std::string &value) {
    std::string_view v = TrimView(value);
    switch (rule.kind) {
    case PropertyKind::Text:
    case PropertyKind::Expression: return value;
    case PropertyKind::ReadOnly: return std::nullopt;
    case PropertyKind::Flag: {
        // All accepted spellings are stored as "yes" or "no", so readers of the property meet just
        // these two.
        if (EqualsNoCase(v, "yes") || EqualsNoCase(v, "true") || v == "1") return std::string("yes");
        if (EqualsNoCase(v, "no") || EqualsNoCase(v, "false") || v == "0") return std::string("no");
        return std::nullopt;
    }
    case PropertyKind::Integer: {
        // The fallback lies one below the allowed minimum, so text that is not a number fails the
        // same range test as a number that is too small. With a minimum of 0 the fallback is -1. A
        // decimal point is refused separately, and the stored text is rebuilt from the number.
        long n = propertyNumber(v, rule.min - 1);
        if (v.empty() || v.find('.') != std::string_view::npos || n < rule.min || n > rule.max) return std::nullopt;
        return std::to_string(n);
    }
    case PropertyKind::PageRange:
        if (!validPageRange(v)) return std::nullopt;
        return std::string(v);
    }
    return std::nullopt;
}

} // namespace

std::string DataWindow::Modify(std::string_view command) {
    if (!object_) return "line 1: no layout near '" + std::string(command.substr(0, 40)) + "'";
    std::vector<Step> steps;
    if (std::string e = parseSteps(command, steps); !e.empty()) return e;

    // Steps see the work of earlier ones in the same command, because all of them look things up
    // in this copy: an object made by create can have its properties set by the next step. Each
    // early return drops the copy and the queued actions together.
    std::unique_ptr<DataWindowObject> work = object_->clone();
    std::vector<std::function<void()>> after;  // rows and nested reports, once the layout is kept

    auto checkExpression = [&](const Step &s, std::string_view text, expr::Kind kind) -> std::string {
        // compiled leaves its message in lastError_, so the message is read right after the failed
        // call, before another compile can replace it.
        if (compiled(text, kind)) return {};
        return errorAt(s.at, lastError_);
    };

    for (const Step &s : steps) {
        if (s.kind == Step::Create) {
            std::string e = work->addObject(s.statement);
            if (!e.empty()) return errorAt(s.at, e);
            if (Lower(s.statement.name) == "report") {
                // Relies on addObject having appended the new object at the end of the list.
                const ReportObject *o = work->objects().back().get();
                std::string name = o->name;
                std::string layout(TrimView(splitExpression(o->props.get("dataobject")).fallback));
                // Name and layout are captured by value, because a later step may destroy the
                // object before the queue runs. The queue keeps the order of the steps, so
                // creating a report and destroying it in one command adds the child and then
                // removes it.
                after.push_back([this, name, layout] {
                    auto c = std::make_unique<Child>();
                    c->name = name;
                    c->dw = std::make_unique<DataWindow>();
                    c->dw->parent_ = this;
                    c->dw->depth_ = depth_ + 1;
                    // Parent and depth are set before the layout is loaded. A child beyond
                    // kMaxNesting is still added to children_, but without a layout, which puts an
                    // end to layouts that nest each other.
                    if (!layout.empty() && depth_ + 1 <= kMaxNesting) c->dw->DataObject(layout);
                    children_.push_back(std::move(c));
                });
            }
            continue;
        }
        if (s.kind == Step::Destroy) {
            const ReportObject *o = work->findObject(s.target);
            if (!o) return errorAt(s.at, "unknown object");
            // Kind and name are read before destroyObject takes the object out of the layout; the
            // queued action needs the name afterwards.
            bool report = o->kind == "report";
            std::string name = o->name;
            work->destroyObject(s.target);
            if (report)
                after.push_back([this, name] {
                    for (auto it = children_.begin(); it != children_.end(); ++it)
                        if (EqualsNoCase((*it)->name, name)) {
                            (*it)->dw->clear();
                            // The child's DataWindow moves to retired_ and is not deleted here, so
                            // a pointer handed out earlier by GetChild still points at a living,
                            // emptied object. The erase invalidates the iterator, which is why the
                            // loop is left at once.
                            retired_.push_back(std::move((*it)->dw));
                            children_.erase(it);
                            break;
                        }
                });
            continue;
        }
        if (s.kind == Step::DestroyColumn) {
            // The index holds for the layout as it stands at this step, and the queue erases row
            // items in the same order. With columns a, b and c, destroying a and then b records 0
            // both times, and erasing item 0 twice removes the values of a and b.
            int index = work->findColumn(s.target);
            if (index < 0) return errorAt(s.at, "unknown column");
            // Shared rows also serve other DataWindows, whose columns would no longer match the
            // items if one were erased.
            if (isSharing()) return errorAt(s.at, "a column of shared rows cannot be destroyed");
            work->destroyColumn(s.target);
            after.push_back([this, index] {
                auto drop = [index](std::vector<std::unique_ptr<Row>> &rows) {
                    for (auto &r : rows)
                        if (static_cast<size_t>(index) < r->items.size()) r->items.erase(r->items.begin() + index);
                };
                // All three buffers lose the item, since a column index must mean the same value
                // in every row, including rows that are filtered out or deleted.
                drop(store_->primary);
                drop(store_->filtered);
                drop(store_->deleted);
                if (store_->columnCount > 0) --store_->columnCount;
                store_->touch();
            });
            continue;
        }

        // object.property = value
        const std::string prop = Lower(s.property);
        if (EqualsNoCase(s.target, "datawindow")) {
            if (prop == "table.filter") {
                // A blank filter removes the property; other text must compile as a condition
                // before it is stored.
                if (!TrimView(s.value).empty())
                    if (auto e = checkExpression(s, s.value, expr::Kind::Condition); !e.empty()) return e;
                if (TrimView(s.value).empty())
                    work->table().remove("filter");
                else
                    work->table().set("filter", s.value);
                continue;
            }
            if (prop == "table.sort") {
                // Each sort criterion is compiled on its own, and one bad expression refuses the
                // whole value. The text is then stored as given, not as the parsed list.
                for (const auto &k : parseSortCriteria(s.value))
                    if (auto e = checkExpression(s, k.expression, expr::Kind::Value); !e.empty()) return e;
                work->table().set("sort", s.value);
                continue;
            }
            // Both spellings are kept under the single name "retrieve".
            if (prop == "table.select" || prop == "table.sqlselect") {
                work->table().set("retrieve", s.value);
                continue;
            }
            if (prop.rfind("table.", 0) == 0) {
                std::string t = prop.substr(6);
                if (t == "updatetable") t = "update";
                if (t == "updatekeyinplace") {
                    // A rule built on the spot lets checkValue bring the flag to "yes" or "no", so
                    // "TRUE" and "1" are stored as "yes".
                    PropertyRule flag{"", "", PropertyKind::Flag};
                    auto v = checkValue(flag, s.value);
                    if (!v) return errorAt(s.at, "yes or no expected");
                    work->table().set(t, *v);
                    continue;
                }
                // A name outside the known list is still accepted when the layout already carries
                // it.
                if (!isKnownTableProperty(t) && !work->table().has(t)) return errorAt(s.at, "unknown property");
                work->table().set(t, s.value);
                continue;
            }
            // Band properties: header.height, header.1.height, detail.color, ...
            if (size_t dot = prop.find('.'); dot != std::string::npos) {
                std::string band = prop.substr(0, dot), rest = prop.substr(dot + 1);
                if (band == "header" || band == "trailer") {
                    // A number behind header or trailer is part of the band name:
                    // "header.1.height" becomes band "header.1" with property "height". In
                    // "header.height" there is no second dot, so the band stays "header".
                    size_t d2 = rest.find('.');
                    std::string lead = rest.substr(0, d2);
                    if (d2 != std::string::npos && !lead.empty() &&
                        lead.find_first_not_of("0123456789") == std::string::npos) {
                        band += "." + lead;
                        rest = rest.substr(d2 + 1);
                    }
                }
                // A dotted name whose first part is no band, as in print.margin.left, falls
                // through to the DataWindow rules below.
                if (Band *b = work->findBand(band)) {
                    if (!isKnownBandProperty(rest) && !b->props.has(rest)) return errorAt(s.at, "unknown property");
                    if (rest == "height" && propertyNumber(s.value, -1) < 0) return errorAt(s.at, "height expected");
                    b->props.set(rest, s.value);
                    continue;
                }
            }
            if (const PropertyRule *rule = dataWindowRule(prop)) {
                if (rule->kind == PropertyKind::ReadOnly) return errorAt(s.at, "property cannot be changed");
                auto v = checkValue(*rule, s.value);
                if (!v) return errorAt(s.at, "value not valid for " + std::string(rule->name));
                work->datawindow().set(s.property, *v);
                continue;
            }
            // Without a rule, a property can be changed only if the layout already has it; names
            // starting with "label." are let through in any case.
            if (!work->datawindow().has(prop) && prop.rfind("label.", 0) != 0)
                return errorAt(s.at, "unknown property");
            work->datawindow().set(s.property, s.value);
            continue;
        }

        ReportObject *o = work->findObject(s.target);
        // Column ids count from 1 and the column table from 0. When no object has the name, the
        // table itself is searched, so a column that is not placed on the layout can still be
        // addressed. The value -1 means no column is involved.
        int column = o && o->kind == "column" ? static_cast<int>(o->columnId()) - 1 : -1;
        if (!o) column = work->findColumn(s.target);
        if (!o && column < 0) return errorAt(s.at, "unknown object");
        if (prop == "name" || prop == "type" || prop == "id" || prop == "coltype")
            return errorAt(s.at, "property cannot be changed");
        // These properties belong to the table column and are stored there, even when the step
        // names the visible object. The bounds test is needed because the index may come from an
        // object's id, which need not match an existing column.
        if (column >= 0 && column < static_cast<int>(work->columns().size()) &&
            (isColumnTableProperty(prop) || prop == "key" || prop == "update" || prop == "updatewhereclause")) {
            TableColumn &c = work->column(static_cast<size_t>(column));
            if (prop == "validation" && !TrimView(s.value).empty())
                if (auto e = checkExpression(s, s.value, expr::Kind::Condition); !e.empty()) return e;
            c.props.set(prop, s.value);
            // codeTable is the parsed form of "values"; the two must change together or lookups
            // would use the old codes.
            if (prop == "values") c.codeTable = parseCodeTable(s.value);
            continue;
        }
        // The name matched only a table column, which has no visible object to hold other
        // properties.
        if (!o) return errorAt(s.at, "unknown property");
        if (!isKnownObjectProperty(o->kind, prop) && !o->props.has(prop)) return errorAt(s.at, "unknown property");
        // For a compute the whole value is the expression. Other properties may carry a plain
        // value with an expression attached, and then only the expression part is compiled.
        if (o->kind == "compute" && prop == "expression") {
            if (auto e = checkExpression(s, s.value, expr::Kind::Value); !e.empty()) return e;
        } else if (SplitValue sv = splitExpression(s.value); sv.expression) {
            if (auto e = checkExpression(s, *sv.expression, expr::Kind::Value); !e.empty()) return e;
        }
        if (o->kind == "report" && prop == "dataobject") {
            std::string layout(TrimView(s.value));
            if (!layout.empty()) {
                // The layout is loaded and parsed here only as a test, so a missing or faulty one
                // fails the command while nothing has changed yet. The queued DataObject call sets
                // the child's layout later.
                auto text = loadLayout(layout);
                std::string error;
                if (!text) return errorAt(s.at, "layout '" + layout + "' not found");
                if (!DataWindowObject::fromSyntax(*text, error)) return errorAt(s.at, layout + ": " + error);
            }
            std::string name = o->name;
            after.push_back([this, name, layout] {
                if (DataWindow *child = GetChild(name)) child->DataObject(layout);
            });
        }
        o->props.set(s.property, s.value);
    }

    // No step can refuse any more. The new layout goes in first, since the queued actions work on
    // this DataWindow and expect it in place.
    object_ = std::move(work);
    for (auto &f : after) f();
    // A fresh number changes the result of reportSignature, which mixes in each content version.
    contentVersion_ = nextChangeNumber();
    changed();
    return {};
}

} // namespace rt
