// Rows in and out as text: ImportString and SaveAs.
#include "runtime/report/evaluator.h"

#include "runtime/files/path.h"
#include "runtime/text/strings.h"

#include <QFile>

#include <algorithm>

namespace rt {

namespace {

// The field text of a value as SaveAs writes it (and ImportString reads it back).
std::string fieldText(const Value &v) {
    // Null and the empty string both give an empty field, so the written text cannot tell them
    // apart; read back, a string column gets "" for either.
    if (v.isNull()) return {};
    if (v.isString()) return v.string();
    return expr::toText(v);
}

// Quotes a field only when it holds a comma, a quote or a line break character: a,b becomes "a,b"
// and 5" pipe becomes "5"" pipe", while plain text comes back unchanged.
std::string csvField(const std::string &s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        // A quote inside the field is written twice, or a reader would take it for the end of the
        // field.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Works in one pass over the source characters, so the ampersand of an entity just written is not
// escaped again: R&D gives R&amp;D.
std::string htmlText(const std::string &s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

long DataWindow::ImportString(std::string_view text) {
    if (!object_) {
        fail("ImportString: no layout");
        return -3;
    }
    const size_t ncol = store_->columnCount;
    std::vector<std::unique_ptr<Row>> rows;
    size_t pos = 0;
    long line = 0;
    // A final LF starts no further line: "a", LF, "b", LF gives two rows. An empty line in the
    // middle does give a row.
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        size_t end = eol == std::string_view::npos ? text.size() : eol;
        std::string_view rec = text.substr(pos, end - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        // A line ends with LF or CR LF; a lone CR, also at the very end, is text.
        if (eol != std::string_view::npos && !rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
        ++line;
        auto row = store_->newRow();
        row->isNew = row->modified = true;
        size_t field = 0, fpos = 0;
        // Fields beyond the last column are ignored; missing ones stay empty.
        while (field < ncol) {
            size_t tab = rec.find('\t', fpos);
            std::string_view f = rec.substr(fpos, tab == std::string_view::npos ? std::string_view::npos : tab - fpos);
            // Fields go to columns by position alone, so a line of headings would be read as data.
            const ColumnType &type = object_->columns()[field].type;
            // String columns keep the field as it is, spaces included. For other types a blank
            // field is no error: the item stays as newRow() made it.
            if (type.valueType() == ValueType::String) {
                row->items[field] = Value(f);
            } else if (!TrimView(f).empty()) {
                Value v;
                if (!convert(field, Value(f), v)) {
                    // The message counts lines from 1 and quotes at most the first 40 bytes of the
                    // field.
                    fail("ImportString: line " + std::to_string(line) + ", column " +
                         object_->columns()[field].name + ": '" + std::string(f.substr(0, 40)) + "' is not a " +
                         type.text);
                    return -4;
                }
                row->items[field] = std::move(v);
            }
            ++field;
            // Without a further TAB this was the last field; field is already counted up, so the
            // loop below starts at the first missing column.
            if (tab == std::string_view::npos) break;
            fpos = tab + 1;
        }
        // A missing string field becomes "", just as an empty one between two TABs does.
        for (; field < ncol; ++field)
            if (object_->columns()[field].type.valueType() == ValueType::String) row->items[field] = Value("");
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        fail("ImportString: no rows");
        return -1;
    }
    // When 100 rows fill a capacity of 100, one more row reserves 200 places and not 101, so the
    // next imports need not move the buffer again.
    auto &primary = store_->primary;
    // Grow geometrically: imports of one row at a time stay linear.
    if (primary.capacity() < primary.size() + rows.size())
        primary.reserve(std::max(primary.size() + rows.size(), 2 * primary.capacity()));
    // Only the pointers are moved out; the local list keeps its length, which is why its size can
    // still be returned below.
    for (auto &r : rows) primary.push_back(std::move(r));
    // Row numbers start at 1 and 0 means no current row, so the first import into an empty buffer
    // makes row 1 current.
    if (currentRow_ == 0) currentRow_ = 1;
    store_->touch();
    changed();
    return static_cast<long>(rows.size());
}

// Writes the rows of the primary buffer only, in their present order. Without a layout the text is
// empty, even for an HTML table.
std::string DataWindow::SaveAsString(SaveAsType type, bool headings) const {
    std::string out;
    if (!object_) return out;
    const auto &cols = object_->columns();
    const auto &rows = store_->primary;
    switch (type) {
    case SaveAsType::Text:
    case SaveAsType::Clipboard:
    case SaveAsType::CSV: {
        const char sep = type == SaveAsType::CSV ? ',' : '\t';
        // Only CSV quotes its fields, and column names pass through here as well, so a name with a
        // comma is quoted like any value.
        auto put = [&](const std::string &s) { out += type == SaveAsType::CSV ? csvField(s) : s; };
        if (headings) {
            for (size_t c = 0; c < cols.size(); ++c) {
                if (c) out += sep;
                put(cols[c].name);
            }
            out += "\r\n";
        }
        for (const auto &r : rows) {
            for (size_t c = 0; c < cols.size(); ++c) {
                if (c) out += sep;
                put(fieldText(r->items[c]));
            }
            out += "\r\n";
        }
        // The clipboard text ends with its last row, without a line break.
        if (type == SaveAsType::Clipboard && out.size() >= 2) out.resize(out.size() - 2);
        break;
    }
    // Names and values are both escaped, so a value holding < or & shows as text and cannot break
    // the table.
    case SaveAsType::HTMLTable: {
        out += "<table>\r\n";
        if (headings) {
            out += "<tr>";
            for (const auto &c : cols) out += "<th>" + htmlText(c.name) + "</th>";
            out += "</tr>\r\n";
        }
        for (const auto &r : rows) {
            out += "<tr>";
            for (size_t c = 0; c < cols.size(); ++c) out += "<td>" + htmlText(fieldText(r->items[c])) + "</td>";
            out += "</tr>\r\n";
        }
        out += "</table>\r\n";
        break;
    }
    }
    return out;
}

int DataWindow::SaveAs(std::string_view path, SaveAsType type, bool headings) const {
    std::string text = SaveAsString(type, headings);
    if (type == SaveAsType::Clipboard) return 1;
    auto target = resolveForCreate(path);
    if (!target) return -1;
    QFile f(QString::fromStdString(target->string()));
    // An existing file is replaced. The file is not opened in text mode, so Qt leaves the CR LF
    // line ends as they are.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    qint64 written = f.write(text.data(), static_cast<qint64>(text.size()));
    return written == static_cast<qint64>(text.size()) ? 1 : -1;
}

} // namespace rt
