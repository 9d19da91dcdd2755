#pragma once
// One engine, one report DataWindow and a host, as a sheet holds them.
#include "tests/outline/fake_report.h"
#include "tests/outline/probe.h"

#include <string>
#include <vector>

namespace vxtest {

using Lines = std::vector<std::string>;

struct OutlineRun {
    TestHost host;
    Probe engine{host};
    FakeReport dw;
    std::string pbl = "c:\\apps\\main.pbl";
    rt::DateTime updated{{2024, 3, 5}, {14, 7, 9}};
    std::optional<std::string> description = std::string("Main window");

    int outline(int type, std::string entry, std::string source, std::string opt = "details report") {
        host.source = std::move(source);
        return engine.of_outline(opt, dw, pbl, entry, type, updated, description);
    }
    Lines rows(const std::string &child) { return dw.child(child).lines(); }
};

} // namespace vxtest
