// HAL::Device: recording setters, applying before draws and clears, the bind cache.
#include "hal/device/device.h"

#include "common/exception.h"
#include "hal/device/bind_helper.h"
#include "hal/device/rendering_device.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/resources/shader_program.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

// Records render states and hands them to the back end just before a draw or clear needs them.
// Setters write to the device state. A draw goes through apply_states_, which takes the current
// program from the bind cache, applies its bindings, then sends the recorded states; a clear sends
// the states without a program. Viewport and back-buffer queries go straight to the back end. A
// program must be bound through the bind cache before the first draw.
std::shared_ptr<Device> Device::create(Common::Graphics_API api, void* context) {
  std::shared_ptr<Rendering_device> back_end = Rendering_device::create(api, context);
  if (!back_end) {
    // Thrown before the context epoch is advanced, so a failed create leaves earlier GL objects as
    // they were.
    Common::throw_exception("Device::create ERROR, error creating rendering device.",
                            "static std::shared_ptr<Kaldo_pelltide::HAL::Device> "
                            "Kaldo_pelltide::HAL::Device::create(Kaldo_pelltide::Common::Graphics_API, void*)");
  }
  // A device stands for the context current now: the names made from here
  // on are this context's.
  begin_gl_context_epoch();
  // Shared ownership is required: apply_states_ and get_bind_helper call shared_from_this.
  return std::make_shared<Device>(Private_key{}, std::move(back_end));
}

// The bind cache can't be made here, because shared_from_this throws std::bad_weak_ptr until a
// shared_ptr owns the device.
Device::Device(Private_key, std::shared_ptr<Rendering_device> rendering_device)
    : state_(Device_state::create()), rendering_device_(std::move(rendering_device)) {}

Device::~Device() = default;

// This setter and those down to set_polygon_fill_mode only write to state_; the back end sees
// nothing until clear or apply_states_ passes it the whole state object.
void Device::set_enable_blending(bool enabled) { state_->set_enable_blending(enabled); }
void Device::set_blend_function(GA::Blend_factor sc, GA::Blend_factor dc, GA::Blend_factor sa, GA::Blend_factor da) {
  state_->set_blend_function(sc, dc, sa, da);
}
void Device::set_color_mask(bool r, bool g, bool b, bool a) { state_->set_color_mask(r, g, b, a); }
void Device::set_cull_mode(GA::Cull_mode mode) { state_->set_cull_mode(mode); }
void Device::set_enable_scissor_test(bool enabled) { state_->set_enable_scissor_test(enabled); }
void Device::set_scissor_rect(int x, int y, int width, int height) { state_->set_scissor_rect(x, y, width, height); }
void Device::set_enable_depth_test(bool enabled) { state_->set_enable_depth_test(enabled); }
void Device::set_depth_func(GA::Compare_function function) { state_->set_depth_func(function); }
void Device::set_enable_depth_write(bool enabled) { state_->set_enable_depth_write(enabled); }
void Device::set_enable_stencil_test(bool enabled) { state_->set_enable_stencil_test(enabled); }
void Device::set_stencil_func(GA::Compare_function front, GA::Compare_function back, int reference,
                              unsigned char mask) {
  state_->set_stencil_func(front, back, reference, mask);
}
void Device::set_stencil_write_mask(unsigned char mask) { state_->set_stencil_write_mask(mask); }
void Device::set_stencil_operation(GA::Stencil_operation fsf, GA::Stencil_operation fdf, GA::Stencil_operation fp,
                                   GA::Stencil_operation bsf, GA::Stencil_operation bdf, GA::Stencil_operation bp) {
  state_->set_stencil_operation(fsf, fdf, fp, bsf, bdf, bp);
}
void Device::set_blend_operation(GA::Blend_operation operation) { state_->set_blend_operation(operation); }
void Device::set_polygon_fill_mode(GA::Polygon_mode mode) { state_->set_polygon_fill_mode(mode); }

void Device::set_viewport(int x, int y, unsigned width, unsigned height) {
  // Reaches the back end at once, ahead of states recorded earlier: after set_cull_mode,
  // set_viewport and a draw, the viewport arrives first and the cull mode with the draw.
  rendering_device_->set_viewport(x, y, width, height);
}

void Device::clear(unsigned flags, float red, float green, float blue, float alpha, float depth, int stencil) {
  // Must come before the clear, since GL clears obey the scissor rectangle and the colour, depth
  // and stencil write masks. A colour mask of all false set just before, for example, leaves the
  // colours untouched.
  rendering_device_->apply_states(*state_);
  state_->clear_states();
  rendering_device_->clear(flags, red, green, blue, alpha, depth, stencil);
}

void Device::apply_states_() {
  // Reads the member rather than calling get_bind_helper, so a draw before any bind makes no cache
  // and ends in the exception below. The local copy keeps the program alive while its states are
  // applied.
  std::shared_ptr<Shader_program> program = bind_helper_ ? bind_helper_->current_shader_program() : nullptr;
  if (!program) {
    Common::throw_exception("Device::apply_states ERROR, Current shader programe is null!",
                            "void Kaldo_pelltide::HAL::Device::apply_states_()");
  }
  // Runs before the render states are sent, so a state recorded on the device during this call
  // still goes out with the same draw.
  program->apply_shader_states_(shared_from_this());
  rendering_device_->apply_states(*state_);
  // Comes last: the pending states must reach the back end before they are dropped.
  state_->clear_states();
}

void Device::multi_draw_arrays(GA::Primitive_type type, int* firsts, int* counts, int draw_count) {
  apply_states_();
  rendering_device_->multi_draw_arrays(type, firsts, counts, draw_count);
}

void Device::draw_elements(GA::Primitive_type type, GA::Index_data_type index_type, const void* indices,
                           unsigned first_word, unsigned second_word, unsigned start_index, unsigned index_count) {
  // If this throws, the draw call below is never issued.
  apply_states_();
  rendering_device_->draw_elements(type, index_type, indices, first_word, second_word, start_index, index_count);
}

std::pair<int, int> Device::get_back_buffer_dimentions() { return rendering_device_->get_back_buffer_dimentions(); }

const std::shared_ptr<Bind_helper>& Device::get_bind_helper() {
  // Filled once and not replaced afterwards, so the returned reference stays valid for as long as
  // the device lives.
  if (!bind_helper_) bind_helper_ = Bind_helper::create(shared_from_this());
  return bind_helper_;
}

void Device::unbind_objects() {
  // Also works when nothing was ever bound: the cache is then made empty and there is nothing to
  // unbind.
  get_bind_helper()->unbind_objects();
  state_->clear_current_render_states();
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
