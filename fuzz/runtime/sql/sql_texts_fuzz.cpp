// The texts a connection and a cursor are read from: DBParm (from pb.ini),
// the ODBC connect string inside it, host variables in a statement, and the
// scrubbing of passwords out of the messages a driver sends back.
#include "runtime/sql/dbparm.h"
#include "runtime/sql/embedded.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (auto items = rt::parseDBParm(text, &error)) {
        if (auto cs = rt::findParameter(*items, "ConnectString")) {
            if (auto attrs = rt::parseConnectString(*cs, &error)) {
                rt::namesDataSource(*attrs);
                // Every value written back reads as itself.
                for (auto &a : *attrs) {
                    auto back = rt::parseConnectString("K=" + rt::connectStringValue(a.value));
                    if (!back || back->size() != 1 || (*back)[0].value != a.value) std::abort();
                }
            }
        }
    }
    rt::parseConnectString(text, &error);

    // The first line as a secret, the rest as a message.
    auto nl = text.find('\n');
    std::string secret(text.substr(0, nl == std::string_view::npos ? 0 : nl));
    auto message = nl == std::string_view::npos ? text : text.substr(nl + 1);
    auto scrubbed = rt::scrubSecrets(message, {secret});
    if (secret.size() >= 4 && scrubbed.find(secret) != std::string::npos && secret.find('*') == std::string::npos)
        std::abort();

    auto bound = rt::bindHostVariables(text);
    if (bound.sql.size() > text.size()) std::abort();
    return 0;
}
