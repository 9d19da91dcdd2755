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
// Waits until the child has stopped (SIGSTOP); false when it ended instead.
bool waitStopped(pid_t pid);
// Kills the child and waits for it to end.
void killChild(pid_t pid);

// A child stopped in the middle of writing a file, as a program is that the
// user stops (SIGSTOP): it runs `work` under a file size limit of `bytes`,
// and the write that passes the limit stops it. Answers once the child has
// stopped, or -1 when it ended instead.
pid_t startStoppedInWrite(long bytes, const std::function<int()> &work);

// Kills its child, unless it has been waited for, when it goes out of scope
// (a failed assertion leaves no child behind).
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    ~ChildGuard() { kill(); }
    ChildGuard(const ChildGuard &) = delete;
    ChildGuard &operator=(const ChildGuard &) = delete;
    pid_t pid() const { return pid_; }
    void kill() {
        killChild(pid_);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

// In the calling process: a write past `bytes` in any file fails with EFBIG,
// as on a full disk, instead of raising SIGXFSZ.
void limitFileSize(long bytes);
// The limit as a program started under `ulimit -f` has it: a write past it
// raises SIGXFSZ, which ends the process unless it sees to that itself.
void setFileSizeLimit(long bytes);

} // namespace vxtest
