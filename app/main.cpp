// vexholmtract: runs the application object's events around the Qt event
// loop. The command line is accepted and ignored.
//
// Two settings of the program come from the environment at start:
//   VX_CODEPAGE  the ANSI code page of the libraries read, for example
//                "gbk" or "cp1252" (the default is Windows-1252);
//   VX_DRIVES    where drive letters of Windows paths lie on this machine,
//                as "c=/home/me/c;d=/mnt/d" (an unmapped drive is not found).
#include "core/application.h"
#include "runtime/files/path.h"
#include "runtime/sql/wait.h"
#include "runtime/text/codepage.h"
#include "runtime/ui/pictures.h"

#include <QApplication>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void applyEnvironment() {
    if (const char *cp = std::getenv("VX_CODEPAGE"); cp && *cp)
        if (!rt::setCodePage(cp)) std::fprintf(stderr, "vexholmtract: unknown code page \"%s\" in VX_CODEPAGE\n", cp);
    if (const char *drives = std::getenv("VX_DRIVES"); drives && *drives) {
        std::string_view rest(drives);
        while (!rest.empty()) {
            auto end = rest.find(';');
            std::string_view entry = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            auto eq = entry.find('=');
            if (eq == 1 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry.size() > 2)
                rt::setDriveMapping(entry[0], std::string(entry.substr(2)));
            else if (!entry.empty())
                std::fprintf(stderr, "vexholmtract: ignored \"%.*s\" in VX_DRIVES\n", static_cast<int>(entry.size()),
                             entry.data());
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication qapp(argc, argv);
    // Qt takes the user's locale for the C library too; numbers read and
    // written by the engine and the drivers stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Vexholmtract");
    QApplication::setWindowIcon(rt::stockIcon("Library!"));
    applyEnvironment();
    // The open event receives the command line; the system does not use it.
    std::string commandline;
    for (int i = 1; i < argc; ++i) commandline += (i > 1 ? " " : "") + std::string(argv[i]);
    vx::vexholmtract application;
    const int rc = rt::RunApplication(application, commandline);
    // A connection whose database never answered is still being closed on
    // its own thread, inside the driver: the program ends without tearing
    // down what that thread may still touch. Everything the user asked to
    // keep is written by now.
    if (rt::DatabaseThreadsRunning()) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
