// The render states a device records (Render_state_type and one plain
// copyable record per type) and the sampler-state keys and values. Values.
#pragma once

#include <cstdint>

#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace Render_state {

namespace GA = Graphics_abstraction;

// The key of a render state; pending states are applied in ascending order.
enum class Render_state_type : int {
  // The numbers double as alternative indexes of Device_state::Value, from 0 for
  // Blend_state_enabled to 14 for Scissor_rect. A new state needs the same place in both lists.
  blend_state_enabled = 0,
  blend_function = 1,
  color_mask = 2,
  blend_operation = 3,
  cull_mode = 4,
  scissor_test_enabled = 5,
  polygon_fill_mode = 6,
  depth_test_enabled = 7,
  depth_function = 8,
  depth_write_enabled = 9,
  stencil_test_enabled = 10,
  stencil_function = 11,
  stencil_write_mask = 12,
  stencil_operation = 13,
  scissor_rect = 14,
};

// The default is GL's own initial state, but it does not make the state known: Device_state
// compares with a cached record only after the type has been recorded once.
struct Blend_state_enabled {
  bool enabled = false;
  bool operator==(const Blend_state_enabled& o) const { return enabled == o.enabled; }
};

// The defaults give source * 1 + destination * 0, so the source replaces what is there.
struct Blend_function {
  GA::Blend_factor source_color = GA::Blend_factor::one;
  GA::Blend_factor destination_color = GA::Blend_factor::zero;
  GA::Blend_factor source_alpha = GA::Blend_factor::one;
  GA::Blend_factor destination_alpha = GA::Blend_factor::zero;
  // Colour and alpha factors are all compared, as a change of one must record the whole function
  // again.
  bool operator==(const Blend_function& o) const {
    return source_color == o.source_color && destination_color == o.destination_color &&
           source_alpha == o.source_alpha && destination_alpha == o.destination_alpha;
  }
};

// A channel set to false keeps its stored value when pixels are written or the buffer is cleared.
struct Color_mask {
  bool red = true, green = true, blue = true, alpha = true;
  bool operator==(const Color_mask& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

struct Blend_operation {
  GA::Blend_operation operation = GA::Blend_operation::add;
  bool operator==(const Blend_operation& o) const { return operation == o.operation; }
};

struct Cull_mode {
  GA::Cull_mode mode = GA::Cull_mode::none;
  bool operator==(const Cull_mode& o) const { return mode == o.mode; }
};

// In GL the rectangle of Scissor_rect has an effect only while this is enabled.
struct Scissor_test_enabled {
  bool enabled = false;
  bool operator==(const Scissor_test_enabled& o) const { return enabled == o.enabled; }
};

struct Polygon_fill_mode {
  GA::Polygon_mode mode = GA::Polygon_mode::fill;
  bool operator==(const Polygon_fill_mode& o) const { return mode == o.mode; }
};

struct Depth_test_enabled {
  bool enabled = false;
  bool operator==(const Depth_test_enabled& o) const { return enabled == o.enabled; }
};

// With less, a fragment passes when its depth is below the stored one; an equal depth fails.
struct Depth_function {
  GA::Compare_function function = GA::Compare_function::less;
  bool operator==(const Depth_function& o) const { return function == o.function; }
};

// Separate from the depth test, but GL writes no depth while that test is disabled, even with this
// true.
struct Depth_write_enabled {
  bool enabled = true;
  bool operator==(const Depth_write_enabled& o) const { return enabled == o.enabled; }
};

struct Stencil_test_enabled {
  bool enabled = false;
  bool operator==(const Stencil_test_enabled& o) const { return enabled == o.enabled; }
};

// GL applies the mask to both the reference and the stored value before comparing. With mask 0x0F
// a reference of 0x13 is compared as 3; 0xFF compares all eight bits.
struct Stencil_function {
  GA::Compare_function front = GA::Compare_function::always;
  GA::Compare_function back = GA::Compare_function::always;
  std::int32_t reference = 0;
  std::uint8_t mask = 0xFF;
  bool operator==(const Stencil_function& o) const {
    return front == o.front && back == o.back && reference == o.reference && mask == o.mask;
  }
};

// Selects the stencil bits that may change: 0x0F leaves the upper four as they are. It is
// independent of the mask in Stencil_function, which affects only the comparison.
struct Stencil_write_mask {
  std::uint8_t mask = 0xFF;
  bool operator==(const Stencil_write_mask& o) const { return mask == o.mask; }
};

// For each face, GL takes the first operation when the stencil test fails, the second when only
// the depth test fails, and the third when both pass. The keep defaults leave the buffer
// unchanged.
struct Stencil_operation {
  GA::Stencil_operation front_stencil_fail = GA::Stencil_operation::keep;
  GA::Stencil_operation front_depth_fail = GA::Stencil_operation::keep;
  GA::Stencil_operation front_pass = GA::Stencil_operation::keep;
  GA::Stencil_operation back_stencil_fail = GA::Stencil_operation::keep;
  GA::Stencil_operation back_depth_fail = GA::Stencil_operation::keep;
  GA::Stencil_operation back_pass = GA::Stencil_operation::keep;
  bool operator==(const Stencil_operation& o) const {
    return front_stencil_fail == o.front_stencil_fail && front_depth_fail == o.front_depth_fail &&
           front_pass == o.front_pass && back_stencil_fail == o.back_stencil_fail &&
           back_depth_fail == o.back_depth_fail && back_pass == o.back_pass;
  }
};

// Window pixels, origin bottom left.
struct Scissor_rect {
  // The default is an empty rectangle, which with the scissor test enabled would let no pixel
  // through.
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Scissor_rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Ordered by stage, then slot.
struct Samplimg_state_key {
  GA::Shader_type stage = GA::Shader_type::vertex;
  unsigned slot = 0;
  // The strict order std::map needs; two keys are the same when neither is less. Vertex slot 3
  // comes before fragment slot 0, because the slot counts only within one stage.
  bool operator<(const Samplimg_state_key& o) const {
    return stage != o.stage ? int(stage) < int(o.stage) : slot < o.slot;
  }
};

// These defaults are not assumed for a slot that was never set: Device_state looks for an entry
// and records the first call even when it equals them.
struct Sampler_state {
  GA::Texture_sampling_mode sampling = GA::Texture_sampling_mode::linear;
  GA::Texture_wrap_mode wrap = GA::Texture_wrap_mode::clamp;
  GA::Texture_mipmap_mode mipmap = GA::Texture_mipmap_mode::none;
  bool operator==(const Sampler_state& o) const {
    return sampling == o.sampling && wrap == o.wrap && mipmap == o.mipmap;
  }
};

}  // namespace Render_state
}  // namespace HAL
}  // namespace Kaldo_pelltide
