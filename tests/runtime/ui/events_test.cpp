// Events by name: ancestor scripts first, posted events after the current
// one, and errors that escape a script reaching the systemerror event.
#include "runtime/ui/application.h"
#include "runtime/ui/object.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

// Registers handlers on objects by event name and fires them in two ways: TriggerEvent runs them
// at once and returns their result, while PostEvent leaves them pending until settle() lets events
// run. Handlers write to a trace or counter held by the test, which shows their order and number.
// The last two tests let a handler throw and check that the error ends up in the shared rt::error
// object and in CatchingApp's count instead of reaching the caller.
struct Ancestor : rt::PowerObject {
    std::vector<std::string> &trace;
    explicit Ancestor(std::vector<std::string> &t) : rt::PowerObject("ancestor"), trace(t) {
        on("open", [this] { trace.push_back("ancestor"); });
    }
};

// The base constructor registers first, which puts the ancestor's script ahead; "Open" and "open"
// name the same event.
struct Descendant : Ancestor {
    explicit Descendant(std::vector<std::string> &t) : Ancestor(t) {
        on("Open", [this](rt::EventArgs &a) -> long {
            trace.push_back("descendant " + std::to_string(a.wordparm));
            // The descendant runs last, and its 7 is what TriggerEvent returns.
            return 7;
        });
    }
};

TEST(Events, AncestorScriptRunsFirstAndNamesIgnoreCase) {
    std::vector<std::string> trace;
    Descendant d(trace);
    rt::EventArgs args;
    args.wordparm = 3;
    EXPECT_EQ(d.TriggerEvent("OPEN", args), 7);
    EXPECT_EQ(trace, (std::vector<std::string>{"ancestor", "descendant 3"}));
    // An event without a script gives -1, whether triggered or posted.
    EXPECT_EQ(d.TriggerEvent("ue_missing"), -1);
    EXPECT_EQ(d.PostEvent("ue_missing"), -1);
}

TEST(Events, PostedEventRunsAfterTheCurrentScript) {
    std::vector<std::string> trace;
    rt::PowerObject o("o");
    o.on("ue_post", [&] { trace.push_back("posted"); });
    o.on("open", [&] {
        o.PostEvent("ue_post");
        trace.push_back("open done");
    });
    o.TriggerEvent("open");
    EXPECT_EQ(trace, (std::vector<std::string>{"open done"}));
    uitest::settle();
    EXPECT_EQ(trace, (std::vector<std::string>{"open done", "posted"}));
}

TEST(Events, PostedEventToADestroyedObjectIsDropped) {
    int runs = 0;
    {
        rt::PowerObject o("o");
        o.on("ue_post", [&] { ++runs; });
        // Still pending when the block ends and destroys the object; settle() then finds nothing
        // to run.
        o.PostEvent("ue_post");
    }
    uitest::settle();
    EXPECT_EQ(runs, 0);
}

// Counts the errors reported to the application.
struct CatchingApp : rt::Application {
    int errors = 0;
    CatchingApp() : rt::Application("catching") {}
    void systemerror() override { ++errors; }
};

TEST(Events, UnhandledErrorFillsTheErrorObjectAndRaisesSystemError) {
    uitest::Registered reg;
    CatchingApp a;
    rt::PowerObject o("w_thrower");
    o.on("clicked", []() -> long { throw rt::RuntimeError(rt::kNullObjectReference, "Null object reference"); });
    // Must stay directly below the throw: the error is expected to carry the number of that line.
    int line = __LINE__ - 1;
    EXPECT_EQ(rt::runGuarded(&o, "clicked", [&] { return o.TriggerEvent("clicked"); }), -1);
    EXPECT_EQ(a.errors, 1);
    EXPECT_EQ(rt::error->number, rt::kNullObjectReference);
    EXPECT_EQ(rt::error->text, "Null object reference");
    EXPECT_EQ(rt::error->object, "w_thrower");
    EXPECT_EQ(rt::error->objectevent, "clicked");
    EXPECT_EQ(rt::error->line, line);

    // A plain exception of the standard library counts too.
    rt::runGuarded(&o, "open", []() -> long { throw std::out_of_range("index"); });
    EXPECT_EQ(a.errors, 2);
    EXPECT_EQ(rt::error->text, "index");
}

TEST(Events, MenuClickThatFailsIsReportedNotThrown) {
    uitest::Registered reg;
    CatchingApp a;
    rt::Menu m("m_test");
    auto *item = m.add("mm_bad", "&Bad");
    item->on("clicked", []() -> long { throw rt::RuntimeError(1, "boom"); });
    // No runGuarded here: click() catches the exception itself and returns -1.
    EXPECT_EQ(item->click(), -1);
    EXPECT_EQ(a.errors, 1);
    EXPECT_EQ(rt::error->object, "mm_bad");
}

} // namespace
