// HAL::Texture_desc: the description textures and frame buffers share. A value.
#pragma once

#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace HAL {

struct Texture_desc {
  // 3 a cube map; any other value a 2D texture (callers use 1, some 0).
  int texture_type = 1;
  Graphics_abstraction::Pixel_format pixel_format = Graphics_abstraction::Pixel_format::b8g8r8a8;
  // Copied with the description, not interpreted here (callers set 3).
  int usage = 3;
  // Applied to both axes.
  Graphics_abstraction::Texture_wrap_mode wrap_mode = Graphics_abstraction::Texture_wrap_mode::clamp;
  Graphics_abstraction::Texture_mipmap_mode mipmap_mode = Graphics_abstraction::Texture_mipmap_mode::none;
  Graphics_abstraction::Texture_sampling_mode sampling_mode = Graphics_abstraction::Texture_sampling_mode::linear;
  // Mirror a bitmap vertically when uploading it.
  bool flip_on_upload = true;
  // An attachment of a frame buffer.
  bool render_target = false;
  int width = 0;
  int height = 0;
  // Copied, not interpreted (callers set 1).
  int count = 1;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
