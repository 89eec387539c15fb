// tokenize: splits a text at a separator that stands outside quotes or
// brackets (workspace descriptions, plugin argument lists). Pure; any thread.
#pragma once

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

// Appends to `tokens` the parts of `text` between separators at nesting depth
// 0, each trimmed of white space and dropped when empty. With `open` equal to
// `close` that character quotes; otherwise `open` and `close` nest. Quotes and
// brackets stay in their token. Returns false when they do not balance: a
// `close` at depth 0 stops the walk at once (the tokens before it stay), and
// a text ending inside quotes or brackets still appends its last token.
bool tokenize(const std::string& text, std::vector<std::string>& tokens, char separator, char open, char close);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
