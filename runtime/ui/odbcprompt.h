#pragma once
// The ODBC data source chooser: what the database interface shows when a
// connection names no data source. It lists the data sources of the driver
// manager and takes a user and a password. With no data source defined, it
// says so and names the files where data sources are defined.
//
// The window is "w_odbc_select" (lb_sources, st_nosources, sle_userid,
// sle_password, cb_ok, cb_cancel), so tests script it like any response
// window.
#include "runtime/sql/transaction.h"

#include <optional>

namespace rt {

// The chosen data source with the user and password typed; nullopt when the
// user cancelled.
std::optional<DataSourceChoice> AskOdbcDataSource();

} // namespace rt
