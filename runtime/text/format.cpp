/*
 * Renders numbers, dates, times and text as display strings by interpreting masks. The public
 * functions first settle defaults and keywords, then sections cuts the mask at its semicolons, and
 * formatSection (numbers) or formatCalendar (dates and times) does the rendering. formatSection
 * expects a value that is not negative, so formatNumber picks the section and decides about the
 * sign beforehand. Default date-times take a shortcut that must produce the same text as the mask
 * route. The String overloads choose the formatter by argument type.
 */
#include "runtime/text/format.h"

#include "runtime/text/strings.h"

#include <cmath>
#include <charconv>
#include <cstdio>
#include <vector>

namespace rt {

namespace {

const char *kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
const char *kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Splits a mask into its ";" sections, ignoring ";" inside quotes or after "\".
std::vector<std::string_view> sections(std::string_view mask) {
    std::vector<std::string_view> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        if (c == '\\') {
            // Steps over the escaped character, so "\;" does not split and an escaped quote does
            // not open a quoted part.
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            out.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    // Pushed unconditionally: even an empty mask gives one empty section, which is why callers may
    // use secs[0]. The pieces are views into the mask and must not outlive it.
    out.push_back(mask.substr(start));
    return out;
}

bool isKeyword(std::string_view mask, std::string_view word) { return EqualsNoCase(TrimView(mask), word); }

// Replaces the bracket keywords of a date or time mask by their masks.
std::string expandDateKeywords(std::string_view mask) {
    std::string out;
    for (size_t i = 0; i < mask.size();) {
        if (mask[i] == '[') {
            auto close = mask.find(']', i);
            if (close != std::string_view::npos) {
                // "[shortdate] [time]" becomes "yyyy-mm-dd hh:mm:ss". An unknown word or a missing
                // "]" leaves the bracket to be copied as it stands.
                auto word = Lower(mask.substr(i + 1, close - i - 1));
                std::string_view with;
                if (word == "shortdate" || word == "date") with = kShortDateMask;
                else if (word == "longdate") with = kLongDateMask;
                else if (word == "time") with = kTimeMask;
                else if (word == "datetime" || word == "general") with = kDateTimeMask;
                if (!with.empty()) {
                    out.append(with);
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(mask[i++]);
    }
    return out;
}

std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// One formatter for date, time and date-time masks; absent parts print as 0.
std::string formatCalendar(const Date *d, const Time *t, std::string_view rawMask) {
    // Only the first section counts for calendar masks; text after an unquoted ";" is ignored.
    auto secs = sections(rawMask);
    std::string mask = expandDateKeywords(secs.empty() ? rawMask : secs[0]);
    // A missing date stands in as 1 January 1900, which keeps the month and weekday lookups within
    // their tables.
    Date date = d ? *d : Date{1900, 1, 1};
    Time time = t ? *t : Time{};

    struct Token {
        char kind; // d m y h s f a (am/pm), l literal
        int count;
        std::string text;
    };
    // The mask is split into tokens before anything is printed, because the meaning of "m" depends
    // on its neighbours and that of "h" on an am/pm marker that may come later.
    std::vector<Token> tokens;
    for (size_t i = 0; i < mask.size();) {
        char c = mask[i];
        char lc = LowerByte(c);
        if (c == '"') {
            auto close = mask.find('"', i + 1);
            // An unclosed quote takes the rest of the mask as literal text.
            if (close == std::string::npos) close = mask.size();
            tokens.push_back({'l', 0, mask.substr(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        if (c == '\\' && i + 1 < mask.size()) {
            tokens.push_back({'l', 0, std::string(1, mask[i + 1])});
            i += 2;
            continue;
        }
        // Tested before the single letters, since the "m" of "am/pm" would otherwise be read as a
        // month or minute. The case of the first letter selects "PM" or "pm".
        if (lc == 'a' && (EqualsNoCase(std::string_view(mask).substr(i, 5), "am/pm") ||
                          EqualsNoCase(std::string_view(mask).substr(i, 3), "a/p"))) {
            bool full = EqualsNoCase(std::string_view(mask).substr(i, 5), "am/pm");
            bool upper = c == 'A';
            tokens.push_back({'a', full ? 2 : 1, upper ? "U" : "L"});
            i += full ? 5 : 3;
            continue;
        }
        if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 's' || lc == 'f') {
            // A run of one letter, in either case, forms one token whose length chooses the form,
            // so "MMM" and "mmm" are equal.
            size_t j = i;
            while (j < mask.size() && LowerByte(mask[j]) == lc) ++j;
            tokens.push_back({lc, static_cast<int>(j - i), {}});
            i = j;
            continue;
        }
        tokens.push_back({'l', 0, std::string(1, c)});
        ++i;
    }

    bool twelveHour = false;
    for (auto &tk : tokens)
        if (tk.kind == 'a') twelveHour = true;

    std::string out;
    for (size_t k = 0; k < tokens.size(); ++k) {
        auto &tk = tokens[k];
        switch (tk.kind) {
        case 'l': out += tk.text; break;
        case 'd':
            if (tk.count == 1) out += std::to_string(date.day);
            else if (tk.count == 2) out += two(date.day);
            else if (tk.count == 3) out += dayName(date).substr(0, 3);
            else out += dayName(date);
            break;
        case 'm': {
            // Minutes when an hour comes before it or seconds after it.
            bool minutes = false;
            // Looks for the nearest token that is not literal text, first to the left and then to
            // the right. In "yyyy-mm-dd hh:mm:ss" the first "mm" stands between y and d and is the
            // month; the second follows h and is the minute.
            for (size_t p = k; p-- > 0;) {
                if (tokens[p].kind == 'l') continue;
                minutes = tokens[p].kind == 'h';
                break;
            }
            for (size_t n = k + 1; !minutes && n < tokens.size(); ++n) {
                if (tokens[n].kind == 'l') continue;
                minutes = tokens[n].kind == 's';
                break;
            }
            // Three or more letters print a month name even next to an hour.
            if (minutes && tk.count <= 2) {
                out += tk.count == 1 ? std::to_string(time.minute) : two(time.minute);
            } else if (tk.count == 1) {
                out += std::to_string(date.month);
            } else if (tk.count == 2) {
                out += two(date.month);
            } else if (tk.count == 3) {
                // The month indexes the table unchecked, so the date passed in must have a month
                // from 1 to 12.
                out += std::string(kMonths[date.month - 1]).substr(0, 3);
            } else {
                out += kMonths[date.month - 1];
            }
            break;
        }
        case 'y':
            if (tk.count <= 2) out += two(date.year % 100);
            else {
                char b[16];
                std::snprintf(b, sizeof b, "%04d", date.year);
                out += b;
            }
            break;
        case 'h': {
            int h = time.hour;
            if (twelveHour) {
                // Hours 0 and 12 both print as 12, and 13 prints as 1.
                h %= 12;
                if (h == 0) h = 12;
            }
            out += tk.count == 1 ? std::to_string(h) : two(h);
            break;
        }
        case 's': out += tk.count == 1 ? std::to_string(time.second) : two(time.second); break;
        case 'f': {
            char b[16];
            std::snprintf(b, sizeof b, "%06d", time.microsecond);
            // Cuts the padded six digits without rounding: 123456 with "fff" prints 123. More than
            // six letters still print six digits.
            out += std::string(b).substr(0, static_cast<size_t>(std::min(tk.count, 6)));
            break;
        }
        case 'a': {
            bool pm = time.hour >= 12;
            std::string word = tk.count == 2 ? (pm ? "PM" : "AM") : (pm ? "P" : "A");
            out += tk.text == "U" ? word : Lower(word);
            break;
        }
        }
    }
    return out;
}

std::string groupThousands(const std::string &digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[static_cast<size_t>(i)]);
        int left = n - i - 1;
        // A comma follows a digit when the count of digits after it is a multiple of three: in
        // 1234567, six remain after the 1 and three after the 4.
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

// Formats |value| with one number section (sign handled by the caller).
std::string formatSection(double value, std::string_view mask, bool withMinus) {
    // Collect the placeholder layout.
    int intZeros = 0, intHashes = 0, decZeros = 0, decHashes = 0;
    bool thousands = false, percent = false, seenPoint = false, anyPlaceholder = false;
    int expDigits = -1;
    bool expPlus = false;
    std::string prefix, suffix;
    // Literals before the first placeholder go to the prefix. The first literal after the number
    // closes it, and from then on even "#" and "0" are copied to the suffix.
    bool inNumber = false, afterNumber = false;
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        std::string lit;
        if (c == '"') {
            auto close = mask.find('"', i + 1);
            if (close == std::string_view::npos) close = mask.size();
            lit = std::string(mask.substr(i + 1, close - i - 1));
            // Stops on the closing quote; the loop's own increment moves past it.
            i = close;
        } else if (c == '\\' && i + 1 < mask.size()) {
            lit = std::string(1, mask[++i]);
        } else if (c == '#' || c == '0') {
            if (afterNumber) {
                suffix += c;
                continue;
            }
            inNumber = anyPlaceholder = true;
            if (seenPoint) (c == '0' ? decZeros : decHashes)++;
            else (c == '0' ? intZeros : intHashes)++;
            continue;
        } else if (c == ',' && inNumber && !seenPoint) {
            thousands = true;
            continue;
        } else if (c == '.' && !seenPoint && !afterNumber) {
            seenPoint = true;
            inNumber = anyPlaceholder = true;
            continue;
        } else if ((c == 'E' || c == 'e') && inNumber && i + 1 < mask.size() &&
                   (mask[i + 1] == '+' || mask[i + 1] == '-')) {
            // An "E" counts as an exponent only inside the number and with a sign behind it;
            // elsewhere it is literal. "-" shows a sign for negative exponents only, "+" for both.
            expPlus = mask[i + 1] == '+';
            size_t j = i + 2;
            int n = 0;
            while (j < mask.size() && (mask[j] == '0' || mask[j] == '#')) ++j, ++n;
            expDigits = std::max(n, 1);
            i = j - 1;
            continue;
        } else if (c == '%') {
            // The sign both scales the value and appears in the text: 0.25 with "0%" prints 25%.
            percent = true;
            lit = "%";
        } else {
            lit = std::string(1, c);
        }
        if (inNumber) {
            afterNumber = true;
            inNumber = false;
        }
        (afterNumber ? suffix : prefix) += lit;
    }
    // A section without placeholders shows just its literal text and leaves out the value, which
    // lets a zero section hold a word.
    if (!anyPlaceholder) return std::string(prefix) + suffix;

    if (percent) value *= 100.0;
    int decimals = decZeros + decHashes;
    std::string exponent;
    if (expDigits >= 0 && value != 0.0) {
        // Chooses the exponent so that the integer part fills its placeholders: 12345 with
        // "0.00E+00" gives e = 4 and 1.23E+04, with "00.0E+00" e = 3 and 12.3E+03. Zero is kept
        // out of this branch because log10 needs a positive value.
        int e = static_cast<int>(std::floor(std::log10(value))) - std::max(intZeros + intHashes, 1) + 1;
        value /= std::pow(10.0, e);
        char b[32];
        std::snprintf(b, sizeof b, "%0*d", std::min(expDigits, 9), std::abs(e) % 100000);
        exponent = std::string("E") + (e < 0 ? "-" : (expPlus ? "+" : "")) + b;
    } else if (expDigits >= 0) {
        exponent = std::string("E") + (expPlus ? "+" : "") + std::string(static_cast<size_t>(expDigits), '0');
    }

    // Half away from zero (value is not negative here), forgiving the binary
    // error of decimal fractions such as 1.005.
    if (decimals <= 15 && value < 1e15) {
        // 1.005 * 100 is stored slightly below 100.5; the added 1e-9 lifts it over the edge, so
        // two decimals give 1.01. For larger values or more decimals this step is skipped and
        // to_chars rounds alone.
        double p = std::pow(10.0, decimals);
        value = std::floor(value * p + 0.5 + 1e-9) / p;
    }
    // to_chars ignores the C locale, so the decimal point is always ".".
    char buf[512];
    // The largest double has 309 integer digits in fixed form, so the buffer leaves room for about
    // 200 decimals.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string fixed(buf, res.ec == std::errc() ? res.ptr : buf);
    std::string intPart = fixed, decPart;
    if (auto dot = fixed.find('.'); dot != std::string::npos) {
        intPart = fixed.substr(0, dot);
        decPart = fixed.substr(dot + 1);
    }
    // Optional decimals drop their trailing zeros.
    while (static_cast<int>(decPart.size()) > decZeros && !decPart.empty() && decPart.back() == '0')
        decPart.pop_back();
    // Integer digits: at least as many as forced zeros; a lone 0 vanishes
    // when the mask has no forced integer digit.
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(intPart.begin(), '0');
    // Grouping comes after the zero padding so that forced zeros are grouped too: 5 with "0,000"
    // prints 0,005.
    if (thousands) intPart = groupThousands(intPart);

    std::string number = intPart;
    if (!decPart.empty()) number += "." + decPart;
    // With only optional digits a zero would leave nothing: 0 with "#.##" prints 0, while 0.5
    // prints .5.
    if (number.empty()) number = "0";
    number += exponent;
    // The minus goes between prefix and digits: -5 with "$0" prints $-5.
    return prefix + (withMinus ? "-" : "") + number + suffix;
}

} // namespace

std::string numberText(double value) {
    if (std::isnan(value)) return "0";
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0) return "0";
    // The shortest text that reads back as the same number, in the C form
    // whatever the locale.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::optional<std::string> nullSection(std::string_view mask) {
    auto secs = sections(mask);
    // An empty fourth section yields an empty string, not nullopt, so a caller can tell "show
    // nothing for null" from "no null section".
    if (secs.size() >= 4) return std::string(secs[3]);
    return std::nullopt;
}

std::string formatNumber(double value, std::string_view mask) {
    if (TrimView(mask).empty() || isKeyword(mask, "[general]")) return numberText(value);
    // The second section carries its own sign marks: -1234.5 prints ($1,234.50).
    if (isKeyword(mask, "[currency]")) mask = "$#,##0.00;($#,##0.00)";
    auto secs = sections(mask);
    // An empty zero section counts as absent, and zero is then shown with the first section.
    if (value == 0 && secs.size() >= 3 && !secs[2].empty()) return formatSection(0, secs[2], false);
    // The value is passed without its sign and no minus is added, so the negative section itself
    // has to mark the number as negative.
    if (value < 0 && secs.size() >= 2 && !secs[1].empty()) return formatSection(-value, secs[1], false);
    // A negative number that rounds to zero prints without a sign.
    std::string s = formatSection(std::fabs(value), secs[0], false);
    if (value < 0 && s.find_first_of("123456789") != std::string::npos)
        s = formatSection(std::fabs(value), secs[0], true);
    return s;
}

// weekday() gives 1 to 7, hence the - 1. The view points at a constant string and stays valid.
std::string_view dayName(const Date &d) { return kDays[d.weekday() - 1]; }

std::string formatDate(const Date &d, std::string_view mask) {
    if (TrimView(mask).empty() || isKeyword(mask, "[general]")) mask = kShortDateMask;
    return formatCalendar(&d, nullptr, mask);
}

std::string formatTime(const Time &t, std::string_view mask) {
    if (TrimView(mask).empty() || isKeyword(mask, "[general]")) mask = kTimeMask;
    return formatCalendar(nullptr, &t, mask);
}

namespace {

// The default date-time form written straight out, without reading a mask:
// listings write it once per row. False for a value it cannot write so.
bool writeDefaultDateTime(const DateTime &dt, std::string &out) {
    const int parts[] = {dt.date.month, dt.date.day, dt.time.hour, dt.time.minute, dt.time.second};
    // Values outside these ranges would not fit the fixed-width layout, so the caller falls back
    // to the mask route for them.
    if (dt.date.year < 0 || dt.date.year > 9999) return false;
    for (int v : parts)
        if (v < 0 || v > 99) return false;
    char b[19];
    int y = dt.date.year;
    for (int i = 3; i >= 0; --i, y /= 10) b[i] = static_cast<char>('0' + y % 10);
    const char separators[] = {'-', '-', ' ', ':', ':'};
    for (int k = 0; k < 5; ++k) {
        // Each round writes a separator and two digits: separators land at 4, 7, 10, 13 and 16,
        // and the last digit at 18 fills the 19 bytes.
        b[4 + 3 * k] = separators[k];
        b[5 + 3 * k] = static_cast<char>('0' + parts[k] / 10);
        b[6 + 3 * k] = static_cast<char>('0' + parts[k] % 10);
    }
    out.assign(b, sizeof b);
    return true;
}

} // namespace

std::string formatDateTime(const DateTime &dt, std::string_view mask) {
    if (TrimView(mask).empty()) mask = kDateTimeMask;
    // Only the exact default mask takes the shortcut. A change to kDateTimeMask must be matched in
    // writeDefaultDateTime, which has the layout built in.
    if (std::string out; mask == kDateTimeMask && writeDefaultDateTime(dt, out)) return out;
    return formatCalendar(&dt.date, &dt.time, mask);
}

std::string formatText(std::string_view text, std::string_view mask) {
    auto secs = sections(mask);
    mask = secs.empty() ? mask : secs[0];
    // Without an "@" the mask has nowhere to put the text, so the text is returned whole.
    if (TrimView(mask).empty() || isKeyword(mask, "[general]") || mask.find('@') == std::string_view::npos)
        return std::string(text);
    std::string out;
    size_t next = 0;
    for (char c : mask) {
        if (c == '@') {
            // "5551234" with "@@@-@@@@" gives 555-1234. Missing characters become spaces, and text
            // beyond the last "@" is dropped.
            if (next < text.size()) out.push_back(text[next++]);
            else out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string String(double value, std::string_view format) { return formatNumber(value, format); }
std::string String(long value, std::string_view format) {
    // Without a format the integer is printed directly; going through double would lose digits
    // beyond 2^53.
    if (TrimView(format).empty()) return std::to_string(value);
    return formatNumber(static_cast<double>(value), format);
}
std::string String(int value, std::string_view format) { return String(static_cast<long>(value), format); }
std::string String(const Date &d, std::string_view format) { return formatDate(d, format); }
std::string String(const Time &t, std::string_view format) { return formatTime(t, format); }
std::string String(const DateTime &dt, std::string_view format) { return formatDateTime(dt, format); }
std::string String(bool value) { return value ? "true" : "false"; }

} // namespace rt
