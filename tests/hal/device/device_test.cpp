// Device: lazily applied render states, draws, clears, and the GL utilities,
// on real GL with the calls recorded.
#include "hal/device/device.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/exception.h"
#include "hal/device/bind_helper.h"
#include "hal/device/gl_utils.h"
#include "hal/resources/frame_buffer.h"
#include "hal/resources/frame_buffer_ogl.h"
#include "hal/resources/index_buffer.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/texture.h"
#include "hal/resources/texture_ogl.h"
#include "hal/resources/vertex_buffer.h"
#include "hal/resources/vertex_buffer_ogl.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;
using Call = Gl_recorder::Call;

class Device_GL : public Test_support::Hal_test {};

TEST(Device, create_needs_a_back_end) {
  EXPECT_EQ(Test_support::hal_failure([] { Device::create(Common::Graphics_API::OpenGL, nullptr); }),
            "Device::create ERROR, error creating rendering device.");
}

TEST_F(Device_GL, draw_without_program_throws_and_keeps_pending_states) {
  // The setter only queues the state. The draw throws while applying states, before the queue is
  // emptied, so the entry is still there for a later draw or clear.
  device_->set_enable_blending(true);
  int first = 0, count = 3;
  EXPECT_EQ(Test_support::hal_failure([&] { device_->multi_draw_arrays(GA::Primitive_type::triangles, &first, &count, 1); }),
            "Device::apply_states ERROR, Current shader programe is null!");
  EXPECT_EQ(device_->device_state()->pending_states().size(), 1u);
}

TEST_F(Device_GL, clear_applies_pending_states_first_without_program) {
  // Paints the frame opaque black while every channel is still writable, which gives the masked
  // clear below a known red value to preserve.
  device_->clear(4, 0, 0, 0, 1, 1, 0);
  device_->set_color_mask(false, true, true, true);
  Gl_recorder recorder;
  device_->clear(4, 1, 1, 1, 1, 1, 0);
  // The order matters because glClear obeys the colour mask: a mask sent after the clear would let
  // red become 255.
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"ColorMask", "ClearColor", "Clear"}));
  // Red was masked: it keeps the black of the first clear.
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 10, 10, {0, 255, 255, 255}));
}

TEST_F(Device_GL, clear_flags_pick_the_buffers) {
  Gl_recorder recorder;
  // Flag 4 selects colour, as in the clear test above; 1 and 2 together select depth and stencil.
  // The depth 0.5 is exact in binary, so it survives the float to double conversion and can be
  // compared with equality.
  device_->clear(1 | 2, 0, 0, 0, 0, 0.5f, 7);
  device_->clear(0, 0, 0, 0, 0, 0, 0);
  auto clears = recorder.calls_named("Clear");
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[0].args[0], double(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
  EXPECT_EQ(clears[1].args[0], 0.0);  // an empty mask is still issued
  EXPECT_EQ(recorder.calls_named("ClearDepthf")[0].args[0], 0.5);
  EXPECT_EQ(recorder.calls_named("ClearStencil")[0].args[0], 7.0);
}

// Each row: the setter calls, then the arguments and names of the GL calls
// the next clear issues before its glClear.
struct State_case {
  const char* what;
  std::function<void(Device&)> set;
  // One inner vector per expected GL call, at the same index as its name. Enumerators are held as
  // doubles because the recorder stores every argument that way.
  std::vector<std::vector<double>> calls;
  std::vector<std::string> names;
};

// The rows share one device and run in order, so GL state carries over from row to row. A new row
// must set something that differs from what earlier rows left, or the call is dropped as redundant
// and the row fails.
TEST_F(Device_GL, render_states_become_their_gl_calls) {
  const std::vector<State_case> cases = {
      {"cull clockwise", [](Device& d) { d.set_cull_mode(GA::Cull_mode(1)); },
       {{GL_CW}, {GL_CULL_FACE}}, {"FrontFace", "Enable"}},
      {"cull none", [](Device& d) { d.set_cull_mode(GA::Cull_mode(0)); },
       {{GL_CCW}, {GL_CULL_FACE}}, {"FrontFace", "Disable"}},
      {"stencil faces differ",
       [](Device& d) { d.set_stencil_func(GA::Compare_function(2), GA::Compare_function(5), 3, 0x0F); },
       {{GL_FRONT, GL_EQUAL, 3, 0x0F}, {GL_BACK, GL_NOTEQUAL, 3, 0x0F}},
       {"StencilFuncSeparate", "StencilFuncSeparate"}},
      {"stencil faces equal",
       [](Device& d) { d.set_stencil_func(GA::Compare_function(7), GA::Compare_function(7), 1, 0xFF); },
       {{GL_FRONT_AND_BACK, GL_ALWAYS, 1, 0xFF}}, {"StencilFuncSeparate"}},
      {"stencil operations",
       [](Device& d) {
         // The first three values are for front faces and the last three for back faces, each in
         // glStencilOpSeparate's order: stencil fail, depth fail, pass. The value 9 comes out as
         // GL_KEEP.
         d.set_stencil_operation(GA::Stencil_operation(0), GA::Stencil_operation(3), GA::Stencil_operation(2),
                                 GA::Stencil_operation(7), GA::Stencil_operation(9), GA::Stencil_operation(6));
       },
       {{GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_REPLACE}, {GL_BACK, GL_INVERT, GL_KEEP, GL_DECR}},
       {"StencilOpSeparate", "StencilOpSeparate"}},
      {"blend function, out-of-range factor is zero",
       [](Device& d) {
         // Colour factors come first, then alpha: 4 and 5 give the usual source-alpha blend, 1
         // gives GL_ONE, and 11 falls back to GL_ZERO.
         d.set_blend_function(GA::Blend_factor(4), GA::Blend_factor(5), GA::Blend_factor(1), GA::Blend_factor(11));
       },
       {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO}}, {"BlendFuncSeparate"}},
      {"depth function above 7 is less", [](Device& d) { d.set_depth_func(GA::Compare_function(9)); },
       {{GL_LESS}}, {"DepthFunc"}},
      {"blend equation", [](Device& d) { d.set_blend_operation(GA::Blend_operation(3)); },
       {{GL_FUNC_REVERSE_SUBTRACT}}, {"BlendEquation"}},
      {"polygon mode issues nothing", [](Device& d) { d.set_polygon_fill_mode(GA::Polygon_mode(1)); }, {}, {}},
      {"ascending keys whatever the call order",
       [](Device& d) {
         // The setters run scissor, depth write, blending, and the expected calls come out in
         // exactly the reverse order, so they cannot be following the order of the setters.
         d.set_scissor_rect(1, 2, 30, 40);
         d.set_enable_depth_write(false);
         d.set_enable_blending(true);
       },
       {{GL_BLEND}, {GL_FALSE}, {1, 2, 30, 40}}, {"Enable", "DepthMask", "Scissor"}},
  };
  for (const State_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs before the recorder is installed, so a setter that called GL at once would go
    // unrecorded and its row would fail.
    c.set(*device_);
    Gl_recorder recorder;
    // With flags 0 the clear sets no clear values and issues just Clear(0), so whatever is
    // recorded before it comes from the pending states.
    device_->clear(0, 0, 0, 0, 0, 0, 0);
    std::vector<Call> issued = recorder.calls();
    // Guards the pop_back below, which is undefined on an empty vector.
    ASSERT_FALSE(issued.empty());
    issued.pop_back();  // the Clear
    // Must stop the test on a mismatch, since the loop indexes the row's names and calls by the
    // number of issued calls.
    ASSERT_EQ(issued.size(), c.names.size());
    for (std::size_t i = 0; i < issued.size(); ++i) {
      EXPECT_EQ(issued[i].name, c.names[i]);
      EXPECT_EQ(issued[i].args, c.calls[i]);
    }
  }
}

TEST_F(Device_GL, redundant_states_are_not_sent_again) {
  device_->set_enable_blending(true);
  device_->set_enable_depth_test(false);
  // Sends both states, so that from here on the device knows what GL holds.
  device_->clear(0, 0, 0, 0, 0, 0, 0);
  Gl_recorder recorder;
  device_->set_enable_blending(true);
  device_->set_enable_blending(true);
  device_->set_enable_depth_test(false);
  device_->clear(0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(recorder.names(), std::vector<std::string>{"Clear"});
  // The end of a frame forgets what GL has: the next frame sends it again.
  device_->unbind_objects();
  recorder.clear();
  device_->set_enable_blending(true);
  device_->set_enable_blending(true);
  // Setting blending twice still gives one Enable. Depth test was forgotten too but is not set
  // again, so it is not sent: a state goes out only after a setter asks for it.
  device_->clear(0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"Enable", "Clear"}));
}

TEST_F(Device_GL, draws_issue_their_ranges) {
  auto program = solid_program();
  // Needed before recording, as a draw without a current program throws.
  program->activate(device_);
  int firsts[] = {0, 4, 9};
  int counts[] = {3, 2, 1};
  Gl_recorder recorder;
  device_->multi_draw_arrays(GA::Primitive_type::triangle_strip, firsts, counts, 3);
  // A count of zero ranges issues no draw, so the total below stays at the three of the first
  // call.
  device_->multi_draw_arrays(GA::Primitive_type::lines, firsts, counts, 0);
  auto draws = recorder.calls_named("DrawArrays");
  ASSERT_EQ(draws.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].args, (std::vector<double>{GL_TRIANGLE_STRIP, double(firsts[i]), double(counts[i])}));
  }
  auto indices = Index_buffer::create(device_, 64, Index_buffer::Index_type::uint16);
  // With an element buffer bound, the last argument of glDrawElements is a byte offset into it and
  // not a client pointer; the expected values below rely on that.
  indices->bind(device_);
  recorder.clear();
  // The start index becomes a byte offset: 6 indices of 2 bytes give 12, and in the next draw 2
  // indices of 4 bytes give 8. The 0 and 64 do not appear in the GL call.
  device_->draw_elements(GA::Primitive_type(3), GA::Index_data_type(0), nullptr, 0, 64, 6, 12);
  device_->draw_elements(GA::Primitive_type(7), GA::Index_data_type(1), nullptr, 0, 64, 2, 3);
  auto elements = recorder.calls_named("DrawElements");
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].args, (std::vector<double>{GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 12}));
  EXPECT_EQ(elements[1].args, (std::vector<double>{GL_POINTS, 3, GL_UNSIGNED_INT, 8}));
}

TEST_F(Device_GL, extension_queries_match_substrings_of_the_extension_string) {
  EXPECT_TRUE(check_if_gl_extension_is_supported("OES_vertex_array_object"));
  // Mesa names only the OES form: no vertex-array objects for the layouts.
  EXPECT_FALSE(check_if_gl_extension_is_supported("ARB_vertex_array_object"));
  EXPECT_TRUE(map_buffer_is_supported(device_));
  EXPECT_TRUE(is_glsl_supported());
}

TEST_F(Device_GL, extension_entry_points_are_looked_up_once) {
  Gl_recorder recorder;
  load_GL_functions();
  load_GL_functions();
  EXPECT_EQ(recorder.count("GetProcAddress"), 0u);  // the fixture loaded them
  // gl() is the recording table here. It leaves a slot null when the driver's entry is null, so a
  // non-null slot shows that the driver's function was found.
  EXPECT_NE(gl().MapBufferOES, nullptr);
  EXPECT_NE(gl().DiscardFramebufferEXT, nullptr);
}

TEST_F(Device_GL, gl_errors_are_reported_and_drained) {
  EXPECT_EQ(get_gl_error(), 0u);
  // Goes straight through the table without the checked macro, so the error stays queued for
  // get_gl_error.
  gl().Enable(0x1234);  // no such capability
  EXPECT_EQ(get_gl_error(), unsigned(GL_INVALID_ENUM));
  // Reading an error also removes it, so a second query finds nothing.
  EXPECT_EQ(get_gl_error(), 0u);
  gl().Enable(0x1234);
  // A negative size raises GL_INVALID_VALUE, a different error from the one above. GL may hold
  // several error flags at once, so clearing has to read until none is left.
  gl().Viewport(0, 0, -1, -1);
  clear_gl_errors();
  EXPECT_EQ(get_gl_error(), 0u);
  // The checked call of debug builds keeps the error for the next query.
  PELLTIDE_GL(Enable(0x1234));
  EXPECT_EQ(get_gl_error(), unsigned(GL_INVALID_ENUM));
}

TEST_F(Device_GL, rendering_hints_are_issued_at_once) {
  Gl_recorder recorder;
  // No draw or clear follows: these calls bypass the pending states and reach GL straight away.
  set_rendering_hints(device_);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"DepthMask", "Hint"}));
  // The fixture binds its 64 x 64 frame without going through the device, so the device's own size
  // is still zero.
  EXPECT_EQ(device_->get_back_buffer_dimentions(), std::make_pair(0, 0));
}

// GL names are per context, and a new context hands out the same numbers
// again. Objects made on a context that was lost (the host then makes a new
// context and a new device) leave the new context's objects that carry
// their numbers alone; the new context's objects delete their own.
TEST(Device_contexts_GL, objects_of_a_lost_context_leave_the_new_context_s_objects_alone) {
  struct Objects {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Vertex_buffer> buffer;
    std::shared_ptr<Shader_program> program;
    std::shared_ptr<Frame_buffer> frame_buffer;
    // The order here (texture, buffer, program, frame buffer) is the one known() indexes by;
    // change both together.
    std::vector<unsigned> names() const {
      return {static_cast<Texture_ogl&>(*texture).texture_gl(), static_cast<Vertex_buffer_OGL&>(*buffer).buffer_gl(),
              static_cast<Shader_program_OGL&>(*program).program_gl(),
              static_cast<Frame_buffer_OGL&>(*frame_buffer).framebuffer_gl()};
    }
    // Whether GL knows each name as an object of its kind.
    static std::vector<bool> known(const std::vector<unsigned>& n) {
      // These queries answer for the context current at the time of the call, so the same numbers
      // can be tested after the objects that owned them are gone.
      return {glIsTexture(n[0]) == GL_TRUE, glIsBuffer(n[1]) == GL_TRUE, glIsProgram(n[2]) == GL_TRUE,
              glIsFramebuffer(n[3]) == GL_TRUE};
    }
  };
  const auto make = [](const std::shared_ptr<Device>& device) {
    Texture_desc desc;
    desc.width = 4;
    desc.height = 4;
    Objects objects{
        Texture::create(device, desc), Vertex_buffer::create(device, 64),
        Shader_program::create(device, Test_support::solid_vertex_source, Test_support::solid_fragment_source, "solid"),
        Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Frame_buffer::Usage::render_only,
                             Frame_buffer::Use_depth_stencil_buffer::without_depth_stencil)};
    // glIsFramebuffer reports a generated name as a frame buffer only once it has been bound, so
    // without this the check for the new context would fail.
    objects.frame_buffer->bind(device, 8, 8);
    // Has to be done by hand, because unbind_objects leaves the frame buffer in the cache.
    objects.frame_buffer->un_bind(device);
    device->unbind_objects();
    return objects;
  };
  const std::vector<bool> all{true, true, true, true};
  const std::vector<bool> none{false, false, false, false};

  // Held by pointer so that it can be destroyed in mid-test, while its device and objects are
  // still alive.
  auto lost_context = std::make_unique<Test_support::Gl_context>();
  load_GL_functions();
  // The device's bind cache holds the buffer last bound for data: the
  // objects go with their device.
  auto lost_device = Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  Objects lost = make(lost_device);
  // Copied now, since the objects are released before the test ends and could not be asked for
  // their names later.
  const std::vector<unsigned> lost_names = lost.names();
  lost_context.reset();

  Test_support::Gl_context context;
  auto device = Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  Objects current = make(device);
  // The comparison below gives the test its force: if the numbers differed, a stale delete would
  // miss the new objects and the later check would pass without proving anything.
  const std::vector<unsigned> names = current.names();
  // The driver counts from 1 in every context: the same numbers.
  EXPECT_EQ(names, lost_names);
  // Released only after the new objects exist, so a destructor that deleted by number alone would
  // destroy the new object with that number.
  lost = Objects();
  lost_device.reset();
  EXPECT_EQ(Objects::known(names), all);
  EXPECT_EQ(get_gl_error(), 0u);
  current = Objects();
  // The device has to go too before the names are checked, as its bind cache can keep a buffer
  // alive after current is emptied.
  device.reset();
  EXPECT_EQ(Objects::known(names), none);
  EXPECT_EQ(get_gl_error(), 0u);
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
