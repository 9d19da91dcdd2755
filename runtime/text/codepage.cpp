/*
 * Converts text between the current code page, UTF-8 and QString with iconv. One process-wide
 * State holds the code page name and two properties that setCodePage derives from it. The QString
 * functions go through toUtf8 and fromUtf8, which hand text with any byte from 0x80 up to convert.
 * A new code page therefore affects later conversions only; strings already converted are not
 * touched.
 */
#include "runtime/text/codepage.h"

#include "runtime/text/strings.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace rt {

namespace {

enum class Lead { None, Gbk, Sjis };

// The three values describe one code page and must change together under the mutex; the defaults
// agree with each other for Windows-1252.
struct State {
    std::string name = "WINDOWS-1252";
    Lead lead = Lead::None;
    bool oneForm = true; // see oneFormEach
    std::mutex mutex;
};

State &state() {
    static State s;
    return s;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (auto &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// Matches the whole upper-case name that normalise yields. A double-byte spelling not listed
// counts as single-byte, so a new alias has to be added here.
Lead leadFor(const std::string &n) {
    if (n == "GBK" || n == "CP936" || n == "GB2312" || n == "GB18030" || n == "BIG5" ||
        n == "CP950" || n == "BIG5-HKSCS" || n == "CP949" || n == "EUC-KR" || n == "UHC" ||
        n == "EUC-CN")
        return Lead::Gbk;
    if (n == "SHIFT_JIS" || n == "SJIS" || n == "CP932" || n == "MS_KANJI" || n == "WINDOWS-31J")
        return Lead::Sjis;
    return Lead::None;
}

// Code pages in which each character they hold has one form: a text that
// converts to them without a substitution comes back whole. Others (CP932,
// EUC-KR, Shift-JIS; 1255 and 1258, which compose accents) hold some
// characters only as others, which only converting back shows.
bool oneFormEach(const std::string &n) {
    static const char *const kNames[] = {
        "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1256",
        "WINDOWS-1257", "CP1250", "CP1251", "CP1253", "CP1254", "CP1256", "CP1257", "GBK", "CP936",
        "GB2312", "EUC-CN", "GB18030", "CP949", "UHC", "CP950", "BIG5"};
    for (const char *name : kNames)
        if (n == name) return true;
    // Only a match at position 0 counts, so "ISO-8859-15" passes.
    return n.rfind("ISO-8859-", 0) == 0;
}

// Bare numbers become names that the tables above know: "936" gives "CP936", while "gbk" is only
// put in upper case.
std::string normalise(std::string_view name) {
    auto n = upperAscii(TrimView(name));
    if (n == "1252" || n == "CP1252" || n == "ANSI") return "WINDOWS-1252";
    if (n == "936") return "CP936";
    if (n == "950") return "CP950";
    if (n == "932") return "CP932";
    if (n == "949") return "CP949";
    return n;
}

// What a conversion substituted: nothing, something, or it cannot tell
// (iconv does not count the substitutions of a call that ran out of room).
enum class Substituted { Nothing, Something, Unknown };

// Converts with iconv; bytes that cannot be converted are replaced.
std::string convert(const std::string &from, const std::string &to, std::string_view in,
                    std::string_view replacement, Substituted *substituted = nullptr) {
    Substituted s = Substituted::Nothing;
    if (in.empty()) return {};
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Kept before the result is examined: a call that stops with an error has already
        // converted the text ahead of the stop.
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // 5000 accented letters bound for Windows-1252 overfill the 4096-byte buffer, and
                // the -1 returned hides any count. A substitution already seen stays the stronger
                // answer.
                if (s == Substituted::Nothing) s = Substituted::Unknown;
                continue;
            }
            // EILSEQ or EINVAL (truncated sequence): skip one byte.
            out.append(replacement);
            s = Substituted::Something;
            // A three-byte UTF-8 character cut after two bytes thus yields two replacements, one
            // for each byte left.
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (r > 0) {
            s = Substituted::Something; // '?' or a near letter (//TRANSLIT)
        }
    }
    // Some converters hold back a character that a following accent might join; this last call
    // writes it out.
    char *dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    iconv_close(cd);
    if (substituted) *substituted = s;
    return out;
}

bool asciiOnly(std::string_view s) {
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and pass
    // as ASCII.
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

} // namespace

bool setCodePage(std::string_view name) {
    auto n = normalise(name);
    // The trial open comes before the state is touched, so an unknown name changes nothing.
    iconv_t cd = iconv_open("UTF-8", n.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    auto &s = state();
    std::lock_guard lock(s.mutex);
    s.name = n;
    s.lead = leadFor(n);
    s.oneForm = oneFormEach(n);
    return true;
}

std::string codePage() {
    auto &s = state();
    std::lock_guard lock(s.mutex);
    return s.name;
}

bool codePageIsDoubleByte() { return state().lead != Lead::None; }

// Judges the byte alone. A second byte may lie in the same range, so callers must step through a
// text from its start. 0xB1 is a lead byte for Gbk but a whole character for Sjis.
bool isLeadByte(unsigned char c) {
    switch (state().lead) {
    case Lead::None: return false;
    case Lead::Gbk: return c >= 0x81 && c <= 0xFE;
    case Lead::Sjis: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    }
    return false;
}

std::string toUtf8(std::string_view bytes) {
    if (asciiOnly(bytes)) return std::string(bytes);
    return convert(codePage(), "UTF-8", bytes, "\xEF\xBF\xBD");
}

std::string fromUtf8(std::string_view utf8) {
    if (asciiOnly(utf8)) return std::string(utf8);
    return convert("UTF-8", codePage() + "//TRANSLIT", utf8, "?");
}

std::string fromUtf8(std::string_view utf8, bool *lost) {
    if (!lost) return fromUtf8(utf8);
    *lost = false;
    if (asciiOnly(utf8)) return std::string(utf8);
    auto &s = state();
    // Name and oneForm are copied under one lock so that they belong to the same code page; iconv
    // then runs without holding it.
    std::unique_lock lock(s.mutex);
    const std::string name = s.name;
    const bool oneForm = s.oneForm;
    lock.unlock();
    Substituted substituted = Substituted::Nothing;
    std::string out = convert("UTF-8", name + "//TRANSLIT", utf8, "?", &substituted);
    // A known substitution settles it; converting back is paid for only when the count is unknown
    // or the code page may alter a character silently.
    if (substituted == Substituted::Something)
        *lost = true;
    else if (substituted == Substituted::Unknown || !oneForm)
        *lost = convert(name, "UTF-8", out, "\xEF\xBF\xBD") != utf8;
    return out;
}

QString toQString(std::string_view bytes) {
    if (asciiOnly(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    auto u = toUtf8(bytes);
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

std::string fromQString(const QString &text) {
    auto u = text.toUtf8();
    return fromUtf8(std::string_view(u.constData(), static_cast<size_t>(u.size())));
}

} // namespace rt
