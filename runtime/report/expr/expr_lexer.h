#pragma once
// Tokens of the expression language, read from the front of the text through
// an offset; the text itself is never copied. Comments count as blanks.
#include <optional>
#include <string>
#include <string_view>

namespace rt::expr {

enum class Tok {
    End,
    Number,   // number
    String,   // text (escapes already applied)
    Name,     // raw; the contextual words (for, all, when, ...) are Names too
    Column,   // #n: number
    And, Or, Not, True, False,
    Plus, Minus, Star, Slash, Caret,
    Eq, Ne, Lt, Gt, Le, Ge,
    LParen, RParen, LBracket, RBracket, Comma,
    Bad,      // a lexical error: `text` holds the message
};

struct Token {
    Tok kind = Tok::End;
    size_t pos = 0;          // offset of the first byte
    std::string_view raw;    // the token as written (for "near '...'")
    std::string text;        // String: its value; Bad: the message
    double number = 0;       // Number, Column
};

class Lexer {
public:
    explicit Lexer(std::string_view src) : src_(src) {}
    Token next();
    std::string_view source() const { return src_; }

private:
    std::optional<Token> skipBlanks();
    Token readNumber(size_t start);
    Token readString(size_t start, char quote);
    Token readName(size_t start);
    Token bad(size_t start, size_t end, std::string message) const;

    std::string_view src_;
    size_t at_ = 0;
};

// True for a byte that may begin or continue a name.
bool isNameStart(unsigned char c);
bool isNameByte(unsigned char c);

} // namespace rt::expr
