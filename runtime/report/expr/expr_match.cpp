/*
 * Matches text against two kinds of pattern, reading both through nextChar so that a double-byte
 * character counts as one. matchPattern parses its pattern into a list of items and follows all
 * possible positions in it at once, so the work is bounded by text length times pattern length,
 * with no backtracking. It looks for a match anywhere unless anchored, and a malformed pattern
 * gives nullopt, distinct from false. likePattern works directly on the pattern, must cover the
 * whole text and has no malformed patterns.
 */
#include "runtime/report/expr/expr_match.h"

#include "runtime/text/codepage.h"

#include <vector>

namespace rt::expr {

// Needs i < s.size() and moves i on by one or two bytes. A pair is joined with the lead byte high:
// 0x81 0x41 gives 0x8141. A lead byte at the very end is returned alone.
unsigned nextChar(std::string_view s, size_t &i) {
    unsigned c = static_cast<unsigned char>(s[i++]);
    if (isLeadByte(static_cast<unsigned char>(c)) && i < s.size()) c = c << 8 | static_cast<unsigned char>(s[i++]);
    return c;
}

namespace {

enum class Repeat { One, Optional, Any }; // once, ?, *  (x+ is x followed by x*)

struct Item {
    enum Kind { Char, Dot, Set } kind = Char;
    unsigned ch = 0;
    std::vector<std::pair<unsigned, unsigned>> ranges; // Set: inclusive ranges
    bool negated = false;
    Repeat repeat = Repeat::One;

    // For a set, negation flips the outcome: with [^a-c], "b" is in the range and refused, "x" is
    // outside and accepted.
    bool accepts(unsigned c) const {
        switch (kind) {
        case Char: return c == ch;
        case Dot: return true;
        case Set: {
            bool in = false;
            for (auto &r : ranges)
                if (c >= r.first && c <= r.second) in = true;
            return in != negated;
        }
        }
        return false;
    }
};

// An index into items doubles as a matching state: state s means the items before s are satisfied,
// so items.size() is the accepting state.
struct Pattern {
    std::vector<Item> items;
    bool anchoredStart = false;
    bool anchoredEnd = false;
};

std::optional<Pattern> parse(std::string_view p) {
    Pattern out;
    size_t i = 0;
    if (i < p.size() && p[i] == '^') {
        out.anchoredStart = true;
        ++i;
    }
    size_t end = p.size();
    // A final "$" anchors unless it is escaped ("\$").
    if (end > i && p[end - 1] == '$') {
        size_t slashes = 0;
        // An even run of backslashes escapes only itself, so the "$" still anchors; after an odd
        // run it is a literal character.
        for (size_t k = end - 1; k > i && p[k - 1] == '\\'; --k) ++slashes;
        if (slashes % 2 == 0) {
            out.anchoredEnd = true;
            --end;
        }
    }
    std::string_view body = p.substr(0, end);
    while (i < body.size()) {
        char c = body[i];
        if (c == '*' || c == '+' || c == '?') {
            // A repeat sign needs an item that has none yet, so "*a" and "a**" are malformed.
            if (out.items.empty() || out.items.back().repeat != Repeat::One) return std::nullopt;
            if (c == '?') {
                out.items.back().repeat = Repeat::Optional;
            } else if (c == '*') {
                out.items.back().repeat = Repeat::Any;
            } else {
                // "ab+" becomes the items a, b, b*, so matching needs no separate case for "+".
                Item again = out.items.back();
                again.repeat = Repeat::Any;
                out.items.push_back(std::move(again));
            }
            ++i;
            continue;
        }
        Item item;
        if (c == '.') {
            item.kind = Item::Dot;
            ++i;
        } else if (c == '\\') {
            ++i;
            if (i >= body.size()) return std::nullopt;
            // The escaped character stands for itself: "\t" is the letter t, not a tab.
            item.ch = nextChar(body, i);
        } else if (c == '[') {
            item.kind = Item::Set;
            ++i;
            if (i < body.size() && body[i] == '^') {
                item.negated = true;
                ++i;
            }
            bool closed = false;
            bool first = true;
            while (i < body.size()) {
                // A "]" right after "[" or "[^" is a member, so "[]a]" holds "]" and "a".
                if (body[i] == ']' && !first) {
                    closed = true;
                    ++i;
                    break;
                }
                first = false;
                unsigned lo;
                if (body[i] == '\\') {
                    ++i;
                    if (i >= body.size()) return std::nullopt;
                }
                lo = nextChar(body, i);
                unsigned hi = lo;
                // A "-" forms a range only between two characters; in "[a-]" it is a plain member.
                if (i + 1 < body.size() && body[i] == '-' && body[i + 1] != ']') {
                    ++i;
                    if (body[i] == '\\') {
                        ++i;
                        if (i >= body.size()) return std::nullopt;
                    }
                    hi = nextChar(body, i);
                    if (hi < lo) return std::nullopt;
                }
                item.ranges.emplace_back(lo, hi);
            }
            if (!closed) return std::nullopt;
        } else {
            item.ch = nextChar(body, i);
        }
        out.items.push_back(std::move(item));
    }
    return out;
}

// Adds state s and every state reachable from it without a character.
void addState(const Pattern &p, std::vector<char> &on, std::vector<size_t> &list, size_t s) {
    while (true) {
        // A state already on had its successors added with it, so stopping here loses nothing and
        // keeps the list free of duplicates.
        if (on[s]) return;
        on[s] = 1;
        list.push_back(s);
        // The accepting state has no item, so it must be tested before items[s] is read.
        if (s == p.items.size() || p.items[s].repeat == Repeat::One) return;
        ++s; // an optional or repeated item may be skipped
    }
}

} // namespace

std::optional<bool> matchPattern(std::string_view text, std::string_view pattern) {
    auto parsed = parse(pattern);
    if (!parsed) return std::nullopt;
    const Pattern &p = *parsed;
    const size_t accept = p.items.size();

    std::vector<char> on(accept + 1, 0), nextOn(accept + 1, 0);
    std::vector<size_t> list, nextList;
    addState(p, on, list, 0);
    size_t i = 0;
    while (true) {
        // Tested before reading a character, so a pattern that can match nothing succeeds even on
        // empty text. For "b+$" on "abb", the accepting state is on after the first b, but the
        // match waits for the second, where the text ends.
        if (on[accept] && (!p.anchoredEnd || i == text.size())) return true;
        if (i >= text.size()) return false;
        unsigned c = nextChar(text, i);
        for (size_t s : list) {
            if (s == accept || !p.items[s].accepts(c)) continue;
            // A repeated item stays in its own state, and addState also turns on the one after it,
            // so leaving the repetition takes no extra step.
            addState(p, nextOn, nextList, p.items[s].repeat == Repeat::Any ? s : s + 1);
        }
        // Unanchored: a match may also begin at the next character.
        if (!p.anchoredStart) addState(p, nextOn, nextList, 0);
        // Must run before the swap, while list still names the old states. It leaves the flags
        // that become nextOn all zero for the next round.
        for (size_t s : list) on[s] = 0;
        list.swap(nextList);
        on.swap(nextOn);
        nextList.clear();
        // Only a pattern anchored at the start can run out of states, since otherwise state 0 is
        // added each round.
        if (list.empty()) return false;
    }
}

// Case matters, and % and _ cannot be escaped. With "%ab" on "aab", % first takes nothing, the
// second a fails against b, so % takes one a and "ab" then matches.
bool likePattern(std::string_view text, std::string_view pattern) {
    // Greedy, going back only to the last %: each % first takes nothing and
    // then one character more each time what follows it fails. ti, pi and
    // starT are byte offsets that stay on character boundaries, so the trail
    // byte of a double-byte character is never taken for % or _.
    size_t ti = 0, pi = 0, starP = std::string_view::npos, starT = 0;
    while (ti < text.size()) {
        if (pi < pattern.size()) {
            if (pattern[pi] == '%') {
                starP = pi++;
                starT = ti;
                continue;
            }
            size_t tn = ti, pn = pi;
            unsigned t = nextChar(text, tn), p = nextChar(pattern, pn);
            if (p == '_' || p == t) {
                ti = tn;
                pi = pn;
                continue;
            }
        }
        // Without an earlier % there is nothing to retry. This point is also reached when the
        // pattern is used up but text remains.
        if (starP == std::string_view::npos) return false;
        pi = starP + 1;
        nextChar(text, starT);
        ti = starT;
    }
    while (pi < pattern.size() && pattern[pi] == '%') ++pi;
    // Trailing % signs match nothing, so "ab%" accepts "ab"; any other leftover, as in "ab_",
    // still needs a character.
    return pi == pattern.size();
}

} // namespace rt::expr
