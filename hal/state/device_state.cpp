// HAL::Device_state: recording render and sampler states until they are applied.
#include "hal/state/device_state.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;
using Render_state::Render_state_type;

// The insert does both jobs: std::set reports second as true for a newly added type, so the
// negation says whether it was there before. Asking therefore changes the set, and a second call
// with the same type returns true.
bool check_render_state_exists(Render_state_type type, Render_state_set& known) {
  return !known.insert(type).second;
}

// make_shared needs a public constructor. The Private_key argument, a private nested type, marks
// it as one to be reached through here.
std::shared_ptr<Device_state> Device_state::create() { return std::make_shared<Device_state>(Private_key{}); }

// The path shared by the render-state setters. cached must be the Cached_ member belonging to
// type, since it is both compared with and overwritten.
template <class Record>
void Device_state::record_(Render_state_type type, const Record& value, Record& cached) {
  // Runs before the comparison and unconditionally, because it also marks the type as known. On a
  // new object set_enable_blending(false) equals the cached default, yet it is recorded, as the
  // type was not known.
  bool known = check_render_state_exists(type, known_);
  // Returning here loses nothing: cached and pending are written together, so an entry still
  // pending already holds this value.
  if (known && value == cached) return;
  cached = value;
  // One entry per type: setting cull mode 1 and then 2 before an application leaves only 2
  // pending. The map orders by type, so the order of setter calls is not kept.
  pending_.insert_or_assign(type, Value(cached));
}

void Device_state::set_enable_blending(bool enabled) {
  record_(Render_state_type::blend_state_enabled, Render_state::Blend_state_enabled{enabled},
          cached_.blend_enabled);
}

// The four factors fill the record by position and share one type, so a swapped pair would still
// compile.
void Device_state::set_blend_function(GA::Blend_factor source_colour, GA::Blend_factor destination_colour,
                                      GA::Blend_factor source_alpha, GA::Blend_factor destination_alpha) {
  record_(Render_state_type::blend_function,
          Render_state::Blend_function{source_colour, destination_colour, source_alpha, destination_alpha},
          cached_.blend_function);
}

void Device_state::set_color_mask(bool red, bool green, bool blue, bool alpha) {
  record_(Render_state_type::color_mask, Render_state::Color_mask{red, green, blue, alpha}, cached_.color_mask);
}

void Device_state::set_blend_operation(GA::Blend_operation operation) {
  record_(Render_state_type::blend_operation, Render_state::Blend_operation{operation}, cached_.blend_operation);
}

void Device_state::set_cull_mode(GA::Cull_mode mode) {
  record_(Render_state_type::cull_mode, Render_state::Cull_mode{mode}, cached_.cull_mode);
}

void Device_state::set_enable_scissor_test(bool enabled) {
  record_(Render_state_type::scissor_test_enabled, Render_state::Scissor_test_enabled{enabled},
          cached_.scissor_enabled);
}

void Device_state::set_polygon_fill_mode(GA::Polygon_mode mode) {
  record_(Render_state_type::polygon_fill_mode, Render_state::Polygon_fill_mode{mode}, cached_.polygon_mode);
}

void Device_state::set_enable_depth_test(bool enabled) {
  record_(Render_state_type::depth_test_enabled, Render_state::Depth_test_enabled{enabled}, cached_.depth_enabled);
}

void Device_state::set_depth_func(GA::Compare_function function) {
  record_(Render_state_type::depth_function, Render_state::Depth_function{function}, cached_.depth_function);
}

void Device_state::set_enable_depth_write(bool enabled) {
  record_(Render_state_type::depth_write_enabled, Render_state::Depth_write_enabled{enabled}, cached_.depth_write);
}

void Device_state::set_enable_stencil_test(bool enabled) {
  record_(Render_state_type::stencil_test_enabled, Render_state::Stencil_test_enabled{enabled},
          cached_.stencil_enabled);
}

// Front and back have their own comparison but share reference and mask. A change of the reference
// alone records all four again.
void Device_state::set_stencil_func(GA::Compare_function front, GA::Compare_function back, int reference,
                                    unsigned char mask) {
  record_(Render_state_type::stencil_function, Render_state::Stencil_function{front, back, reference, mask},
          cached_.stencil_function);
}

void Device_state::set_stencil_write_mask(unsigned char mask) {
  record_(Render_state_type::stencil_write_mask, Render_state::Stencil_write_mask{mask},
          cached_.stencil_write_mask);
}

void Device_state::set_stencil_operation(GA::Stencil_operation front_stencil_fail,
                                         GA::Stencil_operation front_depth_fail, GA::Stencil_operation front_pass,
                                         GA::Stencil_operation back_stencil_fail,
                                         GA::Stencil_operation back_depth_fail, GA::Stencil_operation back_pass) {
  record_(Render_state_type::stencil_operation,
          Render_state::Stencil_operation{front_stencil_fail, front_depth_fail, front_pass, back_stencil_fail,
                                          back_depth_fail, back_pass},
          cached_.stencil_operation);
}

// Records the rectangle only; the test is switched by set_enable_scissor_test, under a key of its
// own.
void Device_state::set_scissor_rect(int x, int y, int width, int height) {
  record_(Render_state_type::scissor_rect, Render_state::Scissor_rect{x, y, width, height}, cached_.scissor_rect);
}

void Device_state::set_sampler_state(GA::Shader_type stage, unsigned slot, GA::Texture_sampling_mode sampling,
                                     GA::Texture_wrap_mode wrap, GA::Texture_mipmap_mode mipmap) {
  Render_state::Samplimg_state_key key{stage, slot};
  Render_state::Sampler_state state{sampling, wrap, mipmap};
  auto current = current_samplers_.find(key);
  // Samplers have no known set: being present in current_samplers_ plays that part, so the first
  // call for a slot is recorded whatever its modes.
  if (current != current_samplers_.end() && current->second == state) return;
  pending_samplers_.insert_or_assign(key, state);
  current_samplers_.insert_or_assign(key, state);
}

// Known types, cached values and current samplers stay, so repeating an applied value still
// records nothing.
void Device_state::clear_states() {
  pending_.clear();
  pending_samplers_.clear();
}

// Afterwards the next call of each setter is recorded even when its value equals the cached one.
void Device_state::clear_current_render_states() {
  known_.clear();
  current_samplers_.clear();
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
