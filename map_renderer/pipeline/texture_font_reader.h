// Texture_font_reader: reads a texture font document ({"font": {"name",
// "imageData", metrics, "character": [...]}}) into a Texture_font and its
// character glyphs, for a texture mosaic that then registers and places them
// (Texture_mosaic::read_font_). The glyphs it returns are not placed yet.
// One reader per document, on the thread that builds the mosaic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Texture_font;
class Texture_glyph;

class Texture_font_reader {
 public:
  // One character: its code and its glyph, in document order.
  using Character = std::pair<std::int32_t, std::shared_ptr<Texture_glyph>>;
  // Called at the start of the "character" array with the font being read.
  using Character_handler = std::function<void(Common::JSON_parser&, const std::shared_ptr<Texture_font>&)>;

  // Rectangles are checked against an atlas of that size.
  Texture_font_reader(int atlas_width, int atlas_height);

  // The atlas image decoded from the first "imageData" of the first "font"
  // that comes before any nested object in it (so before "character"), or
  // null when there is none or its value is not a string. Other members of
  // the document are passed over whole. An undecodable image has no pixels;
  // the image layer's size cap applies. JSON syntax errors throw
  // std::shared_ptr<Common::JSON_exception>.
  static std::shared_ptr<HAL::Image_ARGB_32> extract_image(const std::string& json);

  // Reads the "font" object the parser stands on (its start token), through
  // its end. Metrics are stored as int32 (numbers of other types are
  // converted and clamped); members this reader does not know are passed
  // over, nested values included. on_characters reads the "character"
  // array. Returns the font (the last one a "name" made).
  // Throws std::shared_ptr<Common::Exception> (code 0) when "font" does not
  // begin with a "name" holding a string, or its "character" array is empty
  // or not an array; JSON syntax errors as above.
  std::shared_ptr<Texture_font> read_font(Common::JSON_parser& parser, const Character_handler& on_characters) const;

  // Reads the "character" array the parser stands on (its start token),
  // through its end; elements that are not objects are passed over. Glyph
  // names are the font's name, "-" and the character's name.
  // Throws std::shared_ptr<Common::Exception> (code 0) for an empty array and
  // for a character whose rectangle is reversed or leaves the atlas.
  std::vector<Character> read_characters(Common::JSON_parser& parser, const Texture_font& font) const;

 private:
  int atlas_width_;   // set once in the constructor
  int atlas_height_;  // set once in the constructor
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
