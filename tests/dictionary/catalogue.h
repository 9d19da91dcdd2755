#pragma once
// A small SQL Anywhere 5.0 catalogue modelled in PostgreSQL for the data
// dictionary's tests: the system views of schema "sys" (systable, syscolumn,
// sysdomain, sysuserperm with the 5.0 column names) and the PowerBuilder
// catalogue of schema "dba" (pbcattbl, pbcatcol). Names compare without
// regard to case, as in SQL Anywhere's default database, through a
// case-insensitive collation on every name column; "pbcatcol" is found
// without an owner through the database's search path.
//
// Owners and tables (R: registered in dba.pbcattbl; columns without a
// pbcatcol row in brackets):
//
//   DBA      Customer   BASE  R  id (key), name, city, [secret]
//   DBA      Orders     BASE  R  order_no (key), cust_id, amount, note
//   DBA      CustView   VIEW  R  id, name
//   DBA      NoCols     BASE  R  [a]
//   DBA      Unlisted   BASE     x
//   sales    Region     BASE  R  code (key), label  (also registered under DBA)
//   DBAX     Stuff      BASE  R  x
//   O'Brien  Bob's      BASE  R  it's
//   SYS      systable   BASE     (not registered)
#include "tests/runtime/sql/pgserver.h"

#include <string>
#include <string_view>

namespace ddtest {

// The test server of this program, started on first use.
vxtest::PgServer &testServer();

// Creates database `name` on the server and fills it with the catalogue,
// then runs `change` on it (a test's own variation); false with the reason
// in `error`.
bool createCatalogue(const vxtest::PgServer &server, std::string_view name, std::string *error,
                     std::string_view change = {});

// The DBParm that connects a transaction to that database.
std::string catalogueDBParm(const vxtest::PgServer &server, std::string_view name);

} // namespace ddtest
