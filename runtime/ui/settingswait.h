#pragma once
// The program's wait for a settings file that another program holds locked,
// installed as the settings layer's lock waiter (see runtime/profile/
// profile.h) while the application object lives.
//
// The wait is bounded by the settings layer. Meanwhile the pointer is busy,
// and the event loop keeps every window repainted while it holds every
// script (ScriptHold), as the script that writes has not ended. A write made
// on another thread waits as the settings layer does on its own.
#include <chrono>
#include <functional>

namespace rt {

bool waitForSettingsLock(const std::function<bool()> &attempt, std::chrono::steady_clock::time_point deadline);

} // namespace rt
