/*
 * Tests the low-level text reading under the outline engine. A SourceText stands for what is still
 * unread; the scanner's operations return a piece from its front and consume it together with its
 * marker or line end, or leave the text unchanged when a needed marker is missing. Further tests
 * cover shortening, replacing, event names, and cuts under a double-byte code page. The last one
 * compares SourceText's own search with a plain one while the text is being consumed.
 */
#include "outline/analysis.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "tests/outline/probe.h"

#include <gtest/gtest.h>

#include <random>

using vx::SourceText;

namespace {

enum class Op { Section3, Section2, Body, Line, TextLine, Word };

// result is what the operation returns and rest is what it leaves unread. Operations without a
// marker leave a and b empty; Section2 and Body use only a.
struct Case {
    const char *why;
    Op op;
    std::string text;
    std::string result;
    std::string rest;
    std::string a = {}; // marker(s)
    std::string b = {};
};

// Reads rest only after the operation, so it shows what was consumed. The piece is copied into a
// string because got is merely a view.
std::string run(const vx::u_analysis &s, const Case &c, std::string &rest) {
    SourceText t(c.text);
    std::string_view got;
    switch (c.op) {
    case Op::Section3: got = s.of_section(t, c.a, c.b); break;
    case Op::Section2: got = s.of_section(t, c.a); break;
    case Op::Body: got = s.of_body(t, c.a); break;
    case Op::Line: got = s.of_line(t); break;
    case Op::TextLine: got = s.of_textline(t); break;
    case Op::Word: got = s.of_word(t); break;
    }
    rest = std::string(t.rest());
    return std::string(got);
}

// The start marker ends with a CR LF and the end marker begins with one, so in an empty block they
// overlap: in "forward\r\nend forward\r\n" the first covers 0 to 8 and the second starts at 7. An
// end marker may therefore begin before the start marker has ended, but not before it has begun.
const std::string kFwd = "forward\r\n", kEndFwd = "\r\nend forward\r\n";

} // namespace

TEST(Scanner, ConsumingOperations) {
    const Case cases[] = {
        {"empty text: section", Op::Section3, "", "", "", kFwd, kEndFwd},
        {"empty text: section to a marker", Op::Section2, "", "", "", "end on\r\n"},
        {"empty text: line", Op::Line, "", "", ""},
        {"empty text: text line", Op::TextLine, "", "", ""},
        {"empty text: word", Op::Word, "", "", ""},
        {"what stands before the start marker goes with the section", Op::Section3,
         "x\r\nforward\r\nglobal type a\r\nend forward\r\nrest", "global type a", "rest", kFwd, kEndFwd},
        {"start marker without end marker: unchanged", Op::Section3, "forward\r\nglobal type a\r\n", "",
         "forward\r\nglobal type a\r\n", kFwd, kEndFwd},
        {"end marker only before the start marker: unchanged", Op::Section3, "a\r\nend forward\r\nforward\r\n", "",
         "a\r\nend forward\r\nforward\r\n", kFwd, kEndFwd},
        {"the only start marker lies inside the end marker: unchanged", Op::Section3, "a\r\nend forward\r\nb", "",
         "a\r\nend forward\r\nb", kFwd, kEndFwd},
        {"an empty block shares its CR LF between the markers", Op::Section3, "forward\r\nend forward\r\nrest", "",
         "rest", kFwd, kEndFwd},
        {"section to a marker", Op::Section2, "a\r\nb\r\nend type\r\nc", "a\r\nb\r\n", "c", "end type\r\n"},
        {"a missing marker consumes nothing", Op::Section2, "a\r\nb", "", "a\r\nb", "end type\r\n"},
        {"a marker inside a line still ends a plain section", Op::Section2, "x // append on\r\nrest", "x // app",
         "rest", "end on\r\n"},
        {"a body ends only where its marker begins a line", Op::Body,
         "x = 1\r\n// append event\r\nend event\r\nrest", "x = 1\r\n// append event\r\n", "rest", "end event\r\n"},
        {"an empty body: the marker opens the text", Op::Body, "end on\r\nrest", "", "rest", "end on\r\n"},
        {"a marker that begins no line does not end a body", Op::Body, "x // end on\r\n", "", "x // end on\r\n",
         "end on\r\n"},
        {"the marker needs its own CR LF", Op::Body, "a\r\nend on", "", "a\r\nend on", "end on\r\n"},
        {"a letter and CR LF", Op::Line, "a\r\n", "a", ""},
        {"without CR LF the text is the line", Op::Line, "abc", "abc", ""},
        {"a lone LF or CR stays in the line", Op::Line, "a\nb\rc\r\nd", "a\nb\rc", "d"},
        {"an empty first line", Op::Line, "\r\nb", "", "b"},
        {"empty lines before a letter are dropped", Op::TextLine, "\r\n\r\nx", "x", ""},
        {"only empty lines: the text runs out", Op::TextLine, "\r\n\r\n", "", ""},
        {"blanks are not an empty line", Op::TextLine, "   ", "   ", ""},
        {"blanks around a word", Op::Word, "  abc  def", "abc", "def"},
        {"a tab belongs to the word", Op::Word, "abc\tdef ghi", "abc\tdef", "ghi"},
        {"only blanks", Op::Word, "   ", "", ""},
        {"a line break belongs to the word", Op::Word, "a\r\nb c", "a\r\nb", "c"},
    };
    vx::u_analysis scanner;
    for (const auto &c : cases) {
        std::string rest;
        // This call also fills rest, so it has to come before the check of rest.
        EXPECT_EQ(run(scanner, c, rest), c.result) << c.why;
        EXPECT_EQ(rest, c.rest) << c.why;
    }
}

// The CR LF after the last line leaves no empty line behind it. Reading on past the end returns
// "", the same as an empty line does, so a loop over lines has to ask empty() rather than look at
// the result.
TEST(Scanner, LineAfterLineUntilTheTextRunsOut) {
    vx::u_analysis scanner;
    std::string text = "a\r\n";
    SourceText t(text);
    EXPECT_EQ(scanner.of_line(t), "a");
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(scanner.of_line(t), "");
    EXPECT_EQ(scanner.of_textline(t), "");
}

TEST(Scanner, FormatAndReplace) {
    vx::u_analysis scanner;
    struct F { const char *why; std::string text; int len; std::string want; };
    // A tab becomes a blank and a CR LF becomes "; ", and only then is the text cut. "ab\r\ncd"
    // turns into "ab; cd", whose first 3 characters are "ab;"; cutting first would leave "ab" and
    // a lone CR, which is not replaced.
    const F formats[] = {
        {"tab and CR LF replaced", "x\ty\r\nz", 200, "x y; z"},
        {"the limit counts the replaced text", "x\ty\r\nz", 3, "x y"},
        {"a cut between CR and LF keeps the semicolon", "ab\r\ncd", 3, "ab;"},
        {"a lone LF is no line break", "a\nb", 200, "a\nb"},
        {"no length, no text", "abc", 0, ""},
        {"a negative length", "abc", -5, ""},
    };
    for (const auto &f : formats) EXPECT_EQ(scanner.of_format(f.text, f.len), f.want) << f.why;

    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // third stays. An empty search text, below, changes nothing.
    EXPECT_EQ(scanner.of_replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(scanner.of_replace("abab", "ab", "abab"), "abababab") << "inserted text is not searched again";
    EXPECT_EQ(scanner.of_replace("abc", "", "x"), "abc");
}

TEST(Scanner, EventNames) {
    vxtest::Probe engine;
    struct E { const char *why; std::string line; std::string want; };
    // After "type", the next word is skipped as the return type. The name stops one character
    // before the parenthesis, where a blank normally stands: in "ue_postopen ( )" it is at 12, so
    // 11 characters are kept.
    const E cases[] = {
        {"mapped event", "ue_retrieve pbm_custom01", "ue_retrieve"},
        {"parameter list", "ue_postopen ( )", "ue_postopen"},
        {"a return type is skipped", "type integer ue_test ( string as_arg )", "ue_test"},
        {"no blank before the parenthesis costs a character", "ue_x(", "ue_"},
        {"the later of the two markers ends the name", "ue_a ( pbm_x )", "ue_a ("},
        {"a return type without a blank is read from the start", "type integer(", "type intege"},
        {"neither marker: the rest of the line", "ue_postopen", "ue_postopen"},
        {"neither marker after a return type", "type long ue_x", "ue_x"},
        {"a marker at the start gives no name", "(x", ""},
        {"empty declaration", "", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(engine.pf_eventname(c.line), c.want) << c.why;
}

TEST(Scanner, CutsNeverSplitADoubleByteCharacter) {
    // The code page is set outside the scanner and holds for the calls that follow; without GBK
    // the expectations below mean nothing, so the test stops here.
    ASSERT_TRUE(rt::setCodePage("gbk"));
    vx::u_analysis scanner;
    const std::string two = "\xD6\xD0\xCE\xC4"; // two GBK characters
    // Byte 3 is the first half of the second character, so the cut falls back to 2 bytes.
    EXPECT_EQ(rt::LeftWhole(two, 3), "\xD6\xD0");
    EXPECT_EQ(rt::LeftWhole(two, 4), two);
    EXPECT_EQ(rt::LeftWhole("a" + two, 2), "a");
    // 99 letters and one character: the character would straddle byte 100.
    EXPECT_EQ(scanner.of_format(std::string(99, 'x') + two, 100), std::string(99, 'x'));
    // A trail byte that looks like a letter is no word or line boundary.
    std::string text = "\xB0\x65nd on\r\nrest";
    // 0x65 is the letter e, so from the second byte on the text reads "end on" and CR LF. Here
    // that byte is the second half of a character, and no line starts there.
    SourceText t(text);
    EXPECT_EQ(scanner.of_body(t, "end on\r\n"), "");
    // Leaves a single-byte code page set, so that GBK does not carry over into whatever runs next.
    rt::setCodePage("windows-1252");
    EXPECT_EQ(rt::LeftWhole(two, 3), "\xD6\xD0\xCE") << "single-byte code pages cut anywhere";
}

TEST(Scanner, RememberedSearchesAgreeWithPlainOnes) {
    // Random texts over a small alphabet, read on in random steps: every
    // answer must be that of a fresh search of the rest.
    std::mt19937 rng(7);
    // Four characters make markers, partial markers and CR LFs turn up often even in texts of at
    // most 59 characters. The fixed seed repeats the same texts on each run.
    const std::string alphabet = "ab\r\n";
    const std::string markers[] = {"ab\r\n", "b", "\r\na"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
        SourceText t(text);
        while (!t.empty()) {
            const std::string &m = markers[rng() % 3];
            bool atLineStart = rng() % 2;
            auto rest = t.rest();
            size_t want = std::string_view::npos;
            // The plain search that find must agree with. A line starts at the front of the rest,
            // even if the text was consumed up to the middle of a line, or right after a CR LF
            // that is still unread. With "\nab\r\n" left, "ab\r\n" at 1 does not count, because
            // the CR is already gone. Stepping by one also tries overlapping matches.
            for (size_t at = rest.find(m); at != std::string_view::npos; at = rest.find(m, at + 1))
                if (!atLineStart || at == 0 || (at >= 2 && rest.substr(at - 2, 2) == "\r\n")) {
                    want = at;
                    break;
                }
            ASSERT_EQ(t.find(m, atLineStart), want) << "text '" << text << "' rest '" << rest << "'";
            // Steps of 1 to 5 can pass a remembered position, split a CR LF or reach beyond the
            // end, where the loop stops.
            t.consume(1 + rng() % 5);
        }
    }
}
