#include "map_renderer/grids/simple_grid.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_paint.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
namespace GA = Graphics_abstraction;

constexpr double c_simple_grid_max_level = 1073741824.0;        // 2^30
constexpr double c_simple_grid_min_level = 1.0 / 1073741824.0;  // 2^-30
// Each frame moves a fading level's opacity by this much: eight frames.
constexpr float c_simple_grid_fade_step = 0.125f;
// Two resolutions this close are one.
constexpr double c_simple_grid_same_resolution = 2.220446049250313e-16;

const char* const c_simple_grid_vertex_source =
    "uniform highp mat4 u_matrix;\n"
    "attribute highp vec2 a_mapCoord;\n"
    "attribute highp vec2 a_texCoord;\n"
    "varying highp vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_Position = u_matrix * vec4(a_mapCoord, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord;\n"
    "}\n";

const char* const c_simple_grid_fragment_source =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform lowp float u_alpha;\n"
    "varying highp vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(u_texture, v_texCoord) * vec4(1.0, 1.0, 1.0, u_alpha);\n"
    "}\n";

double simple_grid_power_at_least(double x) {
  double p = 1;
  while (p < x) p *= 2;
  return p;
}
}  // namespace

// --- Level -------------------------------------------------------------------------

double Simple_grid::Level::calc_level_value(double x) {
  if (!(x == x)) return 1;
  if (x >= c_simple_grid_max_level) return c_simple_grid_max_level;
  if (x >= 1) return simple_grid_power_at_least(std::ceil(x));
  if (x <= c_simple_grid_min_level) return c_simple_grid_min_level;
  return 1 / simple_grid_power_at_least(std::floor(std::ceil(1 / x) / 2));
}

// --- Grid_texture ------------------------------------------------------------------

std::shared_ptr<Simple_grid::Grid_texture> Simple_grid::Grid_texture::create(float grid_size, float line_size,
                                                                             Cim_rasterizer::Color_RGBA color) {
  if (!(grid_size > 1)) return nullptr;
  const double side = simple_grid_power_at_least(std::ceil(grid_size));
  if (side > 4096) return nullptr;
  auto texture = std::make_shared<Grid_texture>();
  texture->side_ = static_cast<int>(side);
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, texture->side_, texture->side_);
  if (!bitmap->allocPixels()) return nullptr;
  bitmap->eraseARGB(0, 0, 0, 0);
  if (color.alpha != 0 && line_size > 0) {
    SkCanvas canvas(*bitmap);
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setStyle(SkPaint::kStroke_Style);
    paint.setARGB(color.alpha, color.red, color.green, color.blue);
    // Half of each edge's line lies inside the tile: tiles join into whole lines.
    paint.setStrokeWidth(static_cast<float>(side * line_size / grid_size));
    canvas.drawRect(SkRect::MakeLTRB(0, 0, static_cast<float>(side), static_cast<float>(side)), paint);
  }
  texture->bitmap_ = bitmap;
  return texture;
}

std::shared_ptr<HAL::Texture> Simple_grid::Grid_texture::get_texture(const std::shared_ptr<HAL::Device>& device) {
  if (gpu_texture_ || !bitmap_) return gpu_texture_;
  const HAL::Texture_desc desc = HAL::renderer_texture_desc(side_, side_, GA::Texture_wrap_mode::repeat,
                                                            GA::Texture_mipmap_mode::none, false);
  gpu_texture_ = HAL::Texture::create(device, bitmap_, desc);
  if (gpu_texture_) bitmap_.reset();
  return gpu_texture_;
}

// --- Grid_shader_program -----------------------------------------------------------

std::shared_ptr<Simple_grid::Grid_shader_program> Simple_grid::Grid_shader_program::create(
    const std::shared_ptr<HAL::Device>& device) {
  // OpenGL ES with GLSL is the one back end of this engine.
  if (!device || !HAL::is_glsl_supported()) return nullptr;
  auto made = std::make_shared<Grid_shader_program>();
  made->program_ = HAL::built_or_none(
      HAL::Shader_program::create(device, c_simple_grid_vertex_source, c_simple_grid_fragment_source, "simple_grid"));
  if (!made->program_) return nullptr;
  made->vertex_buffer_ = HAL::Vertex_buffer::create(device, static_cast<int>(4 * sizeof(Vertex)));
  if (!made->vertex_buffer_) return nullptr;
  using Element = HAL::Vertex_attributes::Vertex_element;
  const std::vector<Element> elements = {
      {HAL::Vertex_attributes::Vertex_element_type(0), 0, 2, "a_mapCoord", 0},
      {HAL::Vertex_attributes::Vertex_element_type(1), 0, 2, "a_texCoord", 8},
  };
  made->attributes_ = HAL::Vertex_attributes::create(device, elements, {{0, 16}});
  if (!made->attributes_ || !made->attributes_->initialize(device, made->program_)) return nullptr;
  made->matrix_location_ = made->program_->get_uniform_parameter_location(GA::Shader_type::vertex, "u_matrix");
  made->texture_location_ = made->program_->get_uniform_parameter_location(GA::Shader_type::fragment, "u_texture");
  made->alpha_location_ = made->program_->get_uniform_parameter_location(GA::Shader_type::fragment, "u_alpha");
  if (made->matrix_location_ == -1 || made->texture_location_ == -1 || made->alpha_location_ == -1) return nullptr;
  return made;
}

void Simple_grid::Grid_shader_program::activate(const std::shared_ptr<HAL::Device>& device) {
  program_->activate(device);
  vertex_buffer_->bind(device, 16, 0);
}

void Simple_grid::Grid_shader_program::deactivate(const std::shared_ptr<HAL::Device>&) {}

void Simple_grid::Grid_shader_program::set_matrix(const std::shared_ptr<HAL::Device>& device,
                                                  const float (&matrix)[16]) {
  program_->set_uniform_matrix4f(device, GA::Shader_type::vertex, matrix_location_, matrix);
}

void Simple_grid::Grid_shader_program::set_texture(const std::shared_ptr<HAL::Device>& device,
                                                   const std::shared_ptr<HAL::Texture>& texture) {
  texture->bind(device, 0);
  program_->set_texture(device, GA::Shader_type::fragment, texture_location_, texture, 0);
}

void Simple_grid::Grid_shader_program::set_alpha(const std::shared_ptr<HAL::Device>& device, float alpha) {
  program_->set_uniform1f(device, GA::Shader_type::fragment, alpha_location_, alpha);
}

void Simple_grid::Grid_shader_program::set_quad(const std::shared_ptr<HAL::Device>& device, const Vertex (&quad)[4]) {
  vertex_buffer_->set_data(device, quad, 0, static_cast<int>(sizeof quad), true, false);
  vertex_buffer_->bind(device, 16, 0);
  attributes_->enable_attributes(device, nullptr);
}

void Simple_grid::Grid_shader_program::reset_attributes(const std::shared_ptr<HAL::Device>& device) {
  attributes_->disable_attributes(device);
}

// --- Simple_grid -------------------------------------------------------------------

void Simple_grid::replace_texture_() {
  if (texture_) retired_textures_.push_back(texture_);
  changed_ = true;
  texture_ = Grid_texture::create(grid_size_, line_size_, color_);
}

void Simple_grid::set_color(Cim_rasterizer::Color_RGBA color) {
  Common::Mutex_lock lock(mutex_);
  if (color == color_) return;
  color_ = color;
  replace_texture_();
}

void Simple_grid::set_grid_size(float size) {
  Common::Mutex_lock lock(mutex_);
  if (size == grid_size_) return;
  grid_size_ = size;
  replace_texture_();
}

void Simple_grid::set_line_size(float size) {
  Common::Mutex_lock lock(mutex_);
  if (size == line_size_) return;
  line_size_ = size;
  replace_texture_();
}

Cim_rasterizer::Color_RGBA Simple_grid::color() const {
  Common::Mutex_lock lock(mutex_);
  return color_;
}

float Simple_grid::grid_size() const {
  Common::Mutex_lock lock(mutex_);
  return grid_size_;
}

float Simple_grid::line_size() const {
  Common::Mutex_lock lock(mutex_);
  return line_size_;
}

bool Simple_grid::needs_another_frame() const {
  Common::Mutex_lock lock(mutex_);
  return fading_;
}

std::list<Simple_grid::Level> Simple_grid::levels() const {
  Common::Mutex_lock lock(mutex_);
  std::list<Level> out;
  for (const auto& level : levels_) out.push_back(*level);
  return out;
}

std::shared_ptr<Simple_grid::Grid_texture> Simple_grid::texture() const {
  Common::Mutex_lock lock(mutex_);
  return texture_;
}

bool Simple_grid::prepare(const std::shared_ptr<Display_properties>& display) {
  if (!display) return false;
  Common::Mutex_lock lock(mutex_);
  if (!levels_.empty() && !changed_ && !fading_ && !display->changed()) return false;
  const double r = display->units_per_pixel();
  if (!(r > 0)) return false;
  changed_ = false;
  if (!(grid_size_ > 1)) return false;
  const double value = Level::calc_level_value(r);
  if (!levels_.empty()) {
    Level& front = *levels_.front();
    if (std::fabs(r - front.resolution) <= c_simple_grid_same_resolution) return false;
    if (front.level_value == value) {
      front.resolution = r;
      return false;
    }
  }
  auto level = std::make_shared<Level>();
  level->resolution = r;
  level->level_value = value;
  level->alpha = 0;
  levels_.push_front(level);
  return true;
}

bool Simple_grid::init_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device) {
  Common::Mutex_lock lock(mutex_);
  if (!program_) program_ = Grid_shader_program::create(device);
  if (!program_) return false;
  if (!texture_) texture_ = Grid_texture::create(grid_size_, line_size_, color_);
  return texture_ != nullptr;
}

void Simple_grid::draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Display_properties>& display) {
  if (!device || !display) return;
  if (!init_graphics_hardware_resources(device)) return;
  Common::Mutex_lock lock(mutex_);
  if (!(grid_size_ > 1)) return;
  retired_textures_.clear();
  if (!program_ || !texture_) return;
  const std::shared_ptr<HAL::Texture> gpu_texture = texture_->get_texture(device);
  if (!gpu_texture) return;
  float matrix[16];
  display->query_model_view_proj_mat(matrix);
  Geometry::Point_2D ll;
  Geometry::Point_2D ur;
  display->query_north_aligned_visible_bounds(ll, ur);
  program_->activate(device);
  program_->set_matrix(device, matrix);
  program_->set_texture(device, gpu_texture);
  device->set_blend_function(GA::Blend_factor::source_alpha, GA::Blend_factor::one_minus_source_alpha,
                             GA::Blend_factor::one, GA::Blend_factor::one_minus_source_alpha);
  const double current = Level::calc_level_value(display->units_per_pixel());
  const Geometry::Point_2D& origin = display->world_origin();
  const double ox = origin.is_NAN() ? 0 : origin.x;
  const double oy = origin.is_NAN() ? 0 : origin.y;
  bool fading = false;
  // Copies for the lambda, which the lock analysis sees as a function of its own.
  const float grid_size = grid_size_;
  Grid_shader_program& program = *program_;
  const auto draw_level = [&](const Level& level) {
    const double L = grid_size * level.level_value;
    const double x0 = std::floor(ll.x / L);
    const double x1 = std::ceil(ur.x / L - 1 / grid_size);
    const double y0 = std::floor(ll.y / L - 1 / grid_size);
    const double y1 = std::ceil(ur.y / L);
    const float nx = static_cast<float>(x1 - x0);
    const float ny = static_cast<float>(y1 - y0);
    const float left = static_cast<float>(x0 * L - ox);
    const float right = static_cast<float>(x1 * L - ox);
    const float bottom = static_cast<float>(y0 * L - oy);
    const float top = static_cast<float>(y1 * L - oy);
    const Grid_shader_program::Vertex quad[4] = {
        {left, bottom, 0, ny}, {left, top, 0, 0}, {right, bottom, nx, ny}, {right, top, nx, 0}};
    program.set_quad(device, quad);
    program.set_alpha(device, level.alpha);
    int first = 0;
    int count = 4;
    device->multi_draw_arrays(GA::Primitive_type::triangle_strip, &first, &count, 1);
  };
  bool front = true;
  for (auto it = levels_.begin(); it != levels_.end();) {
    Level& level = **it;
    if (front) {
      front = false;
      if (level.alpha < 1) {
        const float raised = level.alpha + c_simple_grid_fade_step;
        fading = fading || raised < 1;
        level.alpha = std::min(1.0f, raised);
      }
      draw_level(level);
      ++it;
      continue;
    }
    if (level.alpha > 0) level.alpha = std::max(0.0f, level.alpha - c_simple_grid_fade_step);
    if (level.alpha > 0 && level.level_value >= 0.5 * current && level.level_value <= 2 * current) {
      fading = true;
      draw_level(level);
      ++it;
    } else {
      it = levels_.erase(it);
    }
  }
  program_->reset_attributes(device);
  fading_ = fading;
}

void Simple_grid::release_graphics_hardware_resources() {
  Common::Mutex_lock lock(mutex_);
  retired_textures_.clear();
  texture_.reset();
  program_.reset();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
