/*
 * Holds the fixed tables of property names with their defaults and value kinds, and answers
 * lookups in them without regard to case. The DataWindow, its table and its bands have one table
 * each. An object's property is sought in the common table, then in the font table where the kind
 * has one, then in the table of its kind; whole families are also known by prefix alone. The
 * default functions return "?" for an unknown name too, so a caller must first ask the matching
 * isKnown function to tell "no value" from "no such property". The tables are constant, so lookups
 * share no changing state.
 */
#include "runtime/report/describe_tables.h"

#include "runtime/text/strings.h"

#include <iterator>

namespace rt {

namespace {

using K = PropertyKind;

// A row without a kind is Text, and only Integer rows carry a range, as zoom does with 1 to 10000.
// An empty fallback is answered as an empty string, while "?" says that there is no value.
// Describe works out the ReadOnly rows itself before it comes here; their entries still make the
// names known and mark their kind.
const PropertyRule kDataWindow[] = {
    {"units", "0", K::Integer, 0, 3},
    {"timer_interval", "0", K::Integer, 0, 2147483647},
    {"color", "?"},
    {"processing", "0", K::Integer, 0, 7},
    {"print.documentname", ""},
    {"print.orientation", "0", K::Integer, 0, 2},
    {"print.margin.left", "0", K::Integer, 0, 2147483647},
    {"print.margin.right", "0", K::Integer, 0, 2147483647},
    {"print.margin.top", "0", K::Integer, 0, 2147483647},
    {"print.margin.bottom", "0", K::Integer, 0, 2147483647},
    {"print.paper.source", "0", K::Integer, 0, 2147483647},
    {"print.paper.size", "0", K::Integer, 0, 2147483647},
    {"print.prompt", "no", K::Flag},
    {"print.buttons", "no", K::Flag},
    {"print.preview", "no", K::Flag},
    {"print.preview.buttons", "no", K::Flag},
    {"print.preview.rulers", "no", K::Flag},
    {"print.preview.zoom", "100", K::Integer, 1, 10000},
    {"print.copies", "1", K::Integer, 1, 9999},
    {"print.collate", "yes", K::Flag},
    {"print.page.range", "", K::PageRange},
    {"print.page.rangeinclude", "0", K::Integer, 0, 2},
    {"print.filename", ""},
    {"print.scale", "0", K::Integer, 0, 10000},
    {"print.columns", "0", K::Integer, 0, 100},
    {"print.columns.width", "0", K::Integer, 0, 2147483647},
    {"print.quality", "0", K::Integer, 0, 4},
    {"print.color", "0", K::Integer, 0, 2},
    {"print.duplex", "0", K::Integer, 0, 3},
    {"print.overrideprintjob", "no", K::Flag},
    {"print.cliptext", "no", K::Flag},
    {"print.canusedefaultprinter", "yes", K::Flag},
    {"print.printername", ""},
    {"printer", ""},
    {"zoom", "100", K::Integer, 1, 10000},
    {"grid.lines", "0", K::Integer, 0, 3},
    {"grid.columnmove", "yes", K::Flag},
    {"selected.mouse", "yes", K::Flag},
    {"rows_per_detail", "1", K::Integer, 1, 1000},
    {"readonly", "No", K::Flag},
    {"retrieve.asneeded", "No", K::Flag},
    {"htmldw", "no", K::Flag},
    {"horizontalscrollposition", "0", K::Integer, 0, 2147483647},
    {"verticalscrollposition", "0", K::Integer, 0, 2147483647},
    {"objects", "", K::ReadOnly},
    {"bands", "", K::ReadOnly},
    {"column.count", "0", K::ReadOnly},
    {"storage", "0", K::ReadOnly},
    {"sparse", "?", K::ReadOnly},
    {"firstrowonpage", "0", K::ReadOnly},
    {"lastrowonpage", "0", K::ReadOnly},
};

// Names stand without the "table." prefix, which describeDataWindow cuts off before it asks.
const PropertyRule kTable[] = {
    {"retrieve", "?"}, {"update", "?"},    {"updatewhere", "0"}, {"updatekeyinplace", "no"},
    {"sort", "?"},     {"filter", "?"},    {"arguments", "?"},   {"procedure", "?"},
    {"select", "?"},
};

// One set serves every band, group headers and trailers included.
const PropertyRule kBand[] = {{"height", "0"}, {"color", "?"}, {"pointer", "?"}, {"height.autosize", "no"}};

// Bare names without fallbacks: Describe answers "?" itself when the column has no value for one
// of them.
const char *const kColumnTable[] = {"dbname", "validation", "validationmsg", "initial", "values"};

// Searched first and for any kind, so a fallback here would win over a row of the same name in a
// later table. A line therefore also answers "0" for width.
const PropertyRule kCommon[] = {
    {"band", "detail"}, {"x", "0"},         {"y", "0"},         {"width", "0"},       {"height", "0"},
    {"visible", "1"},   {"border", "0"},    {"color", "0"},     {"tag", "?"},         {"moveable", "0"},
    {"resizeable", "0"}, {"pointer", "?"},  {"slideup", "no"},  {"slideleft", "no"},  {"transparency", "0"},
    {"background.mode", "2"}, {"background.color", "?"}, {"crosstab.repeat", "no"},
};

const PropertyRule kFont[] = {
    {"alignment", "0"},   {"font.face", "?"},      {"font.height", "?"},        {"font.weight", "400"},
    {"font.family", "?"}, {"font.pitch", "?"},     {"font.charset", "?"},       {"font.italic", "0"},
    {"font.underline", "0"}, {"font.strikethrough", "0"}, {"font.escapement", "0"}, {"font.width", "?"},
};

const PropertyRule kText[] = {{"text", "?"}, {"height.autosize", "no"}};
const PropertyRule kColumn[] = {{"id", "0"},     {"tabsequence", "0"}, {"format", "?"}, {"protect", "0"},
                                {"height.autosize", "no"}, {"edit.style", "edit"}, {"bitmapname", "no"}};
// The Expression kind makes Describe return the value without quotes even when it holds a tab,
// since there the tab is blank space and does not divide a default from an expression.
const PropertyRule kCompute[] = {{"expression", "?", K::Expression}, {"format", "?"}, {"height.autosize", "no"}};
const PropertyRule kReport[] = {{"dataobject", "?"}, {"nest_arguments", "?", K::Expression}, {"criteria", "?", K::Expression},
                                {"trail_footer", "yes"}, {"newpage", "no"}, {"height.autosize", "no"}};
const PropertyRule kLine[] = {{"x1", "0"}, {"y1", "0"}, {"x2", "0"}, {"y2", "0"}};
const PropertyRule kShape[] = {{"brush.hatch", "0"}, {"brush.color", "0"}, {"ellipseheight", "0"}, {"ellipsewidth", "0"}};
const PropertyRule kBitmap[] = {{"filename", "?"}, {"invert", "0"}, {"originalsize", "no"}};
const PropertyRule kButton[] = {{"text", "?"}, {"action", "0"}, {"picturename", "?"}, {"defaultpicture", "no"}};
// category, values and series are whole expressions here. The column property also called values
// does not clash, because Describe consults the column list only for table columns.
const PropertyRule kGraph[] = {{"graphtype", "?"}, {"title", "?"}, {"category", "?", K::Expression},
                               {"values", "?", K::Expression}, {"series", "?", K::Expression},
                               {"elevation", "?"}, {"rotation", "?"}, {"perspective", "?"}, {"depth", "?"}};

// The array's size is deduced, so a table needs no end marker and can grow freely. The pointer
// returned refers to a static table and stays valid for the whole run; null means that no row
// matches.
template <size_t N>
const PropertyRule *findRule(const PropertyRule (&rules)[N], std::string_view name) {
    for (const auto &r : rules)
        if (EqualsNoCase(r.name, name)) return &r;
    return nullptr;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    // The name must be longer than the prefix: "label.x" matches "label.", but "label." alone does
    // not.
    return s.size() > prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

const PropertyRule *objectRule(std::string_view kind, std::string_view name) {
    if (const PropertyRule *r = findRule(kCommon, name)) return r;
    bool font = kind == "text" || kind == "column" || kind == "compute" || kind == "button" || kind == "groupbox";
    // A miss in the font table falls through to the kind's own table: format on a column is not
    // found here but in kColumn.
    if (font)
        if (const PropertyRule *r = findRule(kFont, name)) return r;
    if (kind == "text" || kind == "groupbox") return findRule(kText, name);
    if (kind == "column") return findRule(kColumn, name);
    if (kind == "compute") return findRule(kCompute, name);
    if (kind == "report") return findRule(kReport, name);
    if (kind == "line") return findRule(kLine, name);
    if (kind == "rectangle" || kind == "roundrectangle" || kind == "ellipse") return findRule(kShape, name);
    if (kind == "bitmap") return findRule(kBitmap, name);
    if (kind == "button") return findRule(kButton, name);
    if (kind == "graph") return findRule(kGraph, name);
    return nullptr;
}

// Accepts names by prefix where no row lists them. They have no fallback of their own, so
// objectDefault gives "?": an unset font.face on a graph is known this way, as graphs do not use
// the font table.
bool familyKnown(std::string_view kind, std::string_view name) {
    if (startsWith(name, "html.") || startsWith(name, "tooltip.")) return true;
    bool font = kind == "text" || kind == "column" || kind == "compute" || kind == "button" || kind == "groupbox" ||
                kind == "graph";
    if (font && startsWith(name, "font.")) return true;
    // The dot belongs to each prefix, so edit.limit is accepted but edit alone is not.
    if (kind == "column")
        for (const char *f : {"edit.", "ddlb.", "dddw.", "checkbox.", "radiobuttons.", "editmask.", "criteria."})
            if (startsWith(name, f)) return true;
    if ((kind == "line" || kind == "rectangle" || kind == "roundrectangle" || kind == "ellipse") &&
        (startsWith(name, "pen.") || startsWith(name, "brush.")))
        return true;
    // These are the parts below the names: category itself has a row in kGraph, while category.x
    // is known only through its prefix.
    if (kind == "graph")
        for (const char *f : {"category.", "values.", "series.", "title.", "legend.", "pie."})
            if (startsWith(name, f)) return true;
    return false;
}

} // namespace

const PropertyRule *dataWindowRule(std::string_view name) {
    if (const PropertyRule *r = findRule(kDataWindow, name)) return r;
    return nullptr;
}

bool isKnownDataWindowProperty(std::string_view name) {
    // The label family has no rows, so its names are known although dataWindowRule returns null
    // for them; a caller that needs the rule must allow for that.
    return dataWindowRule(name) != nullptr || startsWith(name, "label.");
}

std::string dataWindowDefault(std::string_view name) {
    const PropertyRule *r = dataWindowRule(name);
    return r ? r->fallback : "?";
}

bool isKnownTableProperty(std::string_view name) { return findRule(kTable, name) != nullptr; }
std::string tableDefault(std::string_view name) {
    const PropertyRule *r = findRule(kTable, name);
    return r ? r->fallback : "?";
}

bool isKnownBandProperty(std::string_view name) { return findRule(kBand, name) != nullptr; }
std::string bandDefault(std::string_view name) {
    const PropertyRule *r = findRule(kBand, name);
    return r ? r->fallback : "?";
}

bool isColumnTableProperty(std::string_view name) {
    for (const char *c : kColumnTable)
        if (EqualsNoCase(c, name)) return true;
    return false;
}

// Only a name with its own row can be an expression; one known just by its prefix gives false, and
// a tab in its value then leads to quotes.
bool isExpressionProperty(std::string_view kind, std::string_view name) {
    const PropertyRule *r = objectRule(kind, name);
    return r && r->kind == PropertyKind::Expression;
}

bool isKnownObjectProperty(std::string_view kind, std::string_view name) {
    return objectRule(kind, name) != nullptr || familyKnown(kind, name);
}

// Gives "?" both for a family name and for an unknown one, so it does not show whether the
// property exists.
std::string objectDefault(std::string_view kind, std::string_view name) {
    const PropertyRule *r = objectRule(kind, name);
    return r ? r->fallback : "?";
}

} // namespace rt
