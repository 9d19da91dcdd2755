#pragma once
// The ANSI code page of the libraries being read, and the conversions at the
// screen, printer and file-system boundary.
//
// Text inside the system stays in this code page; it becomes a QString only
// where it is shown, printed or used as a file name. Windows-1252 is the
// default; double-byte code pages (GBK/936, Big5/950, Shift-JIS/932, 949) are
// recognised so that string functions never split a character.
#include <QString>

#include <string>
#include <string_view>

namespace rt {

// Sets the code page by name ("windows-1252", "cp1252", "gbk", "cp936",
// "big5", "shift_jis", "euc-kr", ... any name iconv knows). Answers false and
// keeps the current one when the name is unknown.
bool setCodePage(std::string_view name);
std::string codePage();
bool codePageIsDoubleByte();
// True when `c` starts a two-byte character in the current code page.
bool isLeadByte(unsigned char c);

// Code page bytes to Unicode; undecodable bytes become U+FFFD.
QString toQString(std::string_view bytes);
// Unicode to code page bytes; characters the code page lacks become '?'.
std::string fromQString(const QString &text);

// Code page bytes to UTF-8 and back (for file names and the C APIs).
std::string toUtf8(std::string_view bytes);
std::string fromUtf8(std::string_view utf8);
// The same, telling in `*lost` whether the text does not come back whole
// from the code page: a character it lacks became '?' or a near letter, or
// it holds one only as another (CP932 holds U+00AC as the bytes it reads
// back as U+FFE2), or the text was not UTF-8.
std::string fromUtf8(std::string_view utf8, bool *lost);

} // namespace rt
