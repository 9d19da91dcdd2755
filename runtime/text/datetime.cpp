/*
 * Converts between calendar dates, times of day, day numbers and Unix seconds, reads the machine's
 * local clock, and parses date and time text. Day numbers are the common ground: weekday, toUnix
 * and fromUnix all go through them, so their arithmetic must hold for negative values too. Each
 * parse function wraps its text in a Reader whose position moves on as readDate and readTime
 * consume it, so the date has to be read before the time. Failure travels up as nullopt, and
 * values are range-checked with valid() before they are returned.
 */
#include "runtime/text/datetime.h"

#include "runtime/text/strings.h"

#include <cctype>
#include <ctime>
#include <sys/time.h>

namespace rt {

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The check comes before the lookup so that days[m - 1] stays in bounds; no day from 1 up fits
    // a month of 0 days.
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

bool Date::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool Time::valid() const {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           microsecond >= 0 && microsecond < 1000000;
}

long Date::dayNumber() const {
    // H. Hinnant's days_from_civil: days since 1970-01-01.
    long y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted by 399 first to round down: y
    // = -1 gives era -1 and yoe 399, never a negative yoe.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // Counts months from March = 0, which puts January at 10 and February at 11, so a leap day
    // falls at the very end of the counted year.
    long mp = (month + 9) % 12;
    // The fraction yields the days before the month: mp = 1 (April) gives 155 / 5 = 31, mp = 2
    // gives 308 / 5 = 61.
    long doy = (153 * mp + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years. For 1970-01-01 era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

Date Date::fromDayNumber(long n) {
    long z = n + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    // The corrections take out the leap days before dividing. For the last day of an era, doe =
    // 146096, they give 145999 / 365 = 399, where a plain division would give 400.
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

int Date::weekday() const {
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    long n = dayNumber();
    // The second + 7 and % 7 bring a negative remainder back into 0..6: n = -5 gives -1, then 6,
    // then 7 for Saturday.
    return static_cast<int>((((n + 4) % 7) + 7) % 7) + 1;
}

std::int64_t DateTime::toUnix() const {
    // The day count is widened before multiplying so the product is computed in 64 bits.
    // Microseconds are dropped.
    return static_cast<std::int64_t>(date.dayNumber()) * 86400 + time.hour * 3600 + time.minute * 60 +
           time.second;
}

DateTime DateTime::fromUnix(std::int64_t s) {
    std::int64_t days = s / 86400;
    std::int64_t rest = s % 86400;
    // Before 1970 the remainder is negative, so one day is borrowed: s = -1 becomes day -1 with
    // 86399 seconds, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime dt;
    dt.date = Date::fromDayNumber(static_cast<long>(days));
    dt.time = Time{static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
                   static_cast<int>(rest % 60), 0};
    return dt;
}

DateTime DateTime::fromUnixLocal(std::int64_t s) {
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    // If the system cannot convert the moment, the result falls back to the same seconds without a
    // zone shift.
    if (!localtime_r(&t, &tm)) return fromUnix(s);
    return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, Time{tm.tm_hour, tm.tm_min, tm.tm_sec, 0}};
}

namespace {

std::tm localNow(long *usec) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    localtime_r(&tv.tv_sec, &tm);
    if (usec) *usec = tv.tv_usec;
    return tm;
}

// A small cursor over the text for the date and time readers.
struct Reader {
    // Only a view, so the text must outlive the reader.
    std::string_view s;
    size_t i = 0;
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    bool end() const { return i >= s.size(); }
    bool digit() const { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); }
    // Reads 1..maxDigits digits; -1 when none.
    long number(int maxDigits, int *count = nullptr) {
        long v = 0;
        int n = 0;
        // Digits past maxDigits stay unread, so the caller's next separator check fails on them:
        // "123:" read with a limit of 2 stops before the 3.
        while (n < maxDigits && digit()) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (count) *count = n;
        return n == 0 ? -1 : v;
    }
    // Moves on only when the character matches, which lets callers probe for optional parts.
    bool take(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

int monthFromName(std::string_view word) {
    static const char *names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    if (word.size() < 3) return 0;
    auto w = Lower(word.substr(0, 3));
    for (int m = 0; m < 12; ++m)
        if (w == names[m]) return m + 1;
    return 0;
}

std::optional<Date> readDate(Reader &r) {
    r.blanks();
    int n1 = 0;
    long a = r.number(4, &n1);
    if (a < 0) return std::nullopt;
    // Digits alone are no date, and this also guards the read of the separator below.
    if (r.end()) return std::nullopt;
    char sep = r.s[r.i];
    if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
    ++r.i;
    Date d;
    // The digit count of the first number decides the order: four digits mean the year comes
    // first.
    if (n1 == 4) { // yyyy-mm-dd
        long m = r.number(2);
        if (m < 0 || !r.take(sep)) return std::nullopt;
        long day = r.number(2);
        if (day < 0) return std::nullopt;
        d = Date{static_cast<int>(a), static_cast<int>(m), static_cast<int>(day)};
    } else if (r.digit()) { // mm/dd/yyyy or dd.mm.yyyy
        long b = r.number(2);
        if (!r.take(sep)) return std::nullopt;
        int ny = 0;
        long y = r.number(4, &ny);
        if (y < 0) return std::nullopt;
        // A year of one or two digits gets a century: 49 becomes 2049 and 50 becomes 1950. Longer
        // years stay as written.
        if (ny <= 2) y += y < 50 ? 2000 : 1900;
        // A dot means day first: 03.04.2024 is 3 April, while 03/04/2024 is 4 March.
        if (sep == '.')
            d = Date{static_cast<int>(y), static_cast<int>(b), static_cast<int>(a)};
        else
            d = Date{static_cast<int>(y), static_cast<int>(a), static_cast<int>(b)};
    } else { // dd-mmm-yyyy
        size_t start = r.i;
        while (r.i < r.s.size() && std::isalpha(static_cast<unsigned char>(r.s[r.i]))) ++r.i;
        int m = monthFromName(r.s.substr(start, r.i - start));
        if (m == 0 || !r.take(sep)) return std::nullopt;
        int ny = 0;
        long y = r.number(4, &ny);
        if (y < 0) return std::nullopt;
        if (ny <= 2) y += y < 50 ? 2000 : 1900;
        d = Date{static_cast<int>(y), m, static_cast<int>(a)};
    }
    // Catches what the digit limits let through, such as 2023-02-29.
    if (!d.valid()) return std::nullopt;
    return d;
}

std::optional<Time> readTime(Reader &r) {
    r.blanks();
    long h = r.number(2);
    if (h < 0 || !r.take(':')) return std::nullopt;
    long m = r.number(2);
    if (m < 0) return std::nullopt;
    Time t{static_cast<int>(h), static_cast<int>(m), 0, 0};
    if (r.take(':')) {
        long s = r.number(2);
        if (s < 0) return std::nullopt;
        t.second = static_cast<int>(s);
        if (r.take('.') || r.take(':')) {
            int n = 0;
            long f = r.number(6, &n);
            if (f < 0) return std::nullopt;
            // Scales a short fraction to microseconds: ".5" gives f = 5 and n = 1, and five rounds
            // make 500000.
            for (; n < 6; ++n) f *= 10;
            t.microsecond = static_cast<int>(f);
            while (r.digit()) ++r.i; // finer digits than microseconds are dropped
        }
    }
    r.blanks();
    if (r.i + 1 < r.s.size() || r.i < r.s.size()) {
        auto rest = Lower(r.s.substr(r.i));
        bool pm = rest.rfind("pm", 0) == 0 || rest == "p";
        bool am = rest.rfind("am", 0) == 0 || rest == "a";
        if (pm || am) {
            // A marker requires a twelve-hour value, so "13:00 PM" is refused; 12 AM becomes 0 and
            // 12 PM stays 12.
            if (t.hour < 1 || t.hour > 12) return std::nullopt;
            if (pm && t.hour < 12) t.hour += 12;
            if (am && t.hour == 12) t.hour = 0;
            r.i += rest.size() >= 2 ? 2 : 1;
        }
    }
    if (!t.valid()) return std::nullopt;
    return t;
}

bool onlyBlanksLeft(Reader &r) {
    r.blanks();
    return r.end();
}

} // namespace

Date Today() {
    auto tm = localNow(nullptr);
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

Time Now() {
    long usec = 0;
    auto tm = localNow(&usec);
    return Time{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(usec)};
}

DateTime NowDateTime() {
    long usec = 0;
    // Date and time come from one clock reading, so they cannot fall on two sides of midnight as
    // separate calls to Today and Now could.
    auto tm = localNow(&usec);
    return DateTime{Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
                    Time{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(usec)}};
}

std::optional<Date> parseDate(std::string_view text) {
    Reader r{text};
    auto d = readDate(r);
    if (!d) return std::nullopt;
    // A date-time text read as a date keeps its date part.
    Reader rest = r;
    // The blank check runs on a copy so that readTime still starts right after the date. Anything
    // other than blanks there must begin with a readable time.
    if (!onlyBlanksLeft(rest) && !readTime(r)) return std::nullopt;
    return d;
}

std::optional<Time> parseTime(std::string_view text) {
    Reader r{text};
    auto t = readTime(r);
    if (!t || !onlyBlanksLeft(r)) return std::nullopt;
    return t;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    Reader r{text};
    auto d = readDate(r);
    if (!d) return std::nullopt;
    DateTime dt{*d, Time{}};
    // A date without a time is accepted and means midnight.
    if (onlyBlanksLeft(r)) return dt;
    auto t = readTime(r);
    if (!t || !onlyBlanksLeft(r)) return std::nullopt;
    dt.time = *t;
    return dt;
}

} // namespace rt
