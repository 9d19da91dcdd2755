#pragma once
// The whole program in a fresh folder with its frame open, every dialog
// answered by a script, and the data dictionary sheet connecting to a
// modelled catalogue of the test server (one server for the program).
#include "core/application.h"
#include "core/appservice.h"
#include "dictionary/w_sqlanywhere.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/view/control.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "layouts/layouts.h"
#include "tests/dictionary/catalogue.h"
#include "tests/support/scratch.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ddtest {

inline void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline std::vector<std::string> items(const rt::ListBox &lb) {
    std::vector<std::string> out;
    for (int i = 1; i <= lb.TotalItems(); ++i) out.push_back(lb.Text(i));
    return out;
}

inline std::vector<std::string> selected(const rt::ListBox &lb) {
    std::vector<std::string> out;
    for (int i = 1; i <= lb.TotalItems(); ++i)
        if (lb.State(i) == 1) out.push_back(lb.Text(i));
    return out;
}

// Selects or deselects an item as a click of the user does (the list raises
// its selectionchanged event).
inline void click(rt::ListBox &lb, const std::string &text, bool on = true) {
    for (int i = 0; i < lb.list()->count(); ++i)
        if (lb.list()->item(i)->text().toStdString() == text) lb.list()->item(i)->setSelected(on);
}

// Databases of the test server: "dict" holds the whole catalogue; others a
// variation made on first use.
class Dictionary : public ::testing::Test {
protected:
    static vxtest::PgServer &server() { return testServer(); }
    static std::string database(const std::string &name, const std::string &change = {}) {
        static std::map<std::string, std::string> made; // name -> error
        auto it = made.find(name);
        if (it == made.end()) {
            std::string error;
            if (!createCatalogue(server(), name, &error, change) && error.empty()) error = "not made";
            it = made.emplace(name, error).first;
        }
        return it->second;
    }

    void SetUp() override {
        if (!server().available()) GTEST_SKIP() << server().skipReason();
        std::string error = database("dict");
        ASSERT_EQ(error, "");
        vx::init_layouts();
        connectTo("dict");
        rt::ResetHalt();
        application = std::make_unique<vx::vexholmtract>();
        application->create();
        application->open("");
        ASSERT_NE(frame(), nullptr);
    }
    void TearDown() override {
        vx::w_sqlanywhere::setConnectParm(std::nullopt);
        if (application) {
            application->close();
            application->destroy();
            application.reset();
        }
        settle();
    }

    static void connectTo(const std::string &db) {
        vx::w_sqlanywhere::setConnectParm(catalogueDBParm(server(), db));
    }
    rt::MdiFrame *frame() { return vx::app ? vx::app->iw_frame.data() : nullptr; }
    std::string status() { return frame()->MicroHelp(); }

    // Opens the sheet with the F6 command of the menu shown, lets its posted
    // events run, and answers it, or null when it closed again.
    vx::w_sqlanywhere *openSheet() {
        rt::Window *before = frame()->GetActiveSheet();
        frame()->shownMenu()->item("mm_sqlanywhere")->click();
        settle();
        rt::Window *active = frame()->GetActiveSheet();
        return active != before ? dynamic_cast<vx::w_sqlanywhere *>(active) : nullptr;
    }
    std::vector<rt::UiScript::Record> boxes() { return script.recordsOf("messagebox"); }

    vxtest::Scratch dir;
    rt::UiScript script;
    std::unique_ptr<vx::vexholmtract> application;
};

} // namespace ddtest
