#pragma once
// Dates and times as the platform keeps them, with the parsing that imports
// and settings use.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct Date {
    int year = 1900;
    int month = 1;
    int day = 1;
    auto operator<=>(const Date &) const = default;
    bool valid() const;
    // Days since 1970-01-01 (proleptic Gregorian), for arithmetic.
    long dayNumber() const;
    static Date fromDayNumber(long n);
    // 1 = Sunday ... 7 = Saturday, as the platform's DayNumber.
    int weekday() const;
};

struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
    auto operator<=>(const Time &) const = default;
    bool valid() const;
};

struct DateTime {
    Date date;
    Time time;
    auto operator<=>(const DateTime &) const = default;
    // Seconds since 1970-01-01 00:00:00 (no zone), and back.
    std::int64_t toUnix() const;
    static DateTime fromUnix(std::int64_t seconds);
    // The machine's local date and time at a moment given in seconds since
    // 1970-01-01 00:00:00 UTC (as file and library time stamps hold it).
    static DateTime fromUnixLocal(std::int64_t seconds);
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Local date and time of the machine.
Date Today();
Time Now();
DateTime NowDateTime();

// Reads the forms a user, a library listing or a database writes:
// "yyyy-mm-dd", "yyyy/mm/dd", "mm/dd/yyyy", "mm/dd/yy", "dd-mmm-yyyy",
// optionally followed by a time "hh:mm[:ss[.ffffff]]" with AM/PM.
std::optional<Date> parseDate(std::string_view text);
std::optional<Time> parseTime(std::string_view text);
std::optional<DateTime> parseDateTime(std::string_view text);

} // namespace rt
