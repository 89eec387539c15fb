// HAL::Buffer_usage: how often vertex and index buffer contents change;
// 1-2 static, 3-4 dynamic, 5-6 stream (GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
// GL_STREAM_DRAW). Other values have no GL usage.
#pragma once

namespace Kaldo_pelltide {
namespace HAL {

enum class Buffer_usage : int { static_draw = 2, dynamic_draw = 4, stream_draw = 6 };

}  // namespace HAL
}  // namespace Kaldo_pelltide
