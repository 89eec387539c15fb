// Frame_buffer: lazy GL objects, attachments, read-back and copies on real GL.
#include "hal/resources/frame_buffer.h"

#include <gtest/gtest.h>

#include "hal/device/bind_helper.h"
#include "hal/resources/frame_buffer_ogl.h"
#include "hal/resources/texture_ogl.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;
using Test_support::Rgba;
using Usage = Frame_buffer::Usage;

// Runs a Frame_buffer on a real GL context and checks it through GL queries, pixels read back and
// the calls Gl_recorder saw. A test makes a buffer without GL objects, and bind() with a size is
// what creates them; status queries and read-back then act on the bound frame, so they come before
// un_bind(). The device and the frame bound beforehand come from the fixture, and un_bind() has to
// give that frame back. Refused calls show up in two ways: a false result, or a message that
// hal_failure() returns, empty when nothing failed.
class Frame_buffer_GL : public Test_support::Hal_test {
 protected:
  // Gives no size, because the size arrives with bind(); until then the object reports width 0 and
  // has nothing to read.
  std::shared_ptr<Frame_buffer> make(Usage usage, bool depth = false) const {
    return Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, usage,
                                depth ? Frame_buffer::Use_depth_stencil_buffer::with_depth_stencil
                                      : Frame_buffer::Use_depth_stencil_buffer::without_depth_stencil);
  }
  // Red over the top half (GL's upper rows), blue below.
  void paint_halves(int width, int height) const {
    // glClear ignores the viewport but obeys the scissor box, so the box is what limits each
    // colour to its half. Without it the second clear would paint the whole frame red.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height / 2);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The upper box takes whatever the halving left over, so an odd height has no unpainted row:
    // height 5 gives 2 blue rows and 3 red ones.
    glScissor(0, height / 2, width, height - height / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test is context state and would clip later clears and draws of the same test if
    // it stayed on.
    glDisable(GL_SCISSOR_TEST);
  }
};

const Rgba frame_buffer_red{255, 0, 0, 255}, frame_buffer_blue{0, 0, 255, 255};

// Counts GenFramebuffers to tell a bind that creates from one that does not: 1 after two binds at
// 256 by 256, 2 once the width becomes 512.
TEST_F(Frame_buffer_GL, made_at_the_first_bind_and_again_for_another_size) {
  auto frame_buffer = make(Usage::render_only);
  EXPECT_EQ(frame_buffer->width(), 0);
  Gl_recorder recorder;
  frame_buffer->bind(device_, 256, 256);
  frame_buffer->bind(device_, 256, 256);  // the cache holds it: nothing
  EXPECT_EQ(recorder.count("GenFramebuffers"), 1u);
  // Held across the resize so that the pointer comparison further down can show that callers may
  // keep the texture object while its GL name is replaced.
  auto texture = frame_buffer->texture();
  ASSERT_TRUE(texture);
  EXPECT_TRUE(texture->desc().render_target);
  frame_buffer->un_bind(device_);
  frame_buffer->bind(device_, 512, 256);
  EXPECT_EQ(recorder.count("GenFramebuffers"), 2u);
  EXPECT_EQ(frame_buffer->texture(), texture);  // the same object, a new name and size
  EXPECT_EQ(texture->desc().width, 512);
  EXPECT_EQ(texture->desc().height, 256);
  // The status query looks at whatever framebuffer is bound now, so it has to run before un_bind()
  // or it would judge the fixture's frame.
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  frame_buffer->un_bind(device_);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  // The binding to return to is the fixture's own framebuffer and not name 0, so un_bind() has to
  // restore what was there before.
  EXPECT_EQ(GLuint(bound), frame_.framebuffer());  // the previous binding again
}

// Completeness alone would also hold for a frame with colour only, so the test also asks for the
// depth texture and counts the bits GL sees: 24 of depth plus 8 of stencil.
TEST_F(Frame_buffer_GL, depth_stencil_attachments_complete_the_frame) {
  auto frame_buffer = make(Usage::render_only, true);
  frame_buffer->bind(device_, 32, 32);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  ASSERT_TRUE(frame_buffer->depth_texture());
  EXPECT_EQ(frame_buffer->depth_texture()->desc().pixel_format, GA::Pixel_format::d24fs8);
  GLint stencil_bits = 0, depth_bits = 0;
  // Both queries describe the framebuffer bound at this moment, hence their place before
  // un_bind().
  glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  EXPECT_EQ(stencil_bits, 8);
  EXPECT_EQ(depth_bits, 24);
  frame_buffer->un_bind(device_);
}

// The two read_pixels() forms differ in row order: the one filling bits() stores the top row
// first, while the one with a rectangle counts y from the bottom as GL does.
TEST_F(Frame_buffer_GL, read_back_comes_top_row_first) {
  auto frame_buffer = make(Usage::read_pixel_data);
  // With the right usage but no bind yet, the result is false and not a failure.
  EXPECT_FALSE(frame_buffer->read_pixels(device_));  // nothing made yet
  frame_buffer->bind(device_, 8, 4);
  paint_halves(8, 4);
  ASSERT_TRUE(frame_buffer->read_pixels(device_));
  const auto* bits = reinterpret_cast<const Rgba*>(frame_buffer->bits());
  EXPECT_EQ(bits[0], frame_buffer_red);
  // The frame is 8 wide and 4 high, so its red half is the first 16 pixels: index 15 is the last
  // red one and index 16 starts the blue rows.
  EXPECT_EQ(bits[8 * 2 - 1], frame_buffer_red);
  EXPECT_EQ(bits[8 * 2], frame_buffer_blue);
  Rgba one;
  EXPECT_TRUE(frame_buffer->read_pixels(device_, 0, 0, 1, 1, reinterpret_cast<unsigned char*>(&one)));
  EXPECT_EQ(one, frame_buffer_blue);  // (0, 0) is the bottom left
  // From x = 1, 8 pixels would end at column 9 of 8. The range has to be refused before anything
  // is written, since the destination holds one pixel only.
  EXPECT_FALSE(frame_buffer->read_pixels(device_, 1, 0, 8, 1, reinterpret_cast<unsigned char*>(&one)));
  EXPECT_FALSE(frame_buffer->read_pixels(device_, 0, -1, 1, 1, reinterpret_cast<unsigned char*>(&one)));
  EXPECT_FALSE(frame_buffer->read_pixels(device_, 0, 0, 1, 1, nullptr));
  frame_buffer->un_bind(device_);
  auto render_only = make(Usage::render_only);
  // This buffer was never bound either, yet the outcome is a failure and not false, so the usage
  // is checked before the existence of the GL objects.
  EXPECT_EQ(Test_support::hal_failure([&] { render_only->read_pixels(device_); }),
            "Frame buffer mode isn't' Usage::read_pixel_data.");
}

// The frame is 8 by 8 and the target 4 by 4, so a rectangle can fit one and overrun the other.
// Both limits are tried, each with its own message.
TEST_F(Frame_buffer_GL, copies_to_textures_inside_both) {
  auto frame_buffer = make(Usage::render_only);
  Texture_desc desc;
  desc.width = 4;
  desc.height = 4;
  auto target = Texture::create(device_, desc);
  const std::string not_bound =
      "Frame_buffer_OGL::copy_to_texture() - a buffer must be bound in order to copy it onto a target texture.";
  // Bound once and released from the binding, so the GL objects exist and the failure below can
  // only be about not being bound.
  frame_buffer->bind(device_, 8, 8);
  frame_buffer->un_bind(device_);
  EXPECT_EQ(Test_support::hal_failure([&] { frame_buffer->copy_to_texture(device_, 0, 0, 1, 1, 0, 0, target); }),
            not_bound);
  frame_buffer->bind(device_, 8, 8);
  paint_halves(8, 8);
  const std::string bad_size = "Frame_buffer_OGL::copy_to_texture() - bad size or offsets.";
  const std::string outside =
      "Frame_buffer_OGL::copy_to_texture() - bad dimensions, the current input values will attempt to read or copy "
      "out of bounds.";
  struct Case {
    int x, y, w, h, tx, ty;
    const std::string* message;
  };
  // An empty size or a negative offset on either side is a bad size. Overruns are counted from the
  // offset: 5 + 4 = 9 passes the frame's width of 8, and 3 + 2 = 5 passes the target's 4. The 1 by
  // 1 copy to (3, 2) ends at column 4 and row 3, so it just fits.
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0, &bad_size}, {0, -1, 1, 1, 0, 0, &bad_size}, {0, 0, 1, 1, -1, 0, &bad_size},
      {5, 0, 4, 1, 0, 0, &outside},  {0, 0, 1, 1, 3, 2, nullptr},    {0, 0, 2, 2, 3, 0, &outside},
  };
  for (const Case& c : cases) {
    std::string message = Test_support::hal_failure(
        [&] { EXPECT_TRUE(frame_buffer->copy_to_texture(device_, c.x, c.y, c.w, c.h, c.tx, c.ty, target)); });
    // A null message marks the case that must succeed, for which hal_failure() returns an empty
    // string.
    EXPECT_EQ(message, c.message ? *c.message : "") << c.x << " " << c.w << " " << c.tx;
  }
  EXPECT_FALSE(frame_buffer->copy_to_texture(device_, 0, 0, 1, 1, 0, 0, nullptr));
  // The rectangle at (2, 5) of the frame (red) to (1, 1) of the target.
  EXPECT_TRUE(frame_buffer->copy_to_texture(device_, 2, 5, 2, 2, 1, 1, target));
  // Source rows 5 and 6 lie in the red half, which starts at row 4. The 2 by 2 block lands on
  // texels (1, 1) to (2, 2), so its corners are at 1 * 4 + 1 = 5 and 2 * 4 + 2 = 10.
  auto texels = Test_support::read_texels(static_cast<Texture_ogl&>(*target).texture_gl(), 4, 4);
  EXPECT_EQ(texels[1 * 4 + 1], frame_buffer_red);
  EXPECT_EQ(texels[2 * 4 + 2], frame_buffer_red);
  frame_buffer->un_bind(device_);
}

TEST_F(Frame_buffer_GL, the_display_picture_copies_into_the_colour_texture) {
  // Painted before the new buffer is bound, so the halves go into the fixture's frame, which is
  // the source of the copy.
  paint_halves(64, 64);  // the frame bound before: blue below, red above
  auto frame_buffer = make(Usage::render_only);
  EXPECT_FALSE(frame_buffer->read_from_display_buffer(device_, 4, 4));  // not bound
  frame_buffer->bind(device_, 8, 8);
  ASSERT_TRUE(frame_buffer->read_from_display_buffer(device_, 8, 8));
  // The copy has to read from another framebuffer, so this checks that the buffer is bound again
  // afterwards and that drawing would still go into it.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), static_cast<Frame_buffer_OGL&>(*frame_buffer).framebuffer_gl());
  frame_buffer->un_bind(device_);
  auto texels = Test_support::read_texels(static_cast<Texture_ogl&>(*frame_buffer->texture()).texture_gl(), 8, 8);
  EXPECT_EQ(texels[0], frame_buffer_blue);  // the lower left of the display
  // Texel 63 is (7, 7), the far corner of the copy. It is blue because row 7 is below the source's
  // red half, which starts at row 32; a copy that shrank the whole 64 by 64 picture would be red
  // here.
  EXPECT_EQ(texels[63], frame_buffer_blue);
}

// Each refused pair breaks one condition on purpose: a colour texture needs the render target flag
// and a colour format, a depth texture needs the flag and d24fs8.
TEST_F(Frame_buffer_GL, given_textures_are_checked_and_attached) {
  Texture_desc colour_desc;
  colour_desc.width = colour_desc.height = 16;
  auto plain = Texture::create(device_, colour_desc);
  colour_desc.render_target = true;
  auto colour = Texture::create(device_, colour_desc);
  // Tries to create a frame buffer from colour texture c and depth texture d and returns the
  // failure message, whichever of the two is at fault.
  auto no_depth = [&](const std::shared_ptr<Texture>& c, const std::shared_ptr<Texture>& d) {
    return Test_support::hal_failure(
        [&] { Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Usage::render_only, c, d); });
  };
  EXPECT_EQ(no_depth(plain, nullptr), "color attatchment texture must be a render target.");
  EXPECT_EQ(no_depth(nullptr, colour), "bad depth/stencil attatchment pixel format, must be Pixel_format::d24fs8.");
  Texture_desc depth_desc = colour_desc;
  depth_desc.pixel_format = GA::Pixel_format::d24fs8;
  auto depth = Texture::create(device_, depth_desc);
  // This texture is a render target, so only its depth format can be the reason for the refusal.
  EXPECT_EQ(no_depth(depth, nullptr), "bad color attatchment pixel format, must be Pixel_format::b8g8r8a8.");
  depth_desc.render_target = false;
  EXPECT_EQ(no_depth(nullptr, Texture::create(device_, depth_desc)),
            "depth/stencil attatchment texture must be a render target.");

  // Both textures are valid now and measure 16 by 16, the size given to bind() below.
  auto frame_buffer = Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Usage::read_pixels_to_caller,
                                           colour, depth);
  frame_buffer->bind(device_, 16, 16);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(frame_buffer->texture(), colour);
  // A depth-format texture as colour is ignored.
  frame_buffer->set_color_attatchment(device_, depth);
  EXPECT_EQ(frame_buffer->texture(), colour);
  frame_buffer->un_bind(device_);
  // The attachment setters work on the bound frame. After un_bind() they fail loudly, even for
  // textures that were accepted at creation.
  EXPECT_EQ(Test_support::hal_failure([&] { frame_buffer->set_color_attatchment(device_, colour); }),
            "Frame_buffer_OGL::set_color_attatchment() frame buffer is not initialized or bound.");
  EXPECT_EQ(Test_support::hal_failure([&] { frame_buffer->set_depth_stencil_attatchment(device_, depth); }),
            "Frame_buffer_OGL::set_depth_stencil_attatchment frame buffer is not initialized or bound.");
  // Released and bound again, the given textures still carry their pictures' names.
  frame_buffer->release_renderer_resources();
  // Textures handed in by the caller keep their GL names through the release, unlike those the
  // frame buffer made itself, whose names become 0.
  EXPECT_NE(static_cast<Texture_ogl&>(*colour).texture_gl(), 0u);
  frame_buffer->bind(device_, 16, 16);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  frame_buffer->un_bind(device_);
}

// Releasing while bound clears the object's size but not the bind cache, so creation waits for an
// un_bind() followed by a bind().
TEST_F(Frame_buffer_GL, releasing_makes_the_next_bind_initialise_again) {
  auto frame_buffer = make(Usage::render_only);
  // Installed before the first bind so that the count covers each framebuffer the test creates.
  Gl_recorder recorder;
  frame_buffer->bind(device_, 16, 16);
  frame_buffer->release_renderer_resources();
  EXPECT_EQ(frame_buffer->width(), 0);
  frame_buffer->bind(device_, 16, 16);  // still the cache's: nothing
  EXPECT_EQ(recorder.count("GenFramebuffers"), 1u);
  // Takes the buffer out of the cache. Without this the following bind would be skipped like the
  // previous one and the count would stay at 1.
  frame_buffer->un_bind(device_);
  frame_buffer->bind(device_, 16, 16);
  EXPECT_EQ(recorder.count("GenFramebuffers"), 2u);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  frame_buffer->un_bind(device_);
}

// A texture name is deleted once: after the frame buffer released its
// names, GL may hand them out again, and destroying the frame buffer (with
// its texture objects) must not delete the new owner's texture.
TEST_F(Frame_buffer_GL, released_texture_names_are_not_deleted_again) {
  // Asks for depth as well, so there are two texture names to release and possibly reuse.
  auto frame_buffer = make(Usage::read_pixel_data, true);
  frame_buffer->bind(device_, 16, 16);
  frame_buffer->un_bind(device_);
  // Keeps the texture object alive past the release, so its own destructor still runs later and
  // could delete a stale name.
  auto colour = frame_buffer->texture();
  frame_buffer->release_renderer_resources();
  EXPECT_EQ(static_cast<Texture_ogl&>(*colour).texture_gl(), 0u);  // told it has none
  Texture_desc desc;
  desc.width = desc.height = 4;
  std::vector<std::shared_ptr<Texture>> others;
  for (int i = 0; i < 4; ++i) others.push_back(Texture::create(device_, desc));  // may reuse the names
  // The test's reference goes first, so destroying the frame buffer afterwards drops what it still
  // holds; by then both destructors have had their chance to delete a name.
  colour.reset();
  frame_buffer.reset();
  for (const auto& other : others) EXPECT_EQ(glIsTexture(static_cast<Texture_ogl&>(*other).texture_gl()), GL_TRUE);
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
