#pragma once
// The DataWindow source syntax as a tree, and its parser.
//
//   ParseResult r = parse(text);     // whole source; r.error is empty on success
//   ParseResult s = parseStatement("text(band=header text=\"x\" name=t)");
//
// Grammar (one error path: the first error ends the parse, the tree is then
// empty and the error reads "line N: <message> near '<token>'"):
//   source     -> [export header lines] { statement }
//   statement  -> 'release' WORD ';'  |  WORD '(' items ')'
//   items      -> { item [','] }
//   item       -> WORD '=' value  |  value           (a bare value keeps an empty name)
//                 a number run straight into a name before '=' ("0distill.paper=")
//                 is that number, and the name begins the next item
//   value      -> STRING  |  WORD [ '(' items ')' ]  |  '(' items ')'
// A parenthesised value whose first item is "name=" is a block of properties
// (table's column=(type=long ...)); any other is a list (by=("a" "b"),
// arguments=(("id", number))). A word followed by parentheses is one value
// ("char(20)", "decimal(2)"). Lines starting with "$PBExportHeader$" or
// "$PBExportComments$" (also with the "HA" prefix of later exports) at the
// top of the text are skipped, as is a UTF-8 byte-order mark.
#include <string>
#include <string_view>
#include <vector>

namespace rt::syntax {

struct Property;

struct Value {
    enum class Kind { Word, String, List, Block };
    Kind kind = Kind::Word;
    std::string text;             // Word and String: the text (a string unescaped)
    std::vector<Value> items;     // List: the values in order
    std::vector<Property> props;  // Block: name=value pairs (also a call's arguments)

    bool isList() const { return kind == Kind::List || kind == Kind::Block; }
    // Scalars: the text. Lists and blocks: the source form, strings quoted
    // ("((~"id~"))" style escapes), so that it parses back to the same value.
    std::string toSource() const;
};

struct Property {
    std::string name;  // empty for a bare value
    Value value;
};

struct Statement {
    std::string name;  // datawindow, header, table, column, text, export.xml, ...
    std::vector<Property> props;
    int line = 1;
};

struct Tree {
    std::string release;  // the number of "release N;", empty when missing
    std::vector<Statement> statements;
};

struct ParseResult {
    Tree tree;
    std::string error;
    bool ok() const { return error.empty(); }
};

ParseResult parse(std::string_view text);
// Exactly one statement (a Modify "create"); anything after it is an error.
ParseResult parseStatement(std::string_view text, int line = 1);

// Finds a property by name without regard to case; null when missing.
const Property *findProperty(const std::vector<Property> &props, std::string_view name);

} // namespace rt::syntax
