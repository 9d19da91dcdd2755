/*
 * Replaces text, recognises words for true and counts lines, keeping no state between calls; the
 * nullable replacement settles nulls first and leaves the work to the plain one.
 */
#include "core/function.h"

#include "runtime/text/strings.h"

#include <array>

namespace vx {

u_function *func = nullptr;

std::string n_function::str_replace(std::string_view csource, std::string_view cold,
                                    std::string_view cnew) const {
    // Built front to back into a new text: the same result as replacing in
    // place and searching on from after the inserted text, in linear time.
    if (cold.empty()) return std::string(csource);
    std::string out;
    out.reserve(csource.size());
    size_t from = 0;
    // An empty `cold` must not get here: it would match at `from` without moving it on, and the
    // loop would never end.
    for (size_t at; (at = csource.find(cold, from)) != std::string_view::npos; from = at + cold.size()) {
        out.append(csource.substr(from, at - from));
        out.append(cnew);
    }
    out.append(csource.substr(from));
    return out;
}

NullableString n_function::str_replace(const NullableString &csource, const NullableString &cold,
                                       const NullableString &cnew) const {
    if (!csource || !cold) return csource;
    return str_replace(*csource, *cold, cnew ? std::string_view(*cnew) : std::string_view());
}

bool n_function::str_to_boolean(const NullableString &as_str) const {
    if (!as_str) return false;
    // Entries must be lower case, since the input is lowered before the comparison.
    static constexpr std::array<std::string_view, 5> kTrue{"y", "t", "1", "yes", "true"};
    auto lower = rt::Lower(*as_str);
    for (auto word : kTrue)
        if (lower == word) return true;
    return false;
}

long n_function::str_linecount(const NullableString &as_str) const {
    if (!as_str || as_str->empty()) return 0;
    long count = 1;
    // Stepping by 2 passes the pair just counted: "a\r\nb\r\n" gives 3, the trailing pair opening
    // an empty last line.
    for (size_t at = 0; (at = as_str->find("\r\n", at)) != std::string::npos; at += 2) ++count;
    return count;
}

} // namespace vx
