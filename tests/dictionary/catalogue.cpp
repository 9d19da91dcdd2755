/*
 * Builds the database that the dictionary tests read. One SQL text creates the collation, the
 * schemas sys and dba, their tables and a fixed set of rows; createCatalogue makes an empty
 * database, then sends that text, a search path setting and the caller's own change to it in one
 * call. catalogueDBParm turns the same database name into the connection text, so the catalogue
 * has to be created before a transaction uses it. The server behind both is the single object that
 * testServer hands out, shared by the tests of one program.
 */
#include "tests/dictionary/catalogue.h"

#include <string>

namespace ddtest {

namespace {

// The collation comes first because the tables refer to it; level 2 strength ignores case but
// keeps accents apart, and deterministic = false lets texts with different bytes compare equal.
// The tests count on these exact rows: the Customer columns with a pbcatcol row have widths 4 + 40
// + 30 = 74, and secret's 10 stays out. Region is created by user 2 (sales) but registered under
// both sales and DBA, so one of its two pbcattbl rows has an owner that is not the creator.
const char *const kCatalogue = R"sql(
CREATE COLLATION public.nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
CREATE SCHEMA sys;
CREATE SCHEMA dba;

CREATE TABLE sys.sysuserperm (
  user_id smallint PRIMARY KEY, user_name varchar(128) COLLATE public.nocase NOT NULL,
  resourceauth char(1), dbaauth char(1), scheduleauth char(1), user_group char(1), remarks text);
CREATE TABLE sys.sysdomain (
  domain_id smallint PRIMARY KEY, domain_name varchar(128) COLLATE public.nocase NOT NULL,
  type_id smallint, "precision" smallint);
CREATE TABLE sys.systable (
  table_id smallint PRIMARY KEY, file_id smallint, count integer, first_page integer, last_page integer,
  primary_root integer, creator smallint, table_name varchar(128) COLLATE public.nocase NOT NULL,
  table_type varchar(10) NOT NULL, view_def text, remarks text);
CREATE TABLE sys.syscolumn (
  table_id smallint, column_id smallint, domain_id smallint, nulls char(1), width smallint, scale smallint,
  primary_root integer, max_identical integer, column_name varchar(128) COLLATE public.nocase NOT NULL,
  remarks text, "default" text, "check" text, user_type smallint, format_str char(128), pkey char(1),
  PRIMARY KEY (table_id, column_id));

CREATE TABLE dba.pbcattbl (
  pbt_tnam varchar(129) COLLATE public.nocase NOT NULL, pbt_tid integer, pbt_ownr varchar(129) COLLATE public.nocase NOT NULL,
  pbd_fhgt smallint, pbd_fwgt smallint, pbd_fitl char(1), pbd_funl char(1), pbd_fchr smallint, pbd_fptc smallint,
  pbd_ffce varchar(18), pbt_cmnt varchar(254));
CREATE TABLE dba.pbcatcol (
  pbc_tnam varchar(129) COLLATE public.nocase NOT NULL, pbc_tid integer, pbc_ownr varchar(129) COLLATE public.nocase NOT NULL,
  pbc_cnam varchar(129) COLLATE public.nocase NOT NULL, pbc_cid smallint, pbc_labl varchar(254), pbc_lpos smallint,
  pbc_hdr varchar(254), pbc_hpos smallint, pbc_jtfy smallint, pbc_mask varchar(31), pbc_case smallint,
  pbc_hght smallint, pbc_wdth smallint, pbc_ptrn varchar(31), pbc_bmap char(1), pbc_init varchar(254),
  pbc_cmnt varchar(254), pbc_edit varchar(31), pbc_tag varchar(254));

INSERT INTO sys.sysuserperm (user_id, user_name) VALUES
  (0, 'SYS'), (1, 'DBA'), (2, 'sales'), (3, 'DBAX'), (4, 'O''Brien');
INSERT INTO sys.sysdomain VALUES
  (1, 'smallint', 5, 5), (2, 'integer', 4, 10), (3, 'numeric', 2, NULL), (7, 'char', 1, NULL),
  (9, 'varchar', 12, NULL);
INSERT INTO sys.systable (table_id, creator, table_name, table_type) VALUES
  (1, 0, 'SYSTABLE', 'BASE'),
  (100, 1, 'Customer', 'BASE'), (101, 1, 'Orders', 'BASE'), (102, 1, 'CustView', 'VIEW'),
  (103, 1, 'NoCols', 'BASE'), (104, 1, 'Unlisted', 'BASE'), (105, 2, 'Region', 'BASE'),
  (106, 3, 'Stuff', 'BASE'), (107, 4, 'Bob''s', 'BASE');
INSERT INTO sys.syscolumn (table_id, column_id, domain_id, nulls, width, scale, column_name, "default", pkey) VALUES
  (1, 1, 2, 'N', 4, 0, 'table_id', NULL, 'Y'),
  (100, 1, 2, 'N', 4, 0, 'id', 'autoincrement', 'Y'),
  (100, 2, 7, 'N', 40, 0, 'name', NULL, 'N'),
  (100, 3, 9, 'Y', 30, 0, 'city', 'Oslo', 'N'),
  (100, 4, 9, 'Y', 10, 0, 'secret', NULL, 'N'),
  (101, 1, 2, 'N', 4, 0, 'order_no', NULL, 'Y'),
  (101, 2, 2, 'N', 4, 0, 'cust_id', NULL, 'N'),
  (101, 3, 3, 'Y', 10, 2, 'amount', '0', 'N'),
  (101, 4, 9, 'Y', 80, 0, 'note', 'none', 'N'),
  (102, 1, 2, 'N', 4, 0, 'id', NULL, 'N'),
  (102, 2, 7, 'N', 40, 0, 'name', NULL, 'N'),
  (103, 1, 2, 'N', 4, 0, 'a', NULL, 'Y'),
  (104, 1, 2, 'N', 4, 0, 'x', NULL, 'Y'),
  (105, 1, 7, 'N', 2, 0, 'code', NULL, 'Y'),
  (105, 2, 9, 'Y', 20, 0, 'label', NULL, 'N'),
  (106, 1, 2, 'N', 4, 0, 'x', NULL, 'Y'),
  (107, 1, 9, 'Y', 10, 0, 'it''s', NULL, 'N');

INSERT INTO dba.pbcattbl (pbt_tnam, pbt_ownr, pbt_cmnt) VALUES
  ('Customer', 'DBA', 'Customers'), ('Orders', 'DBA', NULL), ('CustView', 'DBA', NULL),
  ('NoCols', 'DBA', NULL), ('Region', 'sales', NULL), ('Region', 'DBA', 'registered under another owner'),
  ('Stuff', 'DBAX', NULL), ('Bob''s', 'O''Brien', NULL);
INSERT INTO dba.pbcatcol (pbc_tnam, pbc_ownr, pbc_cnam, pbc_init, pbc_cmnt) VALUES
  ('Customer', 'DBA', 'id', NULL, 'Customer number'),
  ('Customer', 'DBA', 'name', 'unknown', NULL),
  ('Customer', 'DBA', 'city', 'Bergen', 'Where they live'),
  ('Orders', 'DBA', 'order_no', '', NULL),
  ('Orders', 'DBA', 'cust_id', NULL, NULL),
  ('Orders', 'DBA', 'amount', '1', NULL),
  ('Orders', 'DBA', 'note', NULL, NULL),
  ('CustView', 'DBA', 'id', NULL, NULL),
  ('CustView', 'DBA', 'name', NULL, NULL),
  ('Region', 'sales', 'code', NULL, NULL),
  ('Region', 'sales', 'label', NULL, NULL),
  ('Stuff', 'DBAX', 'x', NULL, NULL),
  ('Bob''s', 'O''Brien', 'it''s', NULL, 'quoted names');
)sql";

} // namespace

// The function-local static is constructed on the first call and handed out again on later ones,
// so callers in different test files share one server and its databases. Callers get a reference
// and do not own it.
vxtest::PgServer &testServer() {
    static vxtest::PgServer server;
    return server;
}

// A failed createDatabase returns before any SQL is sent. When execute fails, the database itself
// has already been created, and nothing here drops it again.
bool createCatalogue(const vxtest::PgServer &server, std::string_view name, std::string *error,
                     std::string_view change) {
    if (!server.createDatabase(name, error)) return false;
    std::string sql = kCatalogue;
    // PostgreSQL applies this setting to sessions opened afterwards. The text in change runs
    // together with it, so it names its tables with their schema, as in "DROP TABLE
    // dba.pbcattbl;". The double quotes keep the letter case of the name.
    sql += "ALTER DATABASE \"" + std::string(name) + "\" SET search_path = \"$user\", public, dba;\n";
    // The change runs last, on a filled catalogue, so it can drop tables or delete rows as well as
    // add them. The default, an empty text, adds nothing.
    sql += change;
    return server.execute(sql, name, error);
}

// The ODBC connection text goes between single quotes as the value of ConnectString, the form in
// which a transaction's DBParm carries it.
std::string catalogueDBParm(const vxtest::PgServer &server, std::string_view name) {
    return "ConnectString='" + server.connectString(name) + "'";
}

} // namespace ddtest
