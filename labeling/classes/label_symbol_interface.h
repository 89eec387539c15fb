// Label_symbol_interface: the text symbol of a label class, as the label engine
// measures and groups label texts with it. Implemented by the map's label
// text symbol; read-only once read from its JSON.
#pragma once

#include <string>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}  // namespace Common

namespace Labeling {

class Label_symbol_interface {
 public:
  virtual ~Label_symbol_interface() = default;
  // Reads the symbol's JSON value from the parser's position, all of it.
  virtual void init_from_JSON(Common::JSON_parser& parser) = 0;
  // The text's box in pixels.
  virtual Geometry::Envelope_2D measure_text(const std::string& text) const = 0;
  // The font size in points.
  virtual float get_text_size() const = 0;
  virtual const std::string& get_font_name() const = 0;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
