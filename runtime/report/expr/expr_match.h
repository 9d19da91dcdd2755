#pragma once
// The platform's Match patterns:
//   ^ at the start and $ at the end anchor the match (otherwise any part of
//   the text may match); . any character; [abc] [a-z] [^abc] a set;
//   * + ? zero or more, one or more, zero or one of the item before;
//   \ takes the next character literally.
// Characters are whole characters of the code page (a double-byte character
// counts as one). Matching is linear in the text: the pattern runs as a set
// of states, never by backtracking.
#include <optional>
#include <string_view>

namespace rt::expr {

// The character of the code page at byte i (i < s.size()): its byte, or for
// a double-byte character lead * 256 + trail. Moves i past it.
unsigned nextChar(std::string_view s, size_t &i);

// True or false; nullopt when the pattern is not valid.
std::optional<bool> matchPattern(std::string_view text, std::string_view pattern);

// The like operator: the whole text against a pattern in which % stands for
// any text (also none) and _ for any one character; every other character
// stands for itself, compared exactly. Characters are whole characters of the
// code page. At most text length times pattern length steps.
bool likePattern(std::string_view text, std::string_view pattern);

} // namespace rt::expr
