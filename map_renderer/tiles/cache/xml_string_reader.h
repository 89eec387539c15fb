// Xml_string_reader: turns a small, flat XML document held in a string (the
// configuration files of a tile cache) into a Property_set keyed by element
// path. Elements and text only; attributes are ignored. No state: any thread
// may parse with its own reader and property set.
#pragma once

#include <string>
#include <string_view>

#include "map_renderer/values/property_set.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Xml_string_reader {
 public:
  Xml_string_reader() = default;
  virtual ~Xml_string_reader();

  // Empties properties, then stores one string property per text-only element,
  // named by its path from the root ("/CacheInfo/TileCacheInfo/TileCols").
  // Once an element of a sibling list is seen repeated, that sibling and every
  // later one of the list get "/<n>" appended, n counting across names. Only
  // "&quot;" is decoded. False when the document is not understood: a "<"
  // without ">", an element without its closing tag (self-closing elements,
  // comments, stray closing tags) or nesting deeper than max_depth; what was
  // stored before the failure stays.
  bool parse_xml(const std::string& text, Property_set& properties);

  // Deeper documents are refused rather than recursed into without bound.
  static constexpr int max_depth = 256;

 private:
  bool parse_node_(std::string_view text, const std::string& path, Property_set& properties, int depth);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
