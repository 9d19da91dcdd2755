#pragma once
// Layouts for the drawing tests: a print frame (composite, page header and
// footer with the page counter), script lines grouped by script (the
// details of an outline), a grid list, and a tabular list with suppressed
// repeats, a code table, a check box and an autosize column.
#include "runtime/report/datawindow.h"
#include "runtime/report/loader.h"

#include <QProcess>
#include <QStringList>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace paintfx {

inline const std::string kFont =
    " font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\" font.family=\"2\" font.pitch=\"2\" "
    "background.mode=\"1\" background.color=\"536870912\" ";

inline std::string frame(const std::string &nested) {
    return "release 5;\n"
           "datawindow(units=0 color=1090519039 processing=5 print.orientation=2 print.paper.size=9 "
           "print.margin.left=110 print.margin.right=110 print.margin.top=97 print.margin.bottom=97 )\n"
           "header(height=137 color=\"536870912\" )\nsummary(height=1 )\nfooter(height=149 )\ndetail(height=157 )\n"
           "table(column=(type=char(10) name=a dbname=\"a\" ) )\n"
           "text(band=header alignment=\"0\" text=\"Report Name\" border=\"0\" color=\"0\" x=\"51\" y=\"24\" "
           "height=\"61\" width=\"1788\" name=report_name" + kFont + " )\n"
           "line(band=header x1=\"51\" y1=\"100\" x2=\"3374\" y2=\"100\" pen.width=\"10\" pen.color=\"0\" )\n"
           "report(band=detail dataobject=\"" + nested + "\" x=\"46\" y=\"20\" height=\"121\" width=\"366\" "
           "border=\"0\" name=report )\n"
           "text(band=footer alignment=\"0\" text=\"Application Name\" border=\"0\" color=\"0\" x=\"65\" y=\"72\" "
           "height=\"57\" width=\"1971\" name=sys_name" + kFont + " )\n"
           "compute(band=footer alignment=\"1\" expression=\"'Page ' + page() + ' of ' + pageCount()\" border=\"0\" "
           "color=\"0\" x=\"2775\" y=\"72\" height=\"57\" width=\"577\" format=\"[general]\"" + kFont + " )\n";
}

// Script lines: a group header per script, numbered lines.
inline const std::string kDetails =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=0 )\n"
    "header(height=81 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=57 )\n"
    "table(column=(type=char(60) name=control dbname=\"control\" )\n"
    " column=(type=char(2) name=type dbname=\"type\" values=\"Event\tE/PublicFunc\tF1/\" )\n"
    " column=(type=char(500) name=name dbname=\"name\" )\n"
    " column=(type=char(300) name=content dbname=\"content\" ) )\n"
    "group(level=1 header.height=133 trailer.height=53 by=(\"control\" , \"type\" , \"name\" ) )\n"
    "text(band=header alignment=\"0\" text=\"Script Details\" border=\"0\" color=\"0\" x=\"5\" y=\"8\" "
    "height=\"65\" width=\"1000\" name=details_t" + kFont + " )\n"
    "column(band=header.1 id=2 alignment=\"0\" border=\"0\" color=\"0\" x=\"10\" y=\"16\" height=\"53\" "
    "width=\"362\" name=type edit.codetable=yes" + kFont + " )\n"
    "compute(band=header.1 alignment=\"0\" expression=\"control + '.' + name\" border=\"0\" color=\"0\" "
    "x=\"384\" y=\"16\" height=\"53\" width=\"2876\" name=title" + kFont + " )\n"
    "compute(band=detail alignment=\"1\" expression=\"string( getrow() - first( getrow() for group 1 ) + 1 ) + ':'\" "
    "border=\"0\" color=\"0\" x=\"10\" y=\"0\" height=\"57\" width=\"87\" name=lineno" + kFont + " )\n"
    "compute(band=detail alignment=\"0\" expression=\" content \" border=\"0\" color=\"0\" x=\"110\" y=\"0\" "
    "height=\"57\" width=\"3150\" name=scripttext" + kFont + " )\n";

// A grid list of entries.
inline const std::string kGrid =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=1 grid.lines=0 )\n"
    "header(height=73 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=65 )\n"
    "table(column=(type=char(40) name=entry dbname=\"entry\" ) column=(type=number name=size dbname=\"size\" ) )\n"
    "text(band=header alignment=\"0\" text=\"Entry\" border=\"0\" color=\"0\" x=\"5\" y=\"4\" height=\"57\" "
    "width=\"800\" name=entry_t" + kFont + " )\n"
    "text(band=header alignment=\"1\" text=\"Bytes\" border=\"0\" color=\"0\" x=\"815\" y=\"4\" height=\"57\" "
    "width=\"300\" name=size_t" + kFont + " )\n"
    "column(band=detail id=1 alignment=\"0\" border=\"0\" color=\"0\" x=\"5\" y=\"4\" height=\"57\" width=\"800\" "
    "name=entry" + kFont + " )\n"
    "column(band=detail id=2 alignment=\"1\" border=\"0\" color=\"0\" x=\"815\" y=\"4\" height=\"57\" width=\"300\" "
    "format=\"#,##0\" name=size" + kFont + " )\n";

// Registers layouts by name for DataObject; restores the default loader when it goes.
class Layouts {
public:
    explicit Layouts(std::map<std::string, std::string> layouts) : layouts_(std::move(layouts)) {
        rt::setLayoutLoader([this](std::string_view name) -> std::optional<std::string> {
            auto it = layouts_.find(std::string(name));
            if (it == layouts_.end()) return std::nullopt;
            return it->second;
        });
    }
    ~Layouts() { rt::setLayoutLoader({}); }

private:
    std::map<std::string, std::string> layouts_;
};

// The text of a PDF as pdftotext reads it (layout kept; or, `raw`, in the
// order it was drawn, each text's lines together), or "" when the tool is
// missing.
inline std::string pdfText(const std::string &path, int first = 0, int last = 0, bool raw = false) {
    QStringList args{raw ? QStringLiteral("-raw") : QStringLiteral("-layout")};
    if (first > 0) args << QStringLiteral("-f") << QString::number(first);
    if (last > 0) args << QStringLiteral("-l") << QString::number(last);
    args << QString::fromStdString(path) << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

// A word of a PDF page where pdftotext finds it, in points from the top-left.
struct PdfWord {
    std::string text;
    double left, top, right, bottom;
    bool overlaps(const PdfWord &o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The words of one page (from 1), in reading order.
inline std::vector<PdfWord> pdfWords(const std::string &path, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), QString::fromStdString(path),
                                          QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    const std::string html = p.readAllStandardOutput().toStdString();
    static const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                 "yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const auto &m = *it;
        std::string text = m[5].str();
        for (auto [entity, c] : {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&amp;", "&"}})
            for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
                text.replace(at, std::string_view(entity).size(), c);
        words.push_back({text, std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                         std::stod(m[4].str())});
    }
    return words;
}

// Pairs of words of a page that are printed over one another.
inline std::vector<std::string> overprinted(const std::vector<PdfWord> &words) {
    std::vector<std::string> out;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j)
            if (words[i].overlaps(words[j])) out.push_back(words[i].text + " / " + words[j].text);
    return out;
}

// Number of pages of a PDF (pdfinfo), or -1.
inline int pdfPages(const std::string &path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    if (!p.waitForFinished(60000)) return -1;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace paintfx
