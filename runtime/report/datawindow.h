#pragma once
// The non-visual DataWindow: a layout (data object) with its rows, offering
// the platform's functions by their names. The on-screen control and printing
// wrap one of these; a DataStore is one without a window.
//
// Layout
//   DataObject(name)        lays out from the layout loader (loader.h); every nested report empty
//   Create(syntax, &error)  lays out from DataWindow syntax; 1, or -1 with the error text
//                           Either lays out the nested reports too, down to 8 levels and
//                           256 DataWindows in all; a nested report beyond stays empty
//                           with the reason in its lastError(), and the first such
//                           reason of the bound also in the loading DataWindow's.
//   Describe(request)       several properties, blank-separated; answers joined by LF
//   Modify(command)         "" on success, else the error text; nothing changes on an error
//   GetChild(name)          a nested report by name (without regard to case), or null
// Rows (row numbers from 1 in the primary buffer)
//   ImportString(text)      TAB fields, one row per line; number of rows, or negative
//   InsertRow(row) DeleteRow(row) SetItem(row, col, value) GetItem*(row, col)
//   RowCount FilteredCount DeletedCount Reset
//   Find(expr, start, end)  first row in the range (backwards when start > end); 0; negative
//   SetSort(criteria) Sort() SetFilter(expr) Filter() GroupCalc()
//   SelectRow IsSelected GetSelectedRow SetRow GetRow LookUpDisplay
//   ShareData(secondary) ShareDataOff()
//   SaveAs(path, type, headings)  SaveAsString(type, headings)  SaveAs() (the dialog hook)
// Database
//   SetTransObject(transaction) Retrieve(args...)
//   GetSQLSelect(&error)    the SQL text; "" with the reason in error for a PBSELECT that
//                           cannot be read
// View
//   SetRedraw(flag) redraw()   setPages(...) for pagination   listeners for changes
//
// Errors never throw: results are the platform's codes (1 / -1, a row number
// or 0), and lastError() holds a readable message for the last failure.
#include "runtime/report/expr.h"
#include "runtime/report/layout.h"
#include "runtime/report/rows.h"
#include "runtime/report/value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class transaction;

// A column given by number (from 1) or by name.
class ColumnRef {
public:
    ColumnRef(int number) : number_(number) {}
    ColumnRef(long number) : number_(number) {}
    ColumnRef(std::string_view name) : name_(name) {}
    ColumnRef(const char *name) : name_(name) {}
    ColumnRef(const std::string &name) : name_(name) {}
    bool byName() const { return number_ < 0; }
    long number() const { return number_; }
    std::string_view name() const { return name_; }

private:
    long number_ = -1;
    std::string_view name_;
};

enum class SaveAsType { Text, CSV, HTMLTable, Clipboard };

// A retrieve argument: one value, or a list (for "IN (:arg)").
struct RetrieveArgument {
    RetrieveArgument(Value v) : values{std::move(v)} {}
    RetrieveArgument(const char *s) : values{Value(s)} {}
    RetrieveArgument(std::string s) : values{Value(std::move(s))} {}
    RetrieveArgument(double n) : values{Value(n)} {}
    RetrieveArgument(int n) : values{Value(n)} {}
    RetrieveArgument(long n) : values{Value(n)} {}
    RetrieveArgument(std::vector<Value> list) : values(std::move(list)), isList(true) {}
    RetrieveArgument(const std::vector<std::string> &list) : isList(true) {
        for (const auto &s : list) values.emplace_back(s);
    }
    std::vector<Value> values;
    bool isList = false;
};

// One page as the pagination lays it out: the rows it shows and the numbers
// page() and pageCount() give on it (resetpagecount groups restart them).
struct PageInfo {
    long firstRow = 1;
    long lastRow = 0;  // first > last: a page without rows
    long number = 1;
    long count = 1;
};

class DataWindow {
public:
    // Nested reports are laid out this many levels deep at most.
    static constexpr int kMaxNesting = 8;

    DataWindow();
    virtual ~DataWindow();
    DataWindow(const DataWindow &) = delete;
    DataWindow &operator=(const DataWindow &) = delete;

    // --- layout ---
    int DataObject(std::string_view name);
    const std::string &DataObject() const { return dataObject_; }
    int Create(std::string_view syntax, std::string *error = nullptr);
    std::string Describe(std::string_view request);
    std::string Modify(std::string_view command);
    DataWindow *GetChild(std::string_view name);
    int GetChild(std::string_view name, DataWindow *&child);
    // The layout, null before one is set.
    const DataWindowObject *object() const { return object_.get(); }
    DataWindow *parent() const { return parent_; }

    // --- rows ---
    long ImportString(std::string_view text);
    long InsertRow(long row);
    int DeleteRow(long row);
    int SetItem(long row, ColumnRef column, const Value &value);
    Value GetItem(long row, ColumnRef column) const;
    std::optional<std::string> GetItemString(long row, ColumnRef column) const;
    std::optional<double> GetItemNumber(long row, ColumnRef column) const;
    std::optional<Date> GetItemDate(long row, ColumnRef column) const;
    std::optional<Time> GetItemTime(long row, ColumnRef column) const;
    std::optional<DateTime> GetItemDateTime(long row, ColumnRef column) const;
    long RowCount() const;
    long FilteredCount() const;
    long DeletedCount() const;
    int Reset();
    long Find(std::string_view expression, long start, long end);
    // nullopt: the sort (filter) dialog hook asks the user; -1 when cancelled.
    int SetSort(std::optional<std::string_view> criteria);
    int Sort();
    int SetFilter(std::optional<std::string_view> expression);
    int Filter();
    int GroupCalc();
    int SelectRow(long row, bool select);
    bool IsSelected(long row) const;
    long GetSelectedRow(long after) const;
    int SetRow(long row);
    long GetRow() const;
    std::string LookUpDisplay(ColumnRef column, long row) const;
    int ShareData(DataWindow &secondary);
    int ShareDataOff();
    bool isSharing() const;

    // --- saving ---
    std::string SaveAsString(SaveAsType type, bool headings = true) const;
    int SaveAs(std::string_view path, SaveAsType type, bool headings = true) const;
    int SaveAs();

    // --- database ---
    int SetTransObject(transaction *tran);
    long Retrieve(const std::vector<RetrieveArgument> &arguments = {});
    std::string GetSQLSelect(std::string *error = nullptr) const;

    // --- the view ---
    int SetRedraw(bool redraw);
    bool redraw() const { return redraw_; }
    using Listener = std::function<void()>;
    // Called after every change of layout or rows while redraw is on, and
    // once when redraw is switched on again. Answers an id for removal.
    int addListener(Listener listener);
    void removeListener(int id);

    // Pagination: the pages as the drawing lays them out; empty means one page
    // holding every row. `drawing` is the page being drawn (row 0 in a header
    // or footer band evaluates on it).
    void setPages(std::vector<PageInfo> pages);
    // Changes whenever the layout, its properties or the rows change (not
    // the current row, the pages or the drawing page): the drawing lays the
    // report out again only then.
    std::uint64_t contentVersion() const;
    void setDrawingPage(long page);
    const std::vector<PageInfo> &pages() const { return pages_; }

    // --- for the drawing ---
    // An object's property for one row: the expression of a
    // "default<TAB>expression" value evaluated there (its text form), else the value.
    std::string propertyValue(const ReportObject &object, std::string_view property, long row);
    // What a column or computed field object holds in a row.
    Value objectValue(const ReportObject &object, long row);
    // Its text as shown: code table display, else the display format applied.
    std::string displayText(const ReportObject &object, long row);
    // True when a column or computed field repeats the value of the row
    // above within the same page and groups (for the sparse list).
    bool isRepeated(ColumnRef column, long row);
    // First rows of the groups of `level` (from 1), ascending.
    const std::vector<long> &groupStarts(int level);
    // Any expression over this DataWindow's names, in `row`; nullopt with
    // lastError() when it does not compile.
    std::optional<Value> evaluate(std::string_view expression, long row);

    const std::string &lastError() const { return lastError_; }

    // The dialogs of the engine (filter, sort, save-as), registered by the
    // view; without them a null criterion counts as cancelled.
    struct Dialogs {
        std::function<std::optional<std::string>(DataWindow &, std::string_view current)> filter;
        std::function<std::optional<std::string>(DataWindow &, std::string_view current)> sort;
        struct SaveAsChoice {
            std::string path;
            SaveAsType type = SaveAsType::Text;
            bool headings = true;
        };
        std::function<std::optional<SaveAsChoice>(DataWindow &)> saveAs;
        // The name of the printer the system prints on: Describe's
        // datawindow.printer when the report names none of its own.
        std::function<std::string()> printer;
    };
    static void setDialogs(Dialogs dialogs);

private:
    class Evaluator;
    friend class Evaluator;
    struct Child;
    struct LoadBudget;

    int load(std::string_view name, LoadBudget &budget);
    void setObject(std::unique_ptr<DataWindowObject> object, std::string name, LoadBudget &budget);
    void buildChildren(LoadBudget &budget);
    void clear();
    void changed();
    void touchLocal();
    int columnIndex(ColumnRef column) const;
    Row *rowAt(long row) const;
    bool convert(size_t column, const Value &in, Value &out) const;
    // `in` as a value of `type`; false when it is none.
    static bool convert(const ColumnType &type, const Value &in, Value &out);
    const expr::Expression *compiled(std::string_view text, expr::Kind kind);
    std::uint64_t version() const;
    void computeGroups();
    std::string describeOne(std::string_view item);
    std::string describeObject(const ReportObject *object, int column, std::string_view property);
    std::string describeDataWindow(std::string_view property);
    std::string applyFilter(const expr::Expression *filter);
    void detachSecondaries();
    void fail(std::string message) { lastError_ = std::move(message); }

    std::unique_ptr<DataWindowObject> object_;
    std::string dataObject_;
    std::shared_ptr<RowStore> store_;
    DataWindow *parent_ = nullptr;
    int depth_ = 0;
    std::vector<std::unique_ptr<Child>> children_;
    std::vector<std::unique_ptr<DataWindow>> retired_;
    DataWindow *primary_ = nullptr;           // set on a secondary
    std::vector<DataWindow *> secondaries_;   // set on a primary
    transaction *transaction_ = nullptr;
    // The values of the layout's scalar retrieve arguments in the last
    // Retrieve, of their declared types (null for a list), as expressions read them.
    std::vector<Value> retrieved_;
    long currentRow_ = 0;
    bool redraw_ = true;
    std::uint64_t localVersion_;
    std::uint64_t contentVersion_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
    std::vector<PageInfo> pages_;
    long drawingPage_ = 1;
    std::string lastError_;

    // Compiled expressions by kind and text, valid for one layout version.
    struct Compiled {
        std::unique_ptr<expr::Expression> expression;
        std::string error;
    };
    std::map<std::pair<int, std::string>, Compiled> compiled_;
    std::uint64_t compiledFor_ = 0;
    std::unique_ptr<Evaluator> evaluator_;

    std::vector<std::vector<long>> groupStarts_;
    std::uint64_t groupsFor_ = 0;
};

class DataStore : public DataWindow {};

} // namespace rt
