// A UI plugin of the unixODBC driver manager for tests: the prompt for a
// data source that a connect string without one brings up. Instead of
// asking, it answers the text of the environment variable
// VX_TEST_PROMPT_ANSWER ("DRIVER=...", "DSN=..."), or cancels without it.
// The driver manager finds it as lib<name>.so on LTDL_LIBRARY_PATH.
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int ODBCDriverConnectPrompt(void *, unsigned char *answer,
                                                                              short room) {
    const char *given = std::getenv("VX_TEST_PROMPT_ANSWER");
    if (!given || room <= 0 || std::strlen(given) >= static_cast<size_t>(room)) return 0;
    std::memcpy(answer, given, std::strlen(given) + 1);
    return 1;
}
