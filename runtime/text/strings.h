#pragma once
// The system string and the platform's string functions.
//
// A string holds bytes in the library's ANSI code page, exactly as the
// libraries store them. Positions and lengths count bytes from 1; every
// comparison is exact. Upper and Lower are code-page aware: the trail byte of
// a double-byte character is never changed.
//
// Out-of-range arguments never fail: a start beyond the text, a negative or
// zero length give the empty text, as the platform's functions do.
#include <string>
#include <string_view>

namespace rt {

// Number of bytes.
long Len(std::string_view s);
// Position (from 1) of the first occurrence of `find` at or after `start`;
// 0 when there is none, when `find` is empty or `start` lies outside `s`.
long Pos(std::string_view s, std::string_view find, long start = 1);
// Position (from 1) of the last occurrence of `find` that begins at or
// before `end` (the search runs back from there); 0 when there is none,
// when `find` is empty or `end` is below 1.
long LastPos(std::string_view s, std::string_view find, long end);
// `length` bytes from `start` (1-based); "" for a start beyond the text or a
// length below 1. Without a length: the rest of the text from `start`.
std::string Mid(std::string_view s, long start, long length);
std::string Mid(std::string_view s, long start);
std::string_view MidView(std::string_view s, long start, long length);
std::string_view MidView(std::string_view s, long start);
std::string Left(std::string_view s, long n);
// The first `n` bytes of `s`, one less when the cut would split a double-byte
// character of the current code page: the longest start of at most `n` bytes
// that holds whole characters only.
std::string_view LeftWhole(std::string_view s, long n);
std::string Right(std::string_view s, long n);
std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
// Each word's first letter in upper case, every other letter in lower case;
// a word begins after any character that is neither a letter nor a digit.
std::string WordCap(std::string_view s);
// Removes leading and trailing blanks (code 32).
std::string Trim(std::string_view s);
std::string LeftTrim(std::string_view s);
std::string RightTrim(std::string_view s);
std::string_view TrimView(std::string_view s);
// Replaces `n` bytes at `start` (1-based) with `with`.
std::string Replace(std::string_view s, long start, long n, std::string_view with);
std::string Space(long n);
// `n` bytes made of `chars` repeated.
std::string Fill(std::string_view chars, long n);

// Exact comparison of the lower-case forms (ASCII letters and the letters of
// the code page; used for section, key and object names).
bool EqualsNoCase(std::string_view a, std::string_view b);
// Lower-case form of one byte in a single-byte context.
char LowerByte(char c);
char UpperByte(char c);

} // namespace rt
