// The text alignments of text layers and of the placements that override
// them; their values are those of the token tables s_text_horizontal_alignment
// and s_text_vertical_alignment. Plain enumerations; any thread.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

enum class Text_horizontal_alignment : std::int32_t { left = 0, center = 1, right = 2, justify = 3 };
enum class Text_vertical_alignment : std::int32_t { top = 0, center = 1, baseline = 2, bottom = 3 };

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
