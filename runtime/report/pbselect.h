#pragma once
// The painter's stored form of a SQL select, "PBSELECT( ... )", turned into
// the SQL text the platform gives for it.
//
//   auto sql = pbselectToSql(retrieve);   // nullopt when it is not a PBSELECT or is damaged
//
// Grammar (the syntax lexer's tokens):
//   pbselect -> 'PBSELECT' '(' { clause } ')' { 'ARG' '(' attrs ')' } [ 'UNION' pbselect ]
//   clause   -> WORD '(' attrs ')'       VERSION DISTINCT TABLE COLUMN COMPUTE JOIN WHERE
//                                        GROUP HAVING ORDER
//   attrs    -> { WORD '=' ( STRING | WORD | pbselect ) }
// Output, as the platform writes it:
//   SELECT [DISTINCT ]c1 ,c2 FROM t1 ,t2 WHERE ( j1 ) and ( ( w1 ) and ( w2 ) )
//   GROUP BY g1 ,g2 HAVING ( ( h1 ) ) ORDER BY o1 ASC ,o2 DESC
// on one line with a blank at its end; names as "owner"."table"."column";
// an outer join goes into FROM as "a" LEFT OUTER JOIN "b" ON a.x = b.y.
// Arguments stay as ":name".
#include <optional>
#include <string>
#include <string_view>

namespace rt {

bool isPbselect(std::string_view retrieve);
std::optional<std::string> pbselectToSql(std::string_view retrieve);

} // namespace rt
