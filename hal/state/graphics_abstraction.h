// The API-neutral enumerations of the device layer. Their values are part of
// the contract: callers and tables pass them as numbers.
#pragma once

namespace Kaldo_pelltide {
namespace Graphics_abstraction {

enum class Blend_factor : int {
  zero = 0,
  one = 1,
  source_color = 2,
  one_minus_source_color = 3,
  source_alpha = 4,
  one_minus_source_alpha = 5,
  destination_color = 6,
  one_minus_destination_color = 7,
  destination_alpha = 8,
  one_minus_destination_alpha = 9,
  source_alpha_saturate = 10,
};

// subtract is source minus destination.
enum class Blend_operation : int { add = 1, subtract = 2, reverse_subtract = 3 };

// Depth and stencil tests.
enum class Compare_function : int {
  never = 0,
  less = 1,
  equal = 2,
  less_equal = 3,
  greater = 4,
  not_equal = 5,
  greater_equal = 6,
  always = 7,
};

enum class Stencil_operation : int {
  keep = 0,
  zero = 1,
  replace = 2,
  increment_wrap = 3,
  increment_saturate = 4,
  decrement_wrap = 5,
  decrement_saturate = 6,
  invert = 7,
};

// clockwise: clockwise triangles face front and counter-clockwise ones are
// culled; counter_clockwise the other way round.
enum class Cull_mode : int { none = 0, clockwise = 1, counter_clockwise = 2 };

// Recorded and carried; OpenGL ES has no polygon mode.
enum class Polygon_mode : int { fill = 0, line = 1, point = 2 };

enum class Primitive_type : int {
  points = 0,
  lines = 1,
  line_strip = 2,
  triangles = 3,
  triangle_strip = 4,
  triangle_fan = 5,
};

// Any value other than 0 means 32-bit indices.
enum class Index_data_type : int { uint16 = 0, uint32 = 1 };

enum class Shader_type : int { vertex = 0, fragment = 1 };

// Any value other than 0 samples linearly.
enum class Texture_sampling_mode : int { nearest = 0, linear = 1 };

enum class Texture_wrap_mode : int { clamp = 0, repeat = 1, mirrored_repeat = 2 };

// Only 1 builds and samples mipmaps.
enum class Texture_mipmap_mode : int { none = 0, mipmapped = 1 };

// b8g8r8a8 is uploaded as RGBA bytes; d24fs8 is packed 24-bit depth and 8-bit stencil.
enum class Pixel_format : int { b8g8r8a8 = 3, d24fs8 = 6 };

}  // namespace Graphics_abstraction
}  // namespace Kaldo_pelltide
