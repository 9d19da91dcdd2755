/*
 * Cuts pieces off the front of a source text for callers that walk it. A marker search goes
 * through SourceText::find, which looks for the marker among a few remembered patterns, lets
 * searchFrom answer in absolute offsets and turns the result back into an offset in the rest. The
 * u_analysis operations take their view of the rest first and consume afterwards; the view points
 * into the caller's string, so moving pos_ does not disturb it. Position and memo live in the
 * SourceText passed in.
 */
#include "outline/analysis.h"

#include "runtime/text/strings.h"

namespace vx {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Compares without building the pattern, so a remembered marker costs no allocation. At a line
// start, "end type" (8 bytes) matches a stored pattern of 10 bytes that begins with CR LF.
bool samePattern(const std::string &pattern, std::string_view marker, bool atLineStart) {
    if (!atLineStart) return pattern == marker;
    return pattern.size() == marker.size() + 2 && pattern.starts_with(kCrLf) &&
           std::string_view(pattern).substr(2) == marker;
}

} // namespace

// Comparing before adding keeps pos_ within the text even for a huge n; rest() relies on that,
// since substr throws past the end.
void SourceText::consume(std::size_t n) { pos_ = n >= size() ? text_.size() : pos_ + n; }

std::size_t SourceText::searchFrom(const std::string &pattern, std::size_t from) {
    for (auto &m : memo_) {
        if (m.pattern != pattern) continue;
        // Nothing lies between m.from and m.at, so the answer stands for any
        // later start up to m.at.
        if (m.from <= from && (m.at == npos || m.at >= from)) return m.at;
        // Reached when the start lies before m.from or behind m.at. With 50 found from 0, a start
        // of 20 is still answered by 50, while 60 scans anew from 60 and refreshes the same slot.
        m.from = from;
        m.at = text_.find(pattern, from);
        return m.at;
    }
    // Slots are overwritten in turn; a pattern that lost its slot costs a new scan, not a wrong
    // answer.
    auto &m = memo_[memoNext_];
    memoNext_ = (memoNext_ + 1) % memo_.size();
    m.pattern = pattern;
    m.from = from;
    m.at = text_.find(pattern, from);
    return m.at;
}

std::size_t SourceText::find(std::string_view marker, bool atLineStart) {
    if (marker.empty() || empty()) return npos;
    // The CR LF before this position may already be consumed, so a pattern that includes it would
    // miss a marker at the very front.
    if (atLineStart && rest().starts_with(marker)) return 0;
    for (auto &m : memo_) {
        if (!m.pattern.empty() && samePattern(m.pattern, marker, atLineStart)) {
            auto at = searchFrom(m.pattern, pos_);
            if (at == npos) return npos;
            // Steps over the CR LF of the pattern: in "ab" CR LF "end" the pattern lies at 2 and
            // the answer is 4.
            return at - pos_ + (atLineStart ? 2 : 0);
        }
    }
    std::string pattern;
    if (atLineStart) pattern.append(kCrLf);
    pattern.append(marker);
    auto at = searchFrom(pattern, pos_);
    if (at == npos) return npos;
    return at - pos_ + (atLineStart ? 2 : 0);
}

std::string_view u_analysis::of_section(SourceText &as_text, std::string_view as_start,
                                        std::string_view as_end) const {
    auto start = as_text.find(as_start);
    if (start == SourceText::npos) return {};
    auto end = as_text.find(as_end);
    if (end == SourceText::npos || end < start) return {};
    auto rest = as_text.rest();
    // For "forward" CR LF "end forward" CR LF the start marker ends at 9 but the end marker begins
    // at 7; the section is empty, yet both markers are consumed.
    auto begin = start + as_start.size();
    // The markers may share bytes (an empty forward block): no section then.
    std::string_view section = end > begin ? rest.substr(begin, end - begin) : std::string_view();
    as_text.consume(end + as_end.size());
    return section;
}

std::string_view u_analysis::of_line(SourceText &as_text) const {
    auto rest = as_text.rest();
    auto at = rest.find(kCrLf);
    if (at == std::string_view::npos) {
        as_text.consume(rest.size());
        return rest;
    }
    as_text.consume(at + 2);
    return rest.substr(0, at);
}

std::string_view u_analysis::of_textline(SourceText &as_text) const {
    std::string_view line;
    do line = of_line(as_text);
    while (line.empty() && !as_text.empty());
    return line;
}

std::string_view u_analysis::of_word(SourceText &as_text) const {
    auto skipBlanks = [&as_text] {
        auto rest = as_text.rest();
        auto b = rest.find_first_not_of(' ');
        as_text.consume(b == std::string_view::npos ? rest.size() : b);
    };
    skipBlanks();
    auto rest = as_text.rest();
    auto at = rest.find(' ');
    if (at == std::string_view::npos) {
        as_text.consume(rest.size());
        return rest;
    }
    // The blanks behind the word go too, so the rest begins with the next word: "  from  menu"
    // answers "from" and leaves "menu".
    as_text.consume(at + 1);
    skipBlanks();
    return rest.substr(0, at);
}

std::string_view u_analysis::of_section(SourceText &as_text, std::string_view as_end) const {
    auto at = as_text.find(as_end);
    if (at == SourceText::npos) return {};
    auto section = as_text.rest().substr(0, at);
    as_text.consume(at + as_end.size());
    return section;
}

std::string_view u_analysis::of_body(SourceText &as_text, std::string_view as_end) const {
    auto at = as_text.find(as_end, true);
    if (at == SourceText::npos) return {};
    // The offset is that of the marker itself, so a body keeps the CR LF that ends its last line.
    auto section = as_text.rest().substr(0, at);
    as_text.consume(at + as_end.size());
    return section;
}

std::string u_analysis::of_format(std::string_view as_text, int ai_len) const {
    if (ai_len <= 0) return {};
    // Both replacements keep the length, so only the first ai_len bytes (and
    // one more, to see a CR LF that the cut would halve) can reach the cell.
    auto len = static_cast<std::size_t>(ai_len);
    auto cell = of_replace(of_replace(as_text.substr(0, len + 1), "\t", " "), kCrLf, "; ");
    cell.resize(rt::LeftWhole(cell, ai_len).size());
    return cell;
}

std::string u_analysis::of_replace(std::string_view csource, std::string_view cold,
                                   std::string_view cnew) const {
    // An empty pattern would match at the same place forever, as the loop advances by its length.
    if (cold.empty()) return std::string(csource);
    std::string out;
    out.reserve(csource.size());
    std::size_t from = 0;
    for (std::size_t at; (at = csource.find(cold, from)) != std::string_view::npos; from = at + cold.size()) {
        out.append(csource.substr(from, at - from));
        out.append(cnew);
    }
    out.append(csource.substr(from));
    return out;
}

} // namespace vx
