// Geometry_type: the kind of geometry a layer or a glyph is for. A plain value.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

enum class Geometry_type : int { point = 0x1000000, area = 0x2000000, line = 0x4000000 };

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
