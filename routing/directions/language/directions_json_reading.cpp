/*
 * Builds the fixed failure messages and brackets the reading of a document. read_directions_root
 * comes first and takes the opening brace; refuse_directions_text_after_root comes last, once the
 * root's end token is current. Both must get the same text, because the second applies the
 * parser's index to it.
 */
#include "routing/directions/language/directions_json_reading.h"

#include <cstddef>
#include <memory>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {

void throw_start_object_not_found() { throw std::runtime_error("Start object not found "); }

void throw_required_item_empty(std::string_view section, std::string_view item) {
  std::string message = "Required item is empty: ";
  message.append(section).append(".").append(item);
  throw std::runtime_error(message);
}

void throw_failed_enum_conversion(const std::string& text) {
  throw std::runtime_error("Failed enum-conversion: " + text);
}

void read_directions_root(Common::JSON_parser& parser, const std::string& text) {
  // Over the caller's text without a copy: an aliasing pointer that owns
  // nothing, as the text outlives the reading.
  parser.reset_parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &text));
  // This makes the opening brace current, which is where read_directions_members expects to begin.
  if (parser.next_token() != Common::JSON_parser::start_object) throw_start_object_not_found();
}

void refuse_directions_text_after_root(const Common::JSON_parser& parser, const std::string& text) {
  // For "{} x" the scan starts at 2, passes the blank and throws at 3 with "x".
  std::size_t i = parser.current_token_end_index();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i < text.size()) {
    Common::throw_JSON_parser_exception(Common::JSON_parser_exception::invalid_character, text.substr(i),
                                        static_cast<unsigned>(i));
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
