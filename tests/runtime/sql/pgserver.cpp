#include "tests/runtime/sql/pgserver.h"

#include <sql.h>
#include <sqlext.h>

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace vxtest {

namespace {

bool executable(const fs::path &p) { return ::access(p.c_str(), X_OK) == 0; }

bool hasServerBinaries(const fs::path &dir) {
    for (const char *b : {"initdb", "pg_ctl", "postgres", "psql"})
        if (!executable(dir / b)) return false;
    return true;
}

std::string findBindir() {
    if (const char *env = std::getenv("VX_PG_BINDIR"); env && *env)
        return hasServerBinaries(env) ? std::string(env) : std::string();
    std::vector<std::pair<int, fs::path>> found;
    std::error_code ec;
    for (auto &e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        int version = std::atoi(e.path().filename().c_str());
        if (version > 0 && hasServerBinaries(e.path() / "bin")) found.emplace_back(version, e.path() / "bin");
    }
    if (!found.empty()) return std::max_element(found.begin(), found.end())->second.string();
    if (const char *path = std::getenv("PATH")) {
        std::stringstream ss(path);
        std::string d;
        while (std::getline(ss, d, ':'))
            if (!d.empty() && hasServerBinaries(d)) return d;
    }
    return {};
}

bool odbcDriverInstalled(std::string_view name) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR desc[256], attrs[1024];
    SQLSMALLINT descLen = 0, attrLen = 0;
    SQLUSMALLINT dir = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, dir, desc, sizeof desc, &descLen, attrs, sizeof attrs, &attrLen))) {
        if (std::string_view(reinterpret_cast<char *>(desc)) == name) found = true;
        dir = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

struct RunAs {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Runs a program in `cwd`, as the given user when switching, with its output
// appended to `log`; answers its exit status (-1 when it could not run).
int run(const std::vector<std::string> &args, const std::string &log, const RunAs &as, const std::string &cwd) {
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        if (as.switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0))
            ::_exit(126);
        if (::chdir(cwd.c_str()) != 0) ::_exit(125);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RunAs serverUser() {
    RunAs r;
    if (::geteuid() != 0) return r;
    for (const char *name : {"postgres", "nobody"}) {
        if (passwd *pw = ::getpwnam(name)) {
            r.switchUser = true;
            r.uid = pw->pw_uid;
            r.gid = pw->pw_gid;
            return r;
        }
    }
    return r;
}

// Starts a shell, as the server's user, that waits until the pipe it reads
// from closes and then stops the server and removes its folder. Only this
// process holds the pipe's other end (answered in `pipeEnd`): it closes when
// the process ends, however it ends, so that a test program ended by a
// sanitizer report, a crash or a kill, which runs no destructor, leaves no
// server running.
pid_t startWatcher(const std::string &pgCtl, const std::string &data, const std::string &dir, const RunAs &as,
                   int &pipeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    // A server a test left stopped is continued first.
    static const char script[] =
        "read -r line; pm=$(head -n 1 \"$1/postmaster.pid\" 2>/dev/null); "
        "for s in /proc/[0-9]*/stat; do read -r p c st pp r < \"$s\" 2>/dev/null && [ \"$pp\" = \"$pm\" ] && "
        "kill -CONT \"$p\" 2>/dev/null; done; [ -n \"$pm\" ] && kill -CONT \"$pm\" 2>/dev/null; "
        "\"$0\" -D \"$1\" -m immediate -w -t 120 stop; rm -rf \"$2\"";
    const char *argv[] = {"sh", "-c", script, pgCtl.c_str(), data.c_str(), dir.c_str(), nullptr};
    pid_t pid = ::fork();
    if (pid == 0) {
        // Its own session and no descriptor of the test's but the pipe, so
        // that the test runner neither waits for it nor signals it.
        ::dup2(fds[0], 0);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::closefrom(3);
        ::setsid();
        if (as.switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0))
            ::_exit(126);
        ::execv("/bin/sh", const_cast<char *const *>(argv));
        ::_exit(127);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return -1;
    }
    pipeEnd = fds[1];
    return pid;
}

} // namespace

namespace {

// A private ODBCSYSINI folder: the system's driver list with every CommLog
// and Debug switch off, and its data sources as they are.
class QuietDrivers {
public:
    QuietDrivers() {
        const char *configured = std::getenv("ODBCSYSINI");
        const fs::path from = configured && *configured ? fs::path(configured) : fs::path("/etc");
        std::string tmpl = (fs::temp_directory_path() / "vxodbc-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        dir_ = tmpl;
        std::ifstream in(from / "odbcinst.ini");
        std::ostringstream text;
        text << in.rdbuf();
        static const std::regex logging(R"(^[ \t]*(CommLog|Debug)[ \t]*=.*$)", std::regex::icase | std::regex::multiline);
        std::ofstream(dir_ / "odbcinst.ini") << std::regex_replace(text.str(), logging, "$1=0");
        std::error_code ec;
        if (fs::exists(from / "odbc.ini")) fs::copy_file(from / "odbc.ini", dir_ / "odbc.ini", ec);
        else std::ofstream(dir_ / "odbc.ini");
        ::setenv("ODBCSYSINI", dir_.c_str(), 1);
    }
    ~QuietDrivers() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_;
};

} // namespace

PgServer::PgServer() {
    // psqlodbc writes a log to /tmp at every disconnect when its driver entry
    // sets CommLog, whatever the connect string says: the process gets its
    // own copy of the driver list with the logs off, removed at exit.
    static QuietDrivers quiet;
    bindir_ = findBindir();
    if (bindir_.empty()) {
        skipReason_ = "PostgreSQL server binaries (initdb, pg_ctl, postgres, psql) not found; "
                      "install the Debian package postgresql or set VX_PG_BINDIR";
        return;
    }
    if (!odbcDriverInstalled(kDriver)) {
        skipReason_ = "ODBC driver \"PostgreSQL Unicode\" is not registered; install odbc-postgresql";
        return;
    }
    std::string tmpl = (fs::temp_directory_path() / "vxpg-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        skipReason_ = "cannot make a folder for the PostgreSQL server";
        return;
    }
    dir_ = tmpl;
    RunAs as = serverUser();
    if (::geteuid() == 0 && !as.switchUser) {
        skipReason_ = "running as root and no user \"postgres\" or \"nobody\" to run the server as";
        return;
    }
    if (as.switchUser && ::chown(dir_.c_str(), as.uid, as.gid) != 0) {
        skipReason_ = "cannot give the server folder to the server's user";
        return;
    }
    const std::string data = dir_ + "/data";
    watcher_ = startWatcher(bindir_ + "/pg_ctl", data, dir_, as, watcherPipe_);
    const std::string log = dir_ + "/setup.log";
    int rc = run({bindir_ + "/initdb", "-D", data, "-A", "trust", "-U", user_, "-E", "UTF8", "--locale=C",
                  "--no-sync"},
                 log, as, dir_);
    if (rc != 0) {
        skipReason_ = "initdb failed: " + readAll(log);
        return;
    }
    const std::string options = "-k " + dir_ + " -c listen_addresses='' -p " + std::to_string(port_) +
                                " -F -c fsync=off -c full_page_writes=off -c max_connections=20";
    rc = run({bindir_ + "/pg_ctl", "-D", data, "-l", dir_ + "/server.log", "-w", "-t", "120", "-o", options, "start"},
             log, as, dir_);
    if (rc != 0) {
        skipReason_ = "the PostgreSQL server did not start: " + readAll(log) + readAll(dir_ + "/server.log");
        return;
    }
    running_ = true;
}

PgServer::~PgServer() {
    if (dir_.empty()) return;
    if (running_) {
        resume();
        RunAs as = serverUser();
        run({bindir_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "-t", "120", "stop"},
            dir_ + "/setup.log", as, dir_);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (watcher_ > 0) {
        ::close(watcherPipe_);
        int status = 0;
        while (::waitpid(watcher_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

namespace {

// The server's processes: the postmaster first, then its children (each
// of which is a process group of its own).
std::vector<pid_t> serverProcesses(const std::string &dir) {
    const pid_t postmaster = std::atoi(readAll(dir + "/data/postmaster.pid").c_str());
    if (postmaster <= 0) return {};
    std::vector<pid_t> pids{postmaster};
    std::error_code ec;
    for (auto &e : fs::directory_iterator("/proc", ec)) {
        const pid_t pid = std::atoi(e.path().filename().c_str());
        if (pid <= 0) continue;
        const std::string stat = readAll(e.path() / "stat");
        const size_t end = stat.rfind(')');
        int parent = 0;
        char state = 0;
        if (end != std::string::npos && std::sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent) == 2 &&
            parent == postmaster)
            pids.push_back(pid);
    }
    return pids;
}

// Stopped, the postmaster starts no further child; continued, it comes last.
bool signalServer(const std::string &dir, int sig) {
    auto pids = serverProcesses(dir);
    if (pids.empty()) return false;
    if (sig == SIGCONT) std::reverse(pids.begin(), pids.end());
    bool all = true;
    for (pid_t pid : pids) all = ::kill(pid, sig) == 0 && all;
    if (sig == SIGSTOP) {
        // A child forked while the list was read is caught by a second look.
        for (pid_t pid : serverProcesses(dir))
            if (std::find(pids.begin(), pids.end(), pid) == pids.end()) ::kill(pid, sig);
    }
    return all;
}

} // namespace

bool PgServer::pause() const { return running_ && signalServer(dir_, SIGSTOP); }

bool PgServer::resume() const { return running_ && signalServer(dir_, SIGCONT); }

bool PgServer::pauseListener() const {
    const auto pids = serverProcesses(dir_);
    return running_ && !pids.empty() && ::kill(pids.front(), SIGSTOP) == 0;
}

std::string PgServer::connectString(std::string_view database) const {
    // CommLog and Debug off: the driver would otherwise write logs of its own.
    return "DRIVER={" + std::string(kDriver) + "};Servername=" + dir_ + ";Port=" + std::to_string(port_) +
           ";Database=" + std::string(database) + ";UID=" + user_ + ";CommLog=0;Debug=0";
}

bool PgServer::execute(std::string_view sql, std::string_view database, std::string *error) const {
    if (!running_) {
        if (error) *error = skipReason_;
        return false;
    }
    static std::atomic<int> counter{0};
    const std::string base = dir_ + "/psql-" + std::to_string(++counter);
    {
        std::ofstream script(base + ".sql", std::ios::binary);
        script << sql << "\n";
    }
    int rc = run({bindir_ + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", dir_, "-p", std::to_string(port_),
                  "-U", user_, "-d", std::string(database), "-f", base + ".sql"},
                 base + ".log", RunAs{}, dir_);
    if (error) *error = readAll(base + ".log");
    std::error_code ec;
    fs::remove(base + ".sql", ec);
    fs::remove(base + ".log", ec);
    return rc == 0;
}

bool PgServer::createDatabase(std::string_view name, std::string *error) const {
    return execute("CREATE DATABASE \"" + std::string(name) + "\";", "postgres", error);
}

bool PgServer::requirePassword(std::string_view role, std::string *error) const {
    if (!running_ || role.find('"') != std::string_view::npos) {
        if (error) *error = running_ ? "a role name with a double quote" : skipReason_;
        return false;
    }
    // The first matching line of pg_hba.conf decides; the file keeps its owner.
    const std::string hba = dir_ + "/data/pg_hba.conf";
    const std::string rules = readAll(hba);
    std::ofstream(hba, std::ios::binary | std::ios::trunc)
        << "local all \"" << role << "\" scram-sha-256\n" << rules;
    if (!execute("SELECT pg_reload_conf();", "postgres", error)) return false;
    // The server reads the file again a moment later: until a login without
    // the password is refused.
    const std::string log = dir_ + "/hba.log";
    for (int i = 0; i < 600; ++i) {
        if (run({bindir_ + "/psql", "-X", "-q", "-w", "-h", dir_, "-p", std::to_string(port_), "-U", std::string(role),
                 "-d", "postgres", "-c", "SELECT 1"},
                log, RunAs{}, dir_) != 0)
            return true;
        ::usleep(50000);
    }
    if (error) *error = "the server still lets " + std::string(role) + " in without a password";
    return false;
}

} // namespace vxtest
