// Expressions over a DataWindow: the Context the expression language reads,
// the compiled-expression cache, computed fields, Find, sort, filter, groups
// and the per-row answers the drawing asks for.
#include "runtime/report/evaluator.h"

#include "runtime/text/format.h"
#include "runtime/text/strings.h"

#include <algorithm>
#include <numeric>

namespace rt {

// ---------------------------------------------------------------- Evaluator

void DataWindow::Evaluator::refresh() const {
    // The lists are rebuilt when the layout's version moves on. Without a layout the early return
    // is skipped, so pointers into a departed object are dropped. A rebuild also clears the
    // evaluation flags.
    const DataWindowObject *obj = dw_.object_.get();
    std::uint64_t v = obj ? obj->version() : 0;
    if (v == builtFor_ && obj) return;
    builtFor_ = v;
    computes_.clear();
    if (obj)
        for (auto &o : obj->objects())
            if (o->kind == "compute") computes_.push_back(o.get());
    evaluating_.assign(computes_.size(), 0);
}

// Columns are searched before computed fields, so a column wins when both carry the name. The id
// is a place in columns followed by computes_: with 3 columns, the second computed field gets 3 +
// 1 = 4.
int DataWindow::Evaluator::lookupName(std::string_view name) const {
    refresh();
    const DataWindowObject *obj = dw_.object_.get();
    if (!obj) return -1;
    int c = obj->findColumn(name);
    // A hit for a name that starts with # is not taken here; that form is resolved by
    // columnByNumber.
    if (c >= 0 && name.substr(0, 1) != "#") return c;
    for (size_t i = 0; i < computes_.size(); ++i)
        if (EqualsNoCase(computes_[i]->name, name)) return static_cast<int>(obj->columns().size() + i);
    return -1;
}

int DataWindow::Evaluator::columnByNumber(int number) const {
    const DataWindowObject *obj = dw_.object_.get();
    // Numbers count from 1 and ids from 0, so #1 is id 0. Zero, negative numbers and numbers past
    // the last column give -1.
    if (!obj || number < 1 || number > static_cast<int>(obj->columns().size())) return -1;
    return number - 1;
}

ValueType DataWindow::Evaluator::nameType(int id) const {
    refresh();
    const DataWindowObject *obj = dw_.object_.get();
    if (!obj || id < 0) return ValueType::Null;
    size_t ncol = obj->columns().size();
    if (static_cast<size_t>(id) < ncol) return obj->columns()[static_cast<size_t>(id)].type.valueType();
    size_t k = static_cast<size_t>(id) - ncol;
    if (k >= computes_.size()) return ValueType::Null;
    // Typing a computed field compiles it, and that compile can come back here for the computed
    // fields it names.
    const expr::Expression *e = computeExpression(*computes_[k]);
    return e ? e->type() : ValueType::Null;
}

const expr::Expression *DataWindow::Evaluator::computeExpression(const ReportObject &object) const {
    std::string text = object.props.get("expression");
    // A computed field that is being compiled reads as "type unknown".
    if (compiling_.count(text)) return nullptr;
    // The text stays in the set while it compiles, which ends mutual references. If a is "b + 1"
    // and b is "a * 2", compiling a asks for the type of b, compiling b asks for the type of a,
    // and that request finds a's text here and answers null.
    compiling_.insert(text);
    const expr::Expression *e = dw_.compiled(text, expr::Kind::Value);
    compiling_.erase(text);
    return e;
}

Value DataWindow::Evaluator::computeValue(const ReportObject &object, long row) const {
    refresh();
    // The object is matched by address to find its id, and the value is read through itemValue so
    // that the cycle check there applies. An object outside the current layout's computed fields
    // reads null.
    for (size_t k = 0; k < computes_.size(); ++k)
        if (computes_[k] == &object) return itemValue(static_cast<int>(dw_.object_->columns().size() + k), row);
    return Value();
}

Value DataWindow::Evaluator::itemValue(int id, long row) const {
    refresh();
    const DataWindowObject *obj = dw_.object_.get();
    if (!obj || id < 0) return Value();
    size_t ncol = obj->columns().size();
    if (static_cast<size_t>(id) < ncol) {
        Row *r = dw_.rowAt(row);
        // A missing row, or a row with fewer items than the layout has columns, reads null.
        if (!r || static_cast<size_t>(id) >= r->items.size()) return Value();
        return r->items[static_cast<size_t>(id)];
    }
    size_t k = static_cast<size_t>(id) - ncol;
    if (k >= computes_.size() || evaluating_[k]) return Value();  // a cycle reads null
    const expr::Expression *e = computeExpression(*computes_[k]);
    if (!e) return Value();
    // The flag belongs to the field, not to a field and row. A computed field that reads itself in
    // another row, such as the row above, therefore gets null as well.
    evaluating_[k] = 1;
    Value v = expr::evaluate(*e, *this, row);
    // Evaluation can call back into the DataWindow, for instance through describe, so computes_
    // and evaluating_ may have been rebuilt meanwhile. The bound check below keeps k from indexing
    // past a list that became shorter.
    refresh();
    if (k < evaluating_.size()) evaluating_[k] = 0;
    return v;
}

// Argument ids are their places in the table's arguments.
int DataWindow::Evaluator::lookupArgument(std::string_view name) const {
    const DataWindowObject *obj = dw_.object_.get();
    if (!obj) return -1;
    const auto &args = obj->arguments();
    // List arguments are skipped but still counted, because the id also indexes retrieved_. If the
    // first argument is a list and the second a scalar, the scalar has id 1.
    for (size_t i = 0; i < args.size(); ++i)
        if (!args[i].isList() && EqualsNoCase(args[i].name, name)) return static_cast<int>(i);
    return -1;
}

ValueType DataWindow::Evaluator::argumentType(int id) const {
    const DataWindowObject *obj = dw_.object_.get();
    if (!obj || id < 0 || static_cast<size_t>(id) >= obj->arguments().size()) return ValueType::Null;
    ColumnType type = ColumnType::parse(obj->arguments()[static_cast<size_t>(id)].type);
    return type.kind == ColumnKind::Other ? ValueType::Null : type.valueType();
}

Value DataWindow::Evaluator::argumentValue(int id) const {
    // Before a retrieve has filled this vector, or for an id past its end, the argument reads
    // null.
    const auto &values = dw_.retrieved_;
    return id >= 0 && static_cast<size_t>(id) < values.size() ? values[static_cast<size_t>(id)] : Value();
}

long DataWindow::Evaluator::rowCount() const { return dw_.RowCount(); }
long DataWindow::Evaluator::currentRow() const { return dw_.GetRow(); }

const PageInfo *DataWindow::Evaluator::pageFor(long row) const {
    const auto &pages = dw_.pages_;
    if (pages.empty()) return nullptr;
    // Row 0 stands for a band outside the rows and takes the page being drawn, clamped into the
    // existing pages. The address returned points into pages_, so it does not outlive a change to
    // that vector.
    if (row <= 0) {
        long i = std::clamp(dw_.drawingPage_, 1L, static_cast<long>(pages.size()));
        return &pages[static_cast<size_t>(i - 1)];
    }
    for (const auto &p : pages)
        if (row >= p.firstRow && row <= p.lastRow) return &p;
    // A row that lies on none of the pages counts as being on the last one.
    return &pages.back();
}

long DataWindow::Evaluator::pageOf(long row) const {
    const PageInfo *p = pageFor(row);
    return p ? p->number : 1;
}

long DataWindow::Evaluator::pageCount() const {
    // The count comes from the page being drawn, since no row is given here; without pages it is
    // 1.
    const PageInfo *p = pageFor(0);
    return p ? p->count : 1;
}

std::pair<long, long> DataWindow::Evaluator::pageRows(long row) const {
    const PageInfo *p = pageFor(row);
    // Without pagination all rows form one page. An empty buffer gives {1, 0}, the form of an
    // empty range.
    if (!p) return {1, dw_.RowCount()};
    return {p->firstRow, p->lastRow};
}

std::pair<long, long> DataWindow::Evaluator::groupRows(int level, long row) const {
    long n = dw_.RowCount();
    if (row < 1 || row > n) return {1, 0};
    const auto &starts = dw_.groupStarts(level);
    if (starts.empty()) return {1, 0};
    // The starts ascend and begin with 1, so for a valid row there is an element before it. With
    // starts 1, 4, 9 and 10 rows, row 5 finds 9 and gives {4, 8}; row 9 finds the end and gives
    // {9, 10}.
    auto it = std::upper_bound(starts.begin(), starts.end(), row);
    long first = *(it - 1);
    long last = it == starts.end() ? n : *it - 1;
    return {first, last};
}

std::string DataWindow::Evaluator::describe(std::string_view request) const {
    // A request whose answer evaluates an expression can lead back here. The depth runs from 0, so
    // nine nested calls go through and the tenth answers "!", which ends endless recursion.
    if (describeDepth_ > 8) return "!";
    ++describeDepth_;
    std::string answer = dw_.Describe(request);
    --describeDepth_;
    return answer;
}

std::string DataWindow::Evaluator::lookupDisplay(int id, long row) const {
    const DataWindowObject *obj = dw_.object_.get();
    if (!obj || id < 0) return {};
    // LookUpDisplay counts columns from 1, hence id + 1. Computed fields take the plain text form
    // of their value.
    if (static_cast<size_t>(id) < obj->columns().size()) return dw_.LookUpDisplay(id + 1, row);
    return expr::toText(itemValue(id, row));
}

unsigned DataWindow::Evaluator::rowState(long row) const {
    const Row *r = dw_.rowAt(row);
    if (!r) return 0;
    // The bits add up: a new row that is also selected, but not modified, answers 1 + 4 = 5.
    return (r->isNew ? expr::kRowNew : 0) | (r->modified ? expr::kRowModified : 0) |
           (r->selected ? expr::kRowSelected : 0);
}

long DataWindow::Evaluator::pageAbs(long row) const {
    const PageInfo *p = pageFor(row);
    // The place in pages_ is used instead of the page's own number, so the third page gives 3 even
    // if its number started again at 1.
    return p ? static_cast<long>(p - dw_.pages_.data()) + 1 : 1;
}

// Every row is as high as the detail band.
long DataWindow::Evaluator::rowHeight(long) const {
    const DataWindowObject *obj = dw_.object_.get();
    const Band *detail = obj ? obj->findBand("detail") : nullptr;
    return detail ? detail->height() : 0;
}

// The engine lays a crosstab out with its source rows; no row holds the
// crosstab's cells.
std::optional<std::vector<Value>> DataWindow::Evaluator::crosstabValues(int, long, int, std::string_view) const {
    return std::nullopt;
}

std::uint64_t DataWindow::Evaluator::version() const { return dw_.version(); }

// ---------------------------------------------------------------- compiling

const expr::Expression *DataWindow::compiled(std::string_view text, expr::Kind kind) {
    // The expression returned stays owned by the cache. Callers may hold the pointer until the
    // layout's version changes, when the next call here clears the cache.
    if (!object_) {
        fail("no layout");
        return nullptr;
    }
    // Compiled expressions hold name ids, which are places in the layout. After a layout change
    // the same id could mean another column, so everything compiled before is dropped.
    if (compiledFor_ != object_->version()) {
        compiled_.clear();
        compiledFor_ = object_->version();
    }
    // The kind is part of the key because a text such as "1 + 2" compiles as a value but is
    // refused as a condition.
    auto key = std::make_pair(static_cast<int>(kind), std::string(text));
    auto it = compiled_.find(key);
    if (it == compiled_.end()) {
        // The entry is built apart and stored afterwards, because compiling can re-enter this
        // method for computed fields and add entries of its own.
        Compiled c;
        expr::CompileResult r = expr::compile(text, *evaluator_, kind);
        if (auto *e = std::get_if<std::unique_ptr<expr::Expression>>(&r))
            c.expression = std::move(*e);
        else
            c.error = std::get<std::string>(r);
        it = compiled_.emplace(std::move(key), std::move(c)).first;
    }
    // Failures are cached too. A repeated request reports the same error again without another
    // compile.
    if (!it->second.expression) fail(it->second.error);
    return it->second.expression.get();
}

std::optional<Value> DataWindow::evaluate(std::string_view expression, long row) {
    const expr::Expression *e = compiled(expression, expr::Kind::Value);
    // No answer means that the text did not compile; an expression that yields null still answers,
    // with a null Value.
    if (!e) return std::nullopt;
    return expr::evaluate(*e, *evaluator_, row);
}

// ---------------------------------------------------------------- Find

long DataWindow::Find(std::string_view expression, long start, long end) {
    // The result is the matching row, 0 when no row matches, or -1 when the condition does not
    // compile.
    const expr::Expression *e = compiled(expression, expr::Kind::Condition);
    if (!e) return -1;
    long n = RowCount();
    if (n == 0) return 0;
    // A start beyond the end searches backwards. With 5 rows, a search from 8 to 2 tests rows 5,
    // 4, 3, 2, while one from 3 to 100 tests rows 3, 4, 5.
    if (start <= end) {
        for (long r = std::max(start, 1L); r <= std::min(end, n); ++r)
            if (expr::isTrue(expr::evaluate(*e, *evaluator_, r))) return r;
    } else {
        for (long r = std::min(start, n); r >= std::max(end, 1L); --r)
            if (expr::isTrue(expr::evaluate(*e, *evaluator_, r))) return r;
    }
    return 0;
}

// ---------------------------------------------------------------- sort

std::vector<SortKey> parseSortCriteria(std::string_view text) {
    std::vector<SortKey> keys;
    // npos means that no key is in hand. Otherwise this is the offset where the current key's text
    // begins, and the key runs until a direction word, a comma at depth 0 or the end.
    size_t keyStart = std::string_view::npos;
    int depth = 0;
    char quote = 0;
    auto flush = [&](size_t until, bool ascending) {
        // In "a A, b D" the word A has already closed the first key, so the comma finds nothing in
        // hand and adds no empty key.
        if (keyStart == std::string_view::npos) return;
        std::string e = Trim(text.substr(keyStart, until - keyStart));
        if (!e.empty()) keys.push_back(SortKey{std::move(e), ascending});
        keyStart = std::string_view::npos;
    };
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (quote) {
            // A tilde takes the next character with it, so an escaped quote does not end the
            // string. Commas and direction words inside a string are passed over.
            if (c == '~' && i + 1 < text.size())
                ++i;
            else if (c == quote)
                quote = 0;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            if (keyStart == std::string_view::npos) keyStart = i;
            quote = c;
            ++i;
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth == 0 && c == ',') {
            flush(i, true);
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // A word at depth 0: "A" or "D" closes the key in hand.
        size_t w = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',' && text[i] != '(' &&
               text[i] != ')' && text[i] != '\'' && text[i] != '"' && text[i] != '\r' && text[i] != '\n')
            ++i;
        // A comma inside parentheses arrives here as well, since it ends a word but splits keys at
        // depth 0 alone. The step forward is needed, or the loop would stay on this character.
        if (i == w) {  // a parenthesis
            if (keyStart == std::string_view::npos) keyStart = w;
            ++i;
            continue;
        }
        std::string_view word = text.substr(w, i - w);
        // A direction needs a key in hand, so in "a A b D" the first a starts a key and the second
        // closes it ascending; b then starts a key that D closes descending. Inside parentheses,
        // as in "abs(a) D", the a is part of the expression.
        bool direction = depth == 0 && keyStart != std::string_view::npos &&
                         (EqualsNoCase(word, "a") || EqualsNoCase(word, "d"));
        if (direction) {
            flush(w, EqualsNoCase(word, "a"));
        } else if (keyStart == std::string_view::npos) {
            // Later words do not move the start, so "price * qty D" yields the single key "price *
            // qty".
            keyStart = w;
        }
    }
    flush(text.size(), true);
    return keys;
}

int DataWindow::SetSort(std::optional<std::string_view> criteria) {
    if (!object_) {
        fail("no layout");
        return -1;
    }
    std::string text;
    if (!criteria) {
        auto asked = askSort(*this, object_->table().get("sort"));
        // No answer from askSort returns -1 and leaves the stored criteria as they were.
        if (!asked) return -1;
        text = *asked;
    } else {
        text = std::string(*criteria);
    }
    // Each key is compiled before anything is stored, so a bad key leaves the previous criteria in
    // place. The rows keep their order until Sort runs.
    for (const auto &k : parseSortCriteria(text))
        if (!compiled(k.expression, expr::Kind::Value)) return -1;
    if (TrimView(text).empty())
        object_->table().remove("sort");
    else
        object_->table().set("sort", text);
    return 1;
}

int DataWindow::Sort() {
    if (!object_) return -1;
    std::vector<SortKey> keys = parseSortCriteria(object_->table().get("sort"));
    std::vector<const expr::Expression *> exprs;
    for (const auto &k : keys) {
        const expr::Expression *e = compiled(k.expression, expr::Kind::Value);
        if (!e) return -1;
        exprs.push_back(e);
    }
    // Without keys the rows keep their present order, and this counts as success.
    if (exprs.empty()) return 1;
    const size_t n = store_->primary.size();
    const size_t nk = exprs.size();
    // Keys are evaluated once per row, then the rows are ordered by them.
    std::vector<Value> values(n * nk);
    // Row r, key k sits at r * nk + k. Evaluation must finish before rows move, because a key may
    // read other rows or the row number. Rows count from 1 for expressions, hence r + 1.
    for (size_t r = 0; r < n; ++r)
        for (size_t k = 0; k < nk; ++k) values[r * nk + k] = expr::evaluate(*exprs[k], *evaluator_, static_cast<long>(r + 1));
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    auto cmp = [&](const Value &a, const Value &b) -> int {
        // Null ranks below every value: 3, null, 1 sorts to null, 1, 3 ascending and to 3, 1, null
        // descending.
        if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        if (auto c = expr::compare(a, b)) return *c;
        // Values of different types cannot be compared, so their types decide, which gives the
        // sort an order instead of a tie.
        return a.type() < b.type() ? -1 : (a.type() == b.type() ? 0 : 1);
    };
    // The stable sort leaves rows with equal keys in their earlier order. A descending key turns
    // the comparison around, so ties keep that order there too.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        for (size_t k = 0; k < nk; ++k) {
            int c = cmp(values[x * nk + k], values[y * nk + k]);
            if (c != 0) return keys[k].ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<std::unique_ptr<Row>> sorted;
    sorted.reserve(n);
    // The order holds each index once, so each row is moved exactly once and none is lost.
    for (size_t i : order) sorted.push_back(std::move(store_->primary[i]));
    store_->primary = std::move(sorted);
    store_->touch();
    changed();
    return 1;
}

// ---------------------------------------------------------------- filter

int DataWindow::SetFilter(std::optional<std::string_view> expression) {
    if (!object_) {
        fail("no layout");
        return -1;
    }
    std::string text;
    if (!expression) {
        auto asked = askFilter(*this, object_->table().get("filter"));
        if (!asked) return -1;
        text = *asked;
    } else {
        text = std::string(*expression);
    }
    // A blank text is accepted and removes the filter. Any other text must compile as a condition
    // first, so a bad one leaves the stored filter unchanged.
    if (!TrimView(text).empty() && !compiled(text, expr::Kind::Condition)) return -1;
    if (TrimView(text).empty())
        object_->table().remove("filter");
    else
        object_->table().set("filter", text);
    return 1;
}

int DataWindow::Filter() {
    if (!object_) return -1;
    std::string text = object_->table().get("filter");
    const expr::Expression *e = nullptr;
    if (!TrimView(text).empty()) {
        e = compiled(text, expr::Kind::Condition);
        if (!e) return -1;
    }
    auto &primary = store_->primary;
    auto &filtered = store_->filtered;
    const size_t shown = primary.size();
    // Every row is judged in one buffer, the filtered ones behind the shown.
    for (auto &r : filtered) primary.push_back(std::move(r));
    filtered.clear();
    // The primary buffer now holds other rows than before, so the store is marked as changed
    // before the filter reads it. An aggregate in the filter sees the shown and the filtered rows
    // together.
    store_->touch();
    // Every row starts as passing, so an empty filter brings all filtered rows back.
    std::vector<char> pass(primary.size(), 1);
    if (e)
        for (size_t i = 0; i < primary.size(); ++i)
            pass[i] = expr::isTrue(expr::evaluate(*e, *evaluator_, static_cast<long>(i + 1))) ? 1 : 0;
    // Rows are moved out only after all have been judged, because a condition may read
    // neighbouring rows and a moved pointer is empty.
    std::vector<std::unique_ptr<Row>> keep;
    keep.reserve(primary.size());
    // Rows keep the order of the joined buffer, so those that return come behind those already
    // shown. With A and C shown and B filtered, clearing the filter gives A, C, B; Sort restores a
    // sorted order.
    for (size_t i = 0; i < primary.size(); ++i) {
        if (pass[i])
            keep.push_back(std::move(primary[i]));
        else
            filtered.push_back(std::move(primary[i]));
    }
    (void)shown;
    primary = std::move(keep);
    // The current row stays within the rows left, and becomes 0 when none pass.
    if (currentRow_ > RowCount()) currentRow_ = RowCount();
    store_->touch();
    changed();
    return 1;
}

// ---------------------------------------------------------------- groups

int DataWindow::GroupCalc() {
    // The touch comes before the calculation so that the version stamped by computeGroups already
    // includes any change it makes; otherwise groupStarts could find the result outdated at once.
    touchLocal();
    computeGroups();
    changed();
    return 1;
}

void DataWindow::computeGroups() {
    groupsFor_ = contentVersion();
    groupStarts_.clear();
    if (!object_) return;
    const auto &groups = object_->groups();
    const long n = RowCount();
    std::vector<std::vector<int>> cols(groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        for (const auto &name : groups[g].by) {
            int c = object_->findColumn(name);
            // Names that are not columns are left out and cause no break of their own.
            if (c >= 0) cols[g].push_back(c);
        }
    groupStarts_.assign(groups.size(), {});
    if (n == 0) return;
    // Row 1 starts a group at every level. groupRows relies on this when it steps back from its
    // search result.
    for (auto &s : groupStarts_) s.push_back(1);
    // Only adjacent rows are compared, so equal values that are not next to each other form
    // separate groups; the rows need to be sorted by the group columns first.
    for (long r = 2; r <= n; ++r) {
        const Row &a = *store_->primary[static_cast<size_t>(r - 2)];
        const Row &b = *store_->primary[static_cast<size_t>(r - 1)];
        // The value groups.size() means no break yet. The outer loop ends at the first level that
        // differs, since the deeper ones follow it.
        size_t level = groups.size();
        for (size_t g = 0; g < groups.size() && level == groups.size(); ++g)
            for (int c : cols[g])
                if (!(a.items[static_cast<size_t>(c)] == b.items[static_cast<size_t>(c)])) {
                    level = g;
                    break;
                }
        // A break at one level starts a group at every deeper level too.
        for (size_t g = level; g < groups.size(); ++g) groupStarts_[g].push_back(r);
    }
}

const std::vector<long> &DataWindow::groupStarts(int level) {
    // A lasting empty vector is needed because the method returns a reference, also for a level
    // out of range.
    static const std::vector<long> none;
    // Groups are calculated on demand when the content has changed since the last time. That
    // rewrites the lists, so a reference obtained earlier should not be kept across such a change.
    if (groupsFor_ != contentVersion()) computeGroups();
    if (level < 1 || level > static_cast<int>(groupStarts_.size())) return none;
    return groupStarts_[static_cast<size_t>(level - 1)];
}

// ---------------------------------------------------------------- drawing

std::string DataWindow::propertyValue(const ReportObject &object, std::string_view property, long row) {
    const std::string *raw = object.props.find(property);
    if (!raw) return {};
    // A property may hold a fixed value together with an expression. The fixed part is the answer
    // when the expression does not compile or yields null.
    SplitValue s = splitExpression(*raw);
    if (!s.expression) return *raw;
    const expr::Expression *e = compiled(*s.expression, expr::Kind::Value);
    if (!e) return std::string(s.fallback);
    Value v = expr::evaluate(*e, *evaluator_, row);
    if (v.isNull()) return std::string(s.fallback);
    // Booleans are written as 1 and 0 here, where toText would give true and false.
    if (v.isBoolean()) return v.booleanValue() ? "1" : "0";
    return expr::toText(v);
}

Value DataWindow::objectValue(const ReportObject &object, long row) {
    if (!object_) return Value();
    if (object.kind == "column") return GetItem(row, static_cast<int>(object.columnId()));
    if (object.kind == "compute") return evaluator_->computeValue(object, row);
    if (object.kind == "text") return Value(propertyValue(object, "text", row));
    return Value();
}

std::string DataWindow::displayText(const ReportObject &object, long row) {
    Value v = objectValue(object, row);
    if (object.kind == "column") {
        int c = static_cast<int>(object.columnId()) - 1;
        // A column with a code table shows its display text and skips the format. One with
        // checkbox properties goes on with its stored value.
        if (c >= 0 && c < static_cast<int>(object_->columns().size()) && !object_->columns()[c].codeTable.empty() &&
            !object.props.hasPrefix("checkbox."))
            return LookUpDisplay(c + 1, row);
    }
    // Text objects return before the format is read, so a format property has no effect on them.
    if (object.kind == "text") return v.isString() ? v.string() : std::string();
    std::string format = propertyValue(object, "format", row);
    if (EqualsNoCase(TrimView(format), "[general]")) format.clear();
    if (v.isNull()) {
        // A null shows the format's section for nulls when there is one, and otherwise nothing.
        auto ns = nullSection(format);
        return ns ? *ns : std::string();
    }
    if (v.isString() && !format.empty()) return formatText(v.string(), format);
    return expr::toText(v, format);
}

bool DataWindow::isRepeated(ColumnRef column, long row) {
    // Row 1 has no row above it to repeat.
    if (!object_ || row < 2 || row > RowCount()) return false;
    Value here, above;
    if (int c = columnIndex(column); c >= 0) {
        here = GetItem(row, c + 1);
        above = GetItem(row - 1, c + 1);
    } else if (const ReportObject *o = column.byName() ? object_->findObject(column.name()) : nullptr;
               o && o->kind == "compute") {
        // A suppressed computed field compares its values the same way.
        here = evaluator_->computeValue(*o, row);
        above = evaluator_->computeValue(*o, row - 1);
    } else {
        return false;
    }
    if (!(here == above)) return false;
    // The first row of a page shows its value again. If rows 1 to 6 are equal, belong to one group
    // and page 2 starts at row 5, then rows 2, 3, 4 and 6 count as repeated.
    for (const auto &p : pages_)
        if (p.firstRow == row) return false;
    if (object_)
        for (int level = 1; level <= static_cast<int>(object_->groups().size()); ++level) {
            // A group start at any level shows the value again, even if it equals the one above.
            // The binary search works because computeGroups appends the starts in ascending order.
            const auto &starts = groupStarts(level);
            if (std::binary_search(starts.begin(), starts.end(), row)) return false;
        }
    return true;
}

} // namespace rt
