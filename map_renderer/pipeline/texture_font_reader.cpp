/*
 * Reads a texture font document token by token from a JSON parser. extract_image makes a separate
 * pass with its own parser to get the atlas picture, while read_font and read_characters share the
 * caller's parser. read_font fills the metrics and hands the parser to a callback at the
 * "character" array; that callback can use read_characters, which checks each rectangle against
 * the atlas size and returns the glyphs. Each helper must leave the parser at the end of the value
 * it read, because the member loops take the next token to be a field name or the end.
 */
#include "map_renderer/pipeline/texture_font_reader.h"

#include <cmath>
#include <limits>

#include "common/exception.h"
#include "common/json_parser.h"
#include "geometry/core/point_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Token = Common::JSON_iterator::JSON_token;

constexpr const char* c_no_name = "Texture font does not begin with its name";
constexpr const char* c_no_characters = "Texture font has no characters";
constexpr const char* c_outside_atlas = "Texture font character lies outside its atlas";
constexpr const char* c_where_read_font =
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_font> "
    "Kaldo_pelltide::Map_renderer::Texture_font_reader::read_font(Kaldo_pelltide::Common::JSON_parser&, "
    "const Character_handler&) const";
constexpr const char* c_where_read_characters =
    "std::vector<std::pair<int, std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_glyph> > > "
    "Kaldo_pelltide::Map_renderer::Texture_font_reader::read_characters(Kaldo_pelltide::Common::JSON_parser&, "
    "const Kaldo_pelltide::Map_renderer::Texture_font&) const";

bool is_number(Token token) {
  return token == Token::int32_value || token == Token::int64_value || token == Token::double_value;
}

// Moves to the member's value and passes over a nested one, so that a
// member of any value cannot be mistaken for the members that follow.
void skip_value(Common::JSON_parser& parser) {
  const Token token = parser.next_token();
  if (token == Token::start_object || token == Token::start_array) parser.skip_children();
}

// Reads the next value into target when it is a number (as int32, clamped);
// any other value leaves target alone.
template <typename Number>
void read_number(Common::JSON_parser& parser, Number& target) {
  const Token token = parser.next_token();
  if (token == Token::int32_value) {
    target = Number(parser.current_int32_value());
  } else if (is_number(token)) {
    const double value = parser.current_double_value();
    // NaN fails both comparisons below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value)) return;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Clamping comes before the cast because converting a double outside the int32 range is
    // undefined. 3000000000 becomes 2147483647 and 12.9 becomes 12; the fraction is lost even when
    // target is a float.
    target = Number(std::int32_t(value < lowest ? lowest : value > highest ? highest : value));
  } else if (token == Token::start_object || token == Token::start_array) {
    // Without this the members of a nested value would be read as members of the enclosing object.
    parser.skip_children();
  }
}

// On any value but a string, target keeps its content and false is returned, but the value is
// still consumed, so the caller can go on with the next member.
bool read_string(Common::JSON_parser& parser, std::string& target) {
  const Token token = parser.next_token();
  if (token == Token::string_value) {
    target = parser.current_string();
    return true;
  }
  if (token == Token::start_object || token == Token::start_array) parser.skip_children();
  return false;
}

// The raw members of one character. The initial values stand for members that are missing or not
// numbers.
struct Character_fields {
  std::string name;
  std::int32_t code = -1;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0, anchor_x = 0, anchor_y = 0;
  float advance_x = -1, advance_y = 1;
};

// The parser stands on the character object's start; reads through its end.
Character_fields read_character(Common::JSON_parser& parser) {
  Character_fields c;
  // Stops at the first token that is not a field name, which in a well-formed object is its end. A
  // repeated member overwrites the earlier value if the new one has a usable type.
  while (parser.next_token() == Token::field_name) {
    const std::string member = parser.current_string();
    if (member == "name") read_string(parser, c.name);
    else if (member == "index") read_number(parser, c.code);
    else if (member == "left") read_number(parser, c.left);
    else if (member == "top") read_number(parser, c.top);
    else if (member == "right") read_number(parser, c.right);
    else if (member == "bottom") read_number(parser, c.bottom);
    else if (member == "anchorx") read_number(parser, c.anchor_x);
    else if (member == "anchory") read_number(parser, c.anchor_y);
    else if (member == "advancex") read_number(parser, c.advance_x);
    else if (member == "advancey") read_number(parser, c.advance_y);
    else skip_value(parser);
  }
  return c;
}

}  // namespace

Texture_font_reader::Texture_font_reader(int atlas_width, int atlas_height)
    : atlas_width_(atlas_width), atlas_height_(atlas_height) {}

std::shared_ptr<HAL::Image_ARGB_32> Texture_font_reader::extract_image(const std::string& json) {
  Common::JSON_parser parser(json);
  // A document whose top level is not an object has no image, which is reported as null and not as
  // an exception.
  if (parser.next_token() != Token::start_object) return nullptr;
  for (Token token = parser.next_token(); token == Token::field_name; token = parser.next_token()) {
    if (parser.current_string() != "font") {
      skip_value(parser);
      continue;
    }
    // The walk ends at the first end of an object at any depth: the image
    // must come before the characters.
    for (token = parser.next_token(); token != Token::end_object && token != Token::end_of_data;
         token = parser.next_token()) {
      // The token type is tested as well as the text, so a string value that happens to be
      // "imageData" is not taken for the member. The start token of the font object is passed over
      // here too.
      if (token != Token::field_name || parser.current_string() != "imageData") continue;
      if (parser.next_token() != Token::string_value) return nullptr;
      return HAL::Image_ARGB_32::create(parser.current_string());
    }
    // The first "font" decides: a later one is not searched.
    return nullptr;
  }
  return nullptr;
}

// The parser must stand on the start token of the font object, so the first token read here has to
// be the field "name". The loop then ends on the end of that object.
std::shared_ptr<Texture_font> Texture_font_reader::read_font(Common::JSON_parser& parser,
                                                             const Character_handler& on_characters) const {
  std::shared_ptr<Texture_font> font;
  // The name comes first: every later member fills the font it makes.
  if (parser.next_token() != Token::field_name || parser.current_string() != "name" ||
      parser.next_token() != Token::string_value)
    Common::throw_exception(c_no_name, c_where_read_font);
  font = Texture_font::create(parser.current_string());
  while (parser.next_token() == Token::field_name) {
    const std::string member = parser.current_string();
    if (member == "name") {
      std::string name;
      // A further "name" makes a fresh font with zero metrics, so only what follows it reaches the
      // result. A value that is not a string keeps the current font.
      if (read_string(parser, name)) font = Texture_font::create(name);
    } else if (member == "fontheight") {
      read_number(parser, font->font_height);
    } else if (member == "fonttop") {
      read_number(parser, font->font_top);
    } else if (member == "fontascent") {
      read_number(parser, font->font_ascent);
    } else if (member == "fontdescent") {
      read_number(parser, font->font_descent);
    } else if (member == "fontbottom") {
      read_number(parser, font->font_bottom);
    } else if (member == "fontleading") {
      read_number(parser, font->font_leading);
    } else if (member == "character") {
      const Token token = parser.next_token();
      // The callback must consume the array through its end token; otherwise the loop would take
      // an element for the next member or stop early. A null value is accepted and simply skips
      // the callback.
      if (token == Token::start_array) on_characters(parser, font);
      else if (token != Token::null_value) Common::throw_exception(c_no_characters, c_where_read_font);
    } else {
      skip_value(parser);
    }
  }
  return font;
}

std::vector<Texture_font_reader::Character> Texture_font_reader::read_characters(Common::JSON_parser& parser,
                                                                                const Texture_font& font) const {
  std::vector<Character> characters;
  // The array's start token is already consumed, so the first token here is an element or the end.
  // The check for the end of data keeps a truncated array from looping forever.
  for (Token token = parser.next_token(); token != Token::end_array && token != Token::end_of_data;
       token = parser.next_token()) {
    if (token != Token::start_object) {
      // Plain values need no skipping, since they are a single token; only a nested array has
      // contents to pass over.
      if (token == Token::start_array) parser.skip_children();
      continue;
    }
    const Character_fields c = read_character(parser);
    // Placement reads and uploads the atlas within this rectangle.
    if (c.left < 0 || c.top < 0 || c.left > c.right || c.top > c.bottom || c.right > atlas_width_ ||
        c.bottom > atlas_height_)
      Common::throw_exception(c_outside_atlas, c_where_read_characters);
    // The font name is a prefix, so character "A" of font "sans" becomes "sans-A" and equal
    // character names in differently named fonts stay apart.
    auto glyph = Texture_glyph::create(font.name + "-" + c.name, Geometry::Point_2D(c.left, c.top),
                                       Geometry::Point_2D(c.right, c.bottom), Geometry::Point_2D(c.anchor_x, c.anchor_y),
                                       -1, -1);
    glyph->advance_x = c.advance_x;
    glyph->advance_y = c.advance_y;
    characters.emplace_back(c.code, std::move(glyph));
  }
  // Elements that were passed over do not count, so an array such as [1, 2] throws just like an
  // empty one.
  if (characters.empty()) Common::throw_exception(c_no_characters, c_where_read_characters);
  return characters;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
