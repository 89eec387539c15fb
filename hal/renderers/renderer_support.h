// What the small renderers share: the built-or-none check of their programs,
// the (map_coord, tex_coord) layout of one interleaved quad stream and the
// blend function that composes premultiplied images. GL thread only.
#pragma once

#include <memory>

#include "hal/resources/texture_desc.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Shader_program;
class Vertex_attributes;

/// program when it linked (an OpenGL program object exists), else empty.
std::shared_ptr<Shader_program> built_or_none(std::shared_ptr<Shader_program> program);

/// "map_coord" (offset 0) and "tex_coord" (offset 8), two floats each, in
/// stream 0 of stride 16, initialised with program; empty when that fails.
std::shared_ptr<Vertex_attributes> quad_layout(const std::shared_ptr<Device>& device,
                                               const std::shared_ptr<Shader_program>& program);

/// A 2D b8g8r8a8 texture of width × height, linearly sampled, not a render
/// target, with the given wrapping, mipmaps and flip on upload.
Texture_desc renderer_texture_desc(int width, int height, Graphics_abstraction::Texture_wrap_mode wrap,
                                   Graphics_abstraction::Texture_mipmap_mode mipmap, bool flip_on_upload);

/// Records the blend function (source alpha, one minus source alpha, one,
/// one minus source alpha) on the device.
void set_compose_blend(Device& device);

}  // namespace HAL
}  // namespace Kaldo_pelltide
