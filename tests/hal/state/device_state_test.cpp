// Device_state: what the setters record, when, and in which order it is applied.
#include "hal/state/device_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using RST = Render_state::Render_state_type;

// Checks a Device_state without any GL: setters are called and the pending records they leave are
// inspected. The state keeps two things apart, the records waiting to be applied and the values it
// already knows. clear_states() empties only the first, so a repeated value is still recognised
// afterwards; clear_current_render_states() forgets the second, so the next call records again.
// This helper returns the keys of the pending records in the order of iteration, which is what the
// order checks compare.
std::vector<RST> pending_types(const Device_state& state) {
  std::vector<RST> types;
  for (const auto& entry : state.pending_states()) types.push_back(entry.first);
  return types;
}

TEST(Device_state, first_call_records_and_repeats_do_not) {
  auto state = Device_state::create();
  state->set_enable_blending(false);  // whatever the cached value
  // Even a value equal to the initial one is recorded the first time, since nothing is known yet
  // about what the device really has.
  EXPECT_EQ(pending_types(*state), std::vector<RST>{RST::blend_state_enabled});

  // Varies the last factor only, so two calls differ in exactly one of four fields.
  auto factors = [&](GA::Blend_factor last) {
    state->set_blend_function(GA::Blend_factor(4), GA::Blend_factor(5), GA::Blend_factor(1), last);
  };
  // Drops the blending record from above, so the sizes below count the blend function alone.
  state->clear_states();
  factors(GA::Blend_factor(5));
  factors(GA::Blend_factor(5));
  ASSERT_EQ(state->pending_states().size(), 1u);
  // Stands in for the records having been applied. The known values survive it, and so the equal
  // call that follows leaves nothing pending.
  state->clear_states();
  factors(GA::Blend_factor(5));  // known and equal: nothing
  EXPECT_TRUE(state->pending_states().empty());
  factors(GA::Blend_factor(0));  // one factor changed: the whole new record
  ASSERT_EQ(state->pending_states().size(), 1u);
  // at() throws if no record is pending under the key and std::get throws if it is of another
  // kind, so a wrong record cannot pass unnoticed.
  const auto& record = std::get<Render_state::Blend_function>(state->pending_states().at(RST::blend_function));
  EXPECT_EQ(record.source_color, GA::Blend_factor(4));
  EXPECT_EQ(record.destination_color, GA::Blend_factor(5));
  EXPECT_EQ(record.source_alpha, GA::Blend_factor(1));
  EXPECT_EQ(record.destination_alpha, GA::Blend_factor(0));
}

TEST(Device_state, forgetting_known_states_records_again) {
  auto state = Device_state::create();
  state->set_cull_mode(GA::Cull_mode(0));
  state->clear_states();
  state->set_cull_mode(GA::Cull_mode(0));
  EXPECT_TRUE(state->pending_states().empty());
  // Needed when the real state may have changed behind the cache: comparing with an outdated value
  // would suppress a call that is required.
  state->clear_current_render_states();
  state->set_cull_mode(GA::Cull_mode(0));  // equals the cached mode, yet unknown now
  EXPECT_EQ(pending_types(*state), std::vector<RST>{RST::cull_mode});
}

// The setters run in the reverse of the expected order, so a container that kept insertion order
// would fail.
TEST(Device_state, pending_states_come_in_key_order) {
  auto state = Device_state::create();
  state->set_scissor_rect(1, 2, 3, 4);
  state->set_depth_func(GA::Compare_function(3));
  state->set_enable_blending(true);
  EXPECT_EQ(pending_types(*state), (std::vector<RST>{RST::blend_state_enabled, RST::depth_function, RST::scissor_rect}));
  // There is one record per key: the later value overwrites the waiting one, the count stays at 3
  // and only the last value would be applied.
  state->set_enable_blending(false);  // replaces the pending entry
  EXPECT_EQ(state->pending_states().size(), 3u);
  EXPECT_FALSE(std::get<Render_state::Blend_state_enabled>(state->pending_states().at(RST::blend_state_enabled)).enabled);
}

TEST(Device_state, sampler_states_record_changes_only) {
  auto state = Device_state::create();
  // Everything but the wrap mode is fixed, including shader stage and slot 0, so each call
  // addresses the same sampler.
  auto set = [&](GA::Texture_wrap_mode wrap) {
    state->set_sampler_state(GA::Shader_type::fragment, 0, GA::Texture_sampling_mode(1), wrap, GA::Texture_mipmap_mode(0));
  };
  set(GA::Texture_wrap_mode(0));
  // Empties the pending samplers too but keeps the known ones, which is why the same call again
  // adds nothing.
  state->clear_states();
  set(GA::Texture_wrap_mode(0));
  EXPECT_TRUE(state->pending_samplers().empty());
  set(GA::Texture_wrap_mode(1));
  ASSERT_EQ(state->pending_samplers().size(), 1u);
  // The entry holds the new wrap mode, 1, and not the 0 set before.
  EXPECT_EQ(state->pending_samplers().begin()->second.wrap, GA::Texture_wrap_mode(1));
  state->clear_current_render_states();
  // Forgetting covers the samplers as well as the render states.
  EXPECT_TRUE(state->current_samplers().empty());
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
