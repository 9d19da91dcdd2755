/*
 * Opens, uses and closes the ODBC connection behind a transaction and keeps its SQLCode,
 * SQLDBCode, SQLErrText and SQLNRows up to date. Database work is packed into a job that owns
 * copies of what it needs and is handed to the Link; the job's Outcome comes back and record()
 * turns it into the transaction's fields. Operations on an open connection ask refusal() first,
 * because runCall() uses the link without checking it. When a call is given up before it answers,
 * the connection is dropped and its statements are detached. Secrets are collected while
 * connecting so that recordError() can scrub them from messages, and temporary copies of passwords
 * are overwritten.
 */
#include "runtime/sql/transaction.h"

#include "runtime/sql/dbparm.h"
#include "runtime/sql/odbc_internal.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"

#include <odbcinst.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

// Where unixODBC looks for data sources (what `odbcinst -j` prints):
// exported by libodbcinst, declared only in its internal header.
extern "C" BOOL _odbcinst_UserINI(char *pszFileName, BOOL bVerify);
extern "C" BOOL _odbcinst_SystemINI(char *pszFileName, BOOL bVerify);

namespace rt {

namespace {

// These are process-wide defaults. connect() copies them when it starts, so a later change does
// not reach an attempt under way or the query limit stored in an existing link.
std::atomic<int> gLoginTimeout{SqlTimeouts{}.login};
std::atomic<int> gConnectionTimeout{SqlTimeouts{}.connection};
std::atomic<int> gQueryTimeout{SqlTimeouts{}.query};

// Checks the shape of the bytes: a lead byte announces the length, and the bytes after it must
// have the form 10xxxxxx. Empty text counts as valid.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A length of 0 marks a byte that cannot start a character. The Latin-1 text 66 FC 72 is
        // refused at FC: shifted right by 5, 4 and 3 it gives 7, F and 1F, which match none of the
        // patterns.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text is refused here, which also keeps the loop
        // below inside the text.
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// The result is a view into the argument, so the text passed in must outlive it.
std::string_view trimLineEnds(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    return s;
}

// Decides whether the connected driver speaks UTF-8 (see transaction.h).
bool driverSpeaksUtf8(SQLHDBC dbc) {
    char name[256] = {};
    SQLSMALLINT len = 0;
    // Every failure in this function answers false, and text then passes between program and
    // database byte for byte.
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, name, sizeof name, &len))) return false;
    std::string driver = Lower(std::string_view(name, std::strlen(name)));
    if (driver.find("sqlite") != std::string::npos) return true;
    // The name has to begin with psqlodbc, while sqlite may stand anywhere in it, as in
    // libsqlite3odbc.so. Other drivers are taken as not speaking UTF-8.
    if (driver.rfind("psqlodbc", 0) != 0) return false;
    // PostgreSQL's ANSI driver follows the client encoding it settled on
    // from the locale; SQL_ASCII passes the server's own bytes through.
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) return false;
    bool utf8 = false;
    const char *query = "select pg_client_encoding(), current_setting('server_encoding')";
    if (SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR *)query, SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(st))) {
        // Gives one result column in upper case, or an empty string when it cannot be read, is
        // null or is empty. An empty name matches no encoding below, so the answer stays false.
        auto column = [&](SQLUSMALLINT no) {
            char enc[64] = {};
            SQLLEN ind = 0;
            if (!SQL_SUCCEEDED(SQLGetData(st, no, SQL_C_CHAR, enc, sizeof enc, &ind)) || ind <= 0) return std::string();
            return Upper(std::string_view(enc, std::strlen(enc)));
        };
        const std::string client = column(1), server = column(2);
        auto isUtf8 = [](const std::string &e) { return e == "UTF8" || e == "UNICODE"; };
        // Client SQL_ASCII with server UTF8 gives true, since the bytes arrive as the server
        // stores them. Client LATIN1 gives false whatever the server uses.
        utf8 = isUtf8(client) || (client == "SQL_ASCII" && isUtf8(server));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return utf8;
}

// ODBC isolation level of a Lock value; 0 for a value that names none.
SQLULEN isolationOf(std::string_view lock) {
    // Case and surrounding blanks do not matter. The job in connect() skips the isolation setting
    // for 0, so an unknown Lock value leaves the driver's default level in force.
    auto l = TrimView(lock);
    if (EqualsNoCase(l, "RU")) return SQL_TXN_READ_UNCOMMITTED;
    if (EqualsNoCase(l, "RC")) return SQL_TXN_READ_COMMITTED;
    if (EqualsNoCase(l, "RR")) return SQL_TXN_REPEATABLE_READ;
    if (EqualsNoCase(l, "TS")) return SQL_TXN_SERIALIZABLE;
    return 0;
}

// Seconds of a QueryTimeout value: a whole number from 0.
std::optional<int> secondsOf(std::string_view text) {
    auto t = TrimView(text);
    int value = 0;
    // The number must fill the whole trimmed text: "30" gives 30, while "30s" stops before the "s"
    // and is refused. "-1" parses but is refused as negative, and a number too large for int sets
    // ec.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || value < 0) return std::nullopt;
    return value;
}

// Text that does not parse as a connect string adds nothing, and empty values are left out because
// there would be nothing to scrub.
void addSecretsOf(std::vector<std::string> &secrets, std::string_view connectString) {
    auto attrs = parseConnectString(connectString);
    if (!attrs) return;
    for (auto &a : *attrs)
        if (isSecretName(a.name) && !a.value.empty()) secrets.push_back(a.value);
}

// User and password as connect string attributes, for a driver manager
// that prompts for the rest.
std::string loginAttributes(const DataSourceChoice &login) {
    std::string out;
    if (!login.user.empty()) out = "UID=" + connectStringValue(login.user);
    if (!login.password.empty()) out += (out.empty() ? "" : ";") + ("PWD=" + connectStringValue(login.password));
    return out;
}

// Overwrites the whole buffer of a secret, so that what a shorter text
// written over a longer one (or a move) left behind goes too.
void wipe(std::string &secret) {
    // Growing to the capacity does not reallocate, so the same memory is overwritten. The string
    // is not empty afterwards but full of zero bytes, so it must not be used as text again.
    secret.resize(secret.capacity());
    std::fill(secret.begin(), secret.end(), '\0');
}

// SQLConnect with the data source, user and password as they stand.
SQLRETURN connectLogin(SQLHDBC dbc, const DataSourceChoice &login) {
    std::string dsn = toUtf8(login.dsn), user = toUtf8(login.user), password = toUtf8(login.password);
    // An empty part is passed as a null pointer with length 0, so the driver sees it as not given.
    auto text = [](std::string &s) { return s.empty() ? nullptr : reinterpret_cast<SQLCHAR *>(s.data()); };
    auto length = [](const std::string &s) { return static_cast<SQLSMALLINT>(std::min<size_t>(s.size(), 32767)); };
    const SQLRETURN rc =
        SQLConnect(dbc, text(dsn), length(dsn), text(user), length(user), text(password), length(password));
    // The UTF-8 copy made here is separate from the login's own password, which its owner has to
    // wipe.
    wipe(password);
    return rc;
}

// SQLDriverConnect with a connect string; with a prompt, the driver manager
// asks over its window for what the string lacks, and what the user typed
// there is secret as well.
SQLRETURN driverConnect(SQLHDBC dbc, const std::string &connectString, const ConnectPrompt *prompt,
                        std::vector<std::string> &secrets) {
    std::string in = toUtf8(connectString);
    std::string out(4096, '\0');
    SQLSMALLINT outLen = 0;
    // The driver manager gets a pointer to this structure, so it has to live until
    // SQLDriverConnect returns.
    ODBCINSTWND window{};
    SQLHWND hwnd = nullptr;
    SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
    if (prompt && prompt->window) {
        std::snprintf(window.szUI, sizeof window.szUI, "%s", prompt->plugin.c_str());
        window.hWnd = prompt->window;
        hwnd = &window;
        // With SQL_DRIVER_COMPLETE the user is asked just for what is missing. Without a window,
        // SQL_DRIVER_NOPROMPT makes an incomplete string fail instead of opening a dialog.
        completion = SQL_DRIVER_COMPLETE;
    }
    const SQLRETURN rc = SQLDriverConnect(dbc, hwnd, (SQLCHAR *)in.data(), static_cast<SQLSMALLINT>(in.size()),
                                          (SQLCHAR *)out.data(), static_cast<SQLSMALLINT>(out.size()), &outLen,
                                          completion);
    // After a prompt the completed connect string comes back in out and may hold a password the
    // program has never seen. It has to be collected before the buffer is wiped.
    if (hwnd && SQL_SUCCEEDED(rc)) {
        // Shrinking leaves the capacity as it was, so the wipe below still covers the whole
        // buffer.
        out.resize(std::strlen(out.c_str()));
        addSecretsOf(secrets, out);
    }
    wipe(in);
    wipe(out);
    return rc;
}

} // namespace

void setSqlTimeouts(SqlTimeouts timeouts) {
    // Negative values become 0. For login and connection, 0 means that connect() does not set the
    // attribute at all.
    gLoginTimeout = std::max(0, timeouts.login);
    gConnectionTimeout = std::max(0, timeouts.connection);
    gQueryTimeout = std::max(0, timeouts.query);
}

SqlTimeouts sqlTimeouts() { return {gLoginTimeout.load(), gConnectionTimeout.load(), gQueryTimeout.load()}; }

SQLHENV odbcEnvironment() {
    // The environment is created once, on first use, even when several threads arrive together. A
    // failed attempt is kept too: later calls get the null handle again.
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e))) return SQLHENV(SQL_NULL_HENV);
        // ODBC wants the version declared before a connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

std::string Link::toDb(std::string_view s) const { return utf8 ? toUtf8(s) : std::string(s); }

std::string Link::fromDb(std::string_view s) const { return utf8 ? fromUtf8(s) : std::string(s); }

// Works like the overload above, but when the conversion reports that the text did not come over
// whole, the original bytes are added to lost.
std::string Link::fromDb(std::string_view s, std::vector<std::string> &lost) const {
    if (!utf8) return std::string(s);
    bool notWhole = false;
    std::string out = fromUtf8(s, &notWhole);
    if (notWhole) lost.emplace_back(s);
    return out;
}

// Joins the messages of the handle, one per line, and keeps the native code of the first record,
// or -1 when there is none. Call it before the handle is freed or used for another ODBC call,
// since both discard the records.
Outcome Link::diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string_view what) const {
    std::string text;
    long native = -1;
    bool first = true;
    // A null handle skips the loop and goes straight to the fallback text. At most 20 records are
    // read.
    for (SQLSMALLINT rec = 1; handle != SQL_NULL_HANDLE && rec <= 20; ++rec) {
        SQLCHAR state[8] = {};
        SQLINTEGER code = 0;
        std::string msg(1024, '\0');
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, rec, state, &code, (SQLCHAR *)msg.data(),
                                     static_cast<SQLSMALLINT>(msg.size()), &len);
        // The reported length does not count the closing zero, so a message of 1500 bytes is read
        // again into 1501. Reading a record does not remove it, which makes the second call
        // possible; 32000 keeps the size within SQLSMALLINT.
        if (rc == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
            msg.assign(std::min<size_t>(static_cast<size_t>(len) + 1, 32000), '\0');
            rc = SQLGetDiagRec(handleType, handle, rec, state, &code, (SQLCHAR *)msg.data(),
                               static_cast<SQLSMALLINT>(msg.size()), &len);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        // The length is held between 0 and the buffer size, since a message still cut off reports
        // more bytes than were written.
        msg.resize(std::min(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)), msg.size()));
        auto m = trimLineEnds(msg);
        // Before the connection stands, its encoding is not known: a
        // message that is valid UTF-8 is taken as such.
        std::string decoded = utf8 || (dbc == SQL_NULL_HDBC && validUtf8(m)) ? fromUtf8(m) : std::string(m);
        if (first) native = code;
        first = false;
        if (!text.empty()) text += '\n';
        text += decoded;
    }
    if (text.empty()) text = std::string(what) + " failed; the database gave no message.";
    return Outcome::error(std::move(text), native);
}

// SQLNRows is left alone, so callers set it themselves. The code may also be 100, which counts as
// success here.
long recordSuccess(transaction &t, long code) {
    t.SQLCode = code;
    t.SQLDBCode = 0;
    t.SQLErrText.clear();
    return code;
}

// The text is scrubbed with the secrets known at this moment, so a secret must be in the list
// before an error that could quote it is recorded.
long recordError(transaction &t, std::string_view text, long dbCode) {
    t.SQLCode = -1;
    t.SQLDBCode = dbCode;
    t.SQLErrText = scrubSecrets(text, t.impl().secrets);
    t.SQLNRows = 0;
    return -1;
}

long record(transaction &t, const Outcome &outcome) {
    if (outcome.code == -1) return recordError(t, outcome.text, outcome.dbCode);
    return recordSuccess(t, outcome.code);
}

// An empty answer means the transaction may be used. Without a link, the text also gives the
// reason the last connection was dropped, if there was one.
std::string refusal(const transaction &t) {
    const auto &impl = t.impl();
    if (!impl.link) return impl.dropped.empty() ? std::string(kNotConnected)
                                                : std::string(kNotConnected) + " " + impl.dropped;
    if (impl.busy) return std::string(kBusy);
    return {};
}

// Leaves the transaction unconnected, with its statements detached. An empty reason stands for a
// deliberate disconnect, so that later refusals do not speak of a lost connection.
void dropConnection(transaction &t, std::string why) {
    auto &impl = t.impl();
    impl.dropped = std::move(why);
    if (impl.link) impl.link->finish();
    impl.link.reset();
    impl.handle = 0;
    for (auto *s : impl.statements) detachStatement(*s);
}

// Runs a job on the link and waits for its outcome. The caller must have had an empty answer from
// refusal(), as the link is used unchecked.
Outcome runCall(transaction &t, SqlRun::Kind kind, Link::Job job) {
    auto &impl = t.impl();
    // This reference keeps the link alive for the whole call, even if the transaction lets go of
    // its own.
    std::shared_ptr<Link> link = impl.link;
    // While the flag is set, refusal() turns other operations on the transaction away. The
    // destructor clears it even when the call throws.
    struct Busy {
        transaction::Impl &impl;
        explicit Busy(transaction::Impl &i) : impl(i) { impl.busy = true; }
        ~Busy() { impl.busy = false; }
    };
    std::optional<Outcome> outcome;
    {
        Busy busy(impl);
        outcome = link->call(kind, std::move(job));
    }
    // No outcome means the call was given up before it answered. The state of the connection is
    // then unknown, so it is dropped rather than used again.
    if (outcome) return std::move(*outcome);
    dropConnection(t, std::string(kDropped));
    return Outcome::error(std::string(kDropped));
}

transaction::transaction() : impl_(std::make_unique<Impl>()) {}

transaction::~transaction() {
    // Destroyed without DISCONNECT: the connection's thread rolls back what
    // was not committed and closes it, without the program waiting.
    if (impl_->link) impl_->link->finish();
    // Statements that outlive their transaction find it gone.
    for (auto *s : impl_->statements) forgetTransaction(*s);
}

std::vector<std::pair<std::string, std::string>> OdbcDataSources() {
    std::vector<std::pair<std::string, std::string>> sources;
    SQLHENV env = odbcEnvironment();
    if (env == SQL_NULL_HENV) return sources;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[1024];
    SQLSMALLINT nameLen = 0, descriptionLen = 0;
    // The loop ends at the first answer that is not a success, whether that is the end of the list
    // or an error. A description too long for its buffer is still listed, cut short.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLen, description,
                                      sizeof description, &descriptionLen));
         direction = SQL_FETCH_NEXT)
        sources.emplace_back(fromUtf8(reinterpret_cast<const char *>(name)),
                             fromUtf8(reinterpret_cast<const char *>(description)));
    return sources;
}

DataSourceFiles OdbcDataSourceFiles() {
    // Room for a folder of up to FILENAME_MAX bytes and a file name.
    char user[3 * FILENAME_MAX] = {}, system[3 * FILENAME_MAX] = {};
    // The 0 turns verification off, so the path is reported even when the file does not exist.
    _odbcinst_UserINI(user, 0);
    _odbcinst_SystemINI(system, 0);
    return {fromUtf8(std::string_view(user, strnlen(user, sizeof user))),
            fromUtf8(std::string_view(system, strnlen(system, sizeof system)))};
}

std::intptr_t transaction::DBHandle() const { return impl_->handle; }

bool transaction::Busy() const { return impl_->busy; }

const std::string &transaction::DropReason() const { return impl_->dropped; }

// Hands the collected texts over and leaves the list empty, so a text is reported once.
std::vector<std::string> transaction::TakeLostText() { return std::exchange(impl_->lost, {}); }

long transaction::Connect() { return connect(nullptr); }

long transaction::Connect(const ConnectPrompt &prompt) { return connect(&prompt); }

long transaction::connect(const ConnectPrompt *prompt) {
    auto &impl = *impl_;
    SQLNRows = 0;
    if (impl.link) return recordError(*this, "The transaction is already connected.");
    // The list is rebuilt for each attempt, but only after the check above: a transaction still
    // connected keeps the secrets of its connection.
    impl.secrets.clear();
    for (const auto *p : {&LogPass, &DBPass})
        if (!p->empty()) impl.secrets.push_back(*p);

    auto dbms = TrimView(DBMS);
    if (dbms.empty())
        return recordError(*this, "No DBMS is set for the transaction: ODBC is the database interface available.");
    if (!EqualsNoCase(dbms, "ODBC"))
        return recordError(*this, "DBMS " + std::string(dbms) +
                                      " is not supported in this installation: ODBC is the only database "
                                      "interface available.");

    std::string why;
    auto parms = parseDBParm(DBParm, &why);
    if (!parms) return recordError(*this, "The DBParm text cannot be read: " + why + ".");

    // The general limit applies unless DBParm carries its own QueryTimeout, where 0 is allowed and
    // means no limit.
    int queryTimeout = sqlTimeouts().query;
    if (auto qt = findParameter(*parms, "QueryTimeout")) {
        auto seconds = secondsOf(*qt);
        if (!seconds)
            return recordError(*this, "The DBParm QueryTimeout must be a number of seconds (0 for no limit).");
        queryTimeout = *seconds;
    }

    // Without a connect string the connection is a data source with a user
    // and a password, which SQLConnect takes as they stand: in a connect
    // string they would need braces, which some drivers keep in the value.
    std::string connectString;
    // Decides the route from here on: when login is set the job uses SQLConnect, otherwise it uses
    // SQLDriverConnect with connectString.
    std::optional<DataSourceChoice> login;
    if (auto cs = findParameter(*parms, "ConnectString"); cs && !TrimView(*cs).empty())
        connectString = *cs;
    else
        login = DataSourceChoice{TrimView(Database).empty() ? std::string() : Database, LogID, LogPass};
    // ODBC takes the length as a SQLSMALLINT, which ends at 32767.
    if (connectString.size() > 32000) return recordError(*this, "The ODBC connect string is too long.");
    auto attributes = parseConnectString(connectString, &why);
    if (!attributes) return recordError(*this, "The ODBC connect string cannot be read: " + why + ".");
    addSecretsOf(impl.secrets, connectString);

    bool named = login ? !login->dsn.empty() : namesDataSource(*attributes);
    if (!named && prompt && prompt->choose) {
        auto chosen = prompt->choose();
        if (!chosen) return recordError(*this, "The choice of the ODBC data source was cancelled.");
        // The password joins the secrets before any of the returns below can wipe it.
        if (!chosen->password.empty()) impl.secrets.push_back(chosen->password);
        if (TrimView(chosen->dsn).empty()) {
            wipe(chosen->password);
            return recordError(*this, "No ODBC data source was chosen.");
        }
        if (login) {
            // What the user typed wins over the transaction's own login.
            login->dsn = chosen->dsn;
            if (!chosen->user.empty()) login->user = chosen->user;
            if (!chosen->password.empty()) login->password = chosen->password;
        } else {
            const std::string given = loginAttributes(*chosen);
            // ODBC uses the first value of a repeated keyword, so what the user chose goes in
            // front. Source Sales and user ann with "UID=bob;APP=x" give
            // "DSN=Sales;UID=ann;UID=bob;APP=x", and ann is the one who logs in.
            connectString = "DSN=" + connectStringValue(chosen->dsn) + (given.empty() ? "" : ";" + given) +
                            (connectString.empty() ? "" : ";" + connectString);
        }
        wipe(chosen->password);
        named = true;
    }
    if (!named) {
        if (!prompt)
            return recordError(*this, "No ODBC data source is named: give one in the DBParm ConnectString "
                                      "or in Database.");
        if (!prompt->window)
            return recordError(*this, "No ODBC data source is named, and without a display the ODBC "
                                      "driver manager cannot ask for one.");
        // The driver manager asks for the data source; it gets what is known.
        if (login) {
            connectString = loginAttributes(*login);
            // Resetting the optional would free the password without overwriting it, so it is
            // wiped first. Emptying login then switches the job to SQLDriverConnect, the call that
            // can prompt.
            wipe(login->password);
            login.reset();
        }
    }

    SQLHENV env = odbcEnvironment();
    if (env == SQL_NULL_HENV) return recordError(*this, "The ODBC driver manager could not be started.");

    // The connection is made on its own thread, except when the driver
    // manager is to ask the user: its window opens on this thread.
    const ConnectPrompt *managerPrompt = named ? nullptr : prompt;
    // Shared between this function and the job, because a cancelled attempt goes on after
    // connect() has returned. The destructor wipes the secrets when the last of the two lets go.
    struct Request {
        std::optional<DataSourceChoice> login;
        std::string connectString;
        ConnectPrompt prompt;
        bool withPrompt = false;
        SQLULEN isolation = 0;
        bool autoCommit = false;
        SqlTimeouts timeouts;
        std::vector<std::string> secrets; // what the driver manager's prompt gave
        ~Request() {
            if (login) wipe(login->password);
            wipe(connectString);
            for (auto &secret : secrets) wipe(secret); // what the transaction took is moved from
        }
    };
    // The request gets copies (wiped when it goes); the ones here are wiped
    // at once.
    auto request = std::make_shared<Request>();
    request->login = login;
    request->connectString = connectString;
    if (managerPrompt) {
        request->prompt = *managerPrompt;
        request->withPrompt = true;
    }
    // Lock, AutoCommit and the timeouts are read on the calling thread, so the job never touches
    // the transaction itself.
    request->isolation = isolationOf(Lock);
    request->autoCommit = AutoCommit;
    request->timeouts = sqlTimeouts();
    if (login) wipe(login->password);
    wipe(connectString);

    // The link stays local until the connection stands, so a failed attempt leaves the transaction
    // unconnected.
    auto link = std::make_shared<Link>();
    link->queryTimeout = queryTimeout;
    auto job = [env, request](Link &l, SqlRun &) -> Outcome {
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
            return l.diagnostics(SQL_HANDLE_ENV, env, "Connecting");
        const auto &timeouts = request->timeouts;
        // The login timeout has an effect only when it is set before connecting.
        if (timeouts.login > 0)
            SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeouts.login)), SQL_IS_UINTEGER);
        // Names of files and data sources of this machine are UTF-8.
        const SQLRETURN rc = request->login
                                 ? connectLogin(dbc, *request->login)
                                 : driverConnect(dbc, request->connectString,
                                                 request->withPrompt ? &request->prompt : nullptr, request->secrets);
        // SQL_NO_DATA is how the driver manager reports that the user closed its dialog.
        if (rc == SQL_NO_DATA) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            return Outcome::error("The choice of the ODBC data source was cancelled.");
        }
        if (!SQL_SUCCEEDED(rc)) {
            // The messages belong to the handle and go with it, so they are read before it is
            // freed.
            Outcome failed = l.diagnostics(SQL_HANDLE_DBC, dbc, "Connecting");
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            return failed;
        }
        // From here the link owns the handle, and the failures below close it through disconnect()
        // instead of freeing it directly.
        l.dbc = dbc;
        // ODBC opens connections in autocommit mode, so this notes the state that already holds.
        l.autoCommitApplied = true;
        // Asked while autocommit is still on, so the encoding query leaves no transaction open
        // when the isolation level is set. Messages from here on are decoded by the answer.
        l.utf8 = driverSpeaksUtf8(dbc);
        if (timeouts.connection > 0)
            SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeouts.connection)),
                              SQL_IS_UINTEGER);
        if (request->isolation &&
            !SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION,
                                             reinterpret_cast<SQLPOINTER>(request->isolation), SQL_IS_UINTEGER))) {
            Outcome failed = l.diagnostics(SQL_HANDLE_DBC, dbc, "Setting the isolation level");
            l.disconnect(false);
            return failed;
        }
        // A value comes back just when the change failed; an empty result means the mode now
        // matches the request.
        if (auto failed = l.syncAutoCommit(request->autoCommit)) {
            l.disconnect(false);
            return *failed;
        }
        return {};
    };
    std::optional<Outcome> outcome = link->call(SqlRun::Kind::Connect, std::move(job), request->withPrompt);
    // The request is not read on this path, as the job may still be writing to it.
    if (!outcome) {
        // Given up: the attempt ends on its own thread, which closes what it made.
        link->finish();
        return recordError(*this, "The connection attempt was cancelled before the database answered.");
    }
    // Taken over before the outcome is looked at, so that an error recorded just below is scrubbed
    // of what the user typed in the driver manager's window.
    for (auto &secret : request->secrets) impl.secrets.push_back(std::move(secret));
    if (outcome->code != 0) {
        link->finish();
        return record(*this, *outcome);
    }
    // The handle has to be read before the next line moves the link away.
    impl.handle = reinterpret_cast<std::intptr_t>(link->dbc);
    impl.link = std::move(link);
    impl.dropped.clear();
    return recordSuccess(*this);
}

// Waiting for the answer reports how the closing went. The other modes answer success at once or
// after a short wait, and an error while closing is then not reported.
long transaction::Disconnect(DisconnectWait wait) {
    auto &impl = *impl_;
    SQLNRows = 0;
    if (auto why = refusal(*this); !why.empty()) return recordError(*this, why);
    if (wait != DisconnectWait::ForAnswer) {
        // The closing job must be posted before dropConnection(), which finishes the link and
        // gives it up.
        std::shared_ptr<SqlRun> closing = impl.link->post([](Link &l) { l.disconnect(true); });
        dropConnection(*this, {});
        if (closing && wait == DisconnectWait::AMoment) closing->waitFor(kDisconnectMoment);
        return recordSuccess(*this);
    }
    // If this call is given up, runCall() has already dropped the connection and stored the
    // reason. The check of the link below keeps that reason from being replaced by an empty one.
    Outcome outcome = runCall(*this, SqlRun::Kind::Other, [](Link &l, SqlRun &) { return l.disconnect(true); });
    // Unconnected afterwards whatever the outcome.
    if (impl.link) dropConnection(*this, {});
    return record(*this, outcome);
}

namespace {

// The job keeps the pointer what rather than a copy, so it must be a string literal or something
// else that outlives the job.
long endTransaction(transaction &t, SQLSMALLINT completion, const char *what) {
    t.SQLNRows = 0;
    if (auto why = refusal(t); !why.empty()) return recordError(t, why);
    return record(t, runCall(t, SqlRun::Kind::Other, [completion, what](Link &l, SqlRun &) -> Outcome {
                      if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, l.dbc, completion)))
                          return l.diagnostics(SQL_HANDLE_DBC, l.dbc, what);
                      return {};
                  }));
}

} // namespace

long transaction::Commit() { return endTransaction(*this, SQL_COMMIT, "Committing"); }

long transaction::Rollback() { return endTransaction(*this, SQL_ROLLBACK, "Rolling back"); }

long transaction::ExecuteImmediate(std::string_view sql) {
    auto &impl = *impl_;
    SQLNRows = 0;
    if (auto why = refusal(*this); !why.empty()) return recordError(*this, why);
    // The text and the row count are shared with the job, so they stay valid if the call is given
    // up while the job still runs.
    auto text = std::make_shared<std::string>(impl.link->toDb(sql));
    auto rows = std::make_shared<long>(0);
    const bool autoCommit = AutoCommit;
    auto job = [text, rows, autoCommit](Link &l, SqlRun &run) -> Outcome {
        // A change of AutoCommit since the last statement takes effect here, before the new
        // statement runs.
        if (auto failed = l.syncAutoCommit(autoCommit)) return *failed;
        SQLHSTMT st = l.allocStatement();
        if (st == SQL_NULL_HSTMT) return l.diagnostics(SQL_HANDLE_DBC, l.dbc, "Executing");
        Outcome result = l.execute(run, st, text.get(), *rows);
        // The statement is freed after a failure too; the result already holds the messages as
        // text.
        l.freeStatement(st);
        return result;
    };
    Outcome outcome = runCall(*this, SqlRun::Kind::Statement, std::move(job));
    record(*this, outcome);
    // The count is read only after a completed success, when the job no longer writes to it. A
    // negative count is shown as 0, and every other outcome leaves the 0 set at the start.
    if (outcome.code == 0) SQLNRows = std::max(0L, *rows);
    return SQLCode;
}

} // namespace rt
