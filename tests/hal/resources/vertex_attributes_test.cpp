// Vertex_attributes: describing streams, resolving names, enabling pointers.
#include "hal/resources/vertex_attributes.h"

#include <gtest/gtest.h>

#include "hal/device/bind_helper.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/vertex_attributes_ogl.h"
#include "hal/resources/vertex_buffer.h"
#include "hal/resources/vertex_buffer_ogl.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

using Test_support::Gl_recorder;
using Element = Vertex_attributes::Vertex_element;
using Type = Vertex_attributes::Vertex_element_type;

// Checks how a vertex layout becomes attribute pointers, mostly by reading the arguments of the
// recorded GL calls. A layout is created from elements and one stride per stream, initialize()
// looks up the names in a program, and enable_attributes() then issues a pointer for each name
// found. A pointer takes its buffer from GL's array target, so every stream's Vertex_buffer has to
// be bound before enabling. The device's bind helper is shared by all of them and has to agree
// with what GL has bound.
class Vertex_attributes_GL : public Test_support::Hal_test {};

TEST_F(Vertex_attributes_GL, element_streams_must_match_the_strides) {
  struct Case {
    std::vector<Element> elements;
    Vertex_attributes::Strides strides;
    const char* message;
  };
  // The first case uses streams 0 and 1 but gives one stride, so the counts differ. In the second
  // both counts are 2, yet the elements name streams 0 and 2 while the strides name 0 and 1, so
  // only the comparison of the ids can catch it.
  const Case cases[] = {
      {{{Type(0), 0, 2, "a", 0}, {Type(0), 1, 2, "b", 0}},
       {{0, 32}},
       "Vertex_attributes_OGL::set_vertex_elements ERROR, number of elemnt streams does not mathc the number of "
       "strides!"},
      {{{Type(0), 0, 2, "a", 0}, {Type(0), 2, 2, "b", 0}},
       {{0, 32}, {1, 16}},
       "Vertex_attributes_OGL::set_vertex_elements ERROR, mismatched stream IDs between elements and strides!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Test_support::hal_failure([&] { Vertex_attributes::create(device_, c.elements, c.strides); }),
              c.message);
  }
  // An empty element list is no failure at creation: an object comes back, and only the return
  // value of set_vertex_elements() tells that nothing was accepted.
  auto layout = Vertex_attributes::create(device_, {}, {{0, 8}});
  EXPECT_FALSE(layout->set_vertex_elements(device_, {}, {{0, 8}}));
  // An element type outside the known ones is turned down with false, without a message.
  EXPECT_FALSE(layout->set_vertex_elements(device_, {{Type(9), 0, 2, "a", 0}}, {{0, 8}}));
}

TEST_F(Vertex_attributes_GL, a_one_stream_layout_uses_the_buffer_its_stream_bound) {
  auto program = solid_program();
  // Two floats take bytes 0 to 7 and four bytes take 8 to 11, which makes the stride 12.
  auto layout = Vertex_attributes::create(
      device_, {{Type(1), 0, 2, "position", 0}, {Type(5), 0, 4, "missing", 8}}, {{0, 12}});
  // Not resolved yet: enabling sets nothing, and does not fail.
  auto buffer = Vertex_buffer::create(device_, 48);
  // The last two arguments are the stride and the stream number. The 48 bytes hold four vertices
  // of 12.
  buffer->bind(device_, 12, 0);
  {
    // The inner scope ends this recorder before the next one starts, so the calls of the two
    // phases stay apart.
    Gl_recorder recorder;
    layout->enable_attributes(device_, nullptr);
    EXPECT_TRUE(recorder.calls().empty());
  }
  // One unknown name makes the result false, but the names that were found stay resolved, as the
  // pointer issued below shows. False therefore does not mean that the layout is unusable.
  EXPECT_FALSE(layout->initialize(device_, program));  // "missing" is not declared
  Gl_recorder recorder;
  layout->enable_attributes(device_, nullptr);
  // The stream's buffer is still on the array target from its own bind, so with one stream there
  // is nothing to bind again.
  EXPECT_EQ(recorder.count("BindBuffer"), 0u);
  auto pointers = recorder.calls_named("VertexAttribPointer");
  ASSERT_EQ(pointers.size(), 1u);  // the missing attribute is skipped
  // The arguments are location, size, type, normalised, stride and offset, so entry 1 is the two
  // components and entry 4 the stride in bytes.
  EXPECT_EQ(pointers[0].args[1], 2.0);
  EXPECT_EQ(pointers[0].args[2], double(GL_FLOAT));
  EXPECT_EQ(pointers[0].args[4], 12.0);
  // Mesa offers only the OES vertex-array objects: attribute pointers here.
  EXPECT_FALSE(Vertex_attributes_OGL::test_for_vao_support());
}

// Byte colours run from 0 to 255 while the shader expects 0 to 1. With the normalised flag set, GL
// does the division and 255 arrives as 1.0.
TEST_F(Vertex_attributes_GL, byte_elements_are_normalised) {
  auto program = Shader_program::create(device_,
                                        "attribute vec4 colour_in;\n"
                                        "varying vec4 c;\n"
                                        "void main() { c = colour_in; gl_Position = vec4(0.0); }\n",
                                        "precision mediump float;\n"
                                        "varying vec4 c;\n"
                                        "void main() { gl_FragColor = c; }\n",
                                        "bytes");
  // Offset 4 and stride 8 differ on purpose, so that swapping them in the pointer call would show.
  auto layout = Vertex_attributes::create(device_, {{Type(5), 0, 4, "colour_in", 4}}, {{0, 8}});
  ASSERT_TRUE(layout->initialize(device_, program));
  auto buffer = Vertex_buffer::create(device_, 32);
  buffer->bind(device_, 8, 0);
  Gl_recorder recorder;
  layout->enable_attributes(device_, nullptr);
  auto pointers = recorder.calls_named("VertexAttribPointer");
  ASSERT_EQ(pointers.size(), 1u);
  // Leaves out argument 0, the location, because the linker chooses it. The rest is four
  // components, unsigned bytes, normalised, stride 8, offset 4.
  EXPECT_EQ(std::vector<double>(pointers[0].args.begin() + 1, pointers[0].args.end()),
            (std::vector<double>{4, GL_UNSIGNED_BYTE, GL_TRUE, 8, 4}));
  // One attribute was enabled, so exactly one is disabled; left enabled, it would carry over into
  // later draws.
  layout->disable_attributes(device_);
  EXPECT_EQ(recorder.count("DisableVertexAttribArray"), 1u);
}

TEST_F(Vertex_attributes_GL, two_streams_need_two_bound_buffers) {
  auto program = solid_program();
  // Each element starts at offset 0 because it has a buffer of its own: 8 bytes a vertex for two
  // floats and 4 for the colour.
  auto layout = Vertex_attributes::create(
      device_, {{Type(1), 0, 2, "position", 0}, {Type(5), 1, 4, "colour_in", 0}}, {{0, 8}, {1, 4}});
  layout->initialize(device_, program);
  auto positions = Vertex_buffer::create(device_, 32);
  positions->bind(device_, 8, 0);
  // Only stream 0 has a buffer here. The layout needs one for stream 1 too, and enabling fails
  // instead of pointing an attribute at the wrong buffer.
  EXPECT_EQ(Test_support::hal_failure([&] { layout->enable_attributes(device_, nullptr); }),
            "Vertex_attributes_OGL::set_vertex_elements ERROR, there are no bound vertex buffers!");
  auto colours = Vertex_buffer::create(device_, 16);
  colours->bind(device_, 4, 1);
  Gl_recorder recorder;
  layout->enable_attributes(device_, nullptr);
  // With two streams the array target has to change between the pointers, so neither buffer can be
  // left to an earlier bind as in the one-stream layout.
  EXPECT_EQ(recorder.count("BindBuffer"), 2u);  // each stream's buffer
}


// Attribute pointers take the buffer on the array target: it must be each
// stream's own, whatever was named for an upload since the streams were
// bound, and the bind cache must name the one left there, or its next
// upload would be skipped onto another buffer.
TEST_F(Vertex_attributes_GL, pointers_take_each_streams_buffer_and_the_cache_names_the_last) {
  auto program = Shader_program::create(device_,
                                        "attribute vec2 position;\n"
                                        "attribute vec4 colour_in;\n"
                                        "varying vec4 c;\n"
                                        "void main() { c = colour_in; gl_Position = vec4(position, 0.0, 1.0); }\n",
                                        "precision mediump float;\n"
                                        "varying vec4 c;\n"
                                        "void main() { gl_FragColor = c; }\n",
                                        "two");
  struct Case {
    const char* name;
    std::vector<Element> elements;
    Vertex_attributes::Strides strides;
  };
  // The same two attributes are laid out twice: interleaved in one buffer, with the colour at
  // offset 8 of 12, and split over two buffers with strides 8 and 4.
  const Case cases[] = {
      {"one stream", {{Type(1), 0, 2, "position", 0}, {Type(5), 0, 4, "colour_in", 8}}, {{0, 12}}},
      {"two streams", {{Type(1), 0, 2, "position", 0}, {Type(5), 1, 4, "colour_in", 0}}, {{0, 8}, {1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layout = Vertex_attributes::create(device_, c.elements, c.strides);
    ASSERT_TRUE(layout->initialize(device_, program));
    std::vector<std::shared_ptr<Vertex_buffer>> streams;
    // The key of a stride is its stream number. The keys come as 0, then 1, so the position in the
    // vector equals the stream number, which the lookup by element.stream below relies on.
    for (const auto& stride : c.strides) {
      streams.push_back(Vertex_buffer::create(device_, 48));
      streams.back()->bind(device_, int(stride.second), stride.first);
    }
    auto upload = Vertex_buffer::create(device_, 48);
    // Puts a buffer that belongs to no stream on the array target. Enabling straight from that
    // state would make the attributes read the upload buffer.
    upload->set_data(device_, nullptr, 0, 0, false, false);  // named for the upload
    layout->enable_attributes(device_, nullptr);
    for (const Element& element : c.elements) {
      GLint source = 0;
      // GL remembers for each attribute which buffer was on the array target when its pointer was
      // set. Asking for that gives the real source, whatever is bound by now.
      glGetVertexAttribiv(GLuint(glGetAttribLocation(static_cast<Shader_program_OGL&>(*program).program_gl(),
                                                     element.name.c_str())),
                          GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &source);
      EXPECT_EQ(unsigned(source), static_cast<Vertex_buffer_OGL&>(*streams.at(element.stream)).buffer_gl())
          << element.name;
    }
    GLint left = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &left);
    // Compares two views of the same binding: what GL has on the array target and what the bind
    // helper believes is there.
    const auto& named = device_->get_bind_helper()->named_vertex_buffer();
    ASSERT_TRUE(named);
    EXPECT_EQ(unsigned(left), static_cast<Vertex_buffer_OGL&>(*named).buffer_gl());
    layout->disable_attributes(device_);
    // The cases share one device, so the streams bound for this one must not be found by the next.
    device_->unbind_objects();
  }
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
