/*
 * Translates a PBSELECT( ... ) description of a query into SQL text. Reader parses the text by
 * recursive descent into a Statement, a tree of selects and their clauses, and keeps the first
 * fault it meets. Only when the whole text is read and each outer select has a table does
 * statementText write the SQL, with one Writer per select and Names quoting the column names
 * inside expressions. A select nested in a condition is a Statement of its own, so reading and
 * writing both recurse.
 */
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

// The outermost statement has depth 0, so 16 levels of nesting are read and the next one is
// refused. This bounds the recursion of the reader, and with it that of the writer, which follows
// the same tree.
constexpr int kMaxDepth = 16;
// How much of the text at a fault an error quotes, in bytes.
constexpr size_t kQuotedClause = 120;
constexpr size_t kQuotedPlace = 40;

// Clause and Statement contain each other; a vector may be declared with a type that is completed
// later.
struct Statement;

// One WORD( ... ) group. The attributes stay in the order written, and a repeated key is kept, but
// lookups find the first one.
struct Clause {
    std::string name;                           // upper case: TABLE, COLUMN, ...
    std::vector<std::pair<std::string, std::string>> attrs;  // NAME -> value (upper-case keys)
    std::vector<Statement> nested;              // NEST = PBSELECT(...)
    // Gives an empty string both for a missing attribute and for an empty one; has() tells the two
    // apart.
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

// One select: its clauses in the order written, ORDER excepted.
struct Select {
    std::vector<Clause> clauses;
};

// Selects joined by UNION, and the order of the whole.
struct Statement {
    std::vector<Select> selects;
    // After a successful read there is one joiner fewer than there are selects, which
    // statementText relies on when it takes joiners[i - 1].
    std::vector<std::string> joiners;           // "UNION" or "UNION ALL" before selects[1], ...
    // Holds the ORDER clauses written inside any of the selects as well as those that follow them,
    // since SQL sorts the united result once.
    std::vector<Clause> orders;
};

// ARG and UNION are left out because they come after a select and are read by statement(); within
// a select's parentheses they count as unknown.
bool knownClause(std::string_view name) {
    for (const char *known : {"VERSION", "DISTINCT", "TABLE", "COLUMN", "COMPUTE", "JOIN", "WHERE", "GROUP",
                              "HAVING", "ORDER"})
        if (EqualsNoCase(name, known)) return true;
    return false;
}

// Each reading method returns false once a fault is recorded, and its callers pass that straight
// up. The text is held as a view, so it must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view text) : src_(text), lex_(text) {}
    std::string error;  // why the text cannot be read; the first fault found

    // statement -> select { tail }. A nested statement ends at the first word
    // that is no tail (LOGIC of its WHERE) or at the parenthesis that closes
    // its clause; the outer one runs to the end of the text.
    bool statement(Statement &out, int depth, bool nested) {
        if (depth > kMaxDepth) return fail("selects nested more than " + std::to_string(kMaxDepth) + " deep", lex_.peek().offset);
        if (!select(out, depth)) return false;
        int open = 0;  // parentheses opened by "UNION (" and not yet closed
        for (;;) {
            const Token &t = lex_.peek();
            if (t.kind == Tok::RParen && open > 0) {
                lex_.next();
                --open;
                continue;
            }
            if (t.kind != Tok::Word) {
                if (open > 0) return fail("\")\" expected", t.offset);
                // In a nested statement the closing parenthesis is left unread here, so that
                // attrs() sees it and ends the clause that holds the select.
                if (nested || t.kind == Tok::End) return true;
                return fail("unexpected " + std::string(t.raw), t.offset);
            }
            if (EqualsNoCase(t.text, "ARG") || EqualsNoCase(t.text, "ORDER")) {
                Clause cl;
                if (!clause(cl, depth)) return false;
                // ARG is read only to get past it: its clause is dropped here and nothing of it
                // reaches the SQL.
                if (cl.name == "ORDER") out.orders.push_back(std::move(cl));
                continue;
            }
            if (EqualsNoCase(t.text, "UNION")) {
                lex_.next();
                std::string joiner = "UNION";
                if (lex_.peek().kind == Tok::Word && EqualsNoCase(lex_.peek().text, "ALL")) {
                    lex_.next();
                    joiner += " ALL";
                }
                if (lex_.peek().kind == Tok::LParen) {
                    lex_.next();
                    // The parenthesis may close after further tails, so it is counted instead of
                    // being matched at once. While one is open, the end of the text is a fault.
                    ++open;
                }
                out.joiners.push_back(std::move(joiner));
                if (!select(out, depth)) return false;
                continue;
            }
            // The word is left unread for attrs(). In WHERE( ... NEST=PBSELECT( ... ) LOGIC="or" )
            // the nested statement stops at LOGIC, which then becomes the next key of the WHERE.
            if (nested && open == 0) return true;
            return unknownClause(t.offset);
        }
    }

private:
    // select -> 'PBSELECT' '(' { clause } ')'; its ORDER clauses go to the statement.
    bool select(Statement &out, int depth) {
        Token t = lex_.next();
        if (t.kind != Tok::Word || !EqualsNoCase(t.text, "PBSELECT")) return fail("PBSELECT expected", t.offset);
        if (lex_.peek().kind != Tok::LParen) return fail("\"(\" expected after PBSELECT", lex_.peek().offset);
        lex_.next();
        Select s;
        for (;;) {
            const Token &c = lex_.peek();
            if (c.kind == Tok::RParen) {
                lex_.next();
                break;
            }
            if (c.kind == Tok::End) return fail("\")\" missing", c.offset);
            if (c.kind == Tok::Error) return fail(c.text, c.offset);
            if (c.kind != Tok::Word) return fail("clause expected", c.offset);
            // Tested before the name is consumed, so that the error can quote the clause from its
            // name on.
            if (!knownClause(c.text)) return unknownClause(c.offset);
            Clause cl;
            if (!clause(cl, depth)) return false;
            (cl.name == "ORDER" ? out.orders : s.clauses).push_back(std::move(cl));
        }
        out.selects.push_back(std::move(s));
        return true;
    }

    // clause -> WORD '(' attrs; the name upper-cased.
    bool clause(Clause &cl, int depth) {
        // Callers have already seen that the next token is a word. Upper-casing the name here is
        // what lets later code compare it with a plain ==.
        cl.name = Upper(lex_.next().text);
        if (lex_.peek().kind != Tok::LParen) return fail("\"(\" expected after " + cl.name, lex_.peek().offset);
        lex_.next();
        return attrs(cl, depth);
    }

    // attrs -> { WORD [ '=' ( STRING | WORD | statement ) ] } ')'
    bool attrs(Clause &cl, int depth) {
        for (;;) {
            const Token &p = lex_.peek();
            switch (p.kind) {
            case Tok::RParen: lex_.next(); return true;
            // Commas are skipped wherever they stand, so attributes may be separated by commas or
            // by blanks alone.
            case Tok::Comma: lex_.next(); continue;
            case Tok::Word: break;
            case Tok::End: return fail("\")\" missing", p.offset);
            case Tok::Error: return fail(p.text, p.offset);
            default: return fail("unexpected " + std::string(p.raw), p.offset);
            }
            Token key = lex_.next();
            if (lex_.peek().kind != Tok::Equals) {
                // VERSION(400): a bare value.
                cl.attrs.emplace_back("", std::move(key.text));
                continue;
            }
            lex_.next();
            // Only the bare word starts a nested select; a quoted value is a String token and
            // stays a plain value.
            if (lex_.peek().kind == Tok::Word && EqualsNoCase(lex_.peek().text, "PBSELECT")) {
                Statement nested;
                if (!statement(nested, depth + 1, true)) return false;
                cl.nested.push_back(std::move(nested));
                // The key is kept with an empty value, so has() still reports it while the select
                // itself is in cl.nested.
                cl.attrs.emplace_back(Upper(key.text), "");
                continue;
            }
            Token value = lex_.next();
            if (value.kind == Tok::Error) return fail(value.text, value.offset);
            if (value.kind != Tok::String && value.kind != Tok::Word)
                return fail("value expected after " + key.text + "=", value.offset);
            cl.attrs.emplace_back(Upper(key.text), std::move(value.text));
        }
    }

    // Only the first fault is kept, as it lies nearest the cause. The result is false in every
    // case, so callers can write "return fail(...)".
    bool fail(const std::string &what, size_t at) {
        if (error.empty()) {
            error = "PBSELECT cannot be read: " + what;
            std::string place = textAt(at, kQuotedPlace, false);
            error += place.empty() ? " at the end" : " at " + place;
        }
        return false;
    }

    bool unknownClause(size_t at) {
        if (error.empty()) error = "PBSELECT cannot be read: unknown clause " + textAt(at, kQuotedClause, true);
        return false;
    }

    // The text from `from`, whole tokens up to `limit` bytes, " ..." when cut;
    // with `group`, up to the parenthesis that closes the first group opened.
    std::string textAt(size_t from, size_t limit, bool group) const {
        // A lexer of its own scans ahead from the fault, so the reader's position does not move.
        Lexer lex(src_, from);
        size_t end = from;
        bool cut = false;
        int depth = 0;
        for (;;) {
            Token t = lex.next();
            if (t.kind == Tok::End || (group && t.kind == Tok::RParen && depth == 0)) break;
            size_t tokenEnd = t.offset + t.raw.size();
            // The quote stops after the last token that fits: with a limit of 40 and tokens ending
            // at 38 and 43, 38 bytes are shown. If the very first token is too long, it is cut
            // itself, as the quote would otherwise be empty.
            if (tokenEnd - from > limit) {
                cut = true;
                if (end == from) end = from + LeftWhole(src_.substr(from), static_cast<long>(limit)).size();
                break;
            }
            end = tokenEnd;
            if (t.kind == Tok::Error) break;
            if (t.kind == Tok::LParen) ++depth;
            if (t.kind == Tok::RParen && --depth == 0 && group) break;
        }
        std::string out(src_.substr(from, end - from));
        if (cut) out += " ...";
        return out;
    }

    std::string_view src_;
    Lexer lex_;
};

// Bytes from 0x80 up count as letters, which keeps names in UTF-8 whole. The cast is needed
// because isalpha is undefined for negative char values.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '@' || c == '$' || static_cast<unsigned char>(c) >= 0x80; }
bool identPart(char c) { return identStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Quotes each part by itself: dbo.orders becomes "dbo"."orders".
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

// Quotes every dotted name in an expression whose table part names one of
// the tables given; literals and other words stay as written.
class Names {
public:
    // Takes both the name and the alias, in lower case, since an expression may use either. It can
    // be called for several selects, and the names add up.
    void add(const Select &s) {
        for (const auto &c : s.clauses)
            if (c.name == "TABLE") {
                tables_.push_back(Lower(c.attr("NAME")));
                if (c.has("ALIAS")) tables_.push_back(Lower(c.attr("ALIAS")));
            }
    }

    std::string operator()(std::string_view e) const {
        std::string out;
        size_t i = 0;
        while (i < e.size()) {
            char c = e[i];
            if (c == '\'' || c == '"') {
                // A literal is copied up to its closing quote, or to the end if there is none. A
                // doubled quote needs no special case: 'it''s' passes as two literals side by side
                // and comes out unchanged.
                size_t j = e.find(c, i + 1);
                j = j == std::string_view::npos ? e.size() : j + 1;
                out += e.substr(i, j - i);
                i = j;
                continue;
            }
            // A word starts only where no name character, colon or dot stands before it. So an
            // argument such as :orders.id is copied letter by letter and never quoted, and the e
            // of 1e5 is not taken for a name.
            if (identStart(c) && (i == 0 || (!identPart(e[i - 1]) && e[i - 1] != ':' && e[i - 1] != '.'))) {
                size_t j = i;
                while (j < e.size() && (identPart(e[j]) || (e[j] == '.' && j + 1 < e.size() && identStart(e[j + 1])))) ++j;
                std::string_view word = e.substr(i, j - i);
                size_t last = word.rfind('.');
                // The last dot parts the table from the column. With a table dbo.orders,
                // dbo.orders.id becomes "dbo"."orders"."id"; a function name or a word without a
                // dot stays as it is.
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

private:
    bool knownTable(std::string_view prefix) const {
        std::string p = Lower(prefix);
        for (const auto &t : tables_)
            if (t == p) return true;
        return false;
    }

    std::vector<std::string> tables_;
};

// Declared ahead because Writer calls it for nested selects while its own body needs Writer.
std::string statementText(const Statement &st);

// One select, from SELECT to HAVING.
class Writer {
public:
    // Keeps a reference, so the select must outlive the writer. The names come from this select's
    // tables alone.
    explicit Writer(const Select &s) : s_(s) { names_.add(s); }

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
            // A COLUMN is a plain name and is quoted throughout. A COMPUTE is an expression, where
            // only names of known tables are quoted: sum(orders.qty) becomes sum("orders"."qty").
            out += c.name == "COLUMN" ? quoteParts(c.attr("NAME")) : names_(c.attr("NAME"));
            if (c.has("ALIAS")) out += " as \"" + c.attr("ALIAS") + "\"";
        }
        // FROM: the tables, outer joins folded into the entry of their left side.
        std::vector<std::string> from;
        std::map<std::string, size_t> entryOf;
        for (const auto &c : s_.clauses)
            if (c.name == "TABLE") {
                std::string key = Lower(c.has("ALIAS") ? c.attr("ALIAS") : c.attr("NAME"));
                // Alias and name both lead to the table's entry in from. When one table is listed
                // twice under two aliases, the aliases keep the entries apart, and the bare name
                // leads to the later one.
                entryOf[key] = from.size();
                entryOf[Lower(c.attr("NAME"))] = from.size();
                from.push_back(table(c));
            }
        std::vector<bool> merged(from.size(), false);
        std::vector<std::string> joins;
        for (const auto &c : s_.clauses) {
            if (c.name != "JOIN") continue;
            std::string left = c.attr("LEFT"), right = c.attr("RIGHT"), op = c.attr("OP");
            std::string cond = names_(left) + " " + op + names_(right);
            bool outer1 = c.has("OUTER1"), outer2 = c.has("OUTER2");
            if (outer1 || outer2) {
                // What stands before the last dot is the table, in lower case like the keys of
                // entryOf.
                std::string lt = Lower(left.substr(0, left.rfind('.')));
                std::string rt = Lower(right.substr(0, right.rfind('.')));
                auto li = entryOf.find(lt), ri = entryOf.find(rt);
                if (li != entryOf.end() && ri != entryOf.end() && li->second != ri->second && !merged[ri->second]) {
                    // The attribute's value names the side whose rows are all kept. LEFT="a.id"
                    // RIGHT="b.id" with OUTER1="a.id" gives "a" LEFT OUTER JOIN "b"; the value
                    // b.id would give RIGHT, and both attributes together give FULL.
                    std::string kind = "LEFT OUTER JOIN";
                    if (outer1 && outer2)
                        kind = "FULL OUTER JOIN";
                    else if (EqualsNoCase(c.attr(outer1 ? "OUTER1" : "OUTER2"), right))
                        kind = "RIGHT OUTER JOIN";
                    from[li->second] += " " + kind + " " + from[ri->second] + " ON " + cond;
                    merged[ri->second] = true;
                    // Every key of the folded entry now leads to the entry that took it in. After
                    // a is joined to b, a join from b to c therefore extends a's entry, where b's
                    // text now stands.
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
            // The text of a merged entry already stands inside another one; listing it again would
            // add the table a second time.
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
                // The parentheses keep an "or" among the conditions from loosening the joins
                // before it, as "and" binds more tightly.
                out += "( " + where + " )";
            }
        }
        std::string group;
        for (const auto &c : s_.clauses) {
            if (c.name != "GROUP") continue;
            if (!group.empty()) group += " ,";
            group += names_(c.attr("NAME"));
        }
        if (!group.empty()) out += " GROUP BY " + group;
        std::string having = conditions("HAVING");
        if (!having.empty()) out += " HAVING ( " + having + " )";
        return out;
    }

private:
    bool any(const char *name) const {
        for (const auto &c : s_.clauses)
            if (c.name == name) return true;
        return false;
    }

    // Writes the WHERE or HAVING clauses in order, each in parentheses; the result is empty if
    // there are none. The LOGIC of a clause joins it to the next one, with "and" where it is
    // missing, and that of the last clause goes unused.
    std::string conditions(const char *name) const {
        std::string out;
        std::string logic;
        for (const auto &c : s_.clauses) {
            if (c.name != name) continue;
            if (!out.empty()) out += " " + (logic.empty() ? std::string("and") : logic) + " ";
            std::string rhs;
            if (!c.nested.empty()) {
                std::string sub = statementText(c.nested.front());
                // statementText ends with a blank, which is taken off before the closing
                // parenthesis.
                rhs = "(" + sub.substr(0, sub.size() - 1) + ")";
            } else {
                rhs = names_(c.attr("EXP2"));
            }
            out += "( " + names_(c.attr("EXP1")) + " " + c.attr("OP") + rhs + " )";
            logic = c.attr("LOGIC");
        }
        return out;
    }

    const Select &s_;
    Names names_;
};

bool propertyIsNo(const std::string &v) { return EqualsNoCase(Trim(v), "no"); }

// The selects joined by their UNIONs, then the ORDER BY of the whole, whose
// names may come from the tables of any of them; a blank at the end.
std::string statementText(const Statement &st) {
    std::string out;
    Names names;
    for (size_t i = 0; i < st.selects.size(); ++i) {
        if (i) out += " " + st.joiners[i - 1] + " ";
        out += Writer(st.selects[i]).text();
        // Added as the selects are written, so that the ORDER BY below knows the tables of all of
        // them.
        names.add(st.selects[i]);
    }
    for (size_t i = 0; i < st.orders.size(); ++i) {
        out += i ? " ," : " ORDER BY ";
        out += names(st.orders[i].attr("NAME"));
        // Only "no", in any case, sorts downwards; a missing ASC sorts upwards. NAME="orders.id"
        // ASC="no" gives "orders"."id" DESC.
        out += propertyIsNo(st.orders[i].attr("ASC")) ? " DESC" : " ASC";
    }
    out += ' ';
    return out;
}

} // namespace

// Looks at the first eight characters only, in any case and after trimming; whether the rest can
// be read is for pbselectToSql to find out.
bool isPbselect(std::string_view retrieve) {
    std::string_view t = TrimView(retrieve);
    return t.size() >= 8 && EqualsNoCase(t.substr(0, 8), "PBSELECT");
}

// An empty result has two meanings, told apart by the error: left empty, the text is no PBSELECT
// at all; filled, it is one that cannot be read. The error pointer may be null.
std::optional<std::string> pbselectToSql(std::string_view retrieve, std::string *error) {
    if (error) error->clear();
    if (!isPbselect(retrieve)) return std::nullopt;
    Reader r(retrieve);
    Statement st;
    if (r.statement(st, 0, false)) {
        for (const auto &s : st.selects) {
            bool hasTable = false;
            for (const auto &c : s.clauses) hasTable = hasTable || c.name == "TABLE";
            // Without a TABLE clause nothing would follow FROM, so the text is refused even though
            // its syntax was read.
            if (!hasTable) r.error = "PBSELECT cannot be read: a select without a table";
        }
        if (r.error.empty()) return statementText(st);
    }
    if (error) *error = r.error;
    return std::nullopt;
}

} // namespace rt
