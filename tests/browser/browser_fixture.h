#pragma once
// The whole program in a fresh folder, with drive c: mapped onto that
// folder, every dialog answered by a script, and a recording stand-in for
// the preview sheet and the printer.
#include "browser/seams.h"
#include "browser/w_outline.h"
#include "core/appservice.h"
#include "core/application.h"
#include "layouts/layouts.h"
#include "runtime/files/path.h"
#include "runtime/report/datawindow.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/registry.h"
#include "shell/m_frame.h"
#include "shell/w_sheet.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/support/scratch.h"

#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace browsertest {

inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A preview sheet as the hand-over opens it: its report DataWindow and a
// menu that records what is called on it by name.
class m_test_preview : public vx::m_sheet {
public:
    std::vector<std::string> filters;
    m_test_preview() : vx::m_sheet("m_test_preview") {
        add("ms_report", "&Report");
        on("mf_setfilter", [this](rt::EventArgs &a) {
            filters.push_back(a.text);
            return 0L;
        });
    }
};

class w_test_preview : public vx::w_sheet {
public:
    vx::DataWindowControl *dw_report;
    w_test_preview() : vx::w_sheet("w_test_preview") {
        setMenu(std::make_unique<m_test_preview>());
        dw_report = new vx::DataWindowControl(this, "dw_report");
    }
    m_test_preview *menu() const { return static_cast<m_test_preview *>(MenuID()); }
};

// One report that reached the printer.
struct Printed {
    std::string layout;
    std::string reportName; // the text of the report's report_name object
    long rows = 0;         // rows of its nested report "details", or its own
};

struct Program {
    vxtest::Scratch dir;
    rt::UiScript script;
    std::unique_ptr<vx::vexholmtract> application;
    std::vector<w_test_preview *> previews;
    std::vector<std::string> stdReports; // "title|layout" of each previewstdreport
    std::vector<Printed> printed;
    // Runs before each print, as the printer takes its time (tests cancel here).
    std::function<void()> whilePrinting;

    Program() {
        vx::init_layouts();
        rt::setDriveMapping('c', dir.path());
        rt::registerWindowClass("w_test_preview",
                                [] { return std::unique_ptr<rt::Window>(new w_test_preview); });
        auto &s = vx::browserServices();
        s.previewreport = [this](std::string_view title) {
            w_test_preview *sheet = openPreview(title);
            return vx::PreviewSheet{sheet, sheet ? &sheet->dw_report->dw() : nullptr};
        };
        s.previewstdreport = [this](std::string_view title, std::string_view layout) -> rt::DataWindow * {
            stdReports.push_back(std::string(title) + "|" + std::string(layout));
            w_test_preview *sheet = openPreview(title);
            if (!sheet) return nullptr;
            sheet->dw_report->dw().DataObject(layout);
            return &sheet->dw_report->dw();
        };
        s.print = [this](rt::DataWindow &dw, bool) {
            if (whilePrinting) whilePrinting();
            Printed p;
            p.layout = dw.DataObject();
            p.reportName = dw.Describe("report_name.text");
            rt::DataWindow *details = dw.GetChild("details");
            p.rows = details ? details->RowCount() : dw.RowCount();
            printed.push_back(p);
            return 1;
        };
    }
    ~Program() {
        stop();
        vx::resetBrowserServices();
        rt::unregisterWindowClass("w_test_preview");
        rt::clearDriveMappings();
        rt::DataWindow::setDialogs({});
    }

    w_test_preview *openPreview(std::string_view title) {
        rt::Window *w = nullptr;
        if (rt::OpenSheet(w, "w_test_preview", frame(), 0, rt::ArrangeOpen::Layered) != 1) return nullptr;
        auto *sheet = static_cast<w_test_preview *>(w);
        sheet->setTitle(std::string(title));
        previews.push_back(sheet);
        return sheet;
    }

    void start() {
        rt::ResetHalt();
        application = std::make_unique<vx::vexholmtract>();
        application->create();
        application->open("");
    }
    void stop() {
        if (!application) return;
        application->close();
        application->destroy();
        application.reset();
        settle();
    }
    vx::u_application &app() { return *vx::app; }
    rt::MdiFrame *frame() { return vx::app ? vx::app->iw_frame.data() : nullptr; }

    // Opens an entry-list sheet as the frame menu does.
    vx::w_outline *open(const char *cls, const std::string &parm) {
        rt::Window *w = nullptr;
        auto *menu = static_cast<vx::m_frame *>(frame()->MenuID());
        menu->mf_opensheetwithparm(w, cls, parm);
        return dynamic_cast<vx::w_outline *>(w);
    }
    vx::w_outline *active() { return dynamic_cast<vx::w_outline *>(frame()->GetActiveSheet()); }
};

// Writes a library of source entries into the scratch folder.
struct Entry {
    std::string name; // with its extension: "w_main.srw"
    std::string source;
    std::string comment;
    std::uint32_t modified = vxtest::PblWriter::kDefaultTime;
    std::string version = "0600";
};

inline void writeLibrary(const vxtest::Scratch &dir, const std::string &file, const std::vector<Entry> &entries,
                         const std::string &format = "0600") {
    vxtest::PblWriter w(format);
    for (const Entry &e : entries) w.addSource(e.name, e.source, e.comment, e.modified, e.version);
    std::filesystem::path path = dir.path() / file;
    std::filesystem::create_directories(path.parent_path());
    w.write(path);
}

// The rows of a DataWindow as TAB-joined texts of the given columns.
std::vector<std::string> rowsOf(rt::DataWindow &dw, std::initializer_list<const char *> columns);

// The rows of the entry list: entries, type, library, fullname.
std::vector<std::string> entryRows(vx::w_outline *sheet);

} // namespace browsertest
