// Reports on paper: the print file of an entry's report carries every value
// and every script line whole, however long.
#include "layouts/layouts.h"
#include "outline/entry_outline.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/print.h"
#include "tests/outline/engine_rows.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/runtime/report/paint/paint_fixtures.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Lines = std::vector<std::string>;

class QuietHost : public vx::OutlineHost {
public:
    void msg(std::string_view) override {}
    std::string company_name() const override { return company; }
    // An export that fails for the reason given, when one is given.
    std::string LibraryExport(std::string_view pbl, std::string_view entry, int type) override {
        return damage.empty() ? vx::OutlineHost::LibraryExport(pbl, entry, type) : std::string();
    }
    std::string ExportError() const override { return damage.empty() ? vx::OutlineHost::ExportError() : damage; }

    std::string company = "Company";
    std::string damage;
};

// A page's text without blanks and line ends: what wrapped comes together.
std::string joined(const std::string &text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// A DataWindow d_wide: one column, the given retrieve, and the given objects.
std::string wideSyntax(const std::string &retrieve, const std::string &objects, const std::string &sparse = {}) {
    std::string s = "release 5;\r\n"
                    "datawindow(units=0 processing=1 print.orientation = 0 print.paper.size = 0 )\r\n"
                    "header(height=77 )\r\nsummary(height=1 )\r\nfooter(height=1 )\r\ndetail(height=81 )\r\n"
                    "table(column=(type=number updatewhereclause=yes name=amount dbname=\"orders.amount\" )\r\n"
                    " retrieve=\"" + retrieve + "\" update=\"orders\" updatewhere=1 updatekeyinplace=no )\r\n" +
                    objects;
    if (!sparse.empty()) s += "sparse(names=\"" + sparse + "\")\r\n";
    return s;
}

// Prints the report of one entry of a library made for the test.
class OnPaper : public ::testing::Test {
protected:
    void SetUp() override { vx::init_layouts(); }
    // The print file of the details report of `entry` (file name with its
    // extension), whose source is `source`; kept as `keep` in VX_KEEP_PDF.
    std::string print(rt::DataWindow &dw, const std::string &file, int type, const std::string &source,
                      const char *keep = nullptr) {
        vxtest::PblWriter pbl;
        pbl.addSource(file, source, "Wide");
        std::filesystem::create_directories(scratch.file(folder));
        library = scratch.file(folder + "entries.pbl");
        pbl.write(library);
        const std::string entry = file.substr(0, file.find('.'));
        engine.of_outline("details report", dw, library, entry, type, std::nullopt, "Wide");
        const std::string path = scratch.file("report.pdf");
        std::string error;
        EXPECT_EQ(rt::paint::writePdf(dw, path, rt::paint::printSettings(dw), &error), 1) << error;
        if (const char *dir = std::getenv("VX_KEEP_PDF"); dir && keep)
            std::filesystem::copy_file(path, std::string(dir) + "/" + keep,
                                       std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    vxtest::Scratch scratch;
    std::string folder;   // where in the scratch folder the library goes
    std::string library;  // its path
    QuietHost host;
    vx::u_entry_outline engine{host};
};

class DataWindowOnPaper : public OnPaper {
protected:
    std::string print(rt::DataWindow &dw, const std::string &syntax, const char *keep = nullptr) {
        return OnPaper::print(dw, "d_wide.srd", 2, syntax, keep);
    }
};

class ScriptsOnPaper : public OnPaper {};

} // namespace

// A TAB in a computed field's expression is blank space in it: the row shows
// the expression as written, not between quotes.
TEST_F(DataWindowOnPaper, AComputedFieldWithATabInItsExpression) {
    rt::DataWindow dw;
    const std::string path = print(dw, wideSyntax("SELECT amount FROM orders",
                                                  "compute(band=detail alignment=\"1\" expression=\"amount *\t2\" "
                                                  "border=\"0\" x=\"5\" y=\"4\" height=\"64\" width=\"300\" "
                                                  "name=c_twice )\r\n"));
    EXPECT_EQ(vxtest::rowsOf(dw.GetChild("compute")), (Lines{"c_twice\tnumber\tamount * 2\t?"}));
    const std::string text = paintfx::pdfText(path);
    EXPECT_NE(text.find("amount * 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"amount"), std::string::npos) << text;
}

// A Suppress Repeat list that takes several lines pushes the Update Table
// and Update Method lines below it down: nothing prints over anything.
TEST_F(DataWindowOnPaper, ALongSuppressRepeatListPushesWhatIsBelowItDown) {
    std::string sparse;
    for (int i = 1; i <= 40; ++i) sparse += (i > 1 ? "\t" : "") + std::string("suppressed_column_") + std::to_string(i);
    rt::DataWindow dw;
    const std::string path = print(dw, wideSyntax("SELECT amount FROM orders", "", sparse), "suppress_repeat.pdf");
    const auto words = paintfx::pdfWords(path, 1);
    EXPECT_EQ(paintfx::overprinted(words), std::vector<std::string>{});
    auto find = [&](const std::string &text) {
        auto it = std::find_if(words.begin(), words.end(), [&](const paintfx::PdfWord &w) { return w.text == text; });
        return it == words.end() ? paintfx::PdfWord{text, 0, -1, 0, -1} : *it;
    };
    const paintfx::PdfWord last = find("suppressed_column_40"), table = find("orders"), method = find("DELETE");
    ASSERT_GT(last.bottom, 0) << "the whole list is printed";
    EXPECT_GT(table.top, last.bottom) << "the update table below the list";
    EXPECT_GT(method.top, table.bottom) << "the update method below the update table";
}

// A select of 23 UNION ALL branches, some 20,000 characters, runs on over
// the pages it needs, every column of every branch and the ORDER BY at its
// end printed once, in order, nothing over anything.
TEST_F(DataWindowOnPaper, ASelectLongerThanAPageContinuesOnTheNextPages) {
    std::string select;
    for (int t = 1; t <= 23; ++t) {
        if (t > 1) select += " UNION ALL ";
        select += "SELECT ";
        for (int c = 1; c <= 45; ++c) select += (c > 1 ? ", " : "") + ("t" + std::to_string(t) + ".order_column_" + std::to_string(c));
        select += " FROM t" + std::to_string(t) + " WHERE t" + std::to_string(t) + ".column_1 > 0";
    }
    select += " ORDER BY 1";
    ASSERT_GT(select.size(), 20000u);
    rt::DataWindow dw;
    const std::string path = print(dw, wideSyntax(select, ""), "long_select.pdf");
    const int pages = paintfx::pdfPages(path);
    EXPECT_GE(pages, 3);
    const std::string text = paintfx::pdfText(path);
    size_t at = 0;
    for (int t = 1; t <= 23; ++t)
        for (int c = 1; c <= 45; ++c) {
            const std::string column = "t" + std::to_string(t) + ".order_column_" + std::to_string(c) + (c < 45 ? "," : "");
            const size_t found = text.find(column, at);
            ASSERT_NE(found, std::string::npos) << column;
            at = found;
        }
    EXPECT_NE(text.find("ORDER BY 1", at), std::string::npos);
    for (int p = 1; p <= pages; ++p)
        EXPECT_EQ(paintfx::overprinted(paintfx::pdfWords(path, p)), std::vector<std::string>{}) << "page " << p;
}

namespace {

// w_sql, whose open script has `lines` lines; every 400th holds a SQL
// string of some 1,600 characters.
std::string sqlWindow(int lines) {
    std::string s = "forward\r\nglobal type w_sql from window\r\nend type\r\nend forward\r\n\r\n"
                    "global type w_sql from window\r\nstring Title=\"Sql\"\r\nend type\r\nglobal w_sql w_sql\r\n\r\n"
                    "on open;string ls_sql\r\n";
    for (int l = 1; l <= lines; ++l) {
        if (l % 400 == 0) {
            s += "\tls_sql = \"SELECT ";
            for (int c = 1; c <= 80; ++c) s += (c > 1 ? ", " : "") + ("orders.column_" + std::to_string(c));
            s += " FROM orders_" + std::to_string(l) + "\"\r\n";
        } else {
            s += "\tls_" + std::to_string(l) + " = 'line " + std::to_string(l) + "'\r\n";
        }
    }
    return s + "end on\r\n";
}

} // namespace

// Script lines wider than the text column wrap within it, the line number
// beside their first part; numbers from 1000 up keep every digit.
TEST_F(ScriptsOnPaper, LongLinesWrapAndLineNumbersKeepEveryDigit) {
    rt::DataWindow dw;
    const std::string path = print(dw, "w_sql.srw", 10, sqlWindow(1205), "long_script.pdf");
    const int pages = paintfx::pdfPages(path);
    ASSERT_GT(pages, 10);
    std::vector<paintfx::PdfWord> all;
    for (int p = 1; p <= pages; ++p) {
        auto words = paintfx::pdfWords(path, p);
        EXPECT_EQ(paintfx::overprinted(words), std::vector<std::string>{}) << "page " << p;
        for (auto &w : words) w.top += 1000.0 * p, w.bottom += 1000.0 * p;  // pages one below the other
        all.insert(all.end(), words.begin(), words.end());
    }
    auto word = [&](const std::string &text, size_t from = 0) {
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].text == text) return i;
        return all.size();
    };
    for (int n : {1, 9, 10, 99, 100, 999, 1000, 1001, 1205})
        EXPECT_LT(word(std::to_string(n) + ":"), all.size()) << n;
    // Every number stands inside its column, none cut at its left edge: the
    // margin, the nested report's place and the column's, in points.
    const double column = (110 + 5 + 10) / 438.857 * 72;
    for (const auto &w : all)
        if (w.text.size() > 1 && w.text.back() == ':' &&
            w.text.find_first_not_of("0123456789") == w.text.size() - 1)
            EXPECT_GE(w.left, column - 0.1) << w.text;
    // The declaration after "on open;" is the script's first line.
    for (int l = 400; l <= 1200; l += 400) {
        const size_t number = word(std::to_string(l + 1) + ":");
        ASSERT_LT(number, all.size()) << l;
        const auto first = std::find_if(all.begin(), all.end(), [&](const paintfx::PdfWord &w) {
            return w.text == "ls_sql" && std::abs(w.top - all[number].top) < 0.5;
        });
        EXPECT_NE(first, all.end()) << "the number " << l + 1 << " beside the line's first part";
        for (int c = 1; c <= 80; ++c)
            EXPECT_LT(word("orders.column_" + std::to_string(c) + (c < 80 ? "," : "")), all.size()) << c;
        const size_t end = word("orders_" + std::to_string(l) + "\"");
        ASSERT_LT(end, all.size()) << "the end of line " << l + 1;
        const size_t below = word(std::to_string(l + 2) + ":");
        ASSERT_LT(below, all.size());
        EXPECT_GT(all[below].top, all[end].bottom) << "the next line below it";
        EXPECT_GT(all[end].top, all[number].bottom) << "the line wraps";
    }
}

// The page title of a library deep in its folders and the reason why an
// entry could not be read wrap within their boxes; the header grows, and
// what stands below them moves down.
TEST_F(OnPaper, HeaderTextsStandWholeHoweverLong) {
    folder = "applications_of_the_purchasing_department/release_2_maintenance/BPM/";
    host.company.clear();
    host.damage = "library damaged at offset 123456789";
    rt::DataWindow dw;
    const std::string path = print(dw, "w_customer_order_entry_maintenance.srw", 10, "", "header.pdf");
    const std::string text = joined(paintfx::pdfText(path, 1, 1, true));
    EXPECT_NE(text.find(joined("Details Report of " + library + "(w_customer_order_entry_maintenance)")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(joined("[Window] w_customer_order_entry_maintenance could not be read: " + host.damage)),
              std::string::npos)
        << text;
    EXPECT_EQ(paintfx::overprinted(paintfx::pdfWords(path, 1)), std::vector<std::string>{});
}

// Names as long as the painter allows, expressions and arguments wrap within
// their columns of the DataWindow report.
TEST_F(DataWindowOnPaper, NestedReportNamesAndOtherValuesStandWhole) {
    const std::string name40 = "d_nested_report_with_a_name_of_forty_ch";
    const std::string syntax = wideSyntax(
        "SELECT amount FROM orders",
        "compute(band=detail alignment=\"1\" expression=\"if(amount > 1000, amount * 0.95, if(amount > 100, "
        "amount * 0.98, amount))\" border=\"0\" x=\"5\" y=\"4\" height=\"64\" width=\"300\" "
        "format=\"#,##0.00;[RED](#,##0.00);'nothing';'not known'\" name=c_discounted_amount_of_the_order_line )\r\n"
        "report(band=summary dataobject=\"" + name40 + "\" x=\"5\" y=\"80\" height=\"200\" width=\"1100\" "
        "border=\"0\" criteria=\"\" nest_arguments=((\" amount \"), (\" amount * 2 \"), (\" amount * 3 \")) "
        "trail_footer = yes name=r_nested_report_of_the_orders_by_customer )\r\n");
    rt::DataWindow dw;
    const std::string path = print(dw, syntax, "nested_names.pdf");
    const std::string text = joined(paintfx::pdfText(path, 1, 1, true));
    for (const std::string &whole : {name40, std::string("r_nested_report_of_the_orders_by_customer"),
                                     std::string("c_discounted_amount_of_the_order_line"),
                                     joined("if(amount > 1000, amount * 0.95, if(amount > 100, amount * 0.98, amount))"),
                                     joined("#,##0.00;[RED](#,##0.00);'nothing';'not known'"),
                                     joined("((\" amount \"), (\" amount * 2 \"), (\" amount * 3 \"))")})
        EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;
    EXPECT_EQ(paintfx::overprinted(paintfx::pdfWords(path, 1)), std::vector<std::string>{});
}
