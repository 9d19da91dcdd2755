// The syntax lexer and parser: the forms PowerBuilder writes, and damaged
// text, which must give one clear error and an empty tree.
#include "runtime/report/layout.h"
#include "runtime/report/lexer.h"
#include "runtime/report/syntax.h"
#include "runtime/text/codepage.h"
#include "tests/runtime/report/fixtures.h"

#include <gtest/gtest.h>

using rt::syntax::parse;

// Two levels of escaping meet here: the backslashes belong to C++, the tildes to the layout
// syntax. The lexer sees the first source as "a~"b" and has to return a"b.
TEST(SyntaxLexer, StringEscapes) {
    struct Case {
        const char *source;
        const char *text;
    } cases[] = {
        {"\"a~\"b\"", "a\"b"},      // escaped double quote
        {"'it~'s'", "it's"},        // escaped single quote
        {"\"x~ty\"", "x\ty"},       // tab: a default and an expression
        {"\"~r~n\"", "\r\n"},
        {"\"~~\"", "~"},
        {"\"~065\"", "A"},          // decimal code
        {"\"~h41\"", "A"},          // hex code
        {"\"say 'hi'\"", "say 'hi'"},  // the other quote is plain text
        {"\"~q\"", "q"},            // any other character stands for itself
    };
    for (const auto &c : cases) {
        rt::syntax::Lexer lex(c.source);
        rt::syntax::Token t = lex.next();
        EXPECT_EQ(t.kind, rt::syntax::Tok::String) << c.source;
        EXPECT_EQ(t.text, c.text) << c.source;
        // End right after the string proves that the whole source was one token. An escaped quote
        // taken for the closing one would leave text behind.
        EXPECT_EQ(lex.next().kind, rt::syntax::Tok::End) << c.source;
    }
}

// The tilde case is the subtle one: quote has to escape the "~" itself, or "~t" would be read back
// as a tab.
TEST(SyntaxLexer, QuoteRoundTrips) {
    for (std::string v : {"plain", "with \"quotes\"", "tilde ~t stays", "tab\there"}) {
        std::string quoted = rt::syntax::quote(v);
        rt::syntax::Lexer lex(quoted);
        EXPECT_EQ(lex.next().text, v);
    }
}

// Under a single-byte code page the 0x7E would be an escape and swallow the closing quote, leaving
// the string unfinished.
TEST(SyntaxLexer, DoubleByteTrailBytesAreNotEscapes) {
    ASSERT_TRUE(rt::setCodePage("gbk"));
    // 0x81 0x7E is one GBK character whose trail byte is "~".
    std::string text = "\"\x81\x7E\"";
    rt::syntax::Lexer lex(text);
    rt::syntax::Token t = lex.next();
    // The code page is shared by the whole process, so it is set back as soon as the token is
    // read, before any check.
    rt::setCodePage("windows-1252");
    EXPECT_EQ(t.kind, rt::syntax::Tok::String);
    EXPECT_EQ(t.text, "\x81\x7E");
}

TEST(SyntaxParser, ReadsEveryStatementOfAnExport) {
    auto r = parse(fixture::kGridPb5);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.tree.release, "5");
    ASSERT_FALSE(r.tree.statements.empty());
    EXPECT_EQ(r.tree.statements.front().name, "datawindow");
    EXPECT_EQ(r.tree.statements.front().line, 4);  // after the two header lines and "release"
    // The place of the table statement in the fixture is fixed, and the name check below catches a
    // fixture whose statements have moved.
    const auto *table = &r.tree.statements[5];
    ASSERT_EQ(table->name, "table");
    const auto *col = rt::syntax::findProperty(table->props, "column");
    ASSERT_NE(col, nullptr);
    // A parenthesised list of name=value pairs becomes a Block with properties of its own, which
    // findProperty searches in the same way as those of a statement.
    ASSERT_EQ(col->value.kind, rt::syntax::Value::Kind::Block);
    EXPECT_EQ(rt::syntax::findProperty(col->value.props, "type")->value.text, "long");
    // char(20) is one value; arguments a list of lists.
    const auto *args = rt::syntax::findProperty(table->props, "arguments");
    ASSERT_NE(args, nullptr);
    // Written back without blanks, and with the quotes that tell the string "amin" from the bare
    // word number.
    EXPECT_EQ(args->value.toSource(), "((\"amin\",number))");
}

TEST(SyntaxParser, LaterReleasesKeepTheirExtraBlocks) {
    std::string error;
    auto obj = rt::DataWindowObject::fromSyntax(fixture::kFreeformPb9, error);
    ASSERT_TRUE(obj) << error;
    std::vector<std::string> kept;
    for (const auto &st : obj->kept()) kept.push_back(st.name);
    // The blocks are kept in the order of the source, and a dotted name such as export.xml is one
    // name.
    EXPECT_EQ(kept, (std::vector<std::string>{"htmltable", "htmlgen", "xhtmlgen", "cssgen", "xmlgen",
                                              "export.xml", "import.xml", "export.pdf"}));
    // An object kind the engine does not know is still an object.
    ASSERT_NE(obj->findObject("signature"), nullptr);
    EXPECT_EQ(obj->findObject("signature")->kind, "inkpicture");
}

TEST(SyntaxParser, AdjacentTokensWithoutBlanks) {
    // PowerBuilder writes expression="..."border="0" without a blank.
    auto r = parse("compute(band=detail expression=\"a+b\"border=\"0\" x=\"1\")");
    ASSERT_TRUE(r.ok()) << r.error;
    // Four properties (band, expression, border, x) show that the closing quote alone ends a
    // value. ASSERT, because the next lines use the indexes.
    ASSERT_EQ(r.tree.statements[0].props.size(), 4u);
    EXPECT_EQ(r.tree.statements[0].props[1].value.text, "a+b");
    EXPECT_EQ(r.tree.statements[0].props[2].name, "border");
}

TEST(SyntaxParser, ANumberRunningIntoThePropertyNameAfterIt) {
    // Release 9 writes export.pdf(method=0distill.customPostScript="0" ...),
    // without a blank after the 0; its own compiler reads the 0 and the name.
    std::string error;
    auto obj = rt::DataWindowObject::fromSyntax(
        "release 9;\ndatawindow(units=0 processing=0 )\n"
        "export.pdf(method=0distill.customPostScript=\"0\" distill.paper=0 xslfop.print=\"0\" )\n"
        "text(band=header x=10y=4height=64 name=t )\n",
        error);
    ASSERT_TRUE(obj) << error;
    ASSERT_EQ(obj->kept().size(), 1u);
    std::vector<std::string> pdf;
    // Name and value are joined into one string so that a wrong split shows at once:
    // method=0distill.customPostScript="0" must give method=0 and distill.customPostScript=0, the
    // latter without its quotes.
    for (const auto &p : obj->kept().front().props) pdf.push_back(p.name + "=" + p.value.text);
    EXPECT_EQ(pdf, (std::vector<std::string>{"method=0", "distill.customPostScript=0", "distill.paper=0",
                                             "xslfop.print=0"}));
    const rt::ReportObject *t = obj->findObject("t");
    ASSERT_NE(t, nullptr);
    // The same rule twice in a row: x=10y=4height=64 splits into 10, 4 and 64.
    EXPECT_EQ(t->x(), 10);
    EXPECT_EQ(t->y(), 4);
    EXPECT_EQ(t->height(), 64);
}

// Lines are counted from 1, and the error names the line where reading stopped and the text found
// there. In the last case 200 parentheses are opened and none closed, so the depth limit has to
// strike before the end of the text is reached.
TEST(SyntaxParser, DamagedTextGivesOneErrorAndNothingElse) {
    struct Case {
        std::string source;
        std::string error;
    } cases[] = {
        {"release 5;\ndatawindow(units=0", "line 2: ')' expected near end of syntax"},
        {"release 5;\ntext(text=\"unfinished)\n", "line 2: unfinished string near '\"unfinished)\n'"},
        {"release 5\ndatawindow()", "line 2: ';' expected near 'datawindow'"},
        {"datawindow(units=)", "line 1: value expected near ')'"},
        // Only a number running into a name splits; any other '=' after a value stays an error.
        {"datawindow(units=0=1)", "line 1: value expected near '='"},
        {"datawindow(\nunits=abc=1)", "line 2: value expected near '='"},
        {"datawindow(units=-1a=1)", "line 1: value expected near '='"},
        {"datawindow(units=1_a=1)", "line 1: value expected near '='"},
        {"datawindow(units=\"0\"=1)", "line 1: value expected near '='"},
        {"(units=0)", "line 1: statement expected near '('"},
        {"header height=1", "line 1: '(' expected near 'height'"},
        {"\n\ntext(x=1))", "line 3: statement expected near ')'"},
        {"a(" + std::string(200, '(') , "line 1: nesting too deep near '('"},
    };
    for (const auto &c : cases) {
        auto r = parse(c.source);
        EXPECT_EQ(r.error, c.error) << c.source;
        // Statements read before the fault are dropped too, so a caller cannot work with half a
        // layout.
        EXPECT_TRUE(r.tree.statements.empty());
    }
}

TEST(SyntaxParser, ExportHeaderVariantsAreSkipped) {
    // In turn: no header, a UTF-8 byte order mark, an export header line, and two header lines
    // that start with HA and end in CR LF. The release after them must still be found.
    for (std::string head : {"", "\xEF\xBB\xBF", "$PBExportHeader$d_x.srd\n",
                             "HA$PBExportHeader$d_x.srd\r\nHA$PBExportComments$c\r\n"}) {
        auto r = parse(head + "release 9;\ndatawindow(units=0)\n");
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.tree.release, "9");
    }
}

// parseStatement accepts exactly one statement: two in a row fail, and so does empty text.
TEST(SyntaxParser, SingleStatementForCreate) {
    auto r = rt::syntax::parseStatement("text(band=header text=\"x\" name=t1)");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.tree.statements[0].name, "text");
    EXPECT_FALSE(rt::syntax::parseStatement("text(x=1) line(x=2)").ok());
    EXPECT_FALSE(rt::syntax::parseStatement("").ok());
}

TEST(CodeTable, SlashesAndCheckBoxes) {
    // A doubled slash is one slash of the display text, a single one ends an entry. So 1//2
    // becomes 1/2, both blanks after it stay, and the slash at the end does not start a third
    // entry.
    auto t = rt::parseCodeTable("Letter 8 1//2  x 11 in\t1/A4\t9/");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].display, "Letter 8 1/2  x 11 in");
    EXPECT_EQ(t[0].code, "1");
    EXPECT_EQ(t[1].code, "9");
    // Two entries may share a display text and differ in their code, and the last one counts
    // without a closing slash.
    auto box = rt::parseCodeTable("ReadOnly\tYes/ReadOnly\tNo");
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[1].code, "No");
}
