// The parts of a tile package's service description ("mapserver.json") that
// a cache layer takes: the initial extent, the scale range and the legend.
// Pure functions over the caller's bytes and parsers; any thread.
#pragma once

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Map_renderer {

struct Tile_package_description {
  // From contents.initialExtent: its fields named xmin*, ymin*, xmax*, ymax*
  // (0 for an absent one); only when that object is there.
  bool has_initial_extent = false;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  // contents.minScale and contents.maxScale, 0 when absent, exchanged when
  // both are non-zero and the maximum is the greater denominator.
  double min_scale = 0;
  double max_scale = 0;
  // The value (an object, as written) of the field after "name": "legend" in
  // an element of resources.
  bool has_legend = false;
  std::string legend_json;
};

// Reads the description from bytes, as text up to the first zero byte.
// Field names and the "legend" value match ignoring case. Values of other
// fields are skipped. Throws the parser's std::shared_ptr<Common::
// JSON_exception> on JSON syntax errors.
Tile_package_description read_tile_package_description(const std::vector<unsigned char>& bytes);

// Resets target onto the text of the object or array at which source stands
// (source moves to its end token) and advances target to its first token.
// At any other token target gets that token's text alone.
void get_object_parser(Common::JSON_parser& source, Common::JSON_parser& target);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
