#pragma once
// The object model of one DataWindow layout: what the syntax declares, kept
// for Describe, Modify, the rows and the drawing.
//
//   auto obj = DataWindowObject::fromSyntax(text, error);   // null + error text
//   obj->datawindow()   properties of datawindow(...): processing, print.*, units, ...
//   obj->table()        properties of table(...): retrieve, update, sort, filter, ...
//   obj->columns()      the table's columns (id = index + 1), typed, with code tables
//   obj->bands()        header, detail, summary, footer and the groups' header.N / trailer.N
//   obj->groups()       group levels with their column lists and flags
//   obj->objects()      text, column, compute, report, line, ... in syntax order,
//                       each with a name (see "Unnamed objects" below)
//   obj->sparse()       the columns whose repeated values are suppressed
//   obj->kept()         statements the engine does not use (htmltable, export.xml, ...)
//
// Geometry is kept as written, in the layout's units (datawindow.units: 0
// PowerBuilder units, 1 pixels, 2 1/1000 inch, 3 1/1000 cm).
//
// Unnamed objects get a name that no named object and no column of the
// layout holds (names compared without regard to case), so that every object
// can be listed and described: a column object takes its column's name when
// no object holds it; any other object (and a column object whose name is
// taken) takes its kind, "_" and the first number from 1 that gives a free
// name, counted per kind in syntax order: "compute_1", "compute_2", "report_1",
// "text_1". An object created unnamed by Modify gets the first free one.
#include "runtime/report/properties.h"
#include "runtime/report/syntax.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

struct ReportObject {
    std::string kind;  // "text", "column", "compute", "report", "line", ... lower case
    std::string name;  // as written; for an unnamed object the one the layout gave it
    Properties props;  // as written, the name included
    int line = 0;      // line of the syntax that declared it

    std::string band() const { return props.get("band", "detail"); }
    long x() const { return propertyNumber(props.get("x")); }
    long y() const { return propertyNumber(props.get("y")); }
    long width() const { return propertyNumber(props.get("width")); }
    long height() const { return propertyNumber(props.get("height")); }
    // Column objects: the column number (from 1); 0 otherwise.
    long columnId() const { return kind == "column" ? propertyNumber(props.get("id")) : 0; }
};

struct Band {
    std::string name;  // header, detail, summary, footer, header.1, trailer.1, ...
    Properties props;  // height, color, ...
    long height() const { return propertyNumber(props.get("height")); }
};

struct Group {
    int level = 1;
    std::vector<std::string> by;  // column names, as written
    Properties props;             // newpage, resetpagecount, ... (band properties are on the bands)
    bool newPage() const { return propertyFlag(props.get("newpage")); }
    bool resetPageCount() const { return propertyFlag(props.get("resetpagecount")); }
};

struct TableColumn {
    std::string name;
    ColumnType type;
    Properties props;  // dbname, key, update, updatewhereclause, values, validation, initial, ...
    CodeTable codeTable;
};

struct ArgumentDef {
    std::string name;
    std::string type;  // string, number, date, datetime, time, stringlist, numberlist, ...
    bool isList() const;
};

class DataWindowObject {
public:
    static std::unique_ptr<DataWindowObject> fromSyntax(std::string_view syntax, std::string &error);

    const std::string &release() const { return release_; }
    Properties &datawindow() { return datawindow_; }
    const Properties &datawindow() const { return datawindow_; }
    Properties &table() { return table_; }
    const Properties &table() const { return table_; }

    const std::vector<TableColumn> &columns() const { return columns_; }
    TableColumn &column(size_t index) { return columns_[index]; }
    // Index (from 0) of a column by name without regard to case, or "#n"; -1.
    int findColumn(std::string_view name) const;

    const std::vector<Band> &bands() const { return bands_; }
    Band *findBand(std::string_view name);
    const Band *findBand(std::string_view name) const;

    const std::vector<Group> &groups() const { return groups_; }

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return objects_; }
    ReportObject *findObject(std::string_view name);
    const ReportObject *findObject(std::string_view name) const;
    // The first column object that shows column `index` (from 0); null.
    const ReportObject *columnObject(size_t index) const;

    const std::vector<std::string> &sparse() const { return sparse_; }
    void setSparse(std::vector<std::string> names);
    const std::vector<syntax::Statement> &kept() const { return kept_; }
    const std::vector<ArgumentDef> &arguments() const { return arguments_; }

    // Changes made by Modify. Each bumps the version.
    // Adds an object from a parsed statement; its kind must be an object kind.
    // Answers an error text, empty on success.
    std::string addObject(const syntax::Statement &st);
    bool destroyObject(std::string_view name);
    // Removes a column from the table and every object that shows it; the
    // column ids behind it move down by one.
    bool destroyColumn(std::string_view name);
    void touch();
    // A deep copy (Modify works on one and keeps it only when every step succeeds).
    std::unique_ptr<DataWindowObject> clone() const;

    // Counts changes of the layout, so that compiled expressions can be kept
    // until the names they resolved may have changed.
    std::uint64_t version() const { return version_; }

    static bool isObjectKind(std::string_view kind);

private:
    void build(syntax::Tree &&tree);
    void indexObjects();
    // Names the unnamed objects from index `from` on.
    void nameUnnamed(size_t from);
    std::string addObjectFrom(const syntax::Statement &st, bool checkKind);

    std::string release_;
    Properties datawindow_;
    Properties table_;
    std::vector<TableColumn> columns_;
    std::vector<Band> bands_;
    std::vector<Group> groups_;
    std::vector<std::unique_ptr<ReportObject>> objects_;
    std::unordered_map<std::string, ReportObject *> byName_;  // lower-case name
    std::vector<std::string> sparse_;
    std::vector<syntax::Statement> kept_;
    std::vector<ArgumentDef> arguments_;
    std::uint64_t version_ = 0;
};

} // namespace rt
