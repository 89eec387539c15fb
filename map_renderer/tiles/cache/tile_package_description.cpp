/*
 * Pulls a few values out of a JSON text in one forward pass, without building a tree. The
 * top-level loop dispatches on field names to read_contents_ and read_resources_, which work on
 * the same parser and leave it at the end token of their container, so the caller's next_token
 * yields the following field. Objects that need closer reading are split off by get_object_parser
 * into a parser of their own. Each loop must consume or skip a value completely, otherwise nested
 * field names would be taken for fields of the outer object.
 */
#include "map_renderer/tiles/cache/tile_package_description.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/json_parser.h"
#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Token = Common::JSON_iterator::JSON_token;

// The current token's raw text (quotes included) equals quoted, ignoring case.
bool is_(const Common::JSON_parser& parser, const char* quoted) {
  const std::string text = parser.current_text();
  const auto length = static_cast<unsigned>(std::strlen(quoted));
  // The sizes must agree first, since compare looks at length characters only and would otherwise
  // accept a longer text with the same beginning.
  return text.size() == length && Common::String_utils::compare(text.c_str(), quoted, length, true) == 0;
}

// The current field name starts with prefix, ignoring case (quotes excluded).
bool starts_with_(const Common::JSON_parser& parser, const char* prefix) {
  const std::string name = parser.current_string();
  const auto length = static_cast<unsigned>(std::strlen(prefix));
  return name.size() >= length && Common::String_utils::compare(name.c_str(), prefix, length, true) == 0;
}

bool is_container_(Token token) { return token == Token::start_object || token == Token::start_array; }

bool is_number_(Token token) {
  return token == Token::double_value || token == Token::int32_value || token == Token::int64_value;
}

// Moves to the field's value and skips it when it is an object or array.
void skip_value_(Common::JSON_parser& parser) {
  // A scalar is a single token, so the next call already moves past it; a container has to be
  // skipped as a whole.
  if (is_container_(parser.next_token())) parser.skip_children();
}

void read_initial_extent_(Common::JSON_parser& source, Tile_package_description& out) {
  Common::JSON_parser extent;
  // Moves the outer parser past the whole object at once, so whatever happens in the loop below
  // cannot disturb its position.
  get_object_parser(source, extent);
  out.has_initial_extent = true;
  // Clears the values of an earlier initialExtent, so a repeated object replaces it entirely.
  out.xmin = out.ymin = out.xmax = out.ymax = 0;
  while (extent.next_token() == Token::field_name) {
    double* coordinate = starts_with_(extent, "xmin")   ? &out.xmin
                         : starts_with_(extent, "ymin") ? &out.ymin
                         : starts_with_(extent, "xmax") ? &out.xmax
                         : starts_with_(extent, "ymax") ? &out.ymax
                                                        : nullptr;
    // Read for unknown names too, to keep names and values in step. A coordinate whose value is
    // not a number, such as a string or null, stays 0.
    const Token value = extent.next_token();
    if (coordinate != nullptr && is_number_(value)) *coordinate = extent.current_double_value();
    else if (is_container_(value)) extent.skip_children();
  }
}

void read_contents_(Common::JSON_parser& parser, Tile_package_description& out) {
  while (parser.next_token() == Token::field_name) {
    if (is_(parser, "\"initialExtent\"")) {
      const Token value = parser.next_token();
      if (value == Token::start_object) read_initial_extent_(parser, out);
      else if (value == Token::start_array) parser.skip_children();
    } else if (is_(parser, "\"minScale\"") || is_(parser, "\"maxScale\"")) {
      // The target is chosen before next_token, because is_ looks at the current token, which is
      // still the field name here.
      double& scale = is_(parser, "\"minScale\"") ? out.min_scale : out.max_scale;
      const Token value = parser.next_token();
      if (is_number_(value)) scale = parser.current_double_value();
      else if (is_container_(value)) parser.skip_children();
    } else {
      skip_value_(parser);
    }
  }
}

void read_resources_(Common::JSON_parser& parser, Tile_package_description& out) {
  // Stopping at end_of_data as well keeps the loop from running on when the text ends before the
  // array does.
  for (Token element = parser.next_token(); element != Token::end_array && element != Token::end_of_data;
       element = parser.next_token()) {
    if (element != Token::start_object) {
      if (element == Token::start_array) parser.skip_children();
      continue;
    }
    Common::JSON_parser resource;
    // The outer parser now stands at the element's end, so each continue below can abandon the
    // element midway and still reach the next one.
    get_object_parser(parser, resource);
    // The order is fixed: "name" has to be the element's first field and the object must belong to
    // the second, as in {"name": "legend", "x": {}}. The second field's name is not checked. A
    // later match replaces an earlier one.
    if (resource.next_token() != Token::field_name || !is_(resource, "\"name\"")) continue;
    if (resource.next_token() != Token::string_value || !is_(resource, "\"legend\"")) continue;
    if (resource.next_token() != Token::field_name || resource.next_token() != Token::start_object) continue;
    Common::JSON_parser legend;
    get_object_parser(resource, legend);
    out.has_legend = true;
    out.legend_json = legend.JSON_string();
  }
}

}  // namespace

void get_object_parser(Common::JSON_parser& source, Common::JSON_parser& target) {
  std::string text = is_container_(source.current_token()) ? source.children_as_string() : source.current_text();
  target.reset_parser(std::move(text));
  // Advances only when the reset left target before its first token, so that token is not skipped.
  if (target.current_token() == Token::end_of_data) target.next_token();
}

Tile_package_description read_tile_package_description(const std::vector<unsigned char>& bytes) {
  Tile_package_description out;
  const auto end = std::find(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
  Common::JSON_parser parser(std::string(bytes.begin(), end));
  // Text that does not begin with an object yields the defaults: no extent, no legend, both scales
  // 0.
  if (parser.next_token() != Token::start_object) return out;
  while (parser.next_token() == Token::field_name) {
    if (is_(parser, "\"contents\"")) {
      const Token value = parser.next_token();
      if (value == Token::start_object) read_contents_(parser, out);
      else if (value == Token::start_array) parser.skip_children();
    } else if (is_(parser, "\"resources\"")) {
      const Token value = parser.next_token();
      if (value == Token::start_array) read_resources_(parser, out);
      else if (value == Token::start_object) parser.skip_children();
    } else {
      skip_value_(parser);
    }
  }
  // Done after the loop because the two fields may come in either order. A minimum of 1000 and a
  // maximum of 5000 become 5000 and 1000; with a minimum of 0, meaning absent, 5000 stays the
  // maximum.
  if (out.min_scale != 0 && out.max_scale != 0 && out.max_scale > out.min_scale)
    std::swap(out.min_scale, out.max_scale);
  return out;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
