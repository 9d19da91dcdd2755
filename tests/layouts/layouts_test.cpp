// The outline layouts hold the columns, code tables, sorts and header
// objects that the outline engine's rows and commands rely on.
#include "tests/outline/fake_report.h"

#include <gtest/gtest.h>

#include <regex>

using vxtest::LayoutInfo;
using vxtest::readLayout;
using Strings = std::vector<std::string>;

namespace {

// Pairs each column with the type at the same index, giving "control_type char(60)". The types
// must be at least as many as the columns.
Strings columns(const LayoutInfo &l) {
    Strings out;
    for (size_t i = 0; i < l.columns.size(); ++i) out.push_back(l.columns[i] + " " + l.types[i]);
    return out;
}

// Code table text: display TAB code "/" for each entry.
std::string table(std::initializer_list<std::pair<const char *, const char *>> entries) {
    // The pairs are written code first but come out display first: {"E", "Event"} becomes
    // "Event\tE/". The last entry gets its slash too. A slash inside a display has to be passed
    // doubled, since a single one ends the entry.
    std::string out;
    for (auto [code, display] : entries) out += std::string(display) + "\t" + code + "/";
    return out;
}

// Searches anywhere in the layout source. A dot in the pattern doesn't match a line end, so parts
// joined by .* or [^\n]* must stand on one line, in that order. Parentheses, plus signs and
// brackets meant literally need escaping, and a malformed pattern throws.
bool has(const LayoutInfo &l, const std::string &pattern) {
    return std::regex_search(l.syntax, std::regex(pattern));
}

} // namespace

// The column lists are compared as whole vectors, so an added, missing or moved column fails just
// as a changed type does.
TEST(OutlineLayouts, ColumnsAndSorts) {
    // The sort is the text as the layout holds it, with a space after each key's direction:
    // "control A type A name A " names three keys. An empty string expects no sort.
    struct C { const char *layout; Strings columns; std::string sort; };
    const C cases[] = {
        {"d_win_outline", {"a char(10)"}, ""},
        {"d_menu_outline", {"a char(10)"}, ""},
        {"d_dw_outline", {"a char(10)"}, ""},
        {"d_win_control", {"control_type char(60)", "control_name char(60)", "remarks char(200)"}, ""},
        {"d_win_structure", {"stru_name char(60)", "var_type char(60)", "dummy char(1)", "var_name char(60)"}, ""},
        {"d_win_variable", {"type char(1)", "variable char(500)"}, ""},
        {"d_win_script",
         {"control char(60)", "type char(2)", "name char(500)", "size number", "line number", "event char(60)"},
         "control A type A name A "},
        {"d_win_script_details", {"control char(60)", "type char(2)", "name char(500)", "content char(300)"}, ""},
        {"d_menu_item",
         {"parent_menu char(60)", "menu_item char(60)", "menu_text char(100)", "script_length number",
          "script_line number", "remarks char(200)"},
         ""},
        {"d_dw_datawindow",
         {"processing char(100)", "orientation char(1)", "paper char(10)", "readonly char(3)", "retrieveasneed char(3)",
          "sparse char(100)", "storage char(20)", "filter char(1000)", "sort char(300)", "updateinplace char(3)",
          "updatetable char(100)", "updatewhere char(1)"},
         ""},
        {"d_dw_select", {"sqlselect char(3000)"}, ""},
        {"d_dw_column1",
         {"column_id number", "column_name char(100)", "type char(20)", "dbname char(100)", "key char(3)",
          "update char(3)", "validation char(200)"},
         "column_id A "},
        {"d_dw_column2",
         {"column_id number", "column_name char(100)", "tab number", "style char(30)", "display_format char(100)",
          "visible char(100)", "protect char(100)", "caption char(120)"},
         "column_id A "},
        {"d_dw_compute",
         {"compute_field char(60)", "column_type char(30)", "expression char(300)", "display_format char(100)"}, ""},
        {"d_dw_report",
         {"neste_report char(60)", "data_object char(100)", "retrieve_argument char(300)", "criteria char(300)"}, ""},
    };
    for (const auto &c : cases) {
        auto l = readLayout(c.layout);
        // Stops the whole test at the first layout that doesn't load, because the comparisons
        // after it would only repeat that failure.
        ASSERT_EQ(l.name, c.layout) << "resource missing";
        // The line end is part of the check: the release line must close with a carriage return
        // and a newline, directly before the datawindow line.
        EXPECT_TRUE(l.syntax.starts_with("release 5;\r\ndatawindow(")) << c.layout;
        EXPECT_EQ(columns(l), c.columns) << c.layout;
        EXPECT_EQ(l.sort, c.sort) << c.layout;
    }
}

TEST(OutlineLayouts, CompositesAndTheirHeaders) {
    // Each pair is the name of a nested report and the layout it shows, in the order they stand in
    // the composite. The names are the ones by which the driver tests reach the children, such as
    // "script" and "details". The number is the height of the detail band.
    struct C { const char *layout; std::vector<std::pair<std::string, std::string>> reports; int detail; };
    const C cases[] = {
        {"d_win_outline",
         {{"control", "d_win_control"}, {"structure", "d_win_structure"}, {"variable", "d_win_variable"},
          {"script", "d_win_script"}, {"details", "d_win_script_details"}},
         889},
        {"d_menu_outline",
         {{"control", "d_menu_item"}, {"structure", "d_win_structure"}, {"variable", "d_win_variable"},
          {"script", "d_win_script"}, {"details", "d_win_script_details"}},
         877},
        {"d_dw_outline",
         {{"summary", "d_dw_datawindow"}, {"sqlselect", "d_dw_select"}, {"column1", "d_dw_column1"},
          {"column2", "d_dw_column2"}, {"compute", "d_dw_compute"}, {"report", "d_dw_report"}},
         1053},
    };
    for (const auto &c : cases) {
        auto l = readLayout(c.layout);
        EXPECT_EQ(l.reports, c.reports) << c.layout;
        // By the code tables tested further down, 5 is Composite, 2 is Portrait and 9 is A4. The
        // three settings must follow each other on one line.
        EXPECT_TRUE(has(l, "processing=5 .*print.orientation = 2 .*print.paper.size = 9 ")) << c.layout;
        // The newline ties the match to a band that starts its line, and the space after the
        // number keeps 305 from matching 3050.
        EXPECT_TRUE(has(l, "\nheader\\(height=305 ")) << c.layout;
        EXPECT_TRUE(has(l, "\nfooter\\(height=149 ")) << c.layout;
        EXPECT_TRUE(has(l, "\ndetail\\(height=" + std::to_string(c.detail) + " ")) << c.layout;
        // The brackets are escaped because the text goes into a regular expression, where
        // "[Description]" would match one single letter. The pattern below includes both quotes,
        // so a layout with the bare word doesn't pass for the bracketed one or the other way
        // round.
        const std::string description = std::string(c.layout) == "d_dw_outline" ? "\\[Description\\]" : "Description";
        // Pairs an object name with the pattern of its text, so "Size \\(\\*\\.sr\\*\\): " stands
        // for "Size (*.sr*): ". Text and name must be found on one line, which ties them to the
        // same object; the object may sit in the header or the footer.
        for (auto [name, text] : std::vector<std::pair<std::string, std::string>>{
                 {"report_name", "Report Name"}, {"company_name", "Company Name"}, {"entry_name", "Entry Name"},
                 {"size", "Size \\(\\*\\.sr\\*\\): "}, {"updated", "Updated on"}, {"description", description},
                 {"sys_name", "Application Name"}})
            EXPECT_TRUE(has(l, "text\\(band=(header|footer) [^\n]*text=\"" + text + "\"[^\n]* name=" + name + " "))
                << c.layout << " " << name;
        EXPECT_TRUE(has(l, "expression=\"'Page ' \\+ page\\(\\) \\+ ' of ' \\+ pageCount\\(\\)\"")) << c.layout;
        EXPECT_TRUE(has(l, "expression=\"today\\(\\)\"")) << c.layout;
    }
    // Since the match can't leave its line, the border has to belong to this nested report and not
    // to a neighbour.
    EXPECT_TRUE(has(readLayout("d_win_outline"), "dataobject=\"d_win_script_details\"[^\n]*border=\"2\""));
    EXPECT_TRUE(has(readLayout("d_dw_outline"), "dataobject=\"d_dw_datawindow\"[^\n]*border=\"2\""));
}

// Whole tables are compared as strings, so the order of the entries counts as much as their codes
// and displays.
TEST(OutlineLayouts, CodeTablesLetterForLetter) {
    // Several codes may share a display: UE and EU both show "UserEvent", CE and EC both
    // "ControlEvent". A display therefore can't be turned back into one code.
    auto script = readLayout("d_win_script");
    EXPECT_EQ(script.values["type"], table({{"UE", "UserEvent"}, {"E", "Event"}, {"F1", "PublicFunc"},
                                            {"F2", "PrivateFunc"}, {"F3", "ProtectedFunc"}, {"S1", "PublicProc"},
                                            {"S2", "PrivateProc"}, {"S3", "ProtectedProc"}, {"CE", "ControlEvent"},
                                            {"MS", "MenuScript"}, {"EU", "UserEvent"}, {"EC", "ControlEvent"}}));
    // This table can't share a constant with the one above: it has M, which the script list lacks,
    // and has no UE, CE or MS.
    auto details = readLayout("d_win_script_details");
    EXPECT_EQ(details.values["type"], table({{"E", "Event"}, {"EU", "UserEvent"}, {"EC", "CotrolEvent"},
                                             {"F1", "PublicFunc"}, {"F2", "PrivateFunc"}, {"F3", "ProtectedFunc"},
                                             {"S1", "PublicProc"}, {"S2", "PrivateProc"}, {"S3", "ProtectedProc"},
                                             {"M", "MenuScript"}}));
    EXPECT_EQ(readLayout("d_win_variable").values["type"],
              table({{"G", "Global Variable"}, {"I", "Instance Variable"}, {"S", "Shared Variable"},
                     {"E", "External Function"}}));
    auto dw = readLayout("d_dw_datawindow");
    // The doubled slashes are single ones on display, so code 0 shows "Default
    // (Form/Group/Tabular)".
    EXPECT_EQ(dw.values["processing"],
              table({{"0", "Default (Form//Group//Tabular)"}, {"1", "Grid"}, {"2", "Label"}, {"3", "Graph"},
                     {"4", "CrossTab"}, {"5", "Composite"}, {"6", "OLE"}, {"7", "Report"}}));
    EXPECT_EQ(dw.values["orientation"], table({{"0", "Default"}, {"1", "Landscape"}, {"2", "Portrait"}}));
    EXPECT_EQ(dw.values["updateinplace"], table({{"Yes", "Use UPDATE"}, {"No", "Use DELETE and INSERT"}}));
    EXPECT_EQ(dw.values["updatewhere"], table({{"0", "Key columns only"}, {"1", "Key columns and all updatable columns"},
                                               {"2", "Key and modified columns"}}));
    // Written out by hand because table() would add a slash after the last entry, which these two
    // check box columns don't have. Both entries show the same text and differ only in the code.
    EXPECT_EQ(dw.values["readonly"], "ReadOnly\tYes/ReadOnly\tNo");
    EXPECT_EQ(dw.values["retrieveasneed"], "RetrieveAsNeed\tYes/RetrieveAsNeed\tNo");
    // The on and off values must equal the codes in the table above, "Yes" and "No".
    EXPECT_TRUE(has(dw, "checkbox.text=\"ReadOnly\" checkbox.on=\"Yes\" checkbox.off=\"No\""));
    const std::string paper = dw.values["paper"];
    // Each entry holds one tab, so this counts the entries: 42, which agrees with a first code of
    // 0 and a last one of 41.
    EXPECT_EQ(std::count(paper.begin(), paper.end(), '\t'), 42);
    // Samples from the long list, with their double spaces and doubled slashes. Each includes the
    // tab, the code and the closing slash, so a right display with a wrong code fails.
    for (std::string entry : {"Default\t0/", "Letter 8 1//2  x 11 in\t1/", "LetterSamll  8 1//2  x 11 in\t2/",
                              "A4 210 x 297 mm\t9/", "Envelope #12  4 x 11 1//276\t22/", "Envelope C3  324 x 458 mm\t29/",
                              "6 3//4 Envelope 3 5//8 x 6 1//2 in\t38/", "German Legal Fanfold 8 1//2 x 13 in\t41/"})
        EXPECT_NE(paper.find(entry), std::string::npos) << entry;
    // Together with the count, the fixed start and end show an entry added at either edge of the
    // list.
    EXPECT_TRUE(paper.starts_with("Default\t0/Letter 8 1//2  x 11 in\t1/"));
    EXPECT_TRUE(paper.ends_with("German Legal Fanfold 8 1//2 x 13 in\t41/"));
}

TEST(OutlineLayouts, ComputedFieldsGroupsAndSuppression) {
    auto details = readLayout("d_win_script_details");
    // The grouping also drives the line numbers checked next, which are the row less the first row
    // of its group plus 1. In a group that starts at row 12, row 14 gives 14 - 12 + 1, shown as
    // "3:". Grouping by other columns would restart the numbers elsewhere.
    EXPECT_TRUE(has(details, "group\\(level=1 header.height=133 trailer.height=53 by=\\(\"control\" , \"type\" , \"name\" \\)"));
    // The number column holds five digits and the colon; both grow rather
    // than cut what does not fit, and the text ends where it always did.
    EXPECT_TRUE(has(details, "expression=\"string\\( getrow\\(\\) - first\\(  getrow\\(\\)  for group 1 \\) \\+ 1 \\) "
                             "\\+ ':'\"[^\n]*x=\"10\"[^\n]*width=\"160\"[^\n]*height.autosize=yes  name=lineno "));
    // The number column ends at 10 + 160 = 170, clear of the text at 183. The text ends at 183 +
    // 3077 = 3260, the same edge the outline engine keeps when it removes the numbers.
    EXPECT_TRUE(has(details, "expression=\" content \"[^\n]*x=\"183\"[^\n]*width=\"3077\"[^\n]*height.autosize=yes  "
                             "name=scripttext "));
    // Functions and procedures are headed by their name alone, other scripts by control and name.
    // Type F2 is found at position 4 of the list, so only the name shows; type E isn't found and
    // gives a heading like "cb_ok.clicked".
    EXPECT_TRUE(has(details, "band=header.1 [^\n]*expression=\"if\\(pos\\('F1,F2,F3,S1,S2,S3',type\\)>0, name,  "
                             "control \\+'.'\\+name\\)\"[^\n]*width=\"2876\""));
    EXPECT_TRUE(has(details, "\ndetail\\(height=57 "));
    // The order of the conditions matters: a column with visible 0 and protect 1 shows
    // "Invisible", and the style shows only when neither condition holds.
    EXPECT_TRUE(has(readLayout("d_dw_column2"),
                    "expression=\"if\\( visible='0', 'Invisible', if\\( protect='1', 'Protected', style \\) \\)\"[^\n]*"
                    "width=\"435\"[^\n]*name=column_style "));
    auto script = readLayout("d_win_script");
    // The names in the sparse list are separated by a real tab character, which the pattern
    // contains as such.
    EXPECT_TRUE(has(script, "sparse\\(names=\"control\ttype\"\\)"));
    // The spaces inside the sums are matched exactly, and they differ between the size and the
    // line total.
    EXPECT_TRUE(has(script, "band=summary [^\n]*expression=\"sum\\(  size  for all \\)\""));
    EXPECT_TRUE(has(script, "band=summary [^\n]*expression=\"sum\\( line for all \\)\""));
    EXPECT_TRUE(has(script, "band=summary [^\n]*text=\"Total: \""));
    // With this format 1234567 shows as "1,234,567" and 0 still shows as "0".
    EXPECT_TRUE(has(script, "format=\"#,##0\"[^\n]*name=size "));
    auto items = readLayout("d_menu_item");
    EXPECT_TRUE(has(items, "sparse\\(names=\"parent_menu\"\\)"));
    EXPECT_TRUE(has(items, "expression=\"sum\\(  script_length  for all \\)\""));
    EXPECT_TRUE(has(items, "expression=\"sum\\(  script_line  for all \\)\""));
    EXPECT_TRUE(has(readLayout("d_win_structure"), "sparse\\(names=\"stru_name\"\\)"));
    EXPECT_TRUE(has(readLayout("d_win_variable"), "sparse\\(names=\"type\"\\)"));
    EXPECT_TRUE(has(readLayout("d_win_structure"), "text=\"Sturctures\""));
    EXPECT_TRUE(has(readLayout("d_dw_report"), "text=\"Neste Report\""));
    // The column is part of the data, as the column test requires, but no column object may show
    // it. The space after the name keeps longer names that start alike from matching.
    for (const char *hidden : {"dummy"})
        EXPECT_FALSE(has(readLayout("d_win_structure"), std::string("column\\([^\n]*name=") + hidden + " "));
    // These three are read by the column_style expression, so they must stay in the data while
    // having no object of their own.
    for (const char *hidden : {"style", "visible", "protect"})
        EXPECT_FALSE(has(readLayout("d_dw_column2"), std::string("column\\([^\n]*name=") + hidden + " ")) << hidden;
    // The event column is data only as well; removing it from the layout would fail the column
    // test instead.
    EXPECT_FALSE(has(script, "column\\([^\n]*name=event "));
}

// Only column objects are looked up, so computed fields such as lineno, scripttext and
// column_style can't be listed here; the widths of those are checked in the test above.
TEST(OutlineLayouts, WidthsOfTheShownObjects) {
    struct W { const char *layout; std::vector<std::pair<std::string, int>> widths; };
    const W cases[] = {
        {"d_win_control", {{"control_type", 604}, {"control_name", 737}, {"remarks", 1943}}},
        {"d_win_structure", {{"stru_name", 609}, {"var_type", 723}, {"var_name", 1953}}},
        {"d_win_variable", {{"type", 604}, {"variable", 2684}}},
        {"d_win_script", {{"control", 604}, {"type", 325}, {"name", 1985}, {"size", 183}, {"line", 161}}},
        {"d_win_script_details", {{"type", 362}}},
        {"d_menu_item",
         {{"parent_menu", 613}, {"menu_item", 453}, {"menu_text", 1043}, {"script_length", 170}, {"script_line", 119},
          {"remarks", 860}}},
        // "Update" takes the room its bold heading needs from the validation
        // column beside it, whose values wrap.
        {"d_dw_column1",
         {{"column_id", 83}, {"column_name", 929}, {"type", 375}, {"dbname", 910}, {"key", 97}, {"update", 180},
          {"validation", 689}}},
        {"d_dw_column2",
         {{"column_id", 83}, {"column_name", 929}, {"caption", 1011}, {"tab", 193}, {"display_format", 609}}},
        {"d_dw_compute", {{"compute_field", 650}, {"column_type", 362}, {"expression", 1660}, {"display_format", 599}}},
        {"d_dw_report", {{"neste_report", 641}, {"data_object", 581}, {"retrieve_argument", 1271}, {"criteria", 782}}},
    };
    for (const auto &c : cases) {
        auto l = readLayout(c.layout);
        // The quotes around the number make the width exact. The spaces around name= keep the
        // entry "type" from being satisfied by "var_type" or "control_type".
        for (const auto &[object, width] : c.widths)
            EXPECT_TRUE(has(l, "\ncolumn\\([^\n]*width=\"" + std::to_string(width) + "\"[^\n]* name=" + object + " "))
                << c.layout << " " << object;
    }
}
