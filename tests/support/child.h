#pragma once
// Work run in a child process of the test, for what a process does to
// itself (a file size limit, another user id) and for two programs at once.
#include <functional>

#include <sys/types.h>

namespace vxtest {

// Forks a child that runs `work` and exits with its result (0 to 255).
pid_t startChild(const std::function<int()> &work);
// Waits for the child; its exit code, or -1 when it did not end normally.
int waitChild(pid_t pid);
// Both at once.
int inChild(const std::function<int()> &work);

// In the calling process: a write past `bytes` in any file fails with EFBIG,
// as on a full disk, instead of raising SIGXFSZ.
void limitFileSize(long bytes);

} // namespace vxtest
