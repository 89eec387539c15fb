// Bind_helper: binds skipped by identifier and the end-of-frame unbind, on
// real GL with the calls recorded.
#include "hal/device/bind_helper.h"

#include <gtest/gtest.h>

#include "hal/resources/frame_buffer.h"
#include "hal/resources/index_buffer.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/vertex_buffer.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

using Test_support::Gl_recorder;

class Bind_helper_GL : public Test_support::Hal_test {
 protected:
  std::shared_ptr<Vertex_buffer> vertices() const { return Vertex_buffer::create(device_, 64); }
  // Const, so a test can inspect the cache through this but must change it through the device or
  // the resources.
  const Bind_helper& cache() const { return *device_->get_bind_helper(); }
};

TEST_F(Bind_helper_GL, programs_are_activated_once_until_forgotten) {
  auto a = solid_program();
  // b is never activated, so forgetting through it below shows that the argument need not be the
  // current program.
  auto b = solid_program();
  Gl_recorder recorder;
  a->activate(device_);
  a->activate(device_);
  EXPECT_EQ(recorder.count("UseProgram"), 1u);
  EXPECT_EQ(cache().current_shader_program(), a);
  // Forgetting by any program forgets the current one.
  device_->get_bind_helper()->un_bind_shader(b);
  EXPECT_EQ(cache().current_shader_program(), nullptr);
  a->activate(device_);
  EXPECT_EQ(recorder.count("UseProgram"), 2u);
  // The frame end both issues UseProgram(0) and empties the cache. If the cache kept a, the next
  // activate would be skipped and GL would have no program in use.
  device_->unbind_objects();
  EXPECT_EQ(recorder.calls_named("UseProgram").back().args[0], 0.0);
  recorder.clear();
  a->activate(device_);
  EXPECT_EQ(recorder.count("UseProgram"), 1u);
}

TEST_F(Bind_helper_GL, vertex_streams_skip_the_buffer_already_there) {
  auto first = vertices();
  auto second = vertices();
  first->bind(device_, 16, 0);
  // Streams are cached separately: putting second on stream 1 leaves first cached on stream 0, so
  // the recorded rebind needs no GL call at all.
  second->bind(device_, 16, 1);
  Gl_recorder recorder;
  first->bind(device_, 16, 0);
  EXPECT_TRUE(recorder.calls().empty());
  EXPECT_EQ(first->bound_stream(), 0);
  device_->unbind_objects();
  EXPECT_TRUE(cache().stream_map().empty());
}

TEST_F(Bind_helper_GL, a_buffer_on_two_streams_remembers_the_last) {
  auto buffer = vertices();
  buffer->bind(device_, 16, 0);
  buffer->bind(device_, 16, 1);
  EXPECT_EQ(buffer->bound_stream(), 1);
  // The buffer keeps a single stream number, now 1, so the frame end removes stream 1 and the
  // entry for stream 0 stays in the map.
  device_->unbind_objects();
  ASSERT_EQ(cache().stream_map().size(), 1u);
  EXPECT_EQ(cache().stream_map().begin()->first, 0u);
  // The stream is passed explicitly because the buffer itself no longer remembers stream 0.
  device_->get_bind_helper()->un_bind_vertex_buffer(buffer, 0);
}

TEST_F(Bind_helper_GL, unbinding_nothing_calls_nothing) {
  Gl_recorder recorder;
  device_->unbind_objects();
  EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(Bind_helper_GL, index_buffers_bind_once_and_unbind_at_frame_end) {
  auto indices = Index_buffer::create(device_, 6);
  auto other = Index_buffer::create(device_, 6);
  // Binding other first guarantees that indices is not the current buffer, whatever creation left
  // bound, so its first bind must reach GL and only the second can be skipped.
  other->bind(device_);
  Gl_recorder recorder;
  indices->bind(device_);
  indices->bind(device_);
  EXPECT_EQ(recorder.count("BindBuffer"), 1u);
  device_->unbind_objects();
  EXPECT_EQ(cache().index_buffer(), nullptr);
  EXPECT_EQ(recorder.calls_named("BindBuffer").back().args, (std::vector<double>{GL_ELEMENT_ARRAY_BUFFER, 0}));
}

TEST_F(Bind_helper_GL, the_frame_buffer_survives_the_frame_end) {
  auto frame_buffer = Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Frame_buffer::Usage::render_only,
                                           Frame_buffer::Use_depth_stencil_buffer::without_depth_stencil);
  frame_buffer->bind(device_, 8, 8);
  // Unlike programs, streams and index buffers, the frame buffer stays cached here; its own
  // un_bind clears it.
  device_->unbind_objects();
  EXPECT_EQ(cache().frame_buffer(), frame_buffer);
  frame_buffer->un_bind(device_);
  EXPECT_EQ(cache().frame_buffer(), nullptr);
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
