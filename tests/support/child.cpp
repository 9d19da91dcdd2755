/*
 * Runs test work in forked children and learns from waitpid() how each one ended or stopped. A
 * file size limit set inside a child makes its write fail, end it or stop it, depending on how
 * SIGXFSZ is handled.
 */
#include "tests/support/child.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vxtest {

pid_t startChild(const std::function<int()> &work) {
    pid_t pid = fork();
    // _exit() skips the exit handlers and static destructors inherited from the test process. Only
    // the low byte counts, so a result of 256 reads as 0.
    if (pid == 0) _exit(work() & 0xff);
    return pid;
}

int waitChild(pid_t pid) {
    if (pid <= 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int inChild(const std::function<int()> &work) { return waitChild(startChild(work)); }

bool waitStopped(pid_t pid) {
    if (pid <= 0) return false;
    int status = 0;
    return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

void killChild(pid_t pid) {
    // A pid of -1 would make kill() signal every process it may reach.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitChild(pid);
}

pid_t startStoppedInWrite(long bytes, const std::function<int()> &work) {
    pid_t pid = startChild([&] {
        setFileSizeLimit(bytes);
        std::signal(SIGXFSZ, [](int) { raise(SIGSTOP); });
        return work();
    });
    if (waitStopped(pid)) return pid;
    waitChild(pid);
    return -1;
}

void setFileSizeLimit(long bytes) {
    // An ignored signal stays ignored across fork, so the default is put back first.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
}

void limitFileSize(long bytes) {
    setFileSizeLimit(bytes);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vxtest
