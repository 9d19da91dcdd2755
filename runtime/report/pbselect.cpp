#include "runtime/report/pbselect.h"

#include "runtime/report/lexer.h"
#include "runtime/text/strings.h"

#include <cctype>
#include <map>
#include <vector>

namespace rt {

namespace {

using syntax::Lexer;
using syntax::Tok;
using syntax::Token;

constexpr int kMaxDepth = 16;

struct Clause {
    std::string name;                           // upper case: TABLE, COLUMN, ...
    std::vector<std::pair<std::string, std::string>> attrs;  // NAME -> value (upper-case keys)
    std::vector<struct Select> nested;          // NEST = PBSELECT(...)
    std::string attr(std::string_view key) const {
        for (auto &a : attrs)
            if (EqualsNoCase(a.first, key)) return a.second;
        return {};
    }
    bool has(std::string_view key) const {
        for (auto &a : attrs)
            if (EqualsNoCase(a.first, key)) return true;
        return false;
    }
};

struct Select {
    std::vector<Clause> clauses;
};

class Reader {
public:
    explicit Reader(std::string_view text) : lex_(text) {}
    bool ok = true;

    // pbselect -> 'PBSELECT' '(' { clause } ')'
    bool select(Select &out, int depth) {
        if (depth > kMaxDepth) return ok = false;
        Token t = lex_.next();
        if (t.kind != Tok::Word || !EqualsNoCase(t.text, "PBSELECT")) return ok = false;
        if (lex_.next().kind != Tok::LParen) return ok = false;
        for (;;) {
            Token c = lex_.next();
            if (c.kind == Tok::RParen) return true;
            if (c.kind != Tok::Word) return ok = false;
            Clause cl;
            cl.name = Upper(c.text);
            if (lex_.next().kind != Tok::LParen) return ok = false;
            if (!attrs(cl, depth)) return ok = false;
            out.clauses.push_back(std::move(cl));
        }
    }

    // The ARG(...) clauses after the select.
    void arguments() {
        while (lex_.peek().kind == Tok::Word) {
            Token a = lex_.next();
            if (lex_.next().kind != Tok::LParen) return;
            Clause cl;
            cl.name = Upper(a.text);
            if (!attrs(cl, 0)) return;
        }
    }

private:
    // attrs -> { WORD [ '=' ( STRING | WORD | pbselect ) ] } ')'
    bool attrs(Clause &cl, int depth) {
        for (;;) {
            const Token &p = lex_.peek();
            if (p.kind == Tok::RParen) {
                lex_.next();
                return true;
            }
            if (p.kind == Tok::Word && p.kind != Tok::End) {
                Token key = lex_.next();
                if (lex_.peek().kind != Tok::Equals) {
                    // VERSION(400): a bare value.
                    cl.attrs.emplace_back("", key.text);
                    continue;
                }
                lex_.next();
                const Token &v = lex_.peek();
                if (v.kind == Tok::Word && EqualsNoCase(v.text, "PBSELECT")) {
                    Select nested;
                    if (!select(nested, depth + 1)) return false;
                    cl.nested.push_back(std::move(nested));
                    cl.attrs.emplace_back(Upper(key.text), "");
                    continue;
                }
                Token value = lex_.next();
                if (value.kind != Tok::String && value.kind != Tok::Word) return false;
                cl.attrs.emplace_back(Upper(key.text), value.text);
                continue;
            }
            if (p.kind == Tok::Comma) {
                lex_.next();
                continue;
            }
            return false;
        }
    }

    Lexer lex_;
};

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '@' || c == '$' || static_cast<unsigned char>(c) >= 0x80; }
bool identPart(char c) { return identStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

std::string quoteParts(std::string_view dotted) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t dot = dotted.find('.', start);
        out += '"';
        out += dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        out += '"';
        if (dot == std::string_view::npos) break;
        out += '.';
        start = dot + 1;
    }
    return out;
}

class Writer {
public:
    explicit Writer(const Select &s) : s_(s) {
        for (const auto &c : s.clauses)
            if (c.name == "TABLE") {
                tables_.push_back(Lower(c.attr("NAME")));
                if (c.has("ALIAS")) tables_.push_back(Lower(c.attr("ALIAS")));
            }
    }

    // Quotes every dotted name in an expression whose table part names a
    // table of the select; literals and other words stay as written.
    std::string names(std::string_view e) const {
        std::string out;
        size_t i = 0;
        while (i < e.size()) {
            char c = e[i];
            if (c == '\'' || c == '"') {
                size_t j = e.find(c, i + 1);
                j = j == std::string_view::npos ? e.size() : j + 1;
                out += e.substr(i, j - i);
                i = j;
                continue;
            }
            if (identStart(c) && (i == 0 || (!identPart(e[i - 1]) && e[i - 1] != ':' && e[i - 1] != '.'))) {
                size_t j = i;
                while (j < e.size() && (identPart(e[j]) || (e[j] == '.' && j + 1 < e.size() && identStart(e[j + 1])))) ++j;
                std::string_view word = e.substr(i, j - i);
                size_t last = word.rfind('.');
                if (last != std::string_view::npos && knownTable(word.substr(0, last)))
                    out += quoteParts(word);
                else
                    out += word;
                i = j;
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }

    std::string table(const Clause &c) const {
        std::string t = quoteParts(c.attr("NAME"));
        if (c.has("ALIAS")) t += " \"" + c.attr("ALIAS") + "\"";
        return t;
    }

    std::string text() const {
        std::string out = "SELECT ";
        if (any("DISTINCT")) out += "DISTINCT ";
        bool first = true;
        for (const auto &c : s_.clauses) {
            if (c.name != "COLUMN" && c.name != "COMPUTE") continue;
            if (!first) out += " ,";
            first = false;
            out += c.name == "COLUMN" ? quoteParts(c.attr("NAME")) : names(c.attr("NAME"));
            if (c.has("ALIAS")) out += " as \"" + c.attr("ALIAS") + "\"";
        }
        // FROM: the tables, outer joins folded into the entry of their left side.
        std::vector<std::string> from;
        std::vector<std::string> fromTables;  // lower-case name of the first table of each entry
        std::map<std::string, size_t> entryOf;
        for (const auto &c : s_.clauses)
            if (c.name == "TABLE") {
                std::string key = Lower(c.has("ALIAS") ? c.attr("ALIAS") : c.attr("NAME"));
                entryOf[key] = from.size();
                entryOf[Lower(c.attr("NAME"))] = from.size();
                from.push_back(table(c));
            }
        std::vector<bool> merged(from.size(), false);
        std::vector<std::string> joins;
        for (const auto &c : s_.clauses) {
            if (c.name != "JOIN") continue;
            std::string left = c.attr("LEFT"), right = c.attr("RIGHT"), op = c.attr("OP");
            std::string cond = names(left) + " " + op + names(right);
            bool outer1 = c.has("OUTER1"), outer2 = c.has("OUTER2");
            if (outer1 || outer2) {
                std::string lt = Lower(left.substr(0, left.rfind('.')));
                std::string rt = Lower(right.substr(0, right.rfind('.')));
                auto li = entryOf.find(lt), ri = entryOf.find(rt);
                if (li != entryOf.end() && ri != entryOf.end() && li->second != ri->second && !merged[ri->second]) {
                    std::string kind = "LEFT OUTER JOIN";
                    if (outer1 && outer2)
                        kind = "FULL OUTER JOIN";
                    else if (EqualsNoCase(c.attr(outer1 ? "OUTER1" : "OUTER2"), right))
                        kind = "RIGHT OUTER JOIN";
                    from[li->second] += " " + kind + " " + from[ri->second] + " ON " + cond;
                    merged[ri->second] = true;
                    for (auto &e : entryOf)
                        if (e.second == ri->second) e.second = li->second;
                    continue;
                }
            }
            joins.push_back("( " + cond + " )");
        }
        out += " FROM ";
        first = true;
        for (size_t i = 0; i < from.size(); ++i) {
            if (merged[i]) continue;
            if (!first) out += " ,";
            first = false;
            out += from[i];
        }
        std::string where = conditions("WHERE");
        if (!joins.empty() || !where.empty()) {
            out += " WHERE ";
            for (size_t i = 0; i < joins.size(); ++i) {
                if (i) out += " and ";
                out += joins[i];
            }
            if (!where.empty()) {
                if (!joins.empty()) out += " and ";
                out += "( " + where + " )";
            }
        }
        std::string group = list("GROUP", false);
        if (!group.empty()) out += " GROUP BY " + group;
        std::string having = conditions("HAVING");
        if (!having.empty()) out += " HAVING ( " + having + " )";
        std::string order = list("ORDER", true);
        if (!order.empty()) out += " ORDER BY " + order;
        out += ' ';
        return out;
    }

private:
    bool knownTable(std::string_view prefix) const {
        std::string p = Lower(prefix);
        for (const auto &t : tables_)
            if (t == p) return true;
        return false;
    }

    bool any(const char *name) const {
        for (const auto &c : s_.clauses)
            if (c.name == name) return true;
        return false;
    }

    std::string conditions(const char *name) const {
        std::string out;
        std::string logic;
        for (const auto &c : s_.clauses) {
            if (c.name != name) continue;
            if (!out.empty()) out += " " + (logic.empty() ? std::string("and") : logic) + " ";
            std::string rhs;
            if (!c.nested.empty()) {
                Writer inner(c.nested.front());
                std::string sub = inner.text();
                rhs = "(" + sub.substr(0, sub.size() - 1) + ")";
            } else {
                rhs = names(c.attr("EXP2"));
            }
            out += "( " + names(c.attr("EXP1")) + " " + c.attr("OP") + rhs + " )";
            logic = c.attr("LOGIC");
        }
        return out;
    }

    std::string list(const char *name, bool order) const {
        std::string out;
        for (const auto &c : s_.clauses) {
            if (c.name != name) continue;
            if (!out.empty()) out += " ,";
            out += names(c.attr("NAME"));
            if (order) out += propertyIsNo(c.attr("ASC")) ? " DESC" : " ASC";
        }
        return out;
    }

    static bool propertyIsNo(const std::string &v) { return EqualsNoCase(Trim(v), "no"); }

    const Select &s_;
    std::vector<std::string> tables_;
};

} // namespace

bool isPbselect(std::string_view retrieve) {
    std::string_view t = TrimView(retrieve);
    return t.size() >= 8 && EqualsNoCase(t.substr(0, 8), "PBSELECT");
}

std::optional<std::string> pbselectToSql(std::string_view retrieve) {
    if (!isPbselect(retrieve)) return std::nullopt;
    Reader r(retrieve);
    Select s;
    if (!r.select(s, 0)) return std::nullopt;
    r.arguments();
    bool hasTable = false;
    for (const auto &c : s.clauses) hasTable = hasTable || c.name == "TABLE";
    if (!hasTable) return std::nullopt;
    return Writer(s).text();
}

} // namespace rt
