/*
 * Retries a lock attempt until it succeeds or the deadline passes, keeping the event loop running
 * on the window thread.
 */
#include "runtime/ui/settingswait.h"

#include "runtime/profile/profile.h"
#include "runtime/ui/object.h"

namespace rt {

bool waitForSettingsLock(const std::function<bool()> &attempt, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono_literals;
    if (!OnWindowThread()) return waitForProfileLockHere(attempt, deadline);
    bool got = false;
    // The attempt precedes the clock, so even a check after the deadline tries once.
    pumpUntil([&] { return (got = attempt()) || std::chrono::steady_clock::now() >= deadline; }, 10ms);
    return got;
}

} // namespace rt
