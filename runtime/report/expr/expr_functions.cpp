/*
 * Holds the functions an expression can call by name, and the table that ties each name to its
 * argument counts, accepted types, result type and code. findFunction() turns a name into an index
 * into that table, and function() turns the index back into the entry, which the evaluator uses
 * for each call. Before a function runs, the evaluator has matched its arguments against the
 * entry's type masks and, for entries that ask for it, answered null arguments itself; the bodies
 * rely on this and read typed values directly. Checks of argument types that a mask per position
 * cannot express sit in separate check functions. The one state that changes between calls is the
 * random generator's, kept per thread.
 */
#include "runtime/report/expr/expr_functions.h"

#include "runtime/report/expr/expr_match.h"
#include "runtime/text/codepage.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "runtime/text/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace rt::expr {

namespace {

// A number argument as a position or length; NaN counts as 0.
long toLong(double v) {
    if (std::isnan(v)) return 0;
    // Limits come before the cast, since casting a double outside long's range is undefined. The
    // fraction is cut toward zero: -2.7 gives -2.
    if (v > 1e12) return 1000000000000L;
    if (v < -1e12) return -1000000000000L;
    return static_cast<long>(std::trunc(v));
}

// For results whose length is known only once they are built; past kMaxBuiltText bytes they become
// null.
Value text(std::string s) {
    if (s.size() > kMaxBuiltText) return {};
    return Value(std::move(s));
}

// A number written as text: blanks around, an optional sign, digits with an
// optional decimal point and exponent. Independent of the C locale.
std::optional<double> readNumber(std::string_view s) {
    s = TrimView(s);
    bool negative = false;
    // The sign is taken off here because from_chars accepts no leading plus.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Requiring a digit or a point keeps out what from_chars would still accept: "inf", "nan" and
    // a second sign as in "+-5".
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12abc" is no number, and "1e999" fails as out of range.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

// The number in a string or number argument; 0 for text that is no number.
double numberOf(const Value &v) {
    // Used where text and numbers are both allowed. A caller that must tell "0" from text that is
    // no number needs readNumber() instead.
    if (v.isNumber()) return v.number();
    if (v.isString()) return readNumber(v.string()).value_or(0.0);
    return 0;
}

// Whole numbers within [lo, hi]; 0 for anything else, as the platform's
// Integer and Long answer for text they cannot convert.
Value wholeNumber(const Value &v, double lo, double hi) {
    // The fraction goes before the range test: for integer, 32767.9 becomes 32767 and passes,
    // while 32768 gives 0.
    double n = std::trunc(numberOf(v));
    if (n < lo || n > hi) return Value(0);
    return Value(n);
}

// Scales by a power of ten, cuts to a whole number and scales back. Negative places work left of
// the point: 1234 with -2 becomes 12.34, then 12, then 1200.
double roundTo(double x, double places, bool truncate) {
    int n = static_cast<int>(std::clamp(std::trunc(std::isnan(places) ? 0 : places), -15.0, 15.0));
    double p = std::pow(10.0, n);
    // Works on the magnitude and restores the sign at the end, so halves go away from zero: -2.5
    // to 0 places gives -3.
    double y = std::fabs(x) * p;
    // A double carries about 15 to 16 digits, so from 1e15 on there is no fraction worth rounding
    // and x is returned unchanged.
    if (!std::isfinite(y) || y >= 1e15) return x;
    // Forgive the binary error of decimal fractions such as 1.005 or 1.15.
    y = truncate ? std::floor(y * (1 + 1e-12)) : std::floor(y + 0.5 + y * 1e-12);
    // For 1.005 and 2 places y was about 100.49999999999999; the half and the small allowance lift
    // it just past 101, floor gives 101 and the result is 1.01. Without the allowance it would
    // depend on how the product happens to round.
    double r = y / p;
    return x < 0 ? -r : r;
}

Value fPos(const Value *a, int n, const CallEnv &) {
    // The search starts at position 1 unless a third argument says otherwise.
    return Value(Pos(a[0].string(), a[1].string(), n > 2 ? toLong(a[2].number()) : 1));
}
Value fMid(const Value *a, int n, const CallEnv &) {
    if (n > 2) return Value(Mid(a[0].string(), toLong(a[1].number()), toLong(a[2].number())));
    return Value(Mid(a[0].string(), toLong(a[1].number())));
}
Value fLeft(const Value *a, int, const CallEnv &) { return Value(Left(a[0].string(), toLong(a[1].number()))); }
Value fRight(const Value *a, int, const CallEnv &) { return Value(Right(a[0].string(), toLong(a[1].number()))); }
Value fLen(const Value *a, int, const CallEnv &) { return Value(Len(a[0].string())); }
Value fUpper(const Value *a, int, const CallEnv &) { return Value(Upper(a[0].string())); }
Value fLower(const Value *a, int, const CallEnv &) { return Value(Lower(a[0].string())); }
Value fTrim(const Value *a, int, const CallEnv &) { return Value(Trim(a[0].string())); }
Value fLeftTrim(const Value *a, int, const CallEnv &) { return Value(LeftTrim(a[0].string())); }
Value fRightTrim(const Value *a, int, const CallEnv &) { return Value(RightTrim(a[0].string())); }
Value fReplace(const Value *a, int, const CallEnv &) {
    // Through text(), because the length depends on all four arguments.
    return text(Replace(a[0].string(), toLong(a[1].number()), toLong(a[2].number()), a[3].string()));
}
Value fFill(const Value *a, int, const CallEnv &) {
    long n = toLong(a[1].number());
    // Tested before building, so a huge count never allocates; unlike replace, the size asked for
    // is known up front.
    if (n > static_cast<long>(kMaxBuiltText)) return {};
    return Value(Fill(a[0].string(), n));
}
Value fSpace(const Value *a, int, const CallEnv &) {
    long n = toLong(a[0].number());
    if (n > static_cast<long>(kMaxBuiltText)) return {};
    return Value(Space(n));
}
Value fString(const Value *a, int n, const CallEnv &) {
    // Without a format the empty view selects the general form, the same one that joining with +
    // uses.
    return Value(toText(a[0], n > 1 ? std::string_view(a[1].string()) : std::string_view()));
}
Value fNumber(const Value *a, int, const CallEnv &) { return Value(numberOf(a[0])); }
// The range of a signed 16-bit number; long below takes that of a signed 32-bit one.
Value fInteger(const Value *a, int, const CallEnv &) { return wholeNumber(a[0], -32768, 32767); }
Value fLong(const Value *a, int, const CallEnv &) { return wholeNumber(a[0], -2147483648.0, 2147483647.0); }

// date(text), date(datetime), date(year, month, day); text or parts that are
// no date give 1900-01-01, as the platform's Date does.
ValueType checkDate(const ValueType *t, int n, int *bad, unsigned *expected) {
    auto is = [&](int i, unsigned mask) { return t[i] == ValueType::Null || (maskOf(t[i]) & mask); };
    if (n == 1) {
        // The table also lets a number into the first position, for the form with three parts; a
        // single number is refused here.
        if (!is(0, kStr | kDate | kDateTime)) *bad = 1, *expected = kStr | kDate | kDateTime;
    } else if (n == 3) {
        // Stops at the first part that is not a number, so the leftmost mistake is the one
        // reported.
        for (int i = 0; i < 3; ++i)
            if (!is(i, kNum)) {
                *bad = i + 1, *expected = kNum;
                break;
            }
    } else {
        *bad = -1; // wrong number of arguments
    }
    return ValueType::Date;
}
// Works like checkDate(), with a time in place of the date: one convertible value or three
// numbers, and two arguments count as a wrong number.
ValueType checkTime(const ValueType *t, int n, int *bad, unsigned *expected) {
    auto is = [&](int i, unsigned mask) { return t[i] == ValueType::Null || (maskOf(t[i]) & mask); };
    if (n == 1) {
        if (!is(0, kStr | kTime | kDateTime)) *bad = 1, *expected = kStr | kTime | kDateTime;
    } else if (n == 3) {
        for (int i = 0; i < 3; ++i)
            if (!is(i, kNum)) {
                *bad = i + 1, *expected = kNum;
                break;
            }
    } else {
        *bad = -1;
    }
    return ValueType::Time;
}
// The table limits the count to 1 or 2, so the second branch can take n as 2 and no count error is
// needed.
ValueType checkDateTime(const ValueType *t, int n, int *bad, unsigned *expected) {
    auto is = [&](int i, unsigned mask) { return t[i] == ValueType::Null || (maskOf(t[i]) & mask); };
    if (n == 1) {
        if (!is(0, kStr | kDate | kDateTime)) *bad = 1, *expected = kStr | kDate | kDateTime;
    } else {
        if (!is(0, kDate)) *bad = 1, *expected = kDate;
        else if (!is(1, kTime)) *bad = 2, *expected = kTime;
    }
    return ValueType::DateTime;
}

Value fDate(const Value *a, int n, const CallEnv &) {
    Date none{1900, 1, 1};
    if (n == 3) {
        // Still needed at run time: the first position's mask also admits text and dates, which
        // fit only the form with one argument.
        if (!a[0].isNumber() || !a[1].isNumber() || !a[2].isNumber()) return {};
        Date d{static_cast<int>(toLong(a[0].number()) % 100000), static_cast<int>(toLong(a[1].number()) % 100),
               static_cast<int>(toLong(a[2].number()) % 100)};
        return Value(d.valid() ? d : none);
    }
    if (a[0].isString()) return Value(parseDate(a[0].string()).value_or(none));
    if (a[0].type() == ValueType::Date) return a[0];
    // The time of day is dropped.
    if (a[0].type() == ValueType::DateTime) return Value(a[0].dateTime().date);
    // Reached by a single number whose type showed only at run time.
    return {};
}
// Mirrors fDate(), except that text or parts that are no time give 00:00:00.
Value fTime(const Value *a, int n, const CallEnv &) {
    if (n == 3) {
        if (!a[0].isNumber() || !a[1].isNumber() || !a[2].isNumber()) return {};
        Time t{static_cast<int>(toLong(a[0].number()) % 1000), static_cast<int>(toLong(a[1].number()) % 1000),
               static_cast<int>(toLong(a[2].number()) % 1000), 0};
        // The fourth part, the microseconds, is 0 in this form.
        return Value(t.valid() ? t : Time{});
    }
    if (a[0].isString()) return Value(parseTime(a[0].string()).value_or(Time{}));
    if (a[0].type() == ValueType::Time) return a[0];
    if (a[0].type() == ValueType::DateTime) return Value(a[0].dateTime().time);
    return {};
}
Value fDateTime(const Value *a, int n, const CallEnv &) {
    DateTime none{Date{1900, 1, 1}, Time{}};
    if (n == 2) {
        // The first mask also takes text and a datetime, which the form with two arguments cannot
        // use.
        if (a[0].type() != ValueType::Date || a[1].type() != ValueType::Time) return {};
        return Value(DateTime{a[0].date(), a[1].time()});
    }
    // Text that cannot be read gives 1900-01-01 at 00:00:00, in line with date() and time().
    if (a[0].isString()) return Value(parseDateTime(a[0].string()).value_or(none));
    if (a[0].type() == ValueType::Date) return Value(DateTime{a[0].date(), Time{}});
    if (a[0].type() == ValueType::DateTime) return a[0];
    return {};
}
Value fToday(const Value *, int, const CallEnv &) { return Value(Today()); }
Value fNow(const Value *, int, const CallEnv &) { return Value(Now()); }

// Lets one function serve dates and datetimes. Any type but Date is read as a datetime, so callers
// must have a mask of those two types. It returns a reference, so v must stay alive while the
// result is used.
const Date &dateOf(const Value &v) { return v.type() == ValueType::Date ? v.date() : v.dateTime().date; }
Value fYear(const Value *a, int, const CallEnv &) { return Value(dateOf(a[0]).year); }
Value fMonth(const Value *a, int, const CallEnv &) { return Value(dateOf(a[0]).month); }
Value fDay(const Value *a, int, const CallEnv &) { return Value(dateOf(a[0]).day); }

// Works only because its table entry has nullGivesNull off; with it on, the evaluator would answer
// null before getting here.
Value fIsNull(const Value *a, int, const CallEnv &) { return Value::boolean(a[0].isNull()); }
Value fIsNumber(const Value *a, int, const CallEnv &) {
    // The mask admits numbers and text only, so whatever is not a number can be read as a string.
    return Value::boolean(a[0].isNumber() || readNumber(a[0].string()).has_value());
}
Value fMatch(const Value *a, int, const CallEnv &) {
    // An invalid pattern matches nothing, as the platform's Match answers.
    return Value::boolean(matchPattern(a[0].string(), a[1].string()).value_or(false));
}

Value fAbs(const Value *a, int, const CallEnv &) { return Value(std::fabs(a[0].number())); }
Value fMod(const Value *a, int, const CallEnv &) {
    // A zero divisor gives null, as with the / operator. Otherwise the result has the sign of the
    // first argument: mod(-7, 3) is -1.
    if (a[1].number() == 0) return {};
    return Value(std::fmod(a[0].number(), a[1].number()));
}
Value fRound(const Value *a, int, const CallEnv &) { return Value(roundTo(a[0].number(), a[1].number(), false)); }
Value fTruncate(const Value *a, int, const CallEnv &) { return Value(roundTo(a[0].number(), a[1].number(), true)); }

// max(a, b) and min(a, b) of two values of one comparable type.
ValueType checkMaxMin(const ValueType *t, int n, int *bad, unsigned *expected) {
    unsigned comparable = kStr | kNum | kDate | kTime | kDateTime;
    for (int i = 0; i < n; ++i)
        if (t[i] != ValueType::Null && !(maskOf(t[i]) & comparable)) {
            *bad = i + 1, *expected = comparable;
            return ValueType::Null;
        }
    // Only two known types can clash; the second argument is then blamed, with the first one's
    // type as the expected one.
    if (t[0] != ValueType::Null && t[1] != ValueType::Null && t[0] != t[1]) {
        *bad = 2, *expected = maskOf(t[0]);
        return ValueType::Null;
    }
    // One known type is enough to fix the result; with both unknown it stays Null.
    return t[0] != ValueType::Null ? t[0] : t[1];
}
Value fMax(const Value *a, int, const CallEnv &) {
    auto c = compare(a[0], a[1]);
    // No answer means that the types turned out different at run time, which the check could not
    // see.
    if (!c) return {};
    return *c >= 0 ? a[0] : a[1];
}
Value fMin(const Value *a, int, const CallEnv &) {
    auto c = compare(a[0], a[1]);
    if (!c) return {};
    return *c <= 0 ? a[0] : a[1];
}

// The row being evaluated, unlike currentrow below, which asks the context and is the same
// whatever row the expression is worked out for.
Value fGetRow(const Value *, int, const CallEnv &e) { return Value(e.row); }
Value fCurrentRow(const Value *, int, const CallEnv &e) { return Value(e.context.currentRow()); }
Value fRowCount(const Value *, int, const CallEnv &e) { return Value(e.context.rowCount()); }
Value fPage(const Value *, int, const CallEnv &e) { return Value(e.context.pageOf(e.row)); }
Value fPageCount(const Value *, int, const CallEnv &e) { return Value(e.context.pageCount()); }
Value fRgb(const Value *a, int, const CallEnv &) {
    // Each part is forced into 0 to 255 so that it cannot spill into its neighbour. The first part
    // takes the lowest byte: rgb(255, 128, 0) is 255 + 128 * 256 = 33023.
    auto part = [&](int i) { return static_cast<double>(std::clamp(toLong(a[i].number()), 0L, 255L)); };
    return Value(part(0) + part(1) * 256 + part(2) * 65536);
}
Value fDescribe(const Value *a, int, const CallEnv &e) { return Value(e.context.describe(a[0].string())); }
// bitmap(name) names the picture a computed field shows: its value is that
// name; no expression reads the file.
Value fBitmap(const Value *a, int, const CallEnv &) { return a[0]; }

// Rounds down, not toward zero: int(-2.5) is -3, where truncate(-2.5, 0) gives -2.
Value fInt(const Value *a, int, const CallEnv &) { return Value(std::floor(a[0].number())); }
Value fCeiling(const Value *a, int, const CallEnv &) { return Value(std::ceil(a[0].number())); }
Value fSign(const Value *a, int, const CallEnv &) {
    double x = a[0].number();
    return Value(x > 0 ? 1 : (x < 0 ? -1 : 0));
}
Value fFact(const Value *a, int, const CallEnv &) {
    double n = std::trunc(a[0].number());
    // Written as !(n >= 0) so that NaN is caught as well. The fraction was cut before, so
    // fact(4.9) is 24, and fact(0) is 1 because the loop does not run.
    if (!(n >= 0) || n > 170) return {}; // 171! is past the largest number
    double f = 1;
    for (int i = 2; i <= static_cast<int>(n); ++i) f *= i;
    return Value(f);
}
// Logarithms and roots of numbers outside their domain give null.
Value fLog(const Value *a, int, const CallEnv &) {
    return a[0].number() > 0 ? finiteNumber(std::log(a[0].number())) : Value();
}
Value fLogTen(const Value *a, int, const CallEnv &) {
    return a[0].number() > 0 ? finiteNumber(std::log10(a[0].number())) : Value();
}
Value fExp(const Value *a, int, const CallEnv &) { return finiteNumber(std::exp(a[0].number())); }
// The root of a finite number is finite, so unlike exp or log this needs no finiteNumber().
Value fSqrt(const Value *a, int, const CallEnv &) { return a[0].number() >= 0 ? Value(std::sqrt(a[0].number())) : Value(); }
// pi(n) is n times pi.
Value fPi(const Value *a, int, const CallEnv &) { return finiteNumber(a[0].number() * 3.14159265358979323846); }
Value fACos(const Value *a, int, const CallEnv &) {
    // Outside -1 to 1 there is no angle, and the library would give NaN.
    return std::fabs(a[0].number()) <= 1 ? Value(std::acos(a[0].number())) : Value();
}
Value fASin(const Value *a, int, const CallEnv &) {
    return std::fabs(a[0].number()) <= 1 ? Value(std::asin(a[0].number())) : Value();
}
Value fATan(const Value *a, int, const CallEnv &) { return Value(std::atan(a[0].number())); }
Value fCos(const Value *a, int, const CallEnv &) { return finiteNumber(std::cos(a[0].number())); }
Value fSin(const Value *a, int, const CallEnv &) { return finiteNumber(std::sin(a[0].number())); }
Value fTan(const Value *a, int, const CallEnv &) { return finiteNumber(std::tan(a[0].number())); }

// rand(n): a whole number from 1 to n (n at most 32767), from a generator of
// the evaluating thread that seedRandom() restarts.
thread_local std::uint32_t randomState = 1;
Value fRand(const Value *a, int, const CallEnv &) {
    double n = std::trunc(a[0].number());
    // Phrased as a negated range so that NaN fails it too.
    if (!(n >= 1 && n <= 32767)) return {};
    // Unsigned arithmetic wraps at 32 bits by definition, and the generator depends on that wrap.
    randomState = randomState * 1103515245u + 12345u;
    // Takes the upper 16 bits, as the low bits of such a generator repeat after short cycles. From
    // state 1 the next state is 1103527590, whose upper half is 16838; for rand(6) that leaves
    // 16838 % 6 = 2, and the result is 3.
    return Value(static_cast<double>((randomState >> 16) % static_cast<std::uint32_t>(n) + 1));
}

// The code of the first character: a byte's value, or for a double-byte
// character lead * 256 + trail, as char() takes it back; 0 for "".
Value fAsc(const Value *a, int, const CallEnv &) {
    const std::string &s = a[0].string();
    // Answered before nextChar(), which would have no character to read.
    if (s.empty()) return Value(0);
    size_t i = 0;
    return Value(static_cast<double>(nextChar(s, i)));
}
// char(0) is ""; a code that no character of the code page has gives null.
Value fChar(const Value *a, int, const CallEnv &) {
    // Fractions are cut first, so char(65.9) is "A".
    double n = std::trunc(a[0].number());
    if (n == 0) return Value("");
    // A lead byte alone is half a character.
    if (n >= 1 && n <= 255 && !isLeadByte(static_cast<unsigned char>(n)))
        return Value(std::string(1, static_cast<char>(static_cast<unsigned>(n))));
    if (n >= 256 && n <= 65535) {
        // Splits the code as asc() joins it: 33088 is 129 * 256 + 64, so lead 129 and trail 64.
        // Whether 129 is a lead byte depends on the code page, and a trail below 64 is refused.
        unsigned lead = static_cast<unsigned>(n) >> 8, trail = static_cast<unsigned>(n) & 0xFF;
        if (isLeadByte(static_cast<unsigned char>(lead)) && trail >= 0x40)
            return Value(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
    // Left over are a lead byte alone, pairs that form no character, negative codes and codes
    // above 65535.
    return {};
}
Value fWordCap(const Value *a, int, const CallEnv &) { return Value(WordCap(a[0].string())); }
Value fLastPos(const Value *a, int n, const CallEnv &) {
    // Without a third argument the end is the text's whole length.
    long end = n > 2 ? toLong(a[2].number()) : Len(a[0].string());
    return Value(LastPos(a[0].string(), a[1].string(), end));
}

// The counterpart of dateOf() for the time of day, with the same demand: the mask must admit times
// and datetimes only.
const Time &timeOf(const Value &v) { return v.type() == ValueType::Time ? v.time() : v.dateTime().time; }
// Whole seconds since midnight, 0 to 86399 for a valid time; microseconds are left out.
long secondsOf(const Time &t) { return t.hour * 3600L + t.minute * 60L + t.second; }

Value fDaysAfter(const Value *a, int, const CallEnv &) {
    // Second minus first, so a later second date gives a positive number. Times of day play no
    // part: from 23:00 to 01:00 the next day is 1.
    return Value(dateOf(a[1]).dayNumber() - dateOf(a[0]).dayNumber());
}
Value fSecondsAfter(const Value *a, int, const CallEnv &) {
    // Compares times of day only, even for datetimes: from 23:00:00 to 01:00:00 gives 3600 - 82800
    // = -79200, whatever the dates.
    return Value(secondsOf(timeOf(a[1])) - secondsOf(timeOf(a[0])));
}
Value fDayNumber(const Value *a, int, const CallEnv &) { return Value(dateOf(a[0]).weekday()); }
Value fDayName(const Value *a, int, const CallEnv &) { return Value(dayName(dateOf(a[0]))); }
Value fHour(const Value *a, int, const CallEnv &) { return Value(timeOf(a[0]).hour); }
Value fMinute(const Value *a, int, const CallEnv &) { return Value(timeOf(a[0]).minute); }
Value fSecond(const Value *a, int, const CallEnv &) { return Value(timeOf(a[0]).second); }
// A date past the calendar's years 1 to 9999 gives null.
Value fRelativeDate(const Value *a, int, const CallEnv &) {
    double days = std::trunc(a[1].number());
    // Years 1 to 9999 hold about 3.65 million days, so a larger step always leaves the calendar.
    // Stopping here also keeps the cast and the addition within long.
    if (std::fabs(days) > 4e6) return {};
    Date d = Date::fromDayNumber(dateOf(a[0]).dayNumber() + static_cast<long>(days));
    return d.valid() ? Value(d) : Value();
}
// Times stay within the day: before midnight is 00:00:00, past it 23:59:59.
Value fRelativeTime(const Value *a, int, const CallEnv &) {
    const Time &t = timeOf(a[0]);
    // Added as doubles, so that a huge number of seconds meets the limits below before anything is
    // cast to long.
    double at = static_cast<double>(secondsOf(t)) + std::trunc(a[1].number());
    if (at < 0) return Value(Time{});
    if (at > 86399) return Value(Time{23, 59, 59, 0});
    long s = static_cast<long>(at);
    // At 3725 seconds this gives hour 1, minute 62 % 60 = 2 and second 5. The microseconds, absent
    // from the sum, are carried over from the original time.
    return Value(Time{static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                      t.microsecond});
}
// Uses the parser that date() uses, so it tells whether date() would read the text or fall back to
// 1900-01-01.
Value fIsDate(const Value *a, int, const CallEnv &) { return Value::boolean(parseDate(a[0].string()).has_value()); }
Value fIsTime(const Value *a, int, const CallEnv &) { return Value::boolean(parseTime(a[0].string()).has_value()); }

// The state of the row, null outside the rows.
Value rowState(const CallEnv &e, unsigned flag) {
    // The context is asked only about rows that exist.
    if (e.row < 1 || e.row > e.context.rowCount()) return {};
    // The state is a set of bits, so a row can answer true to more than one of these functions.
    return Value::boolean((e.context.rowState(e.row) & flag) != 0);
}
Value fIsRowNew(const Value *, int, const CallEnv &e) { return rowState(e, kRowNew); }
Value fIsRowModified(const Value *, int, const CallEnv &e) { return rowState(e, kRowModified); }
Value fIsSelected(const Value *, int, const CallEnv &e) { return rowState(e, kRowSelected); }
// No report of this engine shows its rows as a tree: nothing is expanded.
Value fIsExpanded(const Value *, int, const CallEnv &) { return Value::boolean(false); }
// A report has no edit control: its text is empty.
Value fGetText(const Value *, int, const CallEnv &) { return Value(""); }
// Passes the row on unchecked, as page and rowheight do; only the row states and the crosstab
// functions test its range here.
Value fPageAbs(const Value *, int, const CallEnv &e) { return Value(e.context.pageAbs(e.row)); }
// Reports print one page across.
Value fPageAcross(const Value *, int, const CallEnv &) { return Value(1); }
Value fRowHeight(const Value *, int, const CallEnv &e) { return Value(e.context.rowHeight(e.row)); }

// crosstab*(n) or crosstab*(n, column, groupvalue): the sum, average,
// largest and smallest of the numbers the crosstab's values expression n
// takes across the row, or the count of its values; null where no crosstab
// gives them.
ValueType checkCrosstab(const ValueType *t, int n, int *bad, unsigned *expected) {
    const unsigned params[] = {kNum, kNum, kStr};
    // The table's limits of 1 and 3 would let two arguments through, but a column needs its group
    // value.
    if (n == 2) *bad = -1;
    // The test of *bad ends the loop at the first mistake and skips it after a wrong count; it
    // relies on *bad being 0 on entry.
    for (int i = 0; i < n && !*bad; ++i)
        if (t[i] != ValueType::Null && !(maskOf(t[i]) & params[i])) *bad = i + 1, *expected = params[i];
    return ValueType::Number;
}
// A template argument of fCrosstab(), so that each table entry gets a plain function of its own
// with the kind fixed at compile time.
enum class Across { Avg, Count, Max, Min, Sum };
template <Across kind>
Value fCrosstab(const Value *a, int n, const CallEnv &e) {
    if (e.row < 1 || e.row > e.context.rowCount()) return {};
    // Column 0 stands for an omitted one. The limits keep the number within int before the cast;
    // the expression number below is treated the same way.
    int column = n > 1 ? static_cast<int>(std::clamp(toLong(a[1].number()), 0L, 1000L)) : 0;
    auto values = e.context.crosstabValues(static_cast<int>(std::clamp(toLong(a[0].number()), 0L, 1000L)), e.row,
                                           column, n > 2 ? std::string_view(a[2].string()) : std::string_view());
    // No list at all gives null for every kind, the count included; an empty list goes on and
    // counts as 0.
    if (!values) return {};
    double sum = 0, best = 0;
    long count = 0, present = 0; // numbers, and values that are not null
    for (const Value &v : *values) {
        // Counted before the number test, so text counts too: 4, null, "x", 6 give present 3 but
        // count 2, hence a count of 3, a sum of 10 and an average of 5.
        if (!v.isNull()) ++present;
        if (!v.isNumber()) continue;
        double x = v.number();
        // The first number is taken as it is; starting from 0 would make the largest of -5 and -3
        // come out as 0.
        if (count == 0 || (kind == Across::Max ? x > best : x < best)) best = x;
        sum += x;
        ++count;
    }
    switch (kind) {
    case Across::Count: return Value(present);
    // Without any numbers the sum is 0, but the average, largest and smallest are null.
    case Across::Sum: return finiteNumber(sum);
    case Across::Avg: return count ? finiteNumber(sum / static_cast<double>(count)) : Value();
    default: return count ? Value(best) : Value();
    }
}

// Text or number, for the conversions that numberOf() and readNumber() handle.
constexpr unsigned kSN = kStr | kNum;
// The types that max and min accept, the same set that checkMaxMin() tests; a change to one
// belongs in the other.
constexpr unsigned kCmp = kStr | kNum | kDate | kTime | kDateTime;
using VT = ValueType;

// Each entry gives the name, the fewest and most arguments, the accepted types per position, the
// result type, an optional check, the code and whether a null argument makes the result null. An
// entry's index is its position, so nothing may reorder the list while indexes are held.
const std::vector<Function> &table() {
    // Built once, on the first call, even if several threads arrive together. Some names share
    // their code: number, real and dec, or each crosstab function and its form ending in dec.
    static const std::vector<Function> t = {
        {"pos", 2, 3, {kStr, kStr, kNum}, VT::Number, nullptr, fPos, true},
        {"mid", 2, 3, {kStr, kNum, kNum}, VT::String, nullptr, fMid, true},
        {"left", 2, 2, {kStr, kNum}, VT::String, nullptr, fLeft, true},
        {"right", 2, 2, {kStr, kNum}, VT::String, nullptr, fRight, true},
        {"len", 1, 1, {kStr}, VT::Number, nullptr, fLen, true},
        {"upper", 1, 1, {kStr}, VT::String, nullptr, fUpper, true},
        {"lower", 1, 1, {kStr}, VT::String, nullptr, fLower, true},
        {"trim", 1, 1, {kStr}, VT::String, nullptr, fTrim, true},
        {"lefttrim", 1, 1, {kStr}, VT::String, nullptr, fLeftTrim, true},
        {"righttrim", 1, 1, {kStr}, VT::String, nullptr, fRightTrim, true},
        {"replace", 4, 4, {kStr, kNum, kNum, kStr}, VT::String, nullptr, fReplace, true},
        {"fill", 2, 2, {kStr, kNum}, VT::String, nullptr, fFill, true},
        {"space", 1, 1, {kNum}, VT::String, nullptr, fSpace, true},
        {"string", 1, 2, {kAny, kStr}, VT::String, nullptr, fString, true},
        {"number", 1, 1, {kSN}, VT::Number, nullptr, fNumber, true},
        {"integer", 1, 1, {kSN}, VT::Number, nullptr, fInteger, true},
        {"long", 1, 1, {kSN}, VT::Number, nullptr, fLong, true},
        {"real", 1, 1, {kSN}, VT::Number, nullptr, fNumber, true},
        {"dec", 1, 1, {kSN}, VT::Number, nullptr, fNumber, true},
        {"date", 1, 3, {kStr | kDate | kDateTime | kNum, kNum, kNum}, VT::Date, checkDate, fDate, true},
        {"time", 1, 3, {kStr | kTime | kDateTime | kNum, kNum, kNum}, VT::Time, checkTime, fTime, true},
        {"datetime", 1, 2, {kStr | kDate | kDateTime, kTime}, VT::DateTime, checkDateTime, fDateTime, true},
        {"today", 0, 0, {}, VT::Date, nullptr, fToday, true},
        {"now", 0, 0, {}, VT::Time, nullptr, fNow, true},
        {"year", 1, 1, {kDate | kDateTime}, VT::Number, nullptr, fYear, true},
        {"month", 1, 1, {kDate | kDateTime}, VT::Number, nullptr, fMonth, true},
        {"day", 1, 1, {kDate | kDateTime}, VT::Number, nullptr, fDay, true},
        {"isnull", 1, 1, {kAny}, VT::Boolean, nullptr, fIsNull, false},
        {"isnumber", 1, 1, {kSN}, VT::Boolean, nullptr, fIsNumber, true},
        {"match", 2, 2, {kStr, kStr}, VT::Boolean, nullptr, fMatch, true},
        {"abs", 1, 1, {kNum}, VT::Number, nullptr, fAbs, true},
        {"mod", 2, 2, {kNum, kNum}, VT::Number, nullptr, fMod, true},
        {"round", 2, 2, {kNum, kNum}, VT::Number, nullptr, fRound, true},
        {"truncate", 2, 2, {kNum, kNum}, VT::Number, nullptr, fTruncate, true},
        {"max", 2, 2, {kCmp, kCmp}, VT::Null, checkMaxMin, fMax, true},
        {"min", 2, 2, {kCmp, kCmp}, VT::Null, checkMaxMin, fMin, true},
        {"getrow", 0, 0, {}, VT::Number, nullptr, fGetRow, true},
        {"currentrow", 0, 0, {}, VT::Number, nullptr, fCurrentRow, true},
        {"rowcount", 0, 0, {}, VT::Number, nullptr, fRowCount, true},
        {"page", 0, 0, {}, VT::Number, nullptr, fPage, true},
        {"pagecount", 0, 0, {}, VT::Number, nullptr, fPageCount, true},
        {"rgb", 3, 3, {kNum, kNum, kNum}, VT::Number, nullptr, fRgb, true},
        {"describe", 1, 1, {kStr}, VT::String, nullptr, fDescribe, true},
        {"bitmap", 1, 1, {kStr}, VT::String, nullptr, fBitmap, true},
        {"int", 1, 1, {kNum}, VT::Number, nullptr, fInt, true},
        {"ceiling", 1, 1, {kNum}, VT::Number, nullptr, fCeiling, true},
        {"sign", 1, 1, {kNum}, VT::Number, nullptr, fSign, true},
        {"fact", 1, 1, {kNum}, VT::Number, nullptr, fFact, true},
        {"log", 1, 1, {kNum}, VT::Number, nullptr, fLog, true},
        {"logten", 1, 1, {kNum}, VT::Number, nullptr, fLogTen, true},
        {"exp", 1, 1, {kNum}, VT::Number, nullptr, fExp, true},
        {"sqrt", 1, 1, {kNum}, VT::Number, nullptr, fSqrt, true},
        {"pi", 1, 1, {kNum}, VT::Number, nullptr, fPi, true},
        {"rand", 1, 1, {kNum}, VT::Number, nullptr, fRand, true},
        {"acos", 1, 1, {kNum}, VT::Number, nullptr, fACos, true},
        {"asin", 1, 1, {kNum}, VT::Number, nullptr, fASin, true},
        {"atan", 1, 1, {kNum}, VT::Number, nullptr, fATan, true},
        {"cos", 1, 1, {kNum}, VT::Number, nullptr, fCos, true},
        {"sin", 1, 1, {kNum}, VT::Number, nullptr, fSin, true},
        {"tan", 1, 1, {kNum}, VT::Number, nullptr, fTan, true},
        {"asc", 1, 1, {kStr}, VT::Number, nullptr, fAsc, true},
        {"char", 1, 1, {kNum}, VT::String, nullptr, fChar, true},
        {"wordcap", 1, 1, {kStr}, VT::String, nullptr, fWordCap, true},
        {"lastpos", 2, 3, {kStr, kStr, kNum}, VT::Number, nullptr, fLastPos, true},
        {"daysafter", 2, 2, {kDate | kDateTime, kDate | kDateTime}, VT::Number, nullptr, fDaysAfter, true},
        {"secondsafter", 2, 2, {kTime | kDateTime, kTime | kDateTime}, VT::Number, nullptr, fSecondsAfter, true},
        {"daynumber", 1, 1, {kDate | kDateTime}, VT::Number, nullptr, fDayNumber, true},
        {"dayname", 1, 1, {kDate | kDateTime}, VT::String, nullptr, fDayName, true},
        {"hour", 1, 1, {kTime | kDateTime}, VT::Number, nullptr, fHour, true},
        {"minute", 1, 1, {kTime | kDateTime}, VT::Number, nullptr, fMinute, true},
        {"second", 1, 1, {kTime | kDateTime}, VT::Number, nullptr, fSecond, true},
        {"relativedate", 2, 2, {kDate | kDateTime, kNum}, VT::Date, nullptr, fRelativeDate, true},
        {"relativetime", 2, 2, {kTime | kDateTime, kNum}, VT::Time, nullptr, fRelativeTime, true},
        {"isdate", 1, 1, {kStr}, VT::Boolean, nullptr, fIsDate, true},
        {"istime", 1, 1, {kStr}, VT::Boolean, nullptr, fIsTime, true},
        {"isrownew", 0, 0, {}, VT::Boolean, nullptr, fIsRowNew, true},
        {"isrowmodified", 0, 0, {}, VT::Boolean, nullptr, fIsRowModified, true},
        {"isselected", 0, 0, {}, VT::Boolean, nullptr, fIsSelected, true},
        {"isexpanded", 2, 2, {kNum, kNum}, VT::Boolean, nullptr, fIsExpanded, true},
        {"gettext", 0, 0, {}, VT::String, nullptr, fGetText, true},
        {"pageabs", 0, 0, {}, VT::Number, nullptr, fPageAbs, true},
        {"pageacross", 0, 0, {}, VT::Number, nullptr, fPageAcross, true},
        {"pagecountacross", 0, 0, {}, VT::Number, nullptr, fPageAcross, true},
        {"rowheight", 0, 0, {}, VT::Number, nullptr, fRowHeight, true},
        {"crosstabavg", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Avg>, true},
        {"crosstabavgdec", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Avg>, true},
        {"crosstabcount", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Count>, true},
        {"crosstabmax", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Max>, true},
        {"crosstabmaxdec", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Max>, true},
        {"crosstabmin", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Min>, true},
        {"crosstabmindec", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Min>, true},
        {"crosstabsum", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Sum>, true},
        {"crosstabsumdec", 1, 3, {kNum, kNum, kStr}, VT::Number, checkCrosstab, fCrosstab<Across::Sum>, true},
    };
    return t;
}

} // namespace

// Affects the calling thread only. The same seed followed by the same calls gives the same numbers
// again.
void seedRandom(std::uint32_t seed) { randomState = seed; }

// Ignores case and returns -1 for an unknown name. It scans the table from the start, so a name
// entered twice would find its first entry.
int findFunction(std::string_view name) {
    const auto &t = table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name.size() == name.size() && EqualsNoCase(t[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Does no range check: the index must come from findFunction() and must not be its -1. The
// reference stays valid, as the table never changes.
const Function &function(int index) { return table()[static_cast<size_t>(index)]; }

// Null has no name of its own: among argument types it stands for one not known yet, and so reads
// "value".
std::string typeName(ValueType t) {
    switch (t) {
    case ValueType::String: return "string";
    case ValueType::Number: return "number";
    case ValueType::Date: return "date";
    case ValueType::Time: return "time";
    case ValueType::DateTime: return "datetime";
    case ValueType::Boolean: return "boolean";
    case ValueType::Null: break;
    }
    return "value";
}

// Lists the accepted types in words: a mask of string, number and date reads "string, number or
// date", and a mask with all types of kAny is just "value". An empty mask gives "".
std::string maskName(unsigned mask) {
    if ((mask & kAny) == kAny) return "value";
    std::string out;
    // Fixes the order of the names in the text, whatever bits the masks use.
    const ValueType order[] = {ValueType::String, ValueType::Number, ValueType::Date,
                               ValueType::Time,   ValueType::DateTime, ValueType::Boolean};
    std::vector<std::string> names;
    for (auto t : order)
        if (mask & maskOf(t)) names.push_back(typeName(t));
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "or", the ones before it with commas; of two names only the
        // "or" appears.
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

} // namespace rt::expr
