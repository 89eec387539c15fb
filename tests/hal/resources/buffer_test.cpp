// Vertex_buffer and Index_buffer: orphaning, mapping, streams and binds.
#include <gtest/gtest.h>

#include <cstring>

#include "hal/device/bind_helper.h"
#include "hal/resources/index_buffer.h"
#include "hal/resources/index_buffer_ogl.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"
#include "hal/resources/vertex_buffer_ogl.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;

class Buffer_GL : public Test_support::Hal_test {};

TEST_F(Buffer_GL, set_data_orphans_before_a_full_rewrite) {
  auto buffer = Vertex_buffer::create(device_, 256);
  const unsigned char bytes[256] = {};
  struct Step {
    int offset, size;
    bool discard, orphans;
    int extent;
  };
  const Step steps[] = {
      {0, 64, false, true, 64},     // nothing written yet
      {64, 64, false, false, 128},  // appends
      {0, 100, false, false, 128},  // less than written so far
      {0, 128, false, true, 128},   // covers everything written
      {32, 16, true, true, 128},    // asked for
  };
  for (const Step& step : steps) {
    Gl_recorder recorder;
    EXPECT_TRUE(buffer->set_data(device_, bytes, step.offset, step.size, step.discard, false));
    auto orphans = recorder.calls_named("BufferData");
    EXPECT_EQ(orphans.size(), step.orphans ? 1u : 0u) << step.offset << "+" << step.size;
    if (!orphans.empty()) {
      EXPECT_EQ(orphans[0].args[1], 256.0);  // the whole store
    }
    EXPECT_EQ(recorder.count("BufferSubData"), 1u);
    EXPECT_EQ(buffer->written_extent(), step.extent);
  }
}

// Draws with vertices written through a mapping at an offset: what lands
// at the offset is what the draw reads there.
TEST_F(Buffer_GL, mapped_writes_land_at_the_offset) {
  auto program = solid_program();
  auto layout = Vertex_attributes::create(
      device_, {{Vertex_attributes::Vertex_element_type(1), 0, 2, "position", 0}}, {{0, 8}});
  ASSERT_TRUE(layout->initialize(device_, program));
  auto buffer = Vertex_buffer::create(device_, 64);
  void* mapped = nullptr;
  ASSERT_TRUE(buffer->lock(device_, &mapped, 16, 32, true, true));
  ASSERT_NE(mapped, nullptr);
  const float triangle[] = {-1, -1, 3, -1, -1, 3};  // covers the frame
  std::memcpy(mapped, triangle, sizeof triangle);
  EXPECT_FALSE(buffer->set_data(device_, triangle, 0, 24, false, false));  // locked
  ASSERT_TRUE(buffer->unlock(device_));
  EXPECT_TRUE(buffer->unlock(device_));  // not locked any more: nothing to do

  device_->clear(4, 0, 0, 0, 1, 1, 0);
  program->activate(device_);
  program->set_uniform4f(device_, GA::Shader_type::fragment, program->get_uniform_parameter_location(GA::Shader_type::fragment, "colour"), 0, 1, 0, 1);
  buffer->bind(device_, 8, 0);
  layout->enable_attributes(device_, nullptr);
  int first = 2, count = 3;  // 16 bytes in: vertex 2
  device_->multi_draw_arrays(GA::Primitive_type::triangles, &first, &count, 1);
  layout->disable_attributes(device_);
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 32, 32, {0, 255, 0, 255}));
}

TEST_F(Buffer_GL, a_locked_buffer_refuses_set_data_and_uploads_nothing) {
  auto buffer = Vertex_buffer::create(device_, 32);
  void* mapped = nullptr;
  ASSERT_TRUE(buffer->lock(device_, &mapped, 0, 32, false, true));
  Gl_recorder recorder;
  EXPECT_FALSE(buffer->set_data(device_, &mapped, 0, 8, false, false));
  EXPECT_FALSE(buffer->initialize(device_, 64, Vertex_buffer::Usage(4)));
  EXPECT_TRUE(recorder.calls().empty());
  EXPECT_TRUE(buffer->unlock(device_));
}

TEST_F(Buffer_GL, an_empty_index_buffer_takes_empty_data_without_gl) {
  auto indices = Index_buffer::create(device_, 0, Index_buffer::Index_type::uint16, Index_buffer::Usage(2));
  Gl_recorder recorder;
  EXPECT_TRUE(indices->set_data(device_, nullptr, 0, 0, false, false));
  EXPECT_TRUE(recorder.calls().empty());
  EXPECT_EQ(sizeof_index(Index_buffer::Index_type(0)), 2);
  EXPECT_EQ(sizeof_index(Index_buffer::Index_type(1)), 4);
  EXPECT_EQ(sizeof_index(Index_buffer::Index_type(7)), 4);
}

TEST_F(Buffer_GL, index_data_orphans_and_counts_after_the_upload) {
  auto indices = Index_buffer::create(device_, 6, Index_buffer::Index_type::uint16);
  const unsigned short values[6] = {0, 1, 2, 2, 1, 3};
  Gl_recorder recorder;
  EXPECT_TRUE(indices->set_data(device_, values, 0, 12, false, false));
  EXPECT_EQ(recorder.calls_named("BufferData")[0].args[1], 12.0);
  EXPECT_EQ(indices->written_extent(), 12);
  void* mapped = nullptr;
  ASSERT_TRUE(indices->lock(device_, &mapped, 4, 4, false, true));
  std::memcpy(mapped, values, 4);
  EXPECT_TRUE(indices->unlock(device_));
  EXPECT_TRUE(indices->resize(device_, 12));
  EXPECT_EQ(indices->written_extent(), 0);
}

TEST_F(Buffer_GL, streams_bind_once_and_unbinding_always_clears_the_array_target) {
  auto other = Vertex_buffer::create(device_, 32);
  auto buffer = Vertex_buffer::create(device_, 32);
  Gl_recorder recorder;
  buffer->bind(device_, 16, 2);
  buffer->bind(device_, 16, 2);
  EXPECT_EQ(recorder.count("BindBuffer"), 0u);  // creation left it named for data
  EXPECT_EQ(buffer->bound_stream(), 2);
  other->set_data(device_, nullptr, 0, 0, false, false);  // names the other buffer
  recorder.clear();
  buffer->unbind(device_);
  EXPECT_EQ(recorder.calls_named("BindBuffer").back().args, (std::vector<double>{GL_ARRAY_BUFFER, 0}));
  EXPECT_EQ(buffer->bound_stream(), -1);
  EXPECT_TRUE(device_->get_bind_helper()->stream_map().empty());
}

// The bind cache must agree with GL after an index buffer is made: binding
// the buffer it named before has to reach GL again.
TEST_F(Buffer_GL, making_an_index_buffer_keeps_the_cache_true_to_gl) {
  auto first = Index_buffer::create(device_, 6);
  first->bind(device_);
  auto second = Index_buffer::create(device_, 6);
  EXPECT_EQ(device_->get_bind_helper()->index_buffer(), second);
  Gl_recorder recorder;
  first->bind(device_);
  auto binds = recorder.calls_named("BindBuffer");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].args[1], double(static_cast<Index_buffer_ogl&>(*first).buffer_gl()));
}


unsigned gl_binding(GLenum query) {
  GLint name = 0;
  glGetIntegerv(query, &name);
  return unsigned(name);
}

// A buffer destroyed (mapped or not) while another one is bound must leave
// GL's binding as the bind cache records it: the cache skips binding what
// it names, so a binding lost behind its back sends the next upload or
// draw to no buffer at all.
TEST_F(Buffer_GL, destroying_a_buffer_leaves_the_bound_one_bound) {
  struct Case {
    const char* name;
    bool index, mapped;
  };
  const Case cases[] = {
      {"vertex", false, false}, {"mapped vertex", false, true}, {"index", true, false}, {"mapped index", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* mapped = nullptr;
    if (c.index) {
      auto other = Index_buffer::create(device_, 6);
      if (c.mapped) {
        ASSERT_TRUE(other->lock(device_, &mapped, 0, 12, false, true));
      }
      auto bound = Index_buffer::create(device_, 6);
      bound->bind(device_);
      other.reset();
      EXPECT_EQ(device_->get_bind_helper()->index_buffer(), bound);
      EXPECT_EQ(gl_binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<Index_buffer_ogl&>(*bound).buffer_gl());
      bound->unbind(device_);
    } else {
      auto other = Vertex_buffer::create(device_, 32);
      if (c.mapped) {
        ASSERT_TRUE(other->lock(device_, &mapped, 0, 32, false, true));
      }
      auto bound = Vertex_buffer::create(device_, 32);
      bound->bind(device_, 8, 0);
      other.reset();
      EXPECT_EQ(device_->get_bind_helper()->stream_map().at(0), bound);
      EXPECT_EQ(gl_binding(GL_ARRAY_BUFFER_BINDING), static_cast<Vertex_buffer_OGL&>(*bound).buffer_gl());
      bound->unbind(device_);
    }
  }
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
