#pragma once
// The texts a connection is described by: the transaction's DBParm list and
// the ODBC connect string inside it, and the scrubbing that keeps passwords
// out of every message.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct Parameter {
    std::string name;
    std::string value;
};

// DBParm: "name=value" items separated by commas, as in
// ConnectString='DSN=Sales;UID=dba;PWD=sql',DisableBind=1. A value is either
// quoted with ' or " (the quote written twice stands for itself; commas and
// the other quote are plain text inside) or runs to the next comma. Blanks
// around names and unquoted values are dropped; an empty text is an empty
// list. Answers nullopt, with the reason in `error`, for an item without "=",
// an empty name, an unterminated quote or text after a closing quote.
std::optional<std::vector<Parameter>> parseDBParm(std::string_view text, std::string *error = nullptr);

// ODBC connect string: "key=value" attributes separated by ";", a value in
// braces keeping ";" and "=" ("}}" inside stands for "}"). Blanks around keys
// and unbraced values are dropped; empty attributes are skipped. Answers
// nullopt, with the reason in `error`, for an attribute without "=" or an
// unterminated brace.
std::optional<std::vector<Parameter>> parseConnectString(std::string_view text, std::string *error = nullptr);

// The value of the first item whose name matches without regard to case.
std::optional<std::string> findParameter(const std::vector<Parameter> &items, std::string_view name);

// A value as it must be written in a connect string: braced when it holds
// ";", "{", "}", "=" or outer blanks.
std::string connectStringValue(std::string_view value);

// True when the attributes name a data source (DSN, FILEDSN) or a driver.
bool namesDataSource(const std::vector<Parameter> &attributes);

// True for attribute names that carry a password (PWD, PASSWORD, ...).
bool isSecretName(std::string_view name);

// The text with every password taken out: the value after any password key
// ("PWD=...", "Password = {...}", "LogPass=...") and every occurrence of a
// given secret become "********". A secret shorter than four bytes is only
// replaced where it stands as a whole word, so that scrubbing does not show
// where its letters occur in ordinary words.
std::string scrubSecrets(std::string_view text, const std::vector<std::string> &secrets);

} // namespace rt
