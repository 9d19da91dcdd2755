/*
 * Holds what the outline operations share: a nested report that ignores everything, helpers that
 * build report commands, and the engine's lifetime handling. The engine and a running pf_yield
 * share one flag, through which the destructor tells that call that its object is gone.
 */
#include "outline/outline_private.h"

#include "runtime/report/lexer.h"

namespace vx {

namespace outline {

namespace {

// Reports no rows and no values, so loops over its rows end at once and writes have no effect.
class NullChild final : public OutlineChild {
public:
    long ImportString(std::string_view) override { return 0; }
    long InsertRow(long) override { return -1; }
    int SetItem(long, std::string_view, const rt::Value &) override { return -1; }
    int SetItem(long, int, const rt::Value &) override { return -1; }
    long RowCount() const override { return 0; }
    std::optional<std::string> GetItemString(long, std::string_view) const override { return std::nullopt; }
    int Sort() override { return -1; }
    int Reset() override { return -1; }
    std::string Modify(std::string_view) override { return "no nested report"; }
    int SetFilter(std::string_view) override { return -1; }
    int Filter() override { return -1; }
    int GroupCalc() override { return -1; }
};

} // namespace

OutlineChild &nullChild() {
    // One instance serves all missing nested reports; it has no state that they could mix up.
    static NullChild child;
    return child;
}

std::string quoted(std::string_view value) { return rt::syntax::quote(value); }

std::string textCommand(std::string_view object, std::string_view value, bool spaced) {
    std::string command(object);
    command.append(spaced ? ".text = " : ".text=");
    command.append(quoted(value));
    return command;
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    return fn().str_replace(text, from, to);
}

std::string decimal(long n) { return std::to_string(n); }

const n_function &fn() {
    static const u_function local;
    return func ? *func : local;
}

} // namespace outline

u_entry_outline::u_entry_outline() : u_entry_outline(defaultOutlineHost()) {}

u_entry_outline::u_entry_outline(OutlineHost &host) : host_(&host), alive_(std::make_shared<bool>(true)) {}

u_entry_outline::~u_entry_outline() { *alive_ = false; }

bool u_entry_outline::pf_yield() {
    // The message loop may close the sheet that owns this engine or the
    // preview that holds the report: look at nothing of ours until we know.
    std::shared_ptr<bool> alive = alive_;
    // Copied to a local, like the flag, so that the call does not depend on members that may
    // vanish during it.
    OutlineHost *host = host_;
    host->Yield();
    // Must precede the test of idw_, which is itself a member of the engine that may have been
    // destroyed.
    if (!*alive) return false;
    if (idw_ && !idw_->alive()) {
        lost_ = true;
        return false;
    }
    return true;
}

} // namespace vx
