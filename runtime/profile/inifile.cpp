#include "runtime/profile/inifile.h"

#include "runtime/text/strings.h"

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
    for (size_t at = 0; at < t.size();) {
        Line line;
        line.begin = at;
        size_t nl = t.find('\n', at);
        line.end = nl == std::string_view::npos ? t.size() : nl + 1;
        line.contentEnd = nl == std::string_view::npos ? t.size() : nl;
        if (nl != std::string_view::npos) {
            if (line.contentEnd > at && t[line.contentEnd - 1] == '\r') {
                --line.contentEnd;
                ++crlf;
            } else {
                ++lfOnly;
            }
        }
        auto content = trimBlanks(t.substr(at, line.contentEnd - at));
        size_t index = lines_.size();
        if (content.size() >= 2 && content.front() == '[' && content.find(']') != std::string_view::npos) {
            auto name = trimBlanks(content.substr(1, content.find(']') - 1));
            Section s;
            s.name = Lower(name);
            s.headerLine = s.lastLine = s.lastKeyLine = index;
            current = static_cast<int>(sections_.size());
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
                    line.value = std::string(trimBlanks(content.substr(eq + 1)));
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
    if (lfOnly > crlf) lineEnd_ = "\n";
}

const std::string *IniFile::find(std::string_view section, std::string_view key) const {
    auto s = sectionIndex_.find(Lower(TrimView(section)));
    if (s == sectionIndex_.end()) return nullptr;
    auto k = Lower(TrimView(key));
    for (int idx : s->second) {
        auto &keys = keyIndex_[static_cast<size_t>(idx)];
        auto hit = keys.find(k);
        if (hit != keys.end()) return &lines_[hit->second].value;
    }
    return nullptr;
}

std::string IniFile::withValue(std::string_view section, std::string_view key, std::string_view value) const {
    std::string_view t = text_;
    auto sec = sectionIndex_.find(Lower(TrimView(section)));
    auto k = Lower(TrimView(key));
    std::string out;
    out.reserve(t.size() + key.size() + value.size() + section.size() + 8);

    if (sec != sectionIndex_.end()) {
        for (int idx : sec->second) {
            auto &keys = keyIndex_[static_cast<size_t>(idx)];
            auto hit = keys.find(k);
            if (hit == keys.end()) continue;
            // Replace the value, keeping the key as the file spells it.
            const Line &line = lines_[hit->second];
            std::string_view content = t.substr(line.begin, line.contentEnd - line.begin);
            size_t eq = content.find('=');
            out.append(t.substr(0, line.begin));
            out.append(content.substr(0, eq + 1));
            out.append(value);
            out.append(t.substr(line.contentEnd));
            return out;
        }
        // Add the key after the last key of the first such section (or right
        // after its header), ahead of the blank lines that close it.
        const Section &s = sections_[static_cast<size_t>(sec->second.front())];
        const Line &after = lines_[s.hasKeys ? s.lastKeyLine : s.headerLine];
        out.append(t.substr(0, after.end));
        if (after.end == after.contentEnd) out.append(lineEnd_); // last line had no line end
        out.append(key);
        out.push_back('=');
        out.append(value);
        out.append(lineEnd_);
        out.append(t.substr(after.end));
        return out;
    }

    out.append(t);
    if (!t.empty() && t.back() != '\n') out.append(lineEnd_);
    out.push_back('[');
    out.append(section);
    out.push_back(']');
    out.append(lineEnd_);
    out.append(key);
    out.push_back('=');
    out.append(value);
    out.append(lineEnd_);
    return out;
}

} // namespace rt
