/*
 * Splits DBParm lists and connect strings into name and value pairs, looks names up in them,
 * writes a value back in braces where needed, and masks passwords in text. Both parsers walk one
 * index through the text, share `readEnclosed` for quoted or braced values, and give up with
 * nullopt at the first malformed item. The lookups work on the parsed lists, while `scrubSecrets`
 * works on raw text, so text that would not parse is scrubbed as well. Nothing is kept between
 * calls.
 */
#include "runtime/sql/dbparm.h"

#include "runtime/text/strings.h"

#include <array>

namespace rt {

namespace {

// One fixed length for every value, so the output does not tell how long a password was.
constexpr std::string_view kMask = "********";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Answers a view into `s`, so the text behind it must outlive the result. Text of blanks alone
// gives an empty view.
std::string_view trimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Bytes from 0x80 up count as part of a word, which keeps UTF-8 letters whole. The parameter is
// unsigned because a plain char may be negative there; callers cast first.
bool isWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c >= 0x80;
}

void fail(std::string *error, std::string_view why) {
    if (error) *error = std::string(why);
}

} // namespace

// Reads an enclosed value from `i` (just past its opening character) up to
// `close`, a doubled `close` standing for one; leaves `i` past the closing
// character. False when the text ends first.
static bool readEnclosed(std::string_view text, size_t &i, char close, std::string &value) {
    const size_t n = text.size();
    while (i < n) {
        if (text[i] == close) {
            // The doubled character has to be tested before the end is accepted: with `'` as
            // `close`, `a''b'` gives `a'b` and stops after the last quote.
            if (i + 1 < n && text[i + 1] == close) {
                value += close;
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        value += text[i++];
    }
    // `value` may hold a partial text here; the callers drop it and answer nullopt.
    return false;
}

std::optional<std::vector<Parameter>> parseDBParm(std::string_view text, std::string *error) {
    std::vector<Parameter> items;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // One item: name up to "=".
        size_t start = i;
        while (i < n && text[i] != '=' && text[i] != ',') ++i;
        if (i >= n || text[i] == ',') {
            // A comma or the end came before any "=". Blank stretches are passed over, so
            // `a=1,,b=2,` gives two items; anything else is an error.
            if (trimBlanks(text.substr(start, i - start)).empty()) {
                // Empty item between commas (or a trailing comma): nothing to keep.
                if (i < n) ++i;
                continue;
            }
            fail(error, "a DBParm item has no \"=\"");
            return std::nullopt;
        }
        auto name = trimBlanks(text.substr(start, i - start));
        if (name.empty()) {
            fail(error, "a DBParm item has no name");
            return std::nullopt;
        }
        ++i; // past "="
        while (i < n && isBlank(text[i])) ++i;
        std::string value;
        if (i < n && (text[i] == '\'' || text[i] == '"')) {
            const char quote = text[i++];
            if (!readEnclosed(text, i, quote, value)) {
                fail(error, "a quoted DBParm value has no closing quote");
                return std::nullopt;
            }
            while (i < n && isBlank(text[i])) ++i;
            // After the closing quote only blanks may stand before the comma, so `a='x'y` is
            // refused rather than cut to `x`.
            if (i < n && text[i] != ',') {
                fail(error, "text follows a quoted DBParm value");
                return std::nullopt;
            }
        } else {
            // A quote that is not the first character is plain text here, and so is a further "=":
            // `a=b=c` gives the name `a` and the value `b=c`.
            size_t vs = i;
            while (i < n && text[i] != ',') ++i;
            value = std::string(trimBlanks(text.substr(vs, i - vs)));
        }
        if (i < n) ++i; // past ","
        // Repeated names are all kept in text order; `findParameter` then answers the first.
        items.push_back({std::string(name), std::move(value)});
    }
    return items;
}

std::optional<std::vector<Parameter>> parseConnectString(std::string_view text, std::string *error) {
    std::vector<Parameter> items;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        size_t start = i;
        while (i < n && text[i] != '=' && text[i] != ';') ++i;
        auto key = trimBlanks(text.substr(start, i - start));
        // Without "=" only an empty stretch is accepted, as in `;;` or after a trailing ";".
        if (i >= n || text[i] == ';') {
            if (!key.empty()) {
                fail(error, "a connect string attribute has no \"=\"");
                return std::nullopt;
            }
            if (i < n) ++i;
            continue;
        }
        ++i; // past "="
        while (i < n && isBlank(text[i])) ++i;
        std::string value;
        if (i < n && text[i] == '{') {
            ++i;
            // Inside braces ";" does not end the value: `{a;b}}c}` gives `a;b}c`.
            if (!readEnclosed(text, i, '}', value)) {
                fail(error, "a braced connect string value has no closing brace");
                return std::nullopt;
            }
            // Anything up to the next ";" after the brace is ignored, as drivers do.
            while (i < n && text[i] != ';') ++i;
        } else {
            size_t vs = i;
            while (i < n && text[i] != ';') ++i;
            value = std::string(trimBlanks(text.substr(vs, i - vs)));
        }
        if (i < n) ++i; // past ";"
        // Tested only after the value has been read, so `={abc` reports the missing brace, not the
        // missing name.
        if (key.empty()) {
            fail(error, "a connect string attribute has no name");
            return std::nullopt;
        }
        items.push_back({std::string(key), std::move(value)});
    }
    return items;
}

// Answers a copy. A name present with an empty value gives an empty string, which differs from
// nullopt for an absent name.
std::optional<std::string> findParameter(const std::vector<Parameter> &items, std::string_view name) {
    for (const auto &p : items)
        if (EqualsNoCase(p.name, name)) return p.value;
    return std::nullopt;
}

std::string connectStringValue(std::string_view value) {
    // The empty test comes first because `front` and `back` may not be called on an empty view. An
    // empty value stays unbraced.
    bool brace = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    for (char c : value)
        if (c == ';' || c == '{' || c == '}' || c == '=') brace = true;
    if (!brace) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        // Only the closing brace is doubled, matching what `parseConnectString` undoes: `p}w;`
        // becomes `{p}}w;}` and reads back as `p}w;`.
        if (c == '}') out += '}';
    }
    out += '}';
    return out;
}

bool namesDataSource(const std::vector<Parameter> &attributes) {
    for (const char *key : {"DSN", "FILEDSN", "DRIVER"}) {
        // Only the first attribute of each name counts, and a blank value names nothing, so `DSN=`
        // alone gives false.
        auto v = findParameter(attributes, key);
        if (v && !trimBlanks(*v).empty()) return true;
    }
    return false;
}

bool isSecretName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNames = {
        "PWD", "PASSWORD", "LOGPASS", "LOGPASSWORD", "DBPASS", "DATABASEPASSWORD"};
    // The whole trimmed name must match, without regard to case; a longer name that merely
    // contains one of these does not.
    auto key = trimBlanks(name);
    for (auto k : kNames)
        if (EqualsNoCase(key, k)) return true;
    return false;
}

std::string scrubSecrets(std::string_view text, const std::vector<std::string> &secrets) {
    // First the values after password keys, wherever they stand.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // A key is looked for only at the start of a word and read to its end, so the `PWD` inside
        // `MYPWD=x` is not taken for a key.
        if (isWordByte(static_cast<unsigned char>(text[i])) &&
            (i == 0 || !isWordByte(static_cast<unsigned char>(text[i - 1])))) {
            size_t e = i;
            while (e < n && isWordByte(static_cast<unsigned char>(text[e]))) ++e;
            size_t eq = e;
            while (eq < n && (text[eq] == ' ' || text[eq] == '\t')) ++eq;
            if (eq < n && text[eq] == '=' && isSecretName(text.substr(i, e - i))) {
                size_t v = eq + 1;
                while (v < n && (text[v] == ' ' || text[v] == '\t')) ++v;
                size_t ve = v;
                // A braced value is skipped up to its single closing brace, so a ";" inside cannot
                // end it early. An unclosed brace runs to the end of the text, and all of it is
                // masked.
                if (ve < n && text[ve] == '{') {
                    ++ve;
                    while (ve < n) {
                        if (text[ve] == '}') {
                            if (ve + 1 < n && text[ve + 1] == '}') {
                                ve += 2;
                                continue;
                            }
                            ++ve;
                            break;
                        }
                        ++ve;
                    }
                } else if (ve < n && (text[ve] == '\'' || text[ve] == '"')) {
                    const char q = text[ve++];
                    while (ve < n && text[ve] != q) ++ve;
                    if (ve < n) ++ve;
                } else {
                    while (ve < n && text[ve] != ';' && text[ve] != ',' && text[ve] != '\n' &&
                           text[ve] != '\r' && text[ve] != ' ' && text[ve] != '\t')
                        ++ve;
                }
                // Key, "=" and blanks are kept and only the value is replaced: `PWD = {a;b};UID=x`
                // becomes `PWD = ********;UID=x`. An empty value, as in `PWD=;`, gets no mask.
                out.append(text.substr(i, v - i));
                if (ve > v) out.append(kMask);
                i = ve;
                continue;
            }
            // An ordinary word is copied whole, so the next pass never starts in its middle.
            out.append(text.substr(i, e - i));
            i = e;
            continue;
        }
        out += text[i++];
    }

    // Then every occurrence of the secrets themselves.
    for (const auto &secret : secrets) {
        // An empty secret would be found at every position without moving `p` on, and the loop
        // below would never end.
        if (secret.empty()) continue;
        // With the secret `sql`, `mysql error: sql` becomes `mysql error: ********`.
        const bool wholeWordOnly = secret.size() < 4;
        std::string next;
        next.reserve(out.size());
        size_t p = 0;
        for (;;) {
            size_t f = out.find(secret, p);
            if (f == std::string::npos) break;
            size_t end = f + secret.size();
            bool ok = true;
            if (wholeWordOnly) {
                // The neighbours are read from `out`, not from `next`, so earlier replacements do
                // not affect the test. The start and end of the text count as word borders.
                bool before = f > 0 && isWordByte(static_cast<unsigned char>(out[f - 1]));
                bool after = end < out.size() && isWordByte(static_cast<unsigned char>(out[end]));
                ok = !before && !after;
            }
            next.append(out, p, f - p);
            if (ok) {
                next.append(kMask);
            } else {
                next.append(out, f, secret.size());
            }
            p = end;
        }
        next.append(out, p, std::string::npos);
        // The next secret is searched in the text already masked for the ones before it.
        out = std::move(next);
    }
    return out;
}

} // namespace rt
