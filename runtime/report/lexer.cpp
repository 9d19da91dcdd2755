/*
 * Splits layout syntax into tokens and converts strings to and from their tilde-escaped form.
 * peek() scans one token ahead and keeps it, and next() hands that one out before it scans
 * further. Quoted strings are decoded while they are scanned, whereas words keep their text as
 * written. In a double-byte code page a lead byte and the byte behind it are taken together
 * throughout, since the second may look like a quote or a tilde.
 */
#include "runtime/report/lexer.h"

#include "runtime/text/codepage.h"

namespace rt::syntax {

namespace {

// Space, all control characters below it, and DEL separate tokens.
bool isSeparator(unsigned char c) { return c <= ' ' || c == 0x7f; }

bool isPunct(char c) {
    return c == '(' || c == ')' || c == '=' || c == ',' || c == ';' || c == '"' || c == '\'';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the character an escape at body[i] (just behind the tilde) stands
// for; answers the number of bytes consumed.
size_t escapeAt(std::string_view body, size_t i, std::string &out) {
    // A tilde at the very end has nothing to escape and stands for itself.
    if (i >= body.size()) {
        out += '~';
        return 0;
    }
    char c = body[i];
    switch (c) {
    case 't': out += '\t'; return 1;
    case 'n': out += '\n'; return 1;
    case 'r': out += '\r'; return 1;
    case 'f': out += '\f'; return 1;
    case 'b': out += '\b'; return 1;
    case 'v': out += '\v'; return 1;
    default: break;
    }
    // Three decimal digits give a character code: ~065 is "A". A value above 255 falls through, so
    // ~300 gives "3" and leaves "00" as plain text.
    if (c >= '0' && c <= '9' && i + 2 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '9' &&
        body[i + 2] >= '0' && body[i + 2] <= '9') {
        int v = (c - '0') * 100 + (body[i + 1] - '0') * 10 + (body[i + 2] - '0');
        if (v <= 255) {
            out += static_cast<char>(v);
            return 3;
        }
    }
    // ~h41 is "A". Without two hex digits behind it, the h is taken as an ordinary character.
    if ((c == 'h' || c == 'H') && i + 2 < body.size() && hexDigit(body[i + 1]) >= 0 &&
        hexDigit(body[i + 2]) >= 0) {
        out += static_cast<char>(hexDigit(body[i + 1]) * 16 + hexDigit(body[i + 2]));
        return 3;
    }
    // Any other character stands for itself, which is how ~" and ~~ give a quote and a tilde.
    out += c;
    return 1;
}

} // namespace

// A start behind the end is set to the end, so the first token is then End.
Lexer::Lexer(std::string_view source, size_t start, int line)
    : src_(source), pos_(start < source.size() ? start : source.size()), line_(line) {}

const Token &Lexer::peek() {
    if (!peeked_) {
        ahead_ = scan();
        peeked_ = true;
    }
    return ahead_;
}

Token Lexer::next() {
    if (peeked_) {
        peeked_ = false;
        // Moves the kept token out, so a reference from an earlier peek() must not be read after
        // this call.
        return std::move(ahead_);
    }
    return scan();
}

Token Lexer::scan() {
    while (pos_ < src_.size() && isSeparator(static_cast<unsigned char>(src_[pos_]))) {
        if (src_[pos_] == '\n') ++line_;
        ++pos_;
    }
    Token t;
    // The line on which the token begins; a string that runs over several lines moves line_ on but
    // keeps this one.
    t.line = line_;
    t.offset = pos_;
    if (pos_ >= src_.size()) {
        t.kind = Tok::End;
        return t;
    }
    const size_t start = pos_;
    const char c = src_[pos_];
    auto single = [&](Tok k) {
        ++pos_;
        t.kind = k;
        t.raw = src_.substr(start, 1);
        t.text = std::string(t.raw);
        return t;
    };
    switch (c) {
    case '(': return single(Tok::LParen);
    case ')': return single(Tok::RParen);
    case '=': return single(Tok::Equals);
    case ',': return single(Tok::Comma);
    case ';': return single(Tok::Semicolon);
    default: break;
    }
    const bool dbcs = codePageIsDoubleByte();
    if (c == '"' || c == '\'') {
        ++pos_;
        std::string text;
        while (pos_ < src_.size()) {
            char d = src_[pos_];
            // Only the quote that opened the string closes it, so "it's" needs no escape.
            if (d == c) {
                ++pos_;
                t.kind = Tok::String;
                t.raw = src_.substr(start, pos_ - start);
                t.text = std::move(text);
                return t;
            }
            if (d == '\n') ++line_;
            if (dbcs && isLeadByte(static_cast<unsigned char>(d)) && pos_ + 1 < src_.size()) {
                text += d;
                text += src_[pos_ + 1];
                pos_ += 2;
                continue;
            }
            if (d == '~') {
                size_t used = escapeAt(src_, pos_ + 1, text);
                pos_ += 1 + used;
                continue;
            }
            text += d;
            ++pos_;
        }
        // No closing quote was found: the token is an error whose raw text reaches to the end of
        // the source.
        t.kind = Tok::Error;
        t.raw = src_.substr(start, pos_ - start);
        t.text = "unfinished string";
        return t;
    }
    // The first character is neither separator nor punctuation here, so a word has at least one
    // character and the scan moves on.
    while (pos_ < src_.size()) {
        unsigned char d = static_cast<unsigned char>(src_[pos_]);
        if (isSeparator(d) || isPunct(static_cast<char>(d))) break;
        if (dbcs && isLeadByte(d) && pos_ + 1 < src_.size())
            pos_ += 2;
        else
            ++pos_;
    }
    t.kind = Tok::Word;
    t.raw = src_.substr(start, pos_ - start);
    t.text = std::string(t.raw);
    return t;
}

// Decodes text without its surrounding quotes, by the same rules as a scanned string.
std::string unescape(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    const bool dbcs = codePageIsDoubleByte();
    for (size_t i = 0; i < body.size();) {
        char c = body[i];
        if (dbcs && isLeadByte(static_cast<unsigned char>(c)) && i + 1 < body.size()) {
            out += c;
            out += body[i + 1];
            i += 2;
        } else if (c == '~') {
            i += 1 + escapeAt(body, i + 1, out);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Escapes only the double quote and the tilde: a"b~ becomes "a~"b~~". Line breaks and tabs go in
// unchanged, and scanning the result gives the value back.
std::string quote(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    const bool dbcs = codePageIsDoubleByte();
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (dbcs && isLeadByte(static_cast<unsigned char>(c)) && i + 1 < value.size()) {
            out += c;
            out += value[++i];
            continue;
        }
        if (c == '"' || c == '~') out += '~';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace rt::syntax
