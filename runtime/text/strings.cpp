/*
 * Provides string functions that count bytes, with positions starting at 1 and 0 meaning "not
 * found". Positions and lengths out of range give empty or clamped results instead of errors.
 * Functions that change or compare case ask for the code page on each call; in a double-byte one
 * they step over two-byte characters as pairs, because a second byte can look like a letter. The
 * functions returning views point into the caller's text, which must outlive the result.
 */
#include "runtime/text/strings.h"

#include "runtime/text/codepage.h"

#include <algorithm>

namespace rt {

namespace {

// Windows-1252 / Latin-1 letters: 0xC0-0xDE (but 0xD7) upper, 0xE0-0xFE (but
// 0xF7) lower; plus the few 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF pairs.
unsigned char lowerSingle(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Bytes above ASCII are letters by themselves only in a single-byte code page; in a
    // double-byte one they may be half of a character and must stay unchanged.
    if (!codePageIsDoubleByte()) {
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
        if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
        if (c == 0x9F) return 0xFF;
    }
    return c;
}

unsigned char upperSingle(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (!codePageIsDoubleByte()) {
        // 0xF7 is the division sign. 0xDF, the sharp s, lies outside both ranges because it has no
        // capital in this code page.
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
        if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
        if (c == 0xFF) return 0x9F;
    }
    return c;
}

template <typename F>
std::string mapCase(std::string_view s, F f) {
    std::string out(s);
    const bool dbcs = codePageIsDoubleByte();
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        // A lead byte at the very end has no partner and goes through f like a single byte.
        if (dbcs && isLeadByte(c) && i + 1 < out.size()) {
            ++i; // leave both bytes of a double-byte character alone
            continue;
        }
        out[i] = static_cast<char>(f(c));
    }
    return out;
}

} // namespace

long Len(std::string_view s) { return static_cast<long>(s.size()); }

long Pos(std::string_view s, std::string_view find, long start) {
    // The result counts from the start of s, not from start: searching "abcabc" for "a" from 2
    // gives 4.
    if (find.empty() || start < 1 || start > Len(s)) return 0;
    auto at = s.find(find, static_cast<size_t>(start - 1));
    return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

long LastPos(std::string_view s, std::string_view find, long end) {
    if (find.empty() || end < 1 || find.size() > s.size()) return 0;
    // end is the last position where a match may begin, limited to where find still fits: "abc" in
    // "abcabc" with end 6 searches from offset 3 and gives 4. The size check above keeps the
    // subtraction from wrapping.
    size_t from = std::min(static_cast<size_t>(end - 1), s.size() - find.size());
    auto at = s.rfind(find, from);
    return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string_view MidView(std::string_view s, long start, long length) {
    // Rejecting lengths below 1 keeps a negative one from turning into a huge size_t. A length
    // past the end is cut by substr: "hello" from 4 for 10 gives "lo".
    if (start < 1 || start > Len(s) || length < 1) return {};
    return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

std::string_view MidView(std::string_view s, long start) {
    if (start < 1 || start > Len(s)) return {};
    return s.substr(static_cast<size_t>(start - 1));
}

std::string Mid(std::string_view s, long start, long length) { return std::string(MidView(s, start, length)); }
std::string Mid(std::string_view s, long start) { return std::string(MidView(s, start)); }

std::string Left(std::string_view s, long n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string_view LeftWhole(std::string_view s, long n) {
    if (n <= 0) return {};
    if (static_cast<size_t>(n) >= s.size()) return s;
    auto cut = static_cast<size_t>(n);
    if (!codePageIsDoubleByte()) return s.substr(0, cut);
    size_t i = 0;
    while (i < cut) {
        // Walks from the start because a byte cannot be classed as first or second half by itself.
        // With a one-byte character followed by a two-byte one and n = 2, i stops at 1 and the
        // half character is left out.
        size_t step = isLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
        if (i + step > cut) break; // the last character straddles the cut
        i += step;
    }
    return s.substr(0, i);
}

std::string Right(std::string_view s, long n) {
    if (n <= 0) return {};
    // Also keeps the subtraction below from wrapping around.
    if (n >= Len(s)) return std::string(s);
    return std::string(s.substr(s.size() - static_cast<size_t>(n)));
}

std::string Lower(std::string_view s) { return mapCase(s, lowerSingle); }
std::string Upper(std::string_view s) { return mapCase(s, upperSingle); }

std::string WordCap(std::string_view s) {
    std::string out(s);
    const bool dbcs = codePageIsDoubleByte();
    bool inWord = false;
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (dbcs && isLeadByte(c) && i + 1 < out.size()) {
            ++i; // a double-byte character has no case; it belongs to the word it stands in
            inWord = true;
            continue;
        }
        unsigned char lower = lowerSingle(c), upper = upperSingle(c);
        bool letter = lower != upper;
        out[i] = static_cast<char>(letter ? (inWord ? lower : upper) : c);
        // Digits continue a word but other signs end it, so "3rd" stays as it is and "o'neil"
        // becomes "O'Neil".
        inWord = letter || (c >= '0' && c <= '9');
    }
    return out;
}

std::string_view TrimView(std::string_view s) {
    auto b = s.find_first_not_of(' ');
    // Text made of spaces alone has no first character to keep and gives an empty view. Tabs and
    // line breaks are not trimmed.
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string LeftTrim(std::string_view s) {
    auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RightTrim(std::string_view s) {
    auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Replace(std::string_view s, long start, long n, std::string_view with) {
    if (start < 1) start = 1;
    if (n < 0) n = 0;
    std::string out;
    // A start past the end appends: Replace("abc", 10, 2, "x") gives "abcx". With n = 0 the text
    // is inserted and nothing is removed.
    auto from = std::min(static_cast<size_t>(start - 1), s.size());
    out.reserve(s.size() + with.size());
    out.append(s.substr(0, from));
    out.append(with);
    auto skip = std::min(s.size(), from + static_cast<size_t>(n));
    out.append(s.substr(skip));
    return out;
}

std::string Space(long n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

std::string Fill(std::string_view chars, long n) {
    // An empty pattern must be refused here, or the loop below would never reach n.
    if (n <= 0 || chars.empty()) return {};
    std::string out;
    out.reserve(static_cast<size_t>(n));
    // The last copy is cut to fit: "ab" filled to 5 gives "ababa".
    while (out.size() < static_cast<size_t>(n))
        out.append(chars.substr(0, static_cast<size_t>(n) - out.size()));
    return out;
}

// Sees one byte without its neighbours, so callers must not pass half of a double-byte character.
char LowerByte(char c) { return static_cast<char>(lowerSingle(static_cast<unsigned char>(c))); }
char UpperByte(char c) { return static_cast<char>(upperSingle(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const bool dbcs = codePageIsDoubleByte();
    for (size_t i = 0; i < a.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (dbcs && isLeadByte(ca) && i + 1 < a.size()) {
            // Both bytes must match exactly. Since the lead bytes are equal, skipping two bytes
            // keeps a and b in step.
            if (ca != cb || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (ca != cb && lowerSingle(ca) != lowerSingle(cb)) return false;
    }
    return true;
}

} // namespace rt
