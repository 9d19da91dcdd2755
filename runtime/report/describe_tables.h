#pragma once
// Private to the report engine: the properties Describe knows without a
// value in the syntax (answered with their default, or "?"), the kinds of
// value Modify accepts for the DataWindow's own properties, and the object
// properties whose whole value is an expression.
#include <string>
#include <string_view>

namespace rt {

// Expression: the whole value is an expression, never "default<TAB>expression".
enum class PropertyKind { Text, Flag, Integer, PageRange, ReadOnly, Expression };

struct PropertyRule {
    const char *name;
    const char *fallback;  // "?" when the property has no value by default
    PropertyKind kind = PropertyKind::Text;
    long min = 0;
    long max = 0;
};

// DataWindow properties (datawindow.<name>); null when unknown.
const PropertyRule *dataWindowRule(std::string_view name);
bool isKnownDataWindowProperty(std::string_view name);
std::string dataWindowDefault(std::string_view name);

bool isKnownTableProperty(std::string_view name);
std::string tableDefault(std::string_view name);

bool isKnownBandProperty(std::string_view name);
std::string bandDefault(std::string_view name);

// Column properties kept in the table's column=(...) rather than on the object.
bool isColumnTableProperty(std::string_view name);
// Properties of an object of `kind` whose whole value is an expression (a
// computed field's expression); `name` in lower case.
bool isExpressionProperty(std::string_view kind, std::string_view name);

bool isKnownObjectProperty(std::string_view kind, std::string_view name);
std::string objectDefault(std::string_view kind, std::string_view name);

} // namespace rt
