#pragma once
// Tokens of the DataWindow source syntax, also used for Modify commands,
// Describe requests and PBSELECT retrieves.
//
//   Lexer lex(text);  Token t = lex.next();   // until Tok::End or Tok::Error
//
// Tokens: words (names, numbers, bare values such as font.face, -8, yes,
// char), quoted strings ("..." or '...', with the "~" escapes below), and the
// punctuation ( ) = , ;. Blanks, tabs, CR, LF and other control bytes
// separate tokens. Inside a string: ~" ~' ~~ ~t ~n ~r ~f ~b ~v, ~ddd (three
// decimal digits), ~hXX (hex); a tilde before any other character stands for
// that character. A double-byte character of the code page is taken whole,
// so its trail byte is never read as a quote or a tilde.
#include <cstddef>
#include <string>
#include <string_view>

namespace rt::syntax {

enum class Tok { Word, String, LParen, RParen, Equals, Comma, Semicolon, End, Error };

struct Token {
    Tok kind = Tok::End;
    std::string_view raw;  // the token as it stands in the source
    std::string text;      // a word as written; a string without quotes, unescaped
    int line = 1;          // line of the token's first byte
    size_t offset = 0;     // byte offset of the token's first byte
};

class Lexer {
public:
    explicit Lexer(std::string_view source, size_t start = 0, int line = 1);

    Token next();
    const Token &peek();
    // Byte offset just behind the last token taken by next().
    size_t offset() const { return pos_; }
    std::string_view source() const { return src_; }

private:
    Token scan();
    std::string_view src_;
    size_t pos_;
    int line_;
    bool peeked_ = false;
    Token ahead_;
};

// Unescapes the "~" sequences of a string body (without its quotes).
std::string unescape(std::string_view body);
// A value as a quoted string of this syntax: double quotes around it, with
// ~" and ~~ inside. Safe to splice into a Modify command or a syntax text.
std::string quote(std::string_view value);

} // namespace rt::syntax
