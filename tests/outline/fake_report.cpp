/*
 * Implements fakes that keep what the outline engine writes, so that tests can read it back.
 * SetDataObject parses a layout file and creates one FakeChild per nested report; the children
 * then hold rows as plain strings whose width and sort order come from their own layouts. Calls
 * are logged in the order they arrive, and the host and the datastore answer from values that a
 * test sets beforehand. SetDataObject has to run before GetChild or child() can find anything.
 */
#include "tests/outline/fake_report.h"

#include "layouts/layouts.h"
#include "runtime/text/strings.h"

#include <QFile>

#include <algorithm>
#include <regex>

namespace vxtest {

namespace {

// Gives the text a cell would hold. A whole number loses its decimals, so 12.0 becomes 12, while
// 2.5 becomes 2.500000 as std::to_string writes it. Values that are neither string nor number
// become empty text.
std::string valueText(const rt::Value &v) {
    if (v.isString()) return v.string();
    if (v.isNumber()) {
        double n = v.number();
        if (n == static_cast<double>(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
        return std::to_string(n);
    }
    return {};
}

std::string untilde(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Skips the tilde and keeps the character after it, even when that is another tilde, so ~~
        // gives one. A tilde at the very end has nothing to escape and stays.
        if (s[i] == '~' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    return out;
}

} // namespace

LayoutInfo readLayout(const std::string &name) {
    vx::init_layouts();
    LayoutInfo info;
    QFile file(vx::layoutPath(QString::fromStdString(name)));
    if (!file.open(QIODevice::ReadOnly)) return info;
    // Set only once the file is open, so an empty name tells callers that the layout could not be
    // read.
    info.name = name;
    info.syntax = file.readAll().toStdString();
    const std::string &s = info.syntax;
    static const std::regex col(R"re(column=\(type=(\S+) updatewhereclause=yes name=(\w+) dbname="\w+"( values="([^"]*)")? \))re");
    // Types and columns grow together, so one index serves both. Group 3 is the optional code
    // table; a column without one gets no entry in values.
    for (std::sregex_iterator it(s.begin(), s.end(), col), end; it != end; ++it) {
        info.types.push_back((*it)[1]);
        info.columns.push_back((*it)[2]);
        if ((*it)[3].matched) info.values[(*it)[2]] = (*it)[4];
    }
    static const std::regex sort(R"re(\n sort="([^"]*)" \))re");
    std::smatch m;
    if (std::regex_search(s, m, sort)) info.sort = m[1];
    static const std::regex report(R"re(report\(band=detail dataobject="(\w+)".* name=(\w+) \))re");
    // The dot does not match a line end, which keeps a match within one line of the layout. The
    // pair is stored as name and then layout, the reverse of their order in the file.
    for (std::sregex_iterator it(s.begin(), s.end(), report), end; it != end; ++it)
        info.reports.emplace_back((*it)[2], (*it)[1]);
    return info;
}

FakeChild::FakeChild(const std::string &layoutName) : layout(readLayout(layoutName)) {}

// Returns a zero-based index, or -1 for an unknown name; case is ignored.
int FakeChild::column(std::string_view name) const {
    for (size_t i = 0; i < layout.columns.size(); ++i)
        if (rt::EqualsNoCase(layout.columns[i], name)) return static_cast<int>(i);
    return -1;
}

long FakeChild::ImportString(std::string_view text) {
    imports.emplace_back(text);
    // One row per line (LF or CR LF); a final line end adds no row; a lone
    // CR is text.
    std::vector<std::string_view> lines;
    for (size_t from = 0; from < text.size();) {
        auto nl = text.find('\n', from);
        auto line = text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        // A CR is dropped only in front of an LF. A last line without an LF keeps its CR.
        if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    for (auto line : lines) {
        // The row has the layout's width from the start. With three columns, two fields leave the
        // third empty, and a fourth field in the line is dropped.
        std::vector<std::string> row(layout.columns.size());
        size_t start = 0;
        for (auto &field : row) {
            auto tab = line.find('\t', start);
            field = std::string(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        rows.push_back(std::move(row));
    }
    return static_cast<long>(lines.size());
}

std::optional<std::string> FakeChild::GetItemString(long row, std::string_view name) const {
    int c = column(name);
    // Rows count from 1. A bad row or column gives nullopt, which differs from the empty string of
    // a blank cell.
    if (row < 1 || row > RowCount() || c < 0) return std::nullopt;
    return rows[static_cast<size_t>(row - 1)][static_cast<size_t>(c)];
}

// Ignores the requested position and appends, so the returned row count is also the number of the
// new row.
long FakeChild::InsertRow(long) {
    rows.emplace_back(layout.columns.size());
    return RowCount();
}

int FakeChild::SetItem(long row, std::string_view name, const rt::Value &value) {
    // An unknown name gives -1 + 1 = 0, which the overload below rejects as a column out of range.
    return SetItem(row, column(name) + 1, value);
}

int FakeChild::SetItem(long row, int col, const rt::Value &value) {
    if (row < 1 || row > RowCount() || col < 1 || col > static_cast<int>(layout.columns.size())) return -1;
    rows[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)] = valueText(value);
    return 1;
}

int FakeChild::Sort() {
    calls.push_back("Sort");
    std::vector<std::pair<int, bool>> keys; // column, numeric
    std::string_view s = layout.sort;
    while (!s.empty()) {
        auto blank = s.find(' ');
        auto word = s.substr(0, blank);
        // Words are column names, each followed by its direction A, which is skipped; every key is
        // compared ascending.
        if (!word.empty() && word != "A") {
            int c = column(word);
            keys.emplace_back(c, layout.types[static_cast<size_t>(c)] == "number");
        }
        if (blank == std::string_view::npos) break;
        s = s.substr(blank + 1);
    }
    // Stable, so rows with equal keys keep the order in which they were added. Number columns
    // compare by value, which puts 9 before 10, and an empty cell counts as 0; text compares by
    // bytes, so case matters.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        for (auto [c, numeric] : keys) {
            const auto &x = a[static_cast<size_t>(c)], &y = b[static_cast<size_t>(c)];
            if (numeric) {
                double dx = x.empty() ? 0 : std::stod(x), dy = y.empty() ? 0 : std::stod(y);
                if (dx != dy) return dx < dy;
            } else if (x != y) {
                return x < y;
            }
        }
        return false;
    });
    return 1;
}

int FakeChild::Reset() {
    calls.push_back("Reset");
    // Drops the rows only; the recorded imports, modifies and calls survive.
    rows.clear();
    return 1;
}

std::string FakeChild::Modify(std::string_view command) {
    modifies.emplace_back(command);
    return {};
}

// Logs the expression without evaluating it, and Filter() likewise hides no rows, so RowCount()
// does not change.
int FakeChild::SetFilter(std::string_view expression) {
    calls.push_back("SetFilter(" + std::string(expression) + ")");
    return 1;
}

int FakeChild::Filter() {
    calls.push_back("Filter");
    return 1;
}

int FakeChild::GroupCalc() {
    calls.push_back("GroupCalc");
    return 1;
}

std::vector<std::string> FakeChild::lines() const {
    std::vector<std::string> out;
    for (const auto &row : rows) {
        // Trims from the end only: the fields a, empty, b, empty become a, two tabs and b. A row
        // of empty fields becomes an empty line.
        size_t n = row.size();
        while (n > 0 && row[n - 1].empty()) --n;
        std::string line;
        for (size_t i = 0; i < n; ++i) line += (i ? "\t" : "") + row[i];
        out.push_back(line);
    }
    return out;
}

std::string FakeChild::at(long row, const std::string &name) const {
    int c = column(name);
    if (row < 1 || row > RowCount() || c < 0) return "<none>";
    return rows[static_cast<size_t>(row - 1)][static_cast<size_t>(c)];
}

int FakeReport::SetDataObject(std::string_view layout) {
    dataObject = layout;
    // Destroys the earlier children, so pointers obtained from GetChild before this call are no
    // longer valid. This happens even if the new layout turns out to be missing.
    children.clear();
    LayoutInfo info = readLayout(std::string(layout));
    if (info.name.empty()) return -1;
    for (const auto &[name, nested] : info.reports) children[rt::Lower(name)] = std::make_unique<FakeChild>(nested);
    return 1;
}

vx::OutlineChild *FakeReport::GetChild(std::string_view name) {
    // Keys are stored in lower case, so this lookup ignores case. child() does not convert its
    // name and throws if there is no such key.
    auto found = children.find(rt::Lower(name));
    return found == children.end() ? nullptr : found->second.get();
}

int FakeReport::SetRedraw(bool on) {
    redraw = on;
    redraws.push_back(on);
    return 1;
}

std::string FakeReport::Modify(std::string_view command) {
    modifies.emplace_back(command);
    // Accepts the equals sign with or without a blank on either side. Other commands are recorded
    // but leave texts alone; a repeated name keeps its last value.
    static const std::regex text(R"re(^(\w+)\.text ?= ?"(.*)"$)re");
    std::smatch m;
    // The match refers to positions inside this copy, so it has to live as long as m is read.
    std::string c(command);
    if (std::regex_match(c, m, text)) texts[m[1]] = untilde(m[2].str());
    return {};
}

FakeChild &FakeReport::child(const std::string &name) { return *children.at(name); }

int FakeStore::Create(std::string_view syntax) {
    if (log) log->created = syntax;
    return 1;
}

int FakeStore::SetTransObject() {
    if (log) log->hasTransaction = true;
    return 1;
}

std::string FakeStore::Describe(std::string_view request) {
    if (log) log->requests.emplace_back(request);
    // Several properties separated by blanks answer one per line.
    std::string answer;
    size_t from = 0;
    bool first = true;
    while (from < request.size()) {
        auto blank = request.find(' ', from);
        auto property = std::string(request.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from));
        if (!property.empty()) {
            auto found = answers.find(property);
            // The flag decides on the separator, not whether answer is empty, because the first
            // property may have an empty answer that still needs its own line. Two unknown
            // properties give two lines with an exclamation mark each.
            answer += (first ? "" : "\n") + (found == answers.end() ? std::string("!") : found->second);
            first = false;
        }
        if (blank == std::string_view::npos) break;
        from = blank + 1;
    }
    return answer;
}

// The log belongs to the test and must outlive the store, since this writes to it last.
FakeStore::~FakeStore() {
    if (log) log->destroyed = true;
}

void TestHost::Yield() {
    // Counted before the callback, so the first yield reports 1.
    ++yields;
    if (onYield) onYield(yields);
}

std::string TestHost::LibraryExport(std::string_view pbl, std::string_view entry, int exportType) {
    exports.push_back(std::string(pbl) + "|" + std::string(entry) + "|" + std::to_string(exportType));
    return source;
}

void TestHost::MessageBox(std::string_view title, std::string_view text) {
    boxes.push_back(std::string(title) + "|" + std::string(text));
}

void TestHost::sqlca_connect(std::string_view file, std::string_view section) {
    connects.push_back(std::string(file) + "|" + std::string(section));
    // Takes the outcome the test chose, so a failing attempt also clears an earlier connection.
    connected = connectWorks;
}

std::unique_ptr<vx::OutlineStore> TestHost::CreateDatastore() {
    // Without a factory the caller gets a null pointer, which stands for a datastore that could
    // not be created.
    return makeStore ? makeStore() : nullptr;
}

} // namespace vxtest
