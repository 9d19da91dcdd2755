// An ODBC driver for tests that look at what the program asks of a driver,
// and on which thread. It connects to nothing: every connect succeeds, every
// setting is taken, committing and rolling back succeed, and it has no
// statements. Each call it gets is told to the recorder a test installs
// through vxTestDriverRecorder (the test opens this library itself: the
// driver manager loads the same copy).
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#define VX_DRIVER_API extern "C" __attribute__((visibility("default")))

namespace {

using Recorder = void (*)(const char *call);
std::atomic<Recorder> recorder{nullptr};

void record(const char *call) {
    if (Recorder r = recorder.load()) r(call);
}

struct Handle {
    SQLSMALLINT type;
};

SQLRETURN text(std::string_view s, SQLPOINTER out, SQLSMALLINT room, SQLSMALLINT *length) {
    if (length) *length = static_cast<SQLSMALLINT>(s.size());
    if (out && room > 0) {
        const size_t n = std::min(s.size(), static_cast<size_t>(room - 1));
        std::memcpy(out, s.data(), n);
        static_cast<char *>(out)[n] = '\0';
    }
    return SQL_SUCCESS;
}

} // namespace

VX_DRIVER_API void vxTestDriverRecorder(Recorder r) { recorder = r; }

VX_DRIVER_API SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE *out) {
    record("SQLAllocHandle");
    if (type != SQL_HANDLE_ENV && type != SQL_HANDLE_DBC) return SQL_ERROR;
    *out = new Handle{type};
    return SQL_SUCCESS;
}

VX_DRIVER_API SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE handle) {
    record("SQLFreeHandle");
    delete static_cast<Handle *>(handle);
    return SQL_SUCCESS;
}

VX_DRIVER_API SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

VX_DRIVER_API SQLRETURN SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    record("SQLSetConnectAttr");
    return SQL_SUCCESS;
}

VX_DRIVER_API SQLRETURN SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR *in, SQLSMALLINT inLength, SQLCHAR *out,
                                         SQLSMALLINT room, SQLSMALLINT *outLength, SQLUSMALLINT) {
    record("SQLDriverConnect");
    const auto *given = reinterpret_cast<const char *>(in);
    return text(std::string_view(given, inLength == SQL_NTS ? std::strlen(given) : static_cast<size_t>(inLength)),
                out, room, outLength);
}

VX_DRIVER_API SQLRETURN SQLConnect(SQLHDBC, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT, SQLCHAR *,
                                   SQLSMALLINT) {
    record("SQLConnect");
    return SQL_SUCCESS;
}

VX_DRIVER_API SQLRETURN SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT room,
                                   SQLSMALLINT *length) {
    switch (type) {
    case SQL_DRIVER_NAME: return text("libvxtestdriver.so", value, room, length);
    case SQL_DRIVER_ODBC_VER: return text("03.00", value, room, length);
    case SQL_DRIVER_VER:
    case SQL_DBMS_VER: return text("01.00.0000", value, room, length);
    case SQL_DBMS_NAME: return text("nothing", value, room, length);
    default: return SQL_ERROR;
    }
}

VX_DRIVER_API SQLRETURN SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) {
    record("SQLEndTran");
    return SQL_SUCCESS;
}

VX_DRIVER_API SQLRETURN SQLDisconnect(SQLHDBC) {
    record("SQLDisconnect");
    return SQL_SUCCESS;
}

VX_DRIVER_API SQLRETURN SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR *, SQLINTEGER *, SQLCHAR *,
                                      SQLSMALLINT, SQLSMALLINT *) {
    return SQL_NO_DATA;
}
