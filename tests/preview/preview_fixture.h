/*
 * Opens the program for a preview test and supplies the layouts and rows that the test prints or
 * filters. A Preview holds a Layouts member, which installs the layout loader before the
 * constructor starts the program. Tests then open a sheet through the hand-over, reach its window
 * and menu with sheetOf and menuOf, and fill it with rows(). The loader is shared by the whole
 * process, so two Preview objects should not be alive at the same time.
 */
#pragma once
// The program with its frame open, for the preview's tests: layouts from the
// program's resources plus the test's own, and a preview sheet opened
// through the hand-over.
#include "core/appservice.h"
#include "preview/m_preview.h"
#include "preview/w_preview.h"
#include "runtime/report/loader.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/view/control.h"
#include "runtime/report/view/view.h"
#include "tests/runtime/report/paint/paint_fixtures.h"
#include "tests/shell/shell_fixture.h"
#include "runtime/report/lexer.h"
#include "runtime/ui/units.h"

#include <QFile>

#include <map>
#include <string>

namespace previewtest {

// A list of entries, and a composite with three nested reports of it.
inline const std::string kList =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=1 )\n"
    "header(height=73 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=65 )\n"
    "table(column=(type=char(40) name=entry dbname=\"entry\" ) column=(type=number name=size dbname=\"size\" ) )\n"
    "text(band=header text=\"Entry\" x=\"5\" y=\"4\" height=\"57\" width=\"800\" name=entry_t font.face=\"Arial\" font.height=\"-8\" )\n"
    "column(band=detail id=1 x=\"5\" y=\"4\" height=\"57\" width=\"800\" name=entry font.face=\"Arial\" font.height=\"-8\" )\n"
    "column(band=detail id=2 x=\"815\" y=\"4\" height=\"57\" width=\"300\" name=size font.face=\"Arial\" font.height=\"-8\" )\n";

// The reports called first and details are looked up by these names in the filter test. All three
// use d_list, so rows() fits any of them.
inline const std::string kThree =
    "release 5;\n"
    "datawindow(units=0 processing=5 print.paper.size=9 )\n"
    "header(height=80 )\nsummary(height=1 )\nfooter(height=80 )\ndetail(height=600 )\n"
    "table(column=(type=char(10) name=a dbname=\"a\" ) )\n"
    "text(band=header text=\"Three\" x=\"5\" y=\"4\" height=\"57\" width=\"800\" name=report_name )\n"
    "report(band=detail dataobject=\"d_list\" x=\"5\" y=\"4\" height=\"100\" width=\"1200\" name=first )\n"
    "report(band=detail dataobject=\"d_list\" x=\"5\" y=\"200\" height=\"100\" width=\"1200\" name=second )\n"
    "report(band=detail dataobject=\"d_list\" x=\"5\" y=\"400\" height=\"100\" width=\"1200\" name=details )\n";

class Layouts {
public:
    // The test's own layouts win over a resource of the same name. A name found in neither place
    // gives nullopt. The callback captures nothing, so it does not depend on this object's
    // address.
    Layouts() {
        rt::setLayoutLoader([](std::string_view name) -> std::optional<std::string> {
            static const std::map<std::string, std::string> own{{"d_list", kList}, {"d_three", kThree}};
            if (auto it = own.find(std::string(name)); it != own.end()) return it->second;
            QFile f(QStringLiteral(":/layouts/") + QString::fromStdString(std::string(name)) + ".srd");
            if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
            return f.readAll().toStdString();
        });
    }
    // Clears the loader whoever set it, so a second Layouts that ends first would take it from one
    // still in use.
    ~Layouts() { rt::setLayoutLoader({}); }
};

struct Preview : shelltest::Program {
    Layouts layouts;
    // Base and members are built before this body runs, so the loader is in place when the program
    // starts.
    Preview() { start(); }

    // The sheet and menu behind a report DataWindow the hand-over gave.
    static vx::w_preview *sheetOf(rt::DataWindowControl *dw) { return dynamic_cast<vx::w_preview *>(dw->GetParent()); }
    // dw has to sit directly on a preview sheet: otherwise sheetOf gives null, which is
    // dereferenced here. For a standard report pass the list's parent, not the list.
    static vx::m_preview *menuOf(rt::DataWindowControl *dw) { return sheetOf(dw)->menu(); }
};

// The columns follow the table order of d_list, entry then size. rows(2) gives w_entry1 with 10
// and w_entry2 with 20; n below 1 gives an empty text.
inline std::string rows(int n, const std::string &prefix = "w_entry") {
    std::string text;
    for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\t" + std::to_string(i * 10) + "\n";
    return text;
}

} // namespace previewtest
