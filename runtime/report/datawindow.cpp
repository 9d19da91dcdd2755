// DataWindow: layout, children, rows, sharing and the view hooks. Describe
// and Modify are in describe.cpp and modify.cpp, expressions in
// evaluation.cpp, import and save-as in transfer.cpp, retrieval in retrieve.cpp.
#include "runtime/report/datawindow.h"

#include "runtime/report/evaluator.h"
#include "runtime/report/loader.h"
#include "runtime/text/strings.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rt {

namespace {

// Nested reports that load layouts with nested reports multiply: one load
// (DataObject or Create, with the nested reports at every depth) lays out
// at most this many DataWindows; the nested reports beyond stay empty.
constexpr int kMaxLaidOut = 256;

DataWindow::Dialogs &dialogs() {
    static DataWindow::Dialogs d;
    return d;
}

} // namespace

std::uint64_t nextChangeNumber() {
    static std::atomic<std::uint64_t> counter{1};
    return ++counter;
}

void DataWindow::setDialogs(Dialogs d) { dialogs() = std::move(d); }

DataWindow::DataWindow()
    : store_(std::make_shared<RowStore>(0)), localVersion_(nextChangeNumber()), contentVersion_(localVersion_),
      evaluator_(std::make_unique<Evaluator>(*this)) {}

DataWindow::~DataWindow() {
    if (primary_) {
        auto &list = primary_->secondaries_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // Secondaries keep the store, and with it the rows they show.
    for (DataWindow *s : secondaries_) s->primary_ = nullptr;
}

// ---------------------------------------------------------------- layout

void DataWindow::clear() {
    ShareDataOff();
    detachSecondaries();
    for (auto &c : children_) {
        c->dw->clear();
        retired_.push_back(std::move(c->dw));
    }
    children_.clear();
    object_.reset();
    dataObject_.clear();
    store_ = std::make_shared<RowStore>(0);
    currentRow_ = 0;
    retrieved_.clear();
    compiled_.clear();
    touchLocal();
    contentVersion_ = localVersion_;
}

void DataWindow::detachSecondaries() {
    for (DataWindow *s : secondaries_) s->primary_ = nullptr;
    secondaries_.clear();
}

// What one load may still lay out, and why it left a nested report empty.
struct DataWindow::LoadBudget {
    int left = kMaxLaidOut;
    std::string error;
};

void DataWindow::setObject(std::unique_ptr<DataWindowObject> object, std::string name, LoadBudget &budget) {
    clear();
    --budget.left;
    object_ = std::move(object);
    dataObject_ = std::move(name);
    store_ = std::make_shared<RowStore>(object_->columns().size());
    // The engine shows a composite layout as pages from the moment it is set.
    if (propertyNumber(object_->datawindow().get("processing", "0"), 0) == 5)
        object_->datawindow().set("print.preview", "yes");
    buildChildren(budget);
    contentVersion_ = nextChangeNumber();
    changed();
}

void DataWindow::buildChildren(LoadBudget &budget) {
    for (auto &o : object_->objects()) {
        if (o->kind != "report") continue;
        auto c = std::make_unique<Child>();
        c->name = o->name;
        c->dw = std::make_unique<DataWindow>();
        c->dw->parent_ = this;
        c->dw->depth_ = depth_ + 1;
        const std::string raw = o->props.get("dataobject");
        const std::string layout(TrimView(splitExpression(raw).fallback));
        if (!layout.empty()) {
            if (depth_ + 1 > kMaxNesting) {
                c->dw->fail("nested reports too deep at '" + o->name + "'");
            } else if (budget.left <= 0) {
                c->dw->fail("too many nested reports at '" + o->name + "': one layout lays out at most " +
                            std::to_string(kMaxLaidOut) + " DataWindows");
                if (budget.error.empty()) budget.error = c->dw->lastError();
            } else {
                c->dw->load(layout, budget);
            }
        }
        children_.push_back(std::move(c));
    }
}

int DataWindow::DataObject(std::string_view name) {
    LoadBudget budget;
    int result = load(name, budget);
    if (!budget.error.empty()) fail(budget.error);
    return result;
}

int DataWindow::load(std::string_view name, LoadBudget &budget) {
    if (TrimView(name).empty()) {
        clear();
        changed();
        return 1;
    }
    std::optional<std::string> text = loadLayout(TrimView(name));
    if (!text) {
        clear();
        fail("layout '" + std::string(name) + "' not found");
        changed();
        return -1;
    }
    std::string error;
    auto obj = DataWindowObject::fromSyntax(*text, error);
    if (!obj) {
        clear();
        fail(std::string(name) + ": " + error);
        changed();
        return -1;
    }
    setObject(std::move(obj), std::string(TrimView(name)), budget);
    return 1;
}

int DataWindow::Create(std::string_view syntax, std::string *error) {
    std::string message;
    auto obj = DataWindowObject::fromSyntax(syntax, message);
    if (!obj) {
        clear();
        fail(message);
        if (error) *error = message;
        changed();
        return -1;
    }
    if (error) error->clear();
    LoadBudget budget;
    setObject(std::move(obj), {}, budget);
    if (!budget.error.empty()) fail(budget.error);
    return 1;
}

DataWindow *DataWindow::GetChild(std::string_view name) {
    for (auto &c : children_)
        if (EqualsNoCase(c->name, TrimView(name))) return c->dw.get();
    return nullptr;
}

int DataWindow::GetChild(std::string_view name, DataWindow *&child) {
    child = GetChild(name);
    return child ? 1 : -1;
}

// ---------------------------------------------------------------- changes

void DataWindow::touchLocal() { localVersion_ = nextChangeNumber(); }

std::uint64_t DataWindow::contentVersion() const { return std::max(contentVersion_, store_->version); }

std::uint64_t DataWindow::version() const {
    std::uint64_t v = std::max(localVersion_, store_->version);
    return object_ ? std::max(v, object_->version()) : v;
}

void DataWindow::changed() {
    touchLocal();
    if (!redraw_) return;
    // Copy: a listener may remove itself.
    auto listeners = listeners_;
    for (auto &[id, fn] : listeners)
        if (fn) fn();
    if (parent_) parent_->changed();
}

int DataWindow::SetRedraw(bool redraw) {
    bool was = redraw_;
    redraw_ = redraw;
    if (redraw && !was) changed();
    return 1;
}

int DataWindow::addListener(Listener listener) {
    int id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void DataWindow::removeListener(int id) { listeners_.erase(id); }

void DataWindow::setPages(std::vector<PageInfo> pages) {
    pages_ = std::move(pages);
    touchLocal();
}

void DataWindow::setDrawingPage(long page) {
    if (page != drawingPage_) {
        drawingPage_ = page;
        touchLocal();
    }
}

// ---------------------------------------------------------------- rows

int DataWindow::columnIndex(ColumnRef column) const {
    if (!object_) return -1;
    if (column.byName()) return object_->findColumn(column.name());
    long n = column.number();
    return n >= 1 && n <= static_cast<long>(store_->columnCount) ? static_cast<int>(n - 1) : -1;
}

Row *DataWindow::rowAt(long row) const {
    if (row < 1 || row > static_cast<long>(store_->primary.size())) return nullptr;
    return store_->primary[static_cast<size_t>(row - 1)].get();
}

long DataWindow::RowCount() const { return static_cast<long>(store_->primary.size()); }
long DataWindow::FilteredCount() const { return static_cast<long>(store_->filtered.size()); }
long DataWindow::DeletedCount() const { return static_cast<long>(store_->deleted.size()); }

bool DataWindow::convert(size_t column, const Value &in, Value &out) const {
    return convert(object_->columns()[column].type, in, out);
}

bool DataWindow::convert(const ColumnType &type, const Value &in, Value &out) {
    if (in.isNull()) {
        out = Value();
        return true;
    }
    auto integral = [&](double d) {
        if (type.kind == ColumnKind::Long || type.kind == ColumnKind::ULong) d = std::round(d);
        if (type.kind == ColumnKind::ULong && d < 0) return false;
        out = Value(d);
        return true;
    };
    switch (type.valueType()) {
    case ValueType::String:
        if (in.isString())
            out = in;
        else
            out = Value(expr::toText(in));
        return true;
    case ValueType::Number:
        if (in.isNumber()) return integral(in.number());
        if (in.isBoolean()) return integral(in.booleanValue() ? 1 : 0);
        if (in.isString()) {
            std::string t = Trim(in.string());
            if (t.empty()) {
                out = Value();
                return true;
            }
            char *end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            if (end != t.c_str() + t.size() || !std::isfinite(d)) return false;
            return integral(d);
        }
        return false;
    case ValueType::Date:
        if (in.type() == ValueType::Date) {
            out = in;
            return true;
        }
        if (in.type() == ValueType::DateTime) {
            out = Value(in.dateTime().date);
            return true;
        }
        if (in.isString()) {
            if (TrimView(in.string()).empty()) {
                out = Value();
                return true;
            }
            auto d = parseDate(in.string());
            if (!d) return false;
            out = Value(*d);
            return true;
        }
        return false;
    case ValueType::DateTime:
        if (in.type() == ValueType::DateTime) {
            out = in;
            return true;
        }
        if (in.type() == ValueType::Date) {
            out = Value(DateTime{in.date(), Time{}});
            return true;
        }
        if (in.isString()) {
            if (TrimView(in.string()).empty()) {
                out = Value();
                return true;
            }
            auto dt = parseDateTime(in.string());
            if (!dt) {
                auto d = parseDate(in.string());
                if (!d) return false;
                dt = DateTime{*d, Time{}};
            }
            out = Value(*dt);
            return true;
        }
        return false;
    case ValueType::Time:
        if (in.type() == ValueType::Time) {
            out = in;
            return true;
        }
        if (in.type() == ValueType::DateTime) {
            out = Value(in.dateTime().time);
            return true;
        }
        if (in.isString()) {
            if (TrimView(in.string()).empty()) {
                out = Value();
                return true;
            }
            auto t = parseTime(in.string());
            if (!t) return false;
            out = Value(*t);
            return true;
        }
        return false;
    default: out = in; return true;
    }
}

long DataWindow::InsertRow(long row) {
    if (!object_) {
        fail("no layout");
        return -1;
    }
    long n = RowCount();
    if (row < 0 || row > n) {
        fail("row " + std::to_string(row) + " out of range");
        return -1;
    }
    auto r = store_->newRow();
    // Columns with an initial value start with it.
    for (size_t c = 0; c < store_->columnCount && c < object_->columns().size(); ++c) {
        const std::string *init = object_->columns()[c].props.find("initial");
        if (!init) continue;
        Value v;
        std::string_view t = *init;
        if (EqualsNoCase(t, "today") || EqualsNoCase(t, "now")) {
            v = object_->columns()[c].type.valueType() == ValueType::Time ? Value(Now()) : Value(NowDateTime());
        } else if (EqualsNoCase(t, "null")) {
            continue;
        } else {
            v = Value(t);
        }
        Value out;
        if (convert(c, v, out)) r->items[c] = std::move(out);
    }
    r->isNew = true;
    long at = row == 0 ? n + 1 : row;
    store_->primary.insert(store_->primary.begin() + (at - 1), std::move(r));
    if (currentRow_ == 0) currentRow_ = 1;
    store_->touch();
    changed();
    return at;
}

int DataWindow::DeleteRow(long row) {
    if (row == 0) row = currentRow_;
    if (!rowAt(row)) {
        fail("row " + std::to_string(row) + " out of range");
        return -1;
    }
    auto it = store_->primary.begin() + (row - 1);
    store_->deleted.push_back(std::move(*it));
    store_->primary.erase(it);
    if (currentRow_ > RowCount()) currentRow_ = RowCount();
    store_->touch();
    changed();
    return 1;
}

int DataWindow::SetItem(long row, ColumnRef column, const Value &value) {
    Row *r = rowAt(row);
    int c = columnIndex(column);
    if (!r || c < 0) {
        fail(!r ? "row " + std::to_string(row) + " out of range" : "unknown column");
        return -1;
    }
    Value v;
    if (!convert(static_cast<size_t>(c), value, v)) {
        fail("value does not fit column " + object_->columns()[c].name);
        return -1;
    }
    r->items[static_cast<size_t>(c)] = std::move(v);
    r->modified = true;
    store_->touch();
    changed();
    return 1;
}

Value DataWindow::GetItem(long row, ColumnRef column) const {
    Row *r = rowAt(row);
    int c = columnIndex(column);
    if (!r || c < 0) return Value();
    return r->items[static_cast<size_t>(c)];
}

std::optional<std::string> DataWindow::GetItemString(long row, ColumnRef column) const {
    Value v = GetItem(row, column);
    if (v.isNull()) return std::nullopt;
    if (v.isString()) return v.string();
    return expr::toText(v);
}

std::optional<double> DataWindow::GetItemNumber(long row, ColumnRef column) const {
    Value v = GetItem(row, column);
    if (v.isNumber()) return v.number();
    if (v.isString()) {
        std::string t = Trim(v.string());
        char *end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        if (!t.empty() && end == t.c_str() + t.size()) return d;
    }
    return std::nullopt;
}

std::optional<Date> DataWindow::GetItemDate(long row, ColumnRef column) const {
    Value v = GetItem(row, column);
    if (v.type() == ValueType::Date) return v.date();
    if (v.type() == ValueType::DateTime) return v.dateTime().date;
    return std::nullopt;
}

std::optional<Time> DataWindow::GetItemTime(long row, ColumnRef column) const {
    Value v = GetItem(row, column);
    if (v.type() == ValueType::Time) return v.time();
    if (v.type() == ValueType::DateTime) return v.dateTime().time;
    return std::nullopt;
}

std::optional<DateTime> DataWindow::GetItemDateTime(long row, ColumnRef column) const {
    Value v = GetItem(row, column);
    if (v.type() == ValueType::DateTime) return v.dateTime();
    if (v.type() == ValueType::Date) return DateTime{v.date(), Time{}};
    return std::nullopt;
}

int DataWindow::Reset() {
    store_->primary.clear();
    store_->filtered.clear();
    store_->deleted.clear();
    currentRow_ = 0;
    store_->touch();
    changed();
    return 1;
}

int DataWindow::SelectRow(long row, bool select) {
    if (row == 0) {
        for (auto &r : store_->primary) r->selected = select;
    } else {
        Row *r = rowAt(row);
        if (!r) return -1;
        r->selected = select;
    }
    store_->touch();
    changed();
    return 1;
}

bool DataWindow::IsSelected(long row) const {
    Row *r = rowAt(row);
    return r && r->selected;
}

long DataWindow::GetSelectedRow(long after) const {
    long n = RowCount();
    for (long i = std::max(after, 0L) + 1; i <= n; ++i)
        if (store_->primary[static_cast<size_t>(i - 1)]->selected) return i;
    return 0;
}

int DataWindow::SetRow(long row) {
    if (!rowAt(row)) return -1;
    currentRow_ = row;
    changed();
    return 1;
}

long DataWindow::GetRow() const {
    long n = RowCount();
    if (n == 0) return 0;
    return std::clamp(currentRow_ < 1 ? 1L : currentRow_, 1L, n);
}

std::string DataWindow::LookUpDisplay(ColumnRef column, long row) const {
    int c = columnIndex(column);
    Row *r = rowAt(row);
    if (c < 0 || !r) return {};
    const Value &v = r->items[static_cast<size_t>(c)];
    if (v.isNull()) return {};
    std::string text = v.isString() ? v.string() : expr::toText(v);
    for (const auto &e : object_->columns()[static_cast<size_t>(c)].codeTable) {
        if (e.code == text) return e.display;
        if (v.isNumber()) {
            char *end = nullptr;
            double d = std::strtod(e.code.c_str(), &end);
            if (!e.code.empty() && end == e.code.c_str() + e.code.size() && d == v.number()) return e.display;
        }
    }
    return text;
}

// ---------------------------------------------------------------- sharing

bool DataWindow::isSharing() const { return primary_ || !secondaries_.empty(); }

int DataWindow::ShareData(DataWindow &secondary) {
    if (&secondary == this || !object_ || !secondary.object_) {
        fail("ShareData needs two laid-out DataWindows");
        return -1;
    }
    const auto &a = object_->columns();
    const auto &b = secondary.object_->columns();
    if (a.size() != b.size()) {
        fail("ShareData: the layouts have different columns");
        return -1;
    }
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type.valueType() != b[i].type.valueType()) {
            fail("ShareData: column " + std::to_string(i + 1) + " differs in type");
            return -1;
        }
    if (primary_ == nullptr && secondary.primary_ == this) return 1;
    secondary.ShareDataOff();
    secondary.detachSecondaries();
    secondary.store_ = store_;
    secondary.primary_ = this;
    secondaries_.push_back(&secondary);
    secondary.contentVersion_ = nextChangeNumber();
    secondary.changed();
    return 1;
}

int DataWindow::ShareDataOff() {
    if (primary_) {
        auto &list = primary_->secondaries_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        primary_ = nullptr;
        store_ = std::make_shared<RowStore>(object_ ? object_->columns().size() : 0);
        currentRow_ = 0;
        contentVersion_ = nextChangeNumber();
        changed();
        return 1;
    }
    for (DataWindow *s : secondaries_) {
        s->primary_ = nullptr;
        s->store_ = std::make_shared<RowStore>(s->object_ ? s->object_->columns().size() : 0);
        s->currentRow_ = 0;
        s->contentVersion_ = nextChangeNumber();
        s->changed();
    }
    secondaries_.clear();
    return 1;
}

// ---------------------------------------------------------------- dialogs

int DataWindow::SaveAs() {
    if (!dialogs().saveAs) return -1;
    auto choice = dialogs().saveAs(*this);
    if (!choice) return -1;
    return SaveAs(choice->path, choice->type, choice->headings);
}

std::optional<std::string> askFilter(DataWindow &dw, std::string_view current) {
    if (!dialogs().filter) return std::nullopt;
    return dialogs().filter(dw, current);
}

std::string defaultPrinterName() { return dialogs().printer ? dialogs().printer() : std::string(); }

std::optional<std::string> askSort(DataWindow &dw, std::string_view current) {
    if (!dialogs().sort) return std::nullopt;
    return dialogs().sort(dw, current);
}

} // namespace rt
