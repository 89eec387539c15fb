// The filter text of a symbol dictionary search, as Java gives it: an
// object whose member "keywords" holds an array of keyword strings and whose
// member "filters" holds an array of one-member objects (filter name:
// value). Anything else, members or elements, is passed over.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Pelltide_java {

struct Dictionary_filter {
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> filters;  // name, value; in text order
};

/// The keywords and filters of the text; empty for a text that is not an
/// object. A text that does not parse (text after the root included)
/// throws std::invalid_argument "The
/// symbol filter is not valid JSON: <the parser's message and position>"
/// (caller_json.h).
Dictionary_filter read_dictionary_filter(const std::string& text);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
