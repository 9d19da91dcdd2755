#pragma once
// The ODBC data source chooser: what the database interface shows when a
// connection names no data source. It lists the data sources of the driver
// manager and takes a user and a password; the answer is a connect string.
//
// The window is "w_odbc_select" (lb_sources, sle_userid, sle_password, cb_ok,
// cb_cancel), so tests script it like any response window.
#include <optional>
#include <string>

namespace rt {

// "DSN=name" with ";UID=user" and ";PWD=password" when given (a value that
// holds ";", "{", "}" or "=" goes in braces); nullopt when the user cancelled.
std::optional<std::string> AskOdbcDataSource();

} // namespace rt
