#include "runtime/report/syntax.h"

#include "runtime/report/lexer.h"
#include "runtime/text/strings.h"

namespace rt::syntax {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
public:
    Parser(std::string_view text, size_t start, int line) : lex_(text, start, line) {}

    bool failed() const { return !error_.empty(); }
    std::string takeError() { return std::move(error_); }

    // source -> { statement }
    void source(Tree &tree) {
        while (!failed()) {
            const Token &t = lex_.peek();
            if (t.kind == Tok::End) return;
            statement(tree);
        }
    }

    // statement -> 'release' WORD ';' | WORD '(' items ')'
    void statement(Tree &tree) {
        Token name = lex_.next();
        if (name.kind == Tok::Error) return fail(name, name.text);
        if (name.kind != Tok::Word) return fail(name, "statement expected");
        if (EqualsNoCase(name.text, "release") && lex_.peek().kind == Tok::Word) {
            Token number = lex_.next();
            Token semi = lex_.next();
            if (semi.kind != Tok::Semicolon) return fail(semi, "';' expected");
            tree.release = number.text;
            return;
        }
        Token open = lex_.next();
        if (open.kind != Tok::LParen) return fail(open, "'(' expected");
        Statement st;
        st.name = std::move(name.text);
        st.line = name.line;
        items(st.props, 1);
        if (failed()) return;
        tree.statements.push_back(std::move(st));
    }

    bool atEnd() { return lex_.peek().kind == Tok::End; }
    Token take() { return lex_.next(); }

private:
    // items -> { item [','] } ')'
    void items(std::vector<Property> &out, int depth) {
        if (depth > kMaxDepth) return fail(lex_.peek(), "nesting too deep");
        for (;;) {
            const Token &t = lex_.peek();
            if (t.kind == Tok::RParen) {
                lex_.next();
                return;
            }
            if (t.kind == Tok::Comma) {
                lex_.next();
                continue;
            }
            if (t.kind == Tok::End) return fail(t, "')' expected");
            if (t.kind == Tok::Error) return fail(t, t.text);
            Property p;
            item(p, depth);
            if (failed()) return;
            out.push_back(std::move(p));
            if (!carried_.empty()) {
                carriedItems(out, depth);
                if (failed()) return;
            }
        }
    }

    // A name read off the end of a number begins the next item, and its
    // value may end in a name again.
    void carriedItems(std::vector<Property> &out, int depth) {
        while (!carried_.empty() && !failed()) {
            Property next;
            next.name = std::move(carried_);
            carried_.clear();
            lex_.next();  // '='
            value(next.value, depth);
            if (!failed()) out.push_back(std::move(next));
        }
    }

    // item -> WORD '=' value | value
    void item(Property &p, int depth) {
        const Token &t = lex_.peek();
        if (t.kind == Tok::Word) {
            Token word = lex_.next();
            if (lex_.peek().kind == Tok::Equals) {
                lex_.next();
                p.name = std::move(word.text);
                value(p.value, depth);
                return;
            }
            wordValue(std::move(word), p.value, depth);
            return;
        }
        value(p.value, depth);
    }

    // value -> STRING | WORD [ '(' items ')' ] | '(' items ')'
    void value(Value &v, int depth) {
        Token t = lex_.next();
        switch (t.kind) {
        case Tok::String:
            v.kind = Value::Kind::String;
            v.text = std::move(t.text);
            return;
        case Tok::Word:
            wordValue(std::move(t), v, depth);
            if (!failed()) splitRunOn(v);
            return;
        case Tok::LParen: group(v, depth + 1); return;
        case Tok::Error: return fail(t, t.text);
        default: return fail(t, "value expected");
        }
    }

    // A word, or a call-like value such as char(20): kept as one word.
    void wordValue(Token word, Value &v, int depth) {
        v.kind = Value::Kind::Word;
        v.text = std::move(word.text);
        if (lex_.peek().kind != Tok::LParen || lex_.peek().offset != word.offset + word.raw.size())
            return;
        lex_.next();
        const size_t from = lex_.offset();
        std::vector<Property> args;
        items(args, depth + 1);
        if (failed()) return;
        // The arguments as written, without the closing parenthesis.
        std::string_view inner = lex_.source().substr(from, lex_.offset() - 1 - from);
        v.text += '(';
        v.text += Trim(inner);
        v.text += ')';
    }

    // The platform writes a number and the next property's name without a
    // blank between them ("method=0distill.customPostScript=\"0\""). A word
    // value followed by '=' that is digits (with decimals) running into a
    // name keeps the number; the name is carried to the next item. Any
    // other word before '=' is left for the caller's error.
    void splitRunOn(Value &v) {
        const std::string &w = v.text;
        auto digitAt = [&](size_t i) { return i < w.size() && w[i] >= '0' && w[i] <= '9'; };
        size_t n = 0;
        while (digitAt(n)) ++n;
        if (n == 0 || n == w.size()) return;  // the common words: no digits first, or all digits
        if (w[n] == '.' && digitAt(n + 1))
            for (++n; digitAt(n); ++n) {}
        const bool letter = n < w.size() && ((w[n] >= 'a' && w[n] <= 'z') || (w[n] >= 'A' && w[n] <= 'Z'));
        if (!letter || w.find('(') != std::string::npos || lex_.peek().kind != Tok::Equals) return;
        carried_ = w.substr(n);
        v.text.resize(n);
    }

    // '(' already taken: a block when it starts with "name=", else a list.
    void group(Value &v, int depth) {
        std::vector<Property> inner;
        items(inner, depth);
        if (failed()) return;
        bool block = !inner.empty() && !inner.front().name.empty();
        if (block) {
            v.kind = Value::Kind::Block;
            v.props = std::move(inner);
        } else {
            v.kind = Value::Kind::List;
            for (auto &p : inner) {
                if (!p.name.empty()) {
                    // A named item inside a list: keep it as a one-entry block.
                    Value b;
                    b.kind = Value::Kind::Block;
                    b.props.push_back(std::move(p));
                    v.items.push_back(std::move(b));
                } else {
                    v.items.push_back(std::move(p.value));
                }
            }
        }
    }

public:
    void fail(const Token &t, std::string_view message) {
        if (failed()) return;
        error_ = "line " + std::to_string(t.line) + ": " + std::string(message);
        if (t.kind == Tok::End) {
            error_ += " near end of syntax";
        } else {
            std::string_view near = t.raw.substr(0, 30);
            error_ += " near '" + std::string(near) + "'";
        }
    }

private:
    Lexer lex_;
    std::string error_;
    std::string carried_;  // a property name that ran on from a number
};

// Skips a byte-order mark and the export header lines; answers the offset of
// the syntax proper and counts the lines skipped.
size_t skipExportHeader(std::string_view text, int &line) {
    size_t pos = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    for (;;) {
        std::string_view rest = text.substr(pos);
        size_t skip = 0;
        if (rest.substr(0, 2) == "HA") skip = 2;
        std::string_view body = rest.substr(skip);
        if (body.substr(0, 16) != "$PBExportHeader$" && body.substr(0, 18) != "$PBExportComments$")
            return pos;
        size_t eol = rest.find('\n');
        if (eol == std::string_view::npos) return text.size();
        pos += eol + 1;
        ++line;
    }
}

void appendSource(const Value &v, std::string &out) {
    switch (v.kind) {
    case Value::Kind::Word: out += v.text; break;
    case Value::Kind::String: out += quote(v.text); break;
    case Value::Kind::List: {
        out += '(';
        bool first = true;
        for (const auto &i : v.items) {
            if (!first) out += ',';
            first = false;
            appendSource(i, out);
        }
        out += ')';
        break;
    }
    case Value::Kind::Block: {
        out += '(';
        bool first = true;
        for (const auto &p : v.props) {
            if (!first) out += ' ';
            first = false;
            if (!p.name.empty()) {
                out += p.name;
                out += '=';
            }
            appendSource(p.value, out);
        }
        out += ')';
        break;
    }
    }
}

} // namespace

std::string Value::toSource() const {
    if (kind == Kind::Word || kind == Kind::String) return text;
    std::string out;
    appendSource(*this, out);
    return out;
}

ParseResult parse(std::string_view text) {
    int line = 1;
    size_t start = skipExportHeader(text, line);
    Parser p(text, start, line);
    ParseResult r;
    p.source(r.tree);
    if (p.failed()) {
        r.error = p.takeError();
        r.tree = Tree{};
    }
    return r;
}

ParseResult parseStatement(std::string_view text, int line) {
    Parser p(text, 0, line);
    ParseResult r;
    p.statement(r.tree);
    if (!p.failed() && !p.atEnd()) p.fail(p.take(), "end of statement expected");
    if (!p.failed() && r.tree.statements.size() != 1) {
        Token none;
        p.fail(none, "statement expected");
    }
    if (p.failed()) {
        r.error = p.takeError();
        r.tree = Tree{};
    }
    return r;
}

const Property *findProperty(const std::vector<Property> &props, std::string_view name) {
    for (const auto &p : props)
        if (EqualsNoCase(p.name, name)) return &p;
    return nullptr;
}

} // namespace rt::syntax
