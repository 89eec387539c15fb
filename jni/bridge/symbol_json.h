// Symbols across the boundary as symbol JSON, with the composite form
// {"type":"kaldoCS","symbols":[…]} read and written here (the symbol tree
// has no JSON of its own for composites). Results are the caller's; any
// thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Map_renderer {
class Symbol;
}

namespace Pelltide_java {

/// The deepest nesting of composites symbol_from_json reads.
constexpr int max_composite_symbol_depth = 32;

/// Empty text gives null; otherwise the symbol tree's factory of the text.
std::shared_ptr<Map_renderer::Symbol> symbol_2d_from_json(const std::string& text);

/// The symbol of a symbol JSON object: the first top-level "type" member
/// decides; "kaldoCS" makes a composite of the "symbols" array that follows
/// it (each element read by this function), any other type the factory's
/// symbol of the whole text. Null for an empty text, a root that is no
/// object or an object without "type". Throws std::invalid_argument "The
/// symbol is not valid JSON: <the parser's message and position>" (or "The
/// symbol must be a JSON object with "type", not a number." and so on for a
/// valid text of one value; caller_json.h) for a text that does not parse,
/// anything but white space after the root included, the symbol classes'
/// exceptions, and std::invalid_argument "Composite symbols nest too
/// deeply." beyond max_composite_symbol_depth. The parser reads the text in
/// place: pass an rvalue to read it without a copy.
std::shared_ptr<Map_renderer::Symbol> symbol_from_json(std::string text);

/// symbol_from_json for the many texts of one bulk call: one parser reads
/// them in turn, so its token block is made once, not once a text. One
/// thread at a time.
class Symbol_json_reader {
 public:
  Symbol_json_reader();
  ~Symbol_json_reader();
  Symbol_json_reader(const Symbol_json_reader&) = delete;
  Symbol_json_reader& operator=(const Symbol_json_reader&) = delete;
  std::shared_ptr<Map_renderer::Symbol> operator()(std::string text);
  /// The same for text the caller keeps: it is copied into the parser's
  /// own buffer, which allocates only when a text is longer than any before.
  std::shared_ptr<Map_renderer::Symbol> operator()(std::string_view text);

 private:
  std::unique_ptr<Common::JSON_parser> parser_;
  std::string text_;  // the last viewed text
};

/// The symbol's JSON (composites in the form above, members in order);
/// empty text for null.
std::string symbol_to_json(const std::shared_ptr<Map_renderer::Symbol>& symbol);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
