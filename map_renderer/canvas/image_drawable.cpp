/*
 * Keeps the map image as grids of texture chunks in up to two containers, the current one and the
 * one it replaces, and draws them as textured quads. Images enter through set_image, which swaps
 * everything at once, or through initialize_image_container_ followed by merge_image_, which
 * replaces chunks piecemeal and refuses an image of another resolution. Both raise the dirty flag
 * when the picture changes, and draw_ then paints the previous container beneath the current one
 * and drops it when it is no longer needed. Binding to a map is counted, and the last release
 * hands textures and program to that map. One mutex covers all this state.
 */
#include "map_renderer/canvas/image_drawable.h"

#include <cmath>
#include <limits>
#include <utility>

#include "common/exception.h"
#include "hal/device/device.h"
#include "hal/renderers/offscreen_buffer.h"
#include "hal/renderers/tex_quad_shader_program.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Graphics_abstraction::Blend_factor;
using Graphics_abstraction::Texture_sampling_mode;

// Relative difference below which two resolutions are one.
constexpr double k_image_drawable_resolution_epsilon = 2.220446049250313e-16;  // 2^-52

}  // namespace

// The tolerance scales with a, and the comparison is strict, so a zero or NaN resolution matches
// nothing, not even itself. In practice only equal doubles, or ones a last-bit rounding apart,
// pass.
bool same_resolution(double a, double b) { return std::fabs(a - b) < k_image_drawable_resolution_epsilon * std::fabs(a); }

Image_drawable::Image_drawable() = default;

Image_drawable::~Image_drawable() = default;

// Minimum bounds round down and maximum bounds round up, so the result contains e. With r = 2 a
// chunk spans 512 map units: x from -100 to 600 gives chunk bounds -1 and 2, an envelope from -512
// to 1024 and pixels from -256 to 512. Requires r > 0 and bounds whose pixel values fit 64 bits,
// as the casts are undefined beyond that.
Image_drawable::Quantized_envelope Image_drawable::quantize_envelope(const Geometry::Envelope_2D& e, double r) {
  const double u = k_chunk_size * r;
  Quantized_envelope q;
  const double x0 = std::floor(e.xmin / u);
  const double y0 = std::floor(e.ymin / u);
  const double x1 = std::ceil(e.xmax / u);
  const double y1 = std::ceil(e.ymax / u);
  q.envelope = Geometry::Envelope_2D(x0 * u, y0 * u, x1 * u, y1 * u);
  q.pixel_xmin = static_cast<std::int64_t>(x0) * k_chunk_size;
  q.pixel_ymin = static_cast<std::int64_t>(y0) * k_chunk_size;
  q.pixel_xmax = static_cast<std::int64_t>(x1) * k_chunk_size;
  q.pixel_ymax = static_cast<std::int64_t>(y1) * k_chunk_size;
  return q;
}

bool Image_drawable::set_image(const SkBitmap& bitmap, const Geometry::Envelope_2D& envelope, double resolution) {
  // Cut outside the mutex: the GL thread keeps drawing the old image meanwhile.
  auto container = Image_container::create(envelope, resolution, 1.0f, nullptr);
  container->create_chunks(bitmap, Geometry::Point_2D(envelope.xmin, envelope.ymin));
  // Returning before the mutex is taken leaves the image shown so far untouched when no chunk
  // could be cut.
  if (container->chunks().empty()) return false;
  Common::Mutex_lock guard(mutex_);
  dispose_all_();
  previous_container_.reset();
  current_container_ = std::move(container);
  // The override runs inside the drawable mutex, so any lock it takes is ordered after this one.
  set_drawable_dirty_();
  return true;
}

bool Image_drawable::merge_image_(const SkBitmap& bitmap, const Geometry::Envelope_2D& envelope, double resolution,
                                  const std::vector<Geometry::Envelope_2D>& envelopes, std::int32_t pending) {
  Common::Mutex_lock guard(mutex_);
  // A bitmap rendered for a resolution that has since been replaced is turned away here; its
  // pixels would not fit the chunk grid of the current container.
  if (!current_container_ || !same_resolution(current_container_->resolution(), resolution)) return false;
  current_container_->merge_chunks(map_, bitmap, Geometry::Point_2D(envelope.xmin, envelope.ymin), envelopes, pending);
  set_drawable_dirty_();
  return true;
}

// Fade-in starts at 0 when the resolution stays, and at 1 when an old image with chunks remains
// beneath. An old container of another resolution that has no chunks is not worth keeping and is
// simply replaced.
void Image_drawable::initialize_image_container_(const Geometry::Envelope_2D& envelope, double resolution) {
  Common::Mutex_lock guard(mutex_);
  const bool same = current_container_ && same_resolution(current_container_->resolution(), resolution);
  float fade_start = 0.0f;
  if (current_container_ && !same && !current_container_->chunks().empty()) {
    if (previous_container_) previous_container_->dispose_chunks(map_, Geometry::Envelope_2D());
    // The move leaves current_container_ null, so create below finds no old container and cannot
    // take over chunks cut at another resolution.
    previous_container_ = std::move(current_container_);
    fade_start = 1.0f;
  }
  auto container = Image_container::create(envelope, resolution, fade_start, current_container_);
  // At an unchanged resolution create has already moved out the chunks it wants, so this gives up
  // only those left behind. It must follow create, or the chunks to be kept would go too.
  if (current_container_) current_container_->dispose_chunks(map_, Geometry::Envelope_2D());
  current_container_ = std::move(container);
}

void Image_drawable::clear_image() {
  Common::Mutex_lock guard(mutex_);
  // Read before the resets below, so clearing an already empty drawable asks for no new frame.
  const bool existed = current_container_ || previous_container_;
  dispose_all_();
  current_container_.reset();
  previous_container_.reset();
  if (existed) set_drawable_dirty_();
}

// Goes through the containers and not just their pointers, because the textures have to reach the
// map's release list when the caller is off the GL thread. It reads map_, so it must run before
// that is cleared.
void Image_drawable::dispose_all_() {
  if (current_container_) current_container_->dispose_chunks(map_, Geometry::Envelope_2D());
  if (previous_container_) previous_container_->dispose_chunks(map_, Geometry::Envelope_2D());
}

Geometry::Envelope_2D Image_drawable::current_envelope_() const {
  Common::Mutex_lock guard(mutex_);
  return current_container_ ? current_container_->envelope() : Geometry::Envelope_2D();
}

bool Image_drawable::current_has_resolution_(double resolution) const {
  Common::Mutex_lock guard(mutex_);
  return current_container_ && same_resolution(current_container_->resolution(), resolution);
}

// The returned pointer keeps the container alive after it is replaced here, but it names the live
// object, not a snapshot: later merges and draws show through it.
std::shared_ptr<const Image_drawable::Image_container> Image_drawable::current_container() const {
  Common::Mutex_lock guard(mutex_);
  return current_container_;
}

std::shared_ptr<const Image_drawable::Image_container> Image_drawable::previous_container() const {
  Common::Mutex_lock guard(mutex_);
  return previous_container_;
}

bool Image_drawable::animating() const {
  Common::Mutex_lock guard(mutex_);
  return animating_;
}

void Image_drawable::draw_(const std::shared_ptr<HAL::Device>& device, std::shared_ptr<Display_properties> display,
                           float opacity) {
  // Takes and gives back the mutex by itself, hence its place before the guard.
  init_graphics_hardware_resources_(device);
  Common::Mutex_lock guard(mutex_);
  // Nothing fades unless this draw finds it fading: a drawable whose image
  // went must not keep asking for frames.
  animating_ = false;
  if (!quad_program_ || !display) return;
  // The old image may go only when the new one has every slice and full opacity, or gaps would
  // show. A new container starts with INT32_MAX pending slices, so it does not qualify at first.
  // This is the GL thread, so the textures can be freed here without the release list.
  if (previous_container_ && current_container_ && current_container_->pending_slices() == 0 &&
      current_container_->faded_in()) {
    previous_container_.reset();
  }
  if (!current_container_ && !previous_container_) return;

  // The image goes into the world copy nearest the view centre.
  if (display->wrap_around()) {
    const double w = display->world_width();
    Geometry::Point_2D lower_left;
    Geometry::Point_2D upper_right;
    display->query_north_aligned_visible_bounds(lower_left, upper_right);
    // Picks the world whose middle is nearest the centre of the visible bounds. With a world width
    // of 360 and a view centre at x = 350, floor((350 + 180) / 360) is 1 and the origin moves by
    // 360; a centre at 100 gives 0.
    const double k = w > 0 ? std::floor(((lower_left.x + upper_right.x) / 2 + w / 2) / w) : 0;
    Geometry::Point_2D origin = display->world_origin();
    origin.x += k * w;
    // The shifted origin goes into a copy, since the caller shares the display object with others
    // through its pointer.
    display = display->copy();
    display->set_world_origin(origin);
    display->set_changed(true);
  }
  float matrix[16];
  display->query_model_view_proj_mat(matrix);

  HAL::Offscreen_buffer* offscreen = nullptr;
  Blend_factor destination_alpha = Blend_factor::one_minus_source_alpha;
  // A translucent image is first composed at full opacity and then blended once as a whole.
  // Applying the opacity to each quad would let the previous container shine through the current
  // one.
  if (opacity < 1.0f && map_ != nullptr) {
    offscreen = map_->offscreen_buffer().get();
    if (offscreen == nullptr) return;
    if (!offscreen->bind(device, display->window_width(), display->window_height(), true)) return;
    destination_alpha = Blend_factor::one;
  }
  device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                             destination_alpha);
  quad_program_->begin_draw(device, matrix, 1.0f);
  bool fading = false;
  if (previous_container_) {
    fading = previous_container_->draw(device, *quad_program_, *display, Texture_sampling_mode::linear);
  }
  if (current_container_) {
    const double rotation = display->rotation();
    // Texels line up with screen pixels only at equal resolution and quarter turns, where nearest
    // sampling keeps text and lines sharp. Any other case needs linear filtering. A rotation of
    // -90 passes too, as fmod gives -0.0, which equals 0.
    const bool square = std::fmod(rotation, 90.0) == 0.0;
    const Texture_sampling_mode sampling =
        same_resolution(current_container_->resolution(), display->units_per_pixel()) && square
            ? Texture_sampling_mode::nearest
            : Texture_sampling_mode::linear;
    // The draw call stands before the || so that it runs even when the previous container is
    // already fading.
    fading = current_container_->draw(device, *quad_program_, *display, sampling) || fading;
  }
  quad_program_->finish_draw(device);
  if (offscreen != nullptr) {
    offscreen->un_bind(device);
    // The buffer content goes to the bound target, so the ordinary blending has to be back before
    // it is drawn.
    device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
    offscreen->draw(device, Texture_sampling_mode::nearest, opacity);
  }
  animating_ = fading;
}

void Image_drawable::release_graphics_hardware_resources() {
  Common::Mutex_lock guard(mutex_);
  current_container_.reset();
  quad_program_.reset();
}

void Image_drawable::init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) {
  Common::Mutex_lock guard(mutex_);
  if (quad_program_) return;
  auto program = HAL::Tex_quad_shader_program::create();
  // On failure the program stays null, draw_ shows nothing, and the next draw tries again.
  if (program && program->init(device)) quad_program_ = std::move(program);
}

void Image_drawable::bind_drawable_to_map_(Layer_host* map) {
  Common::Mutex_lock guard(mutex_);
  if (map_ == nullptr) {
    map_ = map;
  } else if (map_ != map) {
    // Thrown before the count is raised, so a refused bind needs no matching unbind.
    Common::throw_exception("Drawable is bound to another map.",
                            "virtual void Kaldo_pelltide::Map_renderer::Image_drawable::bind_drawable_to_map_("
                            "Kaldo_pelltide::Map_renderer::Layer_host*)");
  }
  ++binding_count_;
}

void Image_drawable::lock_drawable_to_map_binding_() {
  Common::Mutex_lock guard(mutex_);
  ++binding_count_;
}

void Image_drawable::unlock_drawable_to_map_binding_() { release_binding_(); }

void Image_drawable::unbind_drawable_from_map_() { release_binding_(); }

// Shared end of unlock and unbind; only the call that brings the count to 0 cleans up. After one
// bind and one lock the count is 2, so the first release returns at 1 and the second frees
// everything. A surplus call at 0 does nothing.
void Image_drawable::release_binding_() {
  {
    Common::Mutex_lock guard(mutex_);
    if (binding_count_ <= 0 || --binding_count_ > 0) return;
    dispose_all_();
    current_container_.reset();
    previous_container_.reset();
    // The program is queued on the map because this may run off the GL thread; map_ is cleared
    // last, after which another map can be bound.
    if (map_ != nullptr && quad_program_) map_->queue_for_release(quad_program_);
    quad_program_.reset();
    map_ = nullptr;
  }
  // Outside the mutex: the canvas drawable takes its own lock and the
  // passes' here.
  on_remove_from_map_();
}

void Image_drawable::on_remove_from_map_() {}

// An unchanged value returns early and causes no redraw. set_contrast and set_gamma work the same
// way.
void Image_drawable::set_brightness(float value) {
  Common::Mutex_lock guard(mutex_);
  if (value == brightness_) return;
  if (quad_program_) quad_program_->set_brightness(value);
  brightness_ = value;
  set_drawable_dirty_();
}

void Image_drawable::set_contrast(float value) {
  Common::Mutex_lock guard(mutex_);
  if (value == contrast_) return;
  if (quad_program_) quad_program_->set_contrast(value);
  contrast_ = value;
  set_drawable_dirty_();
}

void Image_drawable::set_gamma(float value) {
  Common::Mutex_lock guard(mutex_);
  if (value == gamma_) return;
  if (quad_program_) quad_program_->set_gamma(value);
  gamma_ = value;
  set_drawable_dirty_();
}

float Image_drawable::brightness() const {
  Common::Mutex_lock guard(mutex_);
  return brightness_;
}

float Image_drawable::contrast() const {
  Common::Mutex_lock guard(mutex_);
  return contrast_;
}

float Image_drawable::gamma() const {
  Common::Mutex_lock guard(mutex_);
  return gamma_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
