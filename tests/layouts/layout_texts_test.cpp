// Every text that a layout itself holds (headings, labels, the display
// texts of code tables, check box texts) stands whole in its box, in the
// fonts the layouts' face names draw with.
#include "layouts/layouts.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/layout.h"
#include "runtime/report/paint/style.h"

#include <QDirIterator>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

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
    bool fits;
    double need, room;
};

Fit fits(const rt::paint::ObjectStyle &s, const QString &text, double lead = 0) {
    QFontMetricsF fm(s.font);
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    const double room = s.box.width() - lead;
    if (widest <= room) return {true, widest, room};
    if (!s.wrap) return {false, widest, room};
    QRectF r = fm.boundingRect(QRectF(0, 0, room, 1e9), Qt::TextWordWrap, text);
    return {r.width() <= room && r.height() <= s.box.height(), widest, room};
}

} // namespace

TEST(LayoutTexts, EveryTextOfTheLayoutsStandsWholeInItsBox) {
    vx::init_layouts();
    const auto names = layoutNames();
    ASSERT_EQ(names.size(), 24u);
    std::vector<std::string> cut;
    for (const std::string &name : names) {
        rt::DataWindow dw;
        ASSERT_EQ(dw.DataObject(name), 1) << name << ": " << dw.lastError();
        rt::paint::ReportStyle style;
        style.build(dw);
        const auto &columns = dw.object()->columns();
        for (const auto &band : style.bands)
            for (const auto &s : band.objects) {
                if (!s.visible || !s.object) continue;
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
                if (id < 1 || id > static_cast<long>(columns.size())) continue;
                if (s.checkbox) {
                    QFontMetricsF fm(s.font);
                    check(s.checkText, 1.5 * std::min(s.box.height(), fm.ascent()) + 13);
                } else if (s.object->props.get("edit.codetable") == "yes" || s.object->props.hasPrefix("dddw.") ||
                           s.object->props.hasPrefix("ddlb.")) {
                    for (const auto &entry : columns[static_cast<size_t>(id - 1)].codeTable) check(entry.display);
                }
            }
    }
    EXPECT_TRUE(cut.empty()) << [&] {
        std::string all;
        for (const auto &c : cut) all += c + "\n";
        return all;
    }();
}
