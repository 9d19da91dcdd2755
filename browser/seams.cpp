/*
 * Keeps one replaceable factory for the whole process and falls back to a plain u_entry_outline.
 */
#include "browser/seams.h"

namespace vx {

namespace {

OutlineFactory &factory() {
    // Built at the first call, so it is ready whenever it is asked for.
    static OutlineFactory f;
    return f;
}

} // namespace

void setOutlineFactory(OutlineFactory f) { factory() = std::move(f); }

std::unique_ptr<u_entry_outline> makeOutline() {
    if (factory()) return factory()();
    return std::make_unique<u_entry_outline>();
}

} // namespace vx
