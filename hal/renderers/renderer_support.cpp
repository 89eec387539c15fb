/*
 * Holds the steps that renderers repeat when they set up and draw a textured quad. During set-up,
 * a freshly created program goes through the link check, and the checked program is then used to
 * initialise the vertex layout; both report failure as an empty pointer, so a caller can give up
 * early. The texture description and the blend function serve image creation and drawing. No state
 * is kept here.
 */
#include "hal/renderers/renderer_support.h"

#include <vector>

#include "hal/device/device.h"
#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/vertex_attributes.h"

namespace Kaldo_pelltide {
namespace HAL {

// An empty pointer also fails the cast, so the result of a create call can be passed in unchecked.
std::shared_ptr<Shader_program> built_or_none(std::shared_ptr<Shader_program> program) {
  auto* gl_program = dynamic_cast<Shader_program_OGL*>(program.get());
  return gl_program != nullptr && gl_program->program_gl() != 0 ? program : nullptr;
}

std::shared_ptr<Vertex_attributes> quad_layout(const std::shared_ptr<Device>& device,
                                               const std::shared_ptr<Shader_program>& program) {
  using Element = Vertex_attributes::Vertex_element;
  const std::vector<Element> elements = {
      {Vertex_attributes::Vertex_element_type(0), 0, 2, "map_coord", 0},
      {Vertex_attributes::Vertex_element_type(1), 0, 2, "tex_coord", 8},
  };
  auto layout = Vertex_attributes::create(device, elements, {{0, 16}});
  return layout->initialize(device, program) ? layout : nullptr;
}

Texture_desc renderer_texture_desc(int width, int height, Graphics_abstraction::Texture_wrap_mode wrap,
                                   Graphics_abstraction::Texture_mipmap_mode mipmap, bool flip_on_upload) {
  Texture_desc desc;
  desc.texture_type = 0;
  desc.pixel_format = Graphics_abstraction::Pixel_format::b8g8r8a8;
  desc.sampling_mode = Graphics_abstraction::Texture_sampling_mode::linear;
  desc.wrap_mode = wrap;
  desc.mipmap_mode = mipmap;
  desc.flip_on_upload = flip_on_upload;
  desc.render_target = false;
  desc.width = width;
  desc.height = height;
  return desc;
}

void set_compose_blend(Device& device) {
  using Factor = Graphics_abstraction::Blend_factor;
  // Colour must arrive unpremultiplied, since it is multiplied by alpha here. Colour 0.8 at alpha
  // 0.5 over an opaque 0.2 gives 0.4 + 0.1 = 0.5. The factor one for alpha keeps the target
  // opaque: 0.5 + 0.5 = 1, where source alpha would give 0.75.
  device.set_blend_function(Factor::source_alpha, Factor::one_minus_source_alpha, Factor::one,
                            Factor::one_minus_source_alpha);
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
