/*
 * Keeps named text values in a small ordered list and turns such text into numbers, flags, column
 * types and code tables. Lookups scan the list from the front, and setting a value overwrites a
 * matching entry before it would append, so a name occurs once whatever its case. The readers are
 * free functions that take plain text; the number and flag readers first cut off an expression
 * after a tab. The column type parser reuses the number reader for the size in parentheses. Bad
 * text raises no error here: it ends in a fallback value or a catch-all kind.
 */
#include "runtime/report/properties.h"

#include "runtime/text/strings.h"

#include <charconv>
#include <cstdlib>

namespace rt {

// The pointer leads into the entry list, so a later set or remove can leave it dangling. Use it
// before changing the list.
const std::string *Properties::find(std::string_view name) const {
    for (const auto &e : entries_)
        if (EqualsNoCase(e.name, name)) return &e.value;
    return nullptr;
}

std::string Properties::get(std::string_view name, std::string_view fallback) const {
    const std::string *v = find(name);
    return v ? *v : std::string(fallback);
}

// An existing entry keeps its position and the spelling of its name; only the value changes.
void Properties::set(std::string_view name, std::string value) {
    for (auto &e : entries_)
        if (EqualsNoCase(e.name, name)) {
            e.value = std::move(value);
            return;
        }
    entries_.push_back(Entry{std::string(name), std::move(value)});
}

bool Properties::remove(std::string_view name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (EqualsNoCase(it->name, name)) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough
            // because set never adds a second match.
            entries_.erase(it);
            return true;
        }
    return false;
}

bool Properties::hasPrefix(std::string_view prefix) const {
    for (const auto &e : entries_)
        if (e.name.size() >= prefix.size() && EqualsNoCase(std::string_view(e.name).substr(0, prefix.size()), prefix))
            return true;
    return false;
}

// Both parts are views into the caller's text, which must outlive them. "0<TAB>x" gives "0" and
// "x"; a tab at the very end gives an expression that is present but empty.
SplitValue splitExpression(std::string_view value) {
    size_t tab = value.find('\t');
    if (tab == std::string_view::npos) return {value, std::nullopt};
    return {value.substr(0, tab), value.substr(tab + 1)};
}

long propertyNumber(std::string_view value, long fallback) {
    std::string_view v = TrimView(splitExpression(value).fallback);
    // from_chars accepts a minus sign but no plus sign, so "+5" needs its sign removed first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    long n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // A number too large for long also sets ec and so yields the fallback, as does text without
    // leading digits, such as ".5".
    if (ec != std::errc() || v.empty()) return fallback;
    // "12.7" in a geometry property: the integer part.
    if (p != v.data() + v.size() && *p != '.') return fallback;
    return n;
}

bool propertyFlag(std::string_view value, bool fallback) {
    std::string_view v = TrimView(splitExpression(value).fallback);
    if (EqualsNoCase(v, "yes") || EqualsNoCase(v, "true") || v == "1") return true;
    if (EqualsNoCase(v, "no") || EqualsNoCase(v, "false") || v == "0") return false;
    return fallback;
}

ColumnType ColumnType::parse(std::string_view text) {
    ColumnType t;
    t.text = Lower(Trim(text));
    // Blanks inside the parentheses are not kept: "char( 20 )" reads "char(20)".
    std::string compact;
    for (char c : t.text)
        if (c != ' ') compact += c;
    // The views below point into t.text, so it must have its final content before they are taken.
    t.text = compact;
    std::string_view s = t.text;
    std::string_view base = s.substr(0, s.find('('));
    if (s.find('(') != std::string_view::npos) {
        std::string_view arg = s.substr(s.find('(') + 1);
        // For "decimal(2)" the argument is "2)", cut at the parenthesis to "2", so size is 2.
        // Types without parentheses keep size 0.
        t.size = static_cast<int>(propertyNumber(arg.substr(0, arg.find(')')), 0));
    }
    if (base == "char" || base == "string" || base == "varchar")
        t.kind = ColumnKind::Char;
    else if (base == "number" || base == "int" || base == "integer")
        t.kind = ColumnKind::Number;
    else if (base == "long")
        t.kind = ColumnKind::Long;
    else if (base == "ulong")
        t.kind = ColumnKind::ULong;
    else if (base == "real" || base == "double")
        t.kind = ColumnKind::Real;
    else if (base == "decimal" || base == "dec")
        t.kind = ColumnKind::Decimal;
    else if (base == "date")
        t.kind = ColumnKind::Date;
    else if (base == "datetime")
        t.kind = ColumnKind::DateTime;
    else if (base == "time")
        t.kind = ColumnKind::Time;
    else if (base == "timestamp")
        t.kind = ColumnKind::Timestamp;
    else
        t.kind = ColumnKind::Other;
    return t;
}

ValueType ColumnType::valueType() const {
    switch (kind) {
    case ColumnKind::Number:
    case ColumnKind::Long:
    case ColumnKind::ULong:
    case ColumnKind::Real:
    case ColumnKind::Decimal: return ValueType::Number;
    case ColumnKind::Date: return ValueType::Date;
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp: return ValueType::DateTime;
    case ColumnKind::Time: return ValueType::Time;
    // Char and Other both land here, so a column of an unknown type holds strings.
    default: return ValueType::String;
    }
}

bool ColumnType::isNumeric() const { return valueType() == ValueType::Number; }

// A one-pass scan: "Yes<TAB>Y/No<TAB>N/" moves "Yes" to display at the tab, then stores "Y" as
// code at the slash.
CodeTable parseCodeTable(std::string_view values) {
    CodeTable table;
    std::string field;
    CodeEntry entry;
    bool inCode = false;
    auto finish = [&] {
        if (inCode) {
            entry.code = std::move(field);
        } else {
            entry.display = std::move(field);
        }
        // A tab alone makes an entry count, even with both texts empty; an entry with neither tab
        // nor text is dropped.
        if (!entry.display.empty() || !entry.code.empty() || inCode) table.push_back(std::move(entry));
        entry = CodeEntry{};
        field.clear();
        inCode = false;
    };
    for (size_t i = 0; i < values.size(); ++i) {
        char c = values[i];
        if (c == '/') {
            if (i + 1 < values.size() && values[i + 1] == '/') {
                field += '/';
                ++i;
                continue;
            }
            // Slashes pair from the left: in "a///b" the first two add a slash to the text and the
            // third ends the entry.
            finish();
        } else if (c == '\t' && !inCode) {
            entry.display = std::move(field);
            field.clear();
            inCode = true;
        } else {
            field += c;
        }
    }
    // The last entry may lack its closing slash.
    if (!field.empty() || inCode) finish();
    return table;
}

} // namespace rt
