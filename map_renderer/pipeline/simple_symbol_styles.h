// The styles of simple line and simple fill symbols, and the kind of geometry
// a layer or a glyph is for. Plain values; any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

enum class Simple_line_symbol_style : int { dash = 0, dash_dot = 1, dash_dot_dot = 2, dot = 3, null = 4, solid = 5 };

enum class Simple_fill_symbol_style : int {
  backward_diagonal = 0,
  cross = 1,
  diagonal_cross = 2,
  forward_diagonal = 3,
  horizontal = 4,
  null = 5,
  solid = 6,
  vertical = 7,
};

enum class Geometry_type : int { point = 0x1000000, area = 0x2000000, line = 0x4000000 };

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
