#pragma once
// The whole program in a fresh folder, with drive c: mapped onto that
// folder, every dialog answered by a script, and a recording stand-in for
// the preview sheet and the printer.
#include "browser/seams.h"
#include "preview/m_preview.h"
#include "preview/w_preview.h"
#include "runtime/report/view/control.h"
#include "runtime/report/view/view.h"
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
#include <QPointer>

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

// The text of a PDF file as pdftotext reads it; empty when there is none.
std::string pdfText(const std::string &path);

struct Program {
    vxtest::Scratch dir;
    rt::UiScript script;
    std::unique_ptr<vx::vexholmtract> application;
    // Every preview sheet opened, in order.
    std::vector<QPointer<vx::w_preview>> previews;

    Program() {
        vx::init_layouts();
        rt::setDriveMapping('c', dir.path());
        rt::registerWindowClass("w_preview", [this] {
            auto *w = new vx::w_preview;
            previews.emplace_back(w);
            return std::unique_ptr<rt::Window>(w);
        });
    }
    ~Program() {
        stop();
        vx::setOutlineFactory({});
        rt::registerWindowClass("w_preview", [] { return std::unique_ptr<rt::Window>(new vx::w_preview); });
        rt::clearDriveMappings();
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
    // The report DataWindow of the n-th preview opened (from 0).
    rt::DataWindowControl &report(size_t n) { return *previews.at(n)->dw_report; }
};

// The user's click on a row of a DataWindow on screen (0: below the rows).
void press(rt::DataWindowControl *dw, long row, Qt::MouseButton button = Qt::LeftButton, bool twice = false);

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
