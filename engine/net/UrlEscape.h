// Percent-encoding of one value placed in a URL (a path piece or a query
// value): every byte other than the unreserved ASCII letters, digits and
// "-", ".", "_", "~" becomes "%" and two upper-case hex digits, so a value
// can never add a path step, a query parameter or a fragment.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string percentEncode(std::string_view value);

// A relative path placed in a URL: each "/"-separated piece is encoded as
// above and the separators are kept, so "csv/a b#1.csv" becomes
// "csv/a%20b%231.csv" and names the same file on the server.
std::string percentEncodePath(std::string_view path);

}  // namespace engine
