// The shapes of simple marker symbols, the dash styles of simple line symbols
// and the hatch styles of simple fill symbols; the numbers are stored in
// symbol JSON and name glyphs. Values.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Map_renderer {

enum class Simple_marker_symbol_style : std::int32_t {
  circle = 0,
  cross = 1,
  diamond = 2,
  square = 3,
  x = 4,
  triangle = 5
};

enum class Simple_line_symbol_style : std::int32_t {
  dash = 0,
  dash_dot = 1,
  dash_dot_dot = 2,
  dot = 3,
  null = 4,
  solid = 5
};

enum class Simple_fill_symbol_style : std::int32_t {
  backward_diagonal = 0,
  cross = 1,
  diagonal_cross = 2,
  forward_diagonal = 3,
  horizontal = 4,
  null = 5,
  solid = 6,
  vertical = 7
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
