#pragma once
// The source scanner: the text operations with which every outline walks an
// exported entry source from the front to the back.
//
// A SourceText is the unread rest of one source: a view of the caller's
// string and the offset up to which it has been read. The consuming
// operations cut the next piece off its front and answer a view of that
// piece (valid as long as the caller's string), so an outline reads its
// source once and never copies what is left.
//
// Lines end with CR LF; a lone CR or LF stays inside its line. Words are
// separated by blanks (code 32) only. Every search is exact and
// case-sensitive. A missing marker gives an empty piece and leaves the text
// as it was.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

class SourceText {
public:
    SourceText() = default;
    explicit SourceText(std::string_view text) : text_(text) {}

    // What has not been read yet.
    std::string_view rest() const { return text_.substr(pos_); }
    bool empty() const { return pos_ >= text_.size(); }
    std::size_t size() const { return text_.size() - pos_; }
    // Drops the first `n` bytes of the rest (all of it when shorter).
    void consume(std::size_t n);

    // Offset in the rest of the first occurrence of `marker`, or npos; with
    // `atLineStart` only an occurrence at the front of the rest or right
    // after a CR LF counts. Answers are remembered per marker, so asking
    // again after reading on never scans the same bytes twice.
    std::size_t find(std::string_view marker, bool atLineStart = false);

    static constexpr std::size_t npos = std::string_view::npos;

private:
    struct Memo {
        std::string pattern;  // the marker, with CR LF in front for line starts
        std::size_t from = 0; // searched from this absolute offset...
        std::size_t at = npos; // ...and found here first (npos: nowhere after it)
    };
    std::size_t searchFrom(const std::string &pattern, std::size_t from);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::array<Memo, 8> memo_{};
    std::size_t memoNext_ = 0;
};

class u_analysis {
public:
    virtual ~u_analysis() = default;

    // The text between the end of the first `as_start` and the first
    // `as_end` (searched from the front, not from the start marker). On
    // success the text loses everything up to and including the end marker;
    // a missing or out-of-order marker gives "" and leaves it unchanged.
    std::string_view of_section(SourceText &as_text, std::string_view as_start,
                                std::string_view as_end) const;
    // The first line without its CR LF; without a CR LF the whole text.
    std::string_view of_line(SourceText &as_text) const;
    // The next line of at least one byte, dropping the empty lines before
    // it; "" only when the text runs out.
    std::string_view of_textline(SourceText &as_text) const;
    // The first blank-separated word; the text loses the blanks around it.
    std::string_view of_word(SourceText &as_text) const;
    // The text before the first `as_end`; on success the text loses both.
    std::string_view of_section(SourceText &as_text, std::string_view as_end) const;
    // As of_section with an end marker, but the marker counts only where it
    // begins a line: the end of a script body, which a comment line such as
    // "// append event" must not end early.
    std::string_view of_body(SourceText &as_text, std::string_view as_end) const;
    // A single-line report cell: each TAB a blank, each CR LF "; ", cut to
    // at most `ai_len` bytes (never inside a double-byte character).
    std::string of_format(std::string_view as_text, int ai_len) const;
    // Every `cold` replaced by `cnew`, left to right; inserted text is not
    // searched again.
    std::string of_replace(std::string_view csource, std::string_view cold,
                           std::string_view cnew) const;
};

} // namespace vx
