#pragma once
// The text of one INI file, parsed into lines and indexed by section and key.
//
// Lines keep their bytes and line ends exactly, so a rewrite changes only the
// line it must. A header "[name]" opens a section; "key=value" lines belong to
// the section above them; anything else (comments, blank lines, lines without
// "=", keys before the first header) is kept and never matched.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class IniFile {
public:
    explicit IniFile(std::string text);

    // The value of the first key of that name in the first section of that
    // name that has it; nullptr when there is none.
    const std::string *find(std::string_view section, std::string_view key) const;

    // The file's text with the key set: its value replaced, or the key added
    // at the end of its section, or the section added at the end of the file.
    std::string withValue(std::string_view section, std::string_view key, std::string_view value) const;
    // The same for several keys at once, in one pass: keys added to one
    // section, or to one new section, follow in the order given. Each names
    // a different key.
    struct Setting {
        std::string section, key, value;
    };
    std::string withValues(const std::vector<Setting> &settings) const;

    bool hasSection(std::string_view section) const;
    // The keys of the sections of that name, each once, spelled as the first
    // of them spells it, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    // The sections in file order: the lower-case name of each, and its text
    // as the file holds it, from its header to the next header.
    struct SectionText {
        std::string name;
        std::string_view text;
    };
    std::vector<SectionText> sections() const;

    const std::string &text() const { return text_; }

private:
    struct Line {
        size_t begin = 0;     // offset of the line in text_
        size_t contentEnd = 0; // end of the line without its line end
        size_t end = 0;       // end including the line end
        int section = -1;     // index into sections_ of the section the line lies in
        bool header = false;
        std::string key;      // lower-case key, empty when the line holds none
        std::string value;
    };
    struct Section {
        std::string name; // lower case
        size_t headerLine = 0;
        size_t lastLine = 0; // last line that belongs to it
        size_t lastKeyLine = 0;
        bool hasKeys = false;
    };

    std::string text_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    // Lower-case section name -> indices of its sections, in file order.
    std::unordered_map<std::string, std::vector<int>> sectionIndex_;
    // (section index, lower-case key) -> line index of its first occurrence.
    std::vector<std::unordered_map<std::string, size_t>> keyIndex_;
    std::string lineEnd_ = "\r\n";
};

} // namespace rt
