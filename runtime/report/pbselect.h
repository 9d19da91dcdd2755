#pragma once
// The painter's stored form of a SQL select, "PBSELECT( ... )", turned into
// the SQL text the platform gives for it.
//
//   std::string error;
//   auto sql = pbselectToSql(retrieve, &error);   // nullopt: not a PBSELECT (error
//                                                 // empty), or not readable (error says why)
//
// Grammar (the syntax lexer's tokens):
//   statement -> select { tail }
//   select    -> 'PBSELECT' '(' { clause } ')'
//   tail      -> 'ARG' '(' attrs ')' | 'ORDER' '(' attrs ')'
//              | 'UNION' [ 'ALL' ] ( '(' statement ')' | statement )
//   clause    -> WORD '(' attrs ')'      VERSION DISTINCT TABLE COLUMN COMPUTE JOIN WHERE
//                                        GROUP HAVING ORDER
//   attrs     -> { WORD [ '=' ( STRING | WORD | statement ) ] }
// A statement nested as a value (NEST = PBSELECT(...) in WHERE or HAVING)
// ends at the first word that is no tail. Any other clause, inside the select
// or after it, makes the select unreadable: the error names its text.
// Output, as the platform writes it:
//   SELECT [DISTINCT ]c1 ,c2 FROM t1 ,t2 WHERE ( j1 ) and ( ( w1 ) and ( w2 ) )
//   GROUP BY g1 ,g2 HAVING ( ( h1 ) ) [UNION [ALL] SELECT ...] ORDER BY o1 ASC ,o2 DESC
// on one line with a blank at its end; names as "owner"."table"."column";
// an outer join goes into FROM as "a" LEFT OUTER JOIN "b" ON a.x = b.y. The
// ORDER clauses of a statement, wherever written, make one ORDER BY at its end.
// Arguments stay as ":name".
#include <optional>
#include <string>
#include <string_view>

namespace rt {

bool isPbselect(std::string_view retrieve);
std::optional<std::string> pbselectToSql(std::string_view retrieve, std::string *error = nullptr);

} // namespace rt
