#pragma once
// Retrieve arguments bound into a select: every ":name" of the table's
// arguments becomes a "?" placeholder with its value bound, and a list
// argument (stringlist, numberlist, ...) becomes one placeholder per element
// ("IN (:as_list)" reads "IN (?, ?, ?)"; an empty list reads "IN (NULL)").
// Nothing of a value ever enters the SQL text. Quoted literals, quoted
// identifiers, comments and "::" are left alone.
#include "runtime/report/datawindow.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct BoundSql {
    std::string sql;
    std::vector<Value> params;
    std::string error;  // empty on success
};

BoundSql bindRetrieveArguments(std::string_view sql, const std::vector<ArgumentDef> &definitions,
                               const std::vector<RetrieveArgument> &arguments);

} // namespace rt
