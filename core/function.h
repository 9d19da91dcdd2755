#pragma once
// The string utilities reached through the global `func`.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vx {

// A text that may be null, as every value of the platform may.
using NullableString = std::optional<std::string>;

class n_function {
public:
    virtual ~n_function() = default;

    // Every occurrence of `cold` replaced by `cnew`, left to right; the search
    // resumes after each inserted text, so inserted text is never searched
    // again. A null source or a null or empty `cold` comes back unchanged; a
    // null `cnew` replaces with nothing.
    NullableString str_replace(const NullableString &csource, const NullableString &cold,
                               const NullableString &cnew) const;
    std::string str_replace(std::string_view csource, std::string_view cold, std::string_view cnew) const;

    // True for "y", "t", "1", "yes" and "true" in any case; false otherwise
    // and for null. Nothing is trimmed.
    bool str_to_boolean(const NullableString &as_str) const;

    // `truevalue` when the switch is true; `falsevalue` when false or null.
    template <typename T>
    T iif(std::optional<bool> ab_switch, T truevalue, T falsevalue) const {
        return ab_switch.value_or(false) ? std::move(truevalue) : std::move(falsevalue);
    }

    // 0 for null or empty; otherwise 1 plus the number of CR LF pairs.
    long str_linecount(const NullableString &as_str) const;
};

class u_function : public n_function {};

// Created by the application object's open step, destroyed by its close step.
extern u_function *func;

} // namespace vx
