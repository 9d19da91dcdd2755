/*
 * Parses INI text once, in the constructor, into a table of lines and two indexes, and answers
 * every later call from these. Names are matched in lower case, while spelling and layout come
 * from the kept text. Lookups go from section name to section indexes to a line number. Writing
 * leaves the object unchanged: it decides per line what is replaced or added, then builds a new
 * string in one pass. The section texts handed out are views into the kept text, so they must not
 * outlive the object.
 */
#include "runtime/profile/inifile.h"

#include "runtime/text/strings.h"

#include <unordered_set>

namespace rt {

namespace {

std::string_view trimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

} // namespace

IniFile::IniFile(std::string text) : text_(std::move(text)) {
    std::string_view t = text_;
    size_t crlf = 0, lfOnly = 0;
    int current = -1;
    // Each line begins where the previous one ended, so the lines cover the text without gaps and
    // copying them all gives it back. A final line end opens no extra empty line.
    for (size_t at = 0; at < t.size();) {
        Line line;
        line.begin = at;
        size_t nl = t.find('\n', at);
        line.end = nl == std::string_view::npos ? t.size() : nl + 1;
        line.contentEnd = nl == std::string_view::npos ? t.size() : nl;
        if (nl != std::string_view::npos) {
            // For "a=1\r\n" at 0 the newline is at 4, so the content ends at 3 and the line at 5.
            // The first test keeps an empty line from looking at the byte before it.
            if (line.contentEnd > at && t[line.contentEnd - 1] == '\r') {
                --line.contentEnd;
                ++crlf;
            } else {
                ++lfOnly;
            }
        }
        auto content = trimBlanks(t.substr(at, line.contentEnd - at));
        size_t index = lines_.size();
        // Text after the first "]" is ignored, so "[ Main ] x" opens "main", and "[]" opens a
        // section with an empty name. Without a "]" the line is tried as a key line instead.
        if (content.size() >= 2 && content.front() == '[' && content.find(']') != std::string_view::npos) {
            auto name = trimBlanks(content.substr(1, content.find(']') - 1));
            Section s;
            s.name = Lower(name);
            s.headerLine = s.lastLine = s.lastKeyLine = index;
            current = static_cast<int>(sections_.size());
            // A repeated name gets a section of its own, listed after the earlier ones. The key
            // index grows with the section list, since both are addressed by the same number.
            sectionIndex_[s.name].push_back(current);
            sections_.push_back(std::move(s));
            keyIndex_.emplace_back();
            line.header = true;
        } else if (current >= 0 && !content.empty() && content.front() != ';') {
            auto eq = content.find('=');
            if (eq != std::string_view::npos) {
                auto key = trimBlanks(content.substr(0, eq));
                if (!key.empty()) {
                    line.key = Lower(key);
                    // Only the first "=" separates, so "a=b=c" holds the value "b=c".
                    line.value = std::string(trimBlanks(content.substr(eq + 1)));
                    // emplace leaves an existing key alone, so the first occurrence wins. A
                    // duplicate still moves the last key line, which puts added keys below it.
                    keyIndex_[static_cast<size_t>(current)].emplace(line.key, index);
                    sections_[static_cast<size_t>(current)].lastKeyLine = index;
                    sections_[static_cast<size_t>(current)].hasKeys = true;
                }
            }
        }
        line.section = current;
        if (current >= 0) sections_[static_cast<size_t>(current)].lastLine = index;
        lines_.push_back(std::move(line));
        at = lines_.back().end;
    }
    // Used only for lines that a write adds. A tie, or a text without line ends, keeps CR LF.
    if (lfOnly > crlf) lineEnd_ = "\n";
}

const std::string *IniFile::find(std::string_view section, std::string_view key) const {
    auto s = sectionIndex_.find(Lower(TrimView(section)));
    if (s == sectionIndex_.end()) return nullptr;
    auto k = Lower(TrimView(key));
    // A key missing from the first section of the name may still be found in a later one. The
    // returned pointer leads into the line table and lives as long as the object.
    for (int idx : s->second) {
        auto &keys = keyIndex_[static_cast<size_t>(idx)];
        auto hit = keys.find(k);
        if (hit != keys.end()) return &lines_[hit->second].value;
    }
    return nullptr;
}

bool IniFile::hasSection(std::string_view section) const {
    return sectionIndex_.contains(Lower(TrimView(section)));
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    auto s = sectionIndex_.find(Lower(TrimView(section)));
    if (s == sectionIndex_.end()) return out;
    // The views refer to keys in the line table, which does not change here.
    std::unordered_set<std::string_view> seen;
    for (int idx : s->second) {
        const Section &sec = sections_[static_cast<size_t>(idx)];
        for (size_t i = sec.headerLine + 1; i <= sec.lastLine && i < lines_.size(); ++i) {
            const Line &line = lines_[i];
            if (line.key.empty() || !seen.insert(line.key).second) continue;
            std::string_view content = std::string_view(text_).substr(line.begin, line.contentEnd - line.begin);
            // The stored key is lower case, so the spelling is cut from the text again.
            out.emplace_back(trimBlanks(content.substr(0, content.find('='))));
        }
    }
    return out;
}

std::vector<IniFile::SectionText> IniFile::sections() const {
    std::vector<SectionText> out;
    out.reserve(sections_.size());
    for (const Section &s : sections_) {
        size_t begin = lines_[s.headerLine].begin, end = lines_[s.lastLine].end;
        out.push_back({s.name, std::string_view(text_).substr(begin, end - begin)});
    }
    return out;
}

std::string IniFile::withValue(std::string_view section, std::string_view key, std::string_view value) const {
    return withValues({{std::string(section), std::string(key), std::string(value)}});
}

std::string IniFile::withValues(const std::vector<Setting> &settings) const {
    std::string_view t = text_;
    // Where each setting goes: the line whose value it replaces, keeping the
    // key as the file spells it; or after the last key of the first section
    // of its name (right after the header when it has none), ahead of the
    // blank lines that close it; or into a section added at the end.
    std::unordered_map<size_t, const Setting *> replaced;
    // These tables point into the caller's settings, which must stay in place until the text is
    // built.
    std::unordered_map<size_t, std::vector<const Setting *>> addedAfter;
    std::vector<std::vector<const Setting *>> added;
    std::unordered_map<std::string, size_t> addedIndex;
    size_t extra = 0;
    for (const Setting &setting : settings) {
        extra += setting.section.size() + setting.key.size() + setting.value.size() + 8;
        std::string name = Lower(TrimView(setting.section));
        auto sec = sectionIndex_.find(name);
        if (sec == sectionIndex_.end()) {
            // Settings for one new section are grouped whatever their case, and the vector keeps
            // the order in which the sections were first named. The first setting's spelling
            // becomes the header.
            auto [at, fresh] = addedIndex.try_emplace(name, added.size());
            if (fresh) added.emplace_back();
            added[at->second].push_back(&setting);
            continue;
        }
        auto k = Lower(TrimView(setting.key));
        bool found = false;
        // The same search order as in find(), so the line replaced is the one that find() reads.
        for (int idx : sec->second) {
            auto &keys = keyIndex_[static_cast<size_t>(idx)];
            auto hit = keys.find(k);
            if (hit == keys.end()) continue;
            replaced[hit->second] = &setting;
            found = true;
            break;
        }
        if (found) continue;
        const Section &first = sections_[static_cast<size_t>(sec->second.front())];
        addedAfter[first.hasKeys ? first.lastKeyLine : first.headerLine].push_back(&setting);
    }

    auto keyLine = [&](std::string &out, const Setting &setting) {
        out.append(setting.key);
        out.push_back('=');
        out.append(setting.value);
        out.append(lineEnd_);
    };
    std::string out;
    out.reserve(t.size() + extra);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line &line = lines_[i];
        if (auto r = replaced.find(i); r != replaced.end()) {
            std::string_view content = t.substr(line.begin, line.contentEnd - line.begin);
            // Everything up to the "=" stays, and blanks after it go with the old value: "Size =
            // 10" set to 12 becomes "Size =12".
            out.append(content.substr(0, content.find('=') + 1));
            out.append(r->second->value);
            out.append(t.substr(line.contentEnd, line.end - line.contentEnd));
        } else {
            out.append(t.substr(line.begin, line.end - line.begin));
        }
        // Checked for replaced lines too, since the last key of a section can get a new value and
        // be followed by new keys in one call.
        if (auto a = addedAfter.find(i); a != addedAfter.end()) {
            if (line.end == line.contentEnd) out.append(lineEnd_); // the last line had no line end
            for (const Setting *setting : a->second) keyLine(out, *setting);
        }
    }
    // Keeps a new header from joining an unended last line. An empty text starts directly with the
    // header: "[s]\r\nk=v\r\n".
    if (!added.empty() && !t.empty() && t.back() != '\n') out.append(lineEnd_);
    for (const auto &section : added) {
        out.push_back('[');
        out.append(section.front()->section);
        out.push_back(']');
        out.append(lineEnd_);
        for (const Setting *setting : section) keyLine(out, *setting);
    }
    return out;
}

} // namespace rt
