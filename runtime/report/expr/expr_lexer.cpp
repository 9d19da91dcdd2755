/*
 * Turns expression text into tokens, one per call to next(), which skips blanks and comments and
 * then picks a reader by the first byte. The readers share the text and the offset at_, and leave
 * at_ just past what they consumed even on an error, so a caller can go on after a Bad token.
 * Errors are ordinary tokens carrying a message and the offending slice. A token's raw is a view
 * into the source text, which must outlive it.
 */
#include "runtime/report/expr/expr_lexer.h"

#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"

#include <charconv>

namespace rt::expr {

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

// Bytes from 0x80 up count as letters whatever the code page, so accented letters and double-byte
// characters can form names.
bool isNameStart(unsigned char c) { return isLetter(c) || c == '_' || c >= 0x80; }
// The signs $, # and % continue a name but cannot begin one: "a#1" is one name, while "#1" is a
// column.
bool isNameByte(unsigned char c) { return isNameStart(c) || isDigit(c) || c == '$' || c == '#' || c == '%'; }

// Leaves at_ alone, so the caller must move it past the bad text itself, or next() would report
// the same error again.
Token Lexer::bad(size_t start, size_t end, std::string message) const {
    Token t;
    t.kind = Tok::Bad;
    t.pos = start;
    t.raw = src_.substr(start, end - start);
    t.text = std::move(message);
    return t;
}

// Blanks and comments: /* ... */, and // to the end of the line.
std::optional<Token> Lexer::skipBlanks() {
    while (at_ < src_.size()) {
        char c = src_[at_];
        if (isBlank(static_cast<unsigned char>(c))) {
            ++at_;
        } else if (c == '/' && at_ + 1 < src_.size() && src_[at_ + 1] == '*') {
            size_t end = src_.find("*/", at_ + 2);
            if (end == std::string_view::npos) {
                size_t start = at_;
                // The rest of the text is consumed, so the following call gives End and not tokens
                // from inside the comment.
                at_ = src_.size();
                return bad(start, at_, "unfinished comment");
            }
            at_ = end + 2;
        } else if (c == '/' && at_ + 1 < src_.size() && src_[at_ + 1] == '/') {
            size_t end = src_.find('\n', at_ + 2);
            at_ = end == std::string_view::npos ? src_.size() : end + 1;
        } else {
            break;
        }
    }
    return std::nullopt;
}

Token Lexer::next() {
    if (auto comment = skipBlanks()) return std::move(*comment);
    Token t;
    t.pos = at_;
    // A fresh Token is already End, and at_ stays put, so further calls keep answering End.
    if (at_ >= src_.size()) return t;

    size_t start = at_;
    unsigned char c = static_cast<unsigned char>(src_[at_]);
    auto one = [&](Tok kind, size_t n = 1) {
        at_ += n;
        t.kind = kind;
        t.raw = src_.substr(start, n);
        return t;
    };
    // Past the end this gives a zero byte, which equals no digit or operator, so the callers need
    // no bounds check.
    auto peek = [&](size_t k) { return at_ + k < src_.size() ? src_[at_ + k] : '\0'; };

    // A dot starts a number only before a digit: ".5" is a number, a lone "." an unexpected
    // symbol. A sign is never part of the number, so "-5" is Minus and then 5.
    if (isDigit(c) || (c == '.' && isDigit(static_cast<unsigned char>(peek(1))))) return readNumber(start);
    if (c == '\'' || c == '"') return readString(start, static_cast<char>(c));
    if (isNameStart(c)) return readName(start);
    switch (c) {
    case '#': {
        size_t end = at_ + 1;
        while (end < src_.size() && isDigit(static_cast<unsigned char>(src_[end]))) ++end;
        if (end == at_ + 1) {
            at_ = end;
            return bad(start, end, "unexpected symbol");
        }
        int n = 0;
        auto r = std::from_chars(src_.data() + at_ + 1, src_.data() + end, n);
        at_ = end;
        t.kind = Tok::Column;
        t.number = r.ec == std::errc() ? n : 0; // too large: no such column
        t.raw = src_.substr(start, end - start);
        return t;
    }
    case '+': return one(Tok::Plus);
    case '-': return one(Tok::Minus);
    case '*': return one(Tok::Star);
    case '/': return one(Tok::Slash);
    case '^': return one(Tok::Caret);
    case '=': return one(Tok::Eq);
    case '(': return one(Tok::LParen);
    case ')': return one(Tok::RParen);
    case '[': return one(Tok::LBracket);
    case ']': return one(Tok::RBracket);
    case ',': return one(Tok::Comma);
    case '<':
        // The two-byte operators are tried first; otherwise "<>" would come out as Lt and Gt.
        if (peek(1) == '>') return one(Tok::Ne, 2);
        if (peek(1) == '=') return one(Tok::Le, 2);
        return one(Tok::Lt);
    case '>':
        if (peek(1) == '=') return one(Tok::Ge, 2);
        return one(Tok::Gt);
    default: break;
    }
    // One character, or a whole double-byte character.
    size_t n = isLeadByte(c) && at_ + 1 < src_.size() ? 2 : 1;
    at_ += n;
    return bad(start, at_, "unexpected symbol");
}

// number -> digits [ '.' digits ] [ ('e'|'E') ['+'|'-'] digits ]  |  '.' digits ...
Token Lexer::readNumber(size_t start) {
    size_t i = start;
    auto digits = [&] {
        while (i < src_.size() && isDigit(static_cast<unsigned char>(src_[i]))) ++i;
    };
    digits();
    // The digits after the dot may be missing, so "5." reads as 5.
    if (i < src_.size() && src_[i] == '.') {
        ++i;
        digits();
    }
    bool malformed = false;
    if (i < src_.size() && (src_[i] == 'e' || src_[i] == 'E')) {
        ++i;
        if (i < src_.size() && (src_[i] == '+' || src_[i] == '-')) ++i;
        // Remembers where the exponent's digits should begin; if none follow, as in "1e" or "1e+",
        // the number is malformed.
        size_t before = i;
        digits();
        malformed = i == before;
    }
    // A number runs straight into a name ("12ab"): one malformed token.
    while (i < src_.size() && (isNameByte(static_cast<unsigned char>(src_[i])) || src_[i] == '.')) {
        // Swallowing the whole run gives one error for "1.2.3" instead of an error followed by
        // stray tokens.
        malformed = true;
        ++i;
    }
    at_ = i;
    std::string_view raw = src_.substr(start, i - start);
    Token t;
    t.pos = start;
    t.raw = raw;
    if (malformed) return bad(start, i, "malformed number");
    auto r = std::from_chars(raw.data(), raw.data() + raw.size(), t.number);
    // Also catches values a double cannot hold, such as 1e999, which are well formed but out of
    // range.
    if (r.ec != std::errc() || r.ptr != raw.data() + raw.size()) return bad(start, i, "malformed number");
    t.kind = Tok::Number;
    return t;
}

// string -> quote { char | '~' char } quote   (the quote that opened it)
Token Lexer::readString(size_t start, char quote) {
    // raw keeps the quotes and escapes as written, while text collects the value. The other kind
    // of quote is an ordinary character inside, and so is a line break. A doubled quote is no
    // escape: it ends one string and opens another.
    Token t;
    t.pos = start;
    size_t i = start + 1;
    while (i < src_.size()) {
        unsigned char c = static_cast<unsigned char>(src_[i]);
        if (c == static_cast<unsigned char>(quote)) {
            at_ = i + 1;
            t.kind = Tok::String;
            t.raw = src_.substr(start, at_ - start);
            return t;
        }
        // Copies both bytes at once, because a trail byte can have the same value as "~" and would
        // otherwise start an escape.
        if (isLeadByte(c) && i + 1 < src_.size()) {
            t.text.append(src_.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '~') {
            // A tilde as the last byte has nothing to escape; this leaves the loop and reports an
            // unfinished string.
            if (i + 1 >= src_.size()) break;
            char e = src_[i + 1];
            switch (e) {
            case 't': t.text.push_back('\t'); break;
            case 'n': t.text.push_back('\n'); break;
            case 'r': t.text.push_back('\r'); break;
            default: // ~" ~' ~~ and any other: the character itself
                if (isLeadByte(static_cast<unsigned char>(e)) && i + 2 < src_.size()) {
                    t.text.append(src_.substr(i + 1, 2));
                    // Together with the step of two below, this passes the tilde and both bytes of
                    // the character.
                    ++i;
                } else {
                    t.text.push_back(e);
                }
                break;
            }
            i += 2;
            continue;
        }
        t.text.push_back(static_cast<char>(c));
        ++i;
    }
    at_ = src_.size();
    return bad(start, at_, "unfinished string");
}

// next() has already checked the first byte, so the name has at least one byte.
Token Lexer::readName(size_t start) {
    size_t i = start;
    while (i < src_.size() && isNameByte(static_cast<unsigned char>(src_[i]))) {
        // A double-byte character's trail byte belongs to the name whatever it is.
        i += isLeadByte(static_cast<unsigned char>(src_[i])) && i + 1 < src_.size() ? 2 : 1;
    }
    at_ = i;
    Token t;
    t.pos = start;
    t.raw = src_.substr(start, i - start);
    t.kind = Tok::Name;
    static const struct {
        std::string_view word;
        Tok kind;
    } keywords[] = {{"and", Tok::And}, {"or", Tok::Or}, {"not", Tok::Not}, {"true", Tok::True}, {"false", Tok::False}};
    // Keywords must match the entire name, in any case: "AND" becomes And, while "order" stays a
    // Name.
    for (auto &k : keywords)
        if (t.raw.size() == k.word.size() && EqualsNoCase(t.raw, k.word)) t.kind = k.kind;
    return t;
}

} // namespace rt::expr
