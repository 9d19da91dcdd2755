// Describe: property requests answered from the object model.
//
// A request names one or more items separated by blanks; the answers come in
// request order, joined by LF. Item forms:
//   datawindow.<property>     processing, print.*, table.*, objects, bands, <band>.<property>, ...
//   <object>.<property>       an object by name, or a column by name or "#n"
//   evaluate('<expression>', <row>)
// Answers: the value; "?" for a known property without a value; "!" for an
// object or property the DataWindow does not have. A value that holds a
// default and an expression ("default<TAB>expression") is answered between
// double quotes; a property that is an expression itself (a computed
// field's expression) is answered as written, a TAB in it being blank space.
#include "runtime/report/evaluator.h"
#include "runtime/report/describe_tables.h"
#include "runtime/report/lexer.h"
#include "runtime/text/strings.h"

namespace rt {

namespace {

// Splits a request at blanks outside quotes and parentheses.
std::vector<std::string_view> requestItems(std::string_view request) {
    // Blanks inside quotes or parentheses belong to the item: a.x evaluate('b c', 1) gives the two
    // items a.x and evaluate('b c', 1). The items are views into request, so they must not outlive
    // its text.
    std::vector<std::string_view> items;
    size_t start = std::string_view::npos;
    int depth = 0;
    char quote = 0;
    // One pass beyond the end reads as a blank, so the last item is closed by the same code as the
    // others.
    for (size_t i = 0; i <= request.size(); ++i) {
        char c = i < request.size() ? request[i] : ' ';
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (quote) {
            // A tilde takes the next character with it, so an escaped quote does not end the
            // string.
            if (c == '~')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        // A depth below zero also splits, so a surplus closing parenthesis does not glue the
        // following items together; the depth then starts again from 0.
        if (blank && depth <= 0) {
            if (start != std::string_view::npos) items.push_back(request.substr(start, i - start));
            start = std::string_view::npos;
            depth = 0;
            continue;
        }
        if (start == std::string_view::npos && !blank) start = i;
        if (c == '\'' || c == '"') quote = c;
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
    return items;
}

std::string answerValue(const std::string &v) {
    if (v.find('\t') != std::string::npos) return "\"" + v + "\"";
    return v;
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }
std::string capitalYesNo(bool b) { return b ? "Yes" : "No"; }

std::string editStyle(const ReportObject *o) {
    if (!o) return "edit";
    // The style is read from the property names: one that starts with "dddw." makes it dddw. The
    // first match in this order wins, and an object with none of them counts as edit.
    for (const char *s : {"dddw", "ddlb", "checkbox", "radiobuttons", "editmask", "inkedit"})
        if (o->props.hasPrefix(std::string(s) + ".")) return s;
    return "edit";
}

std::string computeType(ValueType t) {
    switch (t) {
    case ValueType::String: return "char(4096)";
    case ValueType::Number: return "number";
    case ValueType::Date: return "date";
    case ValueType::Time: return "time";
    case ValueType::DateTime: return "datetime";
    case ValueType::Boolean: return "long";
    default: return "?";
    }
}

} // namespace

// A failing item contributes its "!" and does not stop the ones after it. A request of blanks
// alone gives an empty string.
std::string DataWindow::Describe(std::string_view request) {
    std::string out;
    bool first = true;
    for (std::string_view item : requestItems(request)) {
        if (!first) out += '\n';
        first = false;
        out += describeOne(item);
    }
    return out;
}

std::string DataWindow::describeOne(std::string_view item) {
    if (!object_) return "!";
    // Tested before the split at the dot, because the expression may hold dots of its own. The
    // lexer starts at 9, just past the opening parenthesis.
    if (item.size() > 9 && EqualsNoCase(item.substr(0, 9), "evaluate(")) {
        syntax::Lexer lex(item, 9);
        syntax::Token e = lex.next();
        syntax::Token comma = lex.next();
        syntax::Token row = lex.next();
        syntax::Token close = lex.next();
        if (e.kind != syntax::Tok::String || comma.kind != syntax::Tok::Comma || row.kind != syntax::Tok::Word ||
            close.kind != syntax::Tok::RParen || lex.next().kind != syntax::Tok::End)
            return "!";
        auto v = evaluate(e.text, propertyNumber(row.text, 0));
        if (!v) return "!";
        if (v->isBoolean()) return v->booleanValue() ? "true" : "false";
        return expr::toText(*v);
    }
    // Only the first dot separates: datawindow.print.margin.left becomes the name datawindow and
    // the property print.margin.left.
    size_t dot = item.find('.');
    if (dot == std::string_view::npos) return "!";
    std::string_view name = item.substr(0, dot);
    std::string_view property = item.substr(dot + 1);
    if (EqualsNoCase(name, "datawindow")) return describeDataWindow(property);
    // A placed object comes first; only when none has the name is it tried as a table column,
    // which may have no object on the layout. columnId() counts from 1, so id 3 becomes index 2.
    const ReportObject *o = object_->findObject(name);
    int column = -1;
    if (o && o->kind == "column") column = static_cast<int>(o->columnId()) - 1;
    if (!o) {
        column = object_->findColumn(name);
        if (column < 0) return "!";
        o = object_->columnObject(static_cast<size_t>(column));
    }
    // An id beyond the table's columns becomes -1, which keeps describeObject from indexing past
    // the end; the object still answers its own properties.
    if (column >= static_cast<int>(object_->columns().size())) column = -1;
    return describeObject(o, column, property);
}

std::string DataWindow::describeObject(const ReportObject *o, int column, std::string_view property) {
    const std::string p = Lower(property);
    // col is null for an object without a table column, and o is null for a table column without
    // an object. One of the two must be set, as the name is taken from col when o is null.
    const TableColumn *col = column >= 0 ? &object_->columns()[static_cast<size_t>(column)] : nullptr;
    const std::string kind = o ? o->kind : "column";
    if (p == "type") return kind;
    if (p == "name") return o ? o->name : col->name;
    if (col) {
        if (p == "id") return std::to_string(column + 1);
        if (p == "coltype") return col->type.text;
        if (p == "key" || p == "update" || p == "updatewhereclause")
            return yesNo(propertyFlag(col->props.get(p)));
        if (p == "edit.style") return editStyle(o);
        // The answer is final here: an unset property gives "?" without a look at the object's own
        // properties.
        if (isColumnTableProperty(p)) {
            // Code tables and validation rules hold tabs of their own: never an expression.
            const std::string *v = col->props.find(p);
            return v ? *v : "?";
        }
    }
    // The type comes from the compiled expression, not from a stored property; without a compiled
    // expression it is "?".
    if (kind == "compute" && p == "coltype") {
        const expr::Expression *e = evaluator_->computeExpression(*o);
        return e ? computeType(e->type()) : "?";
    }
    // A column that is not placed has no stored object properties, so it answers the defaults of a
    // column, such as "0" for x.
    if (!o) return isKnownObjectProperty("column", p) ? objectDefault("column", p) : "!";
    if (p == "tabsequence") {
        // Values from 32766 up answer 0, smaller ones as they are: 32766 gives 0, 20 gives 20.
        long t = propertyNumber(o->props.get("tabsequence"), 0);
        return std::to_string(t >= 32766 ? 0 : t);
    }
    // A stored value wins over the default even when it is empty.
    if (const std::string *v = o->props.find(p)) return isExpressionProperty(kind, p) ? *v : answerValue(*v);
    if (isKnownObjectProperty(kind, p)) return objectDefault(kind, p);
    return "!";
}

std::string DataWindow::describeDataWindow(std::string_view property) {
    const std::string p = Lower(property);
    const Properties &dw = object_->datawindow();
    const Properties &table = object_->table();
    if (p == "objects") {
        std::string out;
        for (const auto &o : object_->objects()) {
            if (!out.empty()) out += '\t';
            out += o->name;
        }
        return out;
    }
    if (p == "bands") {
        std::string out;
        for (const auto &b : object_->bands()) {
            if (!out.empty()) out += '\t';
            out += b.name;
        }
        return out;
    }
    // The first name that is not empty wins: the printer property, then print.printername, then
    // the system's printer.
    if (p == "printer") {
        std::string name = dw.get("printer");
        if (name.empty()) name = dw.get("print.printername");
        return name.empty() ? defaultPrinterName() : name;
    }
    if (p == "column.count") return std::to_string(object_->columns().size());
    if (p == "sparse") {
        std::string out;
        for (const auto &s : object_->sparse()) {
            if (!out.empty()) out += '\t';
            out += s;
        }
        return out.empty() ? "?" : out;
    }
    // The three settings that a check box or a Yes/No code table shows.
    if (p == "readonly" || p == "retrieve.asneeded") {
        const std::string *v = dw.find(p);
        if (!v) v = table.find(p);
        return capitalYesNo(v && propertyFlag(*v));
    }
    // Must stay ahead of the general "table." branch, which would answer the stored spelling
    // instead of Yes or No.
    if (p == "table.updatekeyinplace") return capitalYesNo(propertyFlag(table.get("updatekeyinplace")));
    if (p == "storage") {
        // An estimate in bytes over all three buffers: 10 primary, 2 filtered and 1 deleted row
        // count as 13. Memory that values hold outside their own object is not included.
        size_t rows = store_->primary.size() + store_->filtered.size() + store_->deleted.size();
        return std::to_string(rows * (sizeof(Row) + store_->columnCount * sizeof(Value)));
    }
    // The text is built by GetSQLSelect, not read from the property; its error reason is dropped
    // and an empty result becomes "?".
    if (p == "table.select" || p == "table.sqlselect") {
        std::string s = GetSQLSelect();
        return s.empty() ? "?" : s;
    }
    if (p == "firstrowonpage" || p == "lastrowonpage") {
        auto range = evaluator_->pageRows(0);
        if (RowCount() == 0) return "0";
        return std::to_string(p == "firstrowonpage" ? range.first : range.second);
    }
    if (p.rfind("table.", 0) == 0) {
        // The table's properties are stored without the prefix, and updatetable is another name
        // for update. Values go out as stored, without the quotes answerValue would add.
        std::string t = p.substr(6);
        if (t == "updatetable") t = "update";
        if (const std::string *v = table.find(t)) return *v;
        return isKnownTableProperty(t) ? tableDefault(t) : "!";
    }
    // <band>.<property>, with group bands as header.N and trailer.N.
    {
        size_t dot = p.find('.');
        if (dot != std::string::npos) {
            std::string band = p.substr(0, dot);
            std::string rest = p.substr(dot + 1);
            if (band == "header" || band == "trailer") {
                // header.2.height gives the band header.2 and the property height. In
                // header.height the part after header is not a number, so the band stays header.
                size_t d2 = rest.find('.');
                std::string lead = rest.substr(0, d2);
                if (!lead.empty() && lead.find_first_not_of("0123456789") == std::string::npos &&
                    d2 != std::string::npos) {
                    band += "." + lead;
                    rest = rest.substr(d2 + 1);
                }
            }
            // A band that exists settles the answer. When there is none, as for print in
            // print.margin.left, the name goes on to the DataWindow's own properties.
            if (const Band *b = object_->findBand(band)) {
                if (const std::string *v = b->props.find(rest)) return answerValue(*v);
                return isKnownBandProperty(rest) ? bandDefault(rest) : "!";
            }
        }
    }
    if (const std::string *v = dw.find(p)) return answerValue(*v);
    if (isKnownDataWindowProperty(p)) return dataWindowDefault(p);
    return "!";
}

} // namespace rt
