// Test support for the renderers: the message of the shared exception a
// call throws, lines told apart by their width, and graphics with
// attributes.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "common/exception.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Renderer_test {

// The message of the shared Common::Exception the call throws ("" for none).
inline std::string message_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
  return "";
}

// A solid line of the width in points: renderers' choices are told apart by it.
inline std::shared_ptr<Simple_line_symbol> line(float width) {
  auto symbol = Simple_line_symbol::create();
  symbol->set_width_points(width);
  return symbol;
}

// The JSON a solid black line of the width writes.
inline std::string line_json(int width) {
  return R"({"type":"kaldoSLS","style":"kaldoSLSSolid","color":[0,0,0,255],"width":)" + std::to_string(width) + "}";
}

// The width of the line a renderer chose; 0 for no symbol.
inline float width_of(const std::shared_ptr<Symbol>& symbol) {
  const auto line = std::dynamic_pointer_cast<Simple_line_symbol>(symbol);
  return line ? line->width_points() : 0.0f;
}

inline std::shared_ptr<Graphic_2D> graphic(std::initializer_list<std::pair<const char*, Variant>> attributes) {
  auto made = Graphic_2D::create();
  for (const auto& attribute : attributes) made->set_attribute(attribute.first, attribute.second);
  return made;
}

}  // namespace Renderer_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
