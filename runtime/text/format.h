#pragma once
// Display formats: the platform's String(value, format) and the edit masks
// the report engine shows values with.
//
// Number masks: "#" optional digit, "0" forced digit, "," thousands (always a
// comma, whatever the locale), "." decimals, "%" percent, "E+00" exponent,
// literal text in quotes or after "\"; up to four sections
// "positive;negative;zero;null". Date and time masks: d dd ddd dddd, m mm mmm
// mmmm (minutes after an hour or before seconds), yy yyyy, h hh, s ss,
// f..ffffff, AM/PM a/p. Keywords: [general], [currency], [shortdate],
// [longdate], [date], [time], [datetime].
#include "runtime/text/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Default text forms without a format.
inline constexpr std::string_view kShortDateMask = "yyyy-mm-dd";
inline constexpr std::string_view kLongDateMask = "dddd, mmmm d, yyyy";
inline constexpr std::string_view kTimeMask = "hh:mm:ss";
inline constexpr std::string_view kDateTimeMask = "yyyy-mm-dd hh:mm:ss";

std::string formatNumber(double value, std::string_view mask);
std::string formatDate(const Date &d, std::string_view mask);
std::string formatTime(const Time &t, std::string_view mask);
std::string formatDateTime(const DateTime &dt, std::string_view mask);
// The English name of the date's day of the week: "Sunday" ... "Saturday".
std::string_view dayName(const Date &d);
// "@" takes the next character of the text; other mask characters stand.
std::string formatText(std::string_view text, std::string_view mask);
// The null section of a mask (the fourth number section), or nullopt.
std::optional<std::string> nullSection(std::string_view mask);

// Shortest exact text of a number: 5, 1.5, -0.25, 1e+20.
std::string numberText(double value);

// The platform's String(): with and without a format.
std::string String(double value, std::string_view format = {});
std::string String(long value, std::string_view format = {});
std::string String(int value, std::string_view format = {});
std::string String(const Date &d, std::string_view format = {});
std::string String(const Time &t, std::string_view format = {});
std::string String(const DateTime &dt, std::string_view format = {});
std::string String(bool value);

} // namespace rt
