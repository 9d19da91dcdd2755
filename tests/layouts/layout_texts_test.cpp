// Every text that a layout itself holds (headings, labels, the display
// texts of code tables, check box texts) and every date and time as its
// format shows it stands whole in its box, in the fonts the layouts' face
// names draw with.
#include "layouts/layouts.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/layout.h"
#include "runtime/report/paint/print.h"
#include "runtime/report/paint/style.h"
#include "tests/runtime/report/paint/paint_fixtures.h"
#include "tests/support/scratch.h"

#include <QDirIterator>
#include <filesystem>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// Reduces each resource path to a bare layout name: section('/', -1) keeps what follows the last
// slash and chopped(4) drops ".srd", so ":/layouts/d_dw_outline.srd" gives "d_dw_outline". Sorting
// keeps the order of failures the same from run to run.
std::vector<std::string> layoutNames() {
    std::vector<std::string> names;
    QDirIterator it(QStringLiteral(":/layouts"), {QStringLiteral("*.srd")});
    while (it.hasNext()) names.push_back(it.next().section('/', -1).chopped(4).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// How much of the box the text needs across: its widest line when the box
// holds one line, nothing when it wraps to fit its height.
struct Fit {
    // need is the widest line before any wrapping and room the width left for text. A wrapped text
    // can fit although need exceeds room, so this flag alone is the verdict.
    bool fits;
    double need, room;
};

// Measures the lines between newlines one by one, because horizontalAdvance knows no line breaks.
// With a room of 100, lines of 60 and 90 fit at once; a line of 130 fits only if the object wraps
// and the wrapped text stays within the box height.
Fit fits(const rt::paint::ObjectStyle &s, const QString &text, double lead = 0) {
    QFontMetricsF fm(s.font);
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    const double room = s.box.width() - lead;
    if (widest <= room) return {true, widest, room};
    if (!s.wrap) return {false, widest, room};
    // The rectangle is practically endless downwards so that it doesn't limit the measured height.
    // The width is tested again because word wrap breaks only between words, and one long word can
    // still stick out.
    QRectF r = fm.boundingRect(QRectF(0, 0, room, 1e9), Qt::TextWordWrap, text);
    return {r.width() <= room && r.height() <= s.box.height(), widest, room};
}

} // namespace

TEST(LayoutTexts, EveryTextOfTheLayoutsStandsWholeInItsBox) {
    vx::init_layouts();
    const auto names = layoutNames();
    // Without a fixed count, an empty resource directory would leave the loop nothing to check and
    // the test would pass. Adding or removing a layout means changing this number.
    ASSERT_EQ(names.size(), 24u);
    // Collects the misfits of all layouts, so that one run reports them together instead of
    // stopping at the first.
    std::vector<std::string> cut;
    for (const std::string &name : names) {
        rt::DataWindow dw;
        ASSERT_EQ(dw.DataObject(name), 1) << name << ": " << dw.lastError();
        rt::paint::ReportStyle style;
        style.build(dw);
        const auto &columns = dw.object()->columns();
        // One row whose dates and times are as wide as they come.
        std::string row;
        // A tab goes before each field but the first, and other types stay empty: number, date,
        // char gives "\t2000-12-28\t". Skipping a tab would shift the dates into the wrong
        // columns.
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c) row += "\t";
            const rt::ValueType t = columns[c].type.valueType();
            if (t == rt::ValueType::DateTime) row += "2000-12-28 23:58:58";
            if (t == rt::ValueType::Date) row += "2000-12-28";
            if (t == rt::ValueType::Time) row += "23:58:58";
        }
        ASSERT_EQ(dw.ImportString(row + "\n"), 1) << name;
        for (const auto &band : style.bands)
            for (const auto &s : band.objects) {
                // The object is dereferenced from here on, so style entries without one have to be
                // left out.
                if (!s.visible || !s.object) continue;
                // Records a misfit without failing. Both widths lose their fraction in the
                // message, so 100.6 in 100.2 reads "100 of 100".
                auto check = [&](const std::string &text, double lead = 0) {
                    Fit f = fits(s, rt::paint::displayString(text), lead);
                    if (!f.fits)
                        cut.push_back(name + " " + s.object->name + " \"" + text + "\" needs " +
                                      std::to_string(int(f.need)) + " of " + std::to_string(int(f.room)));
                };
                using K = rt::paint::ObjectStyle::Kind;
                if (s.kind == K::Text) check(dw.propertyValue(*s.object, "text", 0));
                if (s.kind != K::Column) continue;
                const long id = s.object->columnId();
                // Column ids count from 1 and the vector from 0. The test comes before the casts
                // below, where an id of 0 would turn into a huge index.
                if (id < 1 || id > static_cast<long>(columns.size())) continue;
                if (s.checkbox) {
                    QFontMetricsF fm(s.font);
                    // The box itself takes room from the text: with a box height of 60 and an
                    // ascent of 40 the lead is 1.5 * 40 + 13 = 73.
                    check(s.checkText, 1.5 * std::min(s.box.height(), fm.ascent()) + 13);
                } else if (s.object->props.get("edit.codetable") == "yes" || s.object->props.hasPrefix("dddw.") ||
                           s.object->props.hasPrefix("ddlb.")) {
                    // Every entry is measured, not just the current value, since a row may hold
                    // any of the codes.
                    for (const auto &entry : columns[static_cast<size_t>(id - 1)].codeTable) check(entry.display);
                } else if (const rt::ValueType t = columns[static_cast<size_t>(id - 1)].type.valueType();
                           t == rt::ValueType::DateTime || t == rt::ValueType::Date || t == rt::ValueType::Time) {
                    check(dw.displayText(*s.object, 1));
                }
            }
    }
    // The message is built only when the expectation fails.
    EXPECT_TRUE(cut.empty()) << [&] {
        std::string all;
        for (const auto &c : cut) all += c + "\n";
        return all;
    }();
}

// The table definitions: a column's long default, initial value and
// comment wrap within their columns, in both layouts, and the row grows.
TEST(LayoutTexts, TableDefinitionsKeepLongValuesWhole) {
    vx::init_layouts();
    const std::string comment = "The date on which the order was confirmed by the customer, in the customer's own "
                                "time zone, as the order entry window records it when the order is saved";
    const std::string initial = "the first working day of the month that follows the order date";
    for (const char *layout : {"d_sqlanywhere_table1", "d_sqlanywhere_table2"}) {
        vxtest::Scratch scratch;
        rt::DataWindow dw;
        ASSERT_EQ(dw.DataObject(layout), 1) << dw.lastError();
        ASSERT_EQ(dw.ImportString("dba\torders\tBASE\t1\tconfirmed_in_the_customers_own_time_zone_on\ttimestamp\t8\t0\t"
                                  "Y\tN\tcurrent timestamp\t" + initial + "\t" + comment + "\n"),
                  1);
        const std::string path = scratch.file("table.pdf");
        ASSERT_EQ(rt::paint::writePdf(dw, path, rt::paint::printSettings(dw)), 1);
        // Setting VX_KEEP_PDF to an existing directory keeps the PDFs for viewing; copy_file
        // throws if it can't write there.
        if (const char *dir = std::getenv("VX_KEEP_PDF"))
            std::filesystem::copy_file(path, std::string(dir) + "/" + layout + ".pdf",
                                       std::filesystem::copy_options::overwrite_existing);
        std::string text;
        // Wrapping puts line breaks at places that depend on the font, so white space is removed
        // from both the page text and the expected values before they are compared. The cast is
        // needed because isspace is undefined for negative chars.
        for (char c : paintfx::pdfText(path, 1, 1, true))
            if (!std::isspace(static_cast<unsigned char>(c))) text += c;
        // The default and the initial value are expected as one text joined by a comma, not as two
        // separate values.
        for (std::string whole : {std::string("confirmed_in_the_customers_own_time_zone_on"), "current timestamp, " + initial, comment}) {
            whole.erase(std::remove_if(whole.begin(), whole.end(), [](unsigned char c) { return std::isspace(c); }),
                        whole.end());
            EXPECT_NE(text.find(whole), std::string::npos) << layout << ": " << whole << "\n" << text;
        }
        // Finding the whole text doesn't show that its lines stand clear of each other, so words
        // printed over others are looked for as well.
        EXPECT_EQ(paintfx::overprinted(paintfx::pdfWords(path, 1)), std::vector<std::string>{}) << layout;
    }
}
