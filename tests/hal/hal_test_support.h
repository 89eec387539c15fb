// Test support of the device layer: a recording entry-point table that
// forwards every call to the driver's, and the fixture of the GL suites (a
// context, a 64 x 64 frame bound, a device). GetError is forwarded without
// being recorded: debug builds query it after every call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"
#include "hal/gl/gl_functions.h"
#include "common/exception.h"
#include "tests/support/expect_exception.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Test_support {

class Gl_recorder {
 public:
  struct Call {
    std::string name;  // without the gl prefix
    std::vector<double> args;  // numbers as given; pointers as addresses
  };

  // Installs the recording table over the one in use. Requires: the
  // extension entry points are loaded (HAL::load_GL_functions).
  Gl_recorder() {
    active_ = this;
    real_ = &HAL::gl();
#define PELLTIDE_TEST_RECORD_SLOT_(ret, name, params, args) \
  table_.name = real_->name != nullptr ? &Forward_::name : nullptr;
    PELLTIDE_GL_CORE_FUNCTIONS(PELLTIDE_TEST_RECORD_SLOT_)
    PELLTIDE_GL_EXTENSION_FUNCTIONS(PELLTIDE_TEST_RECORD_SLOT_)
#undef PELLTIDE_TEST_RECORD_SLOT_
    table_.GetError = &Forward_::GetError_unrecorded;
    table_.GetProcAddress = &Forward_::GetProcAddress;
    previous_ = HAL::set_gl_functions(&table_);
  }
  ~Gl_recorder() {
    HAL::set_gl_functions(previous_);
    active_ = nullptr;
  }
  Gl_recorder(const Gl_recorder&) = delete;
  Gl_recorder& operator=(const Gl_recorder&) = delete;

  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  std::vector<Call> calls_named(const std::string& name) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
      if (call.name == name) found.push_back(call);
    }
    return found;
  }
  std::size_t count(const std::string& name) const { return calls_named(name).size(); }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const Call& call : calls_) all.push_back(call.name);
    return all;
  }

 private:
  template <class T>
  static double number_(T value) {
    if constexpr (std::is_pointer_v<T>) {
      return double(reinterpret_cast<std::uintptr_t>(value));
    } else {
      return double(value);
    }
  }
  template <class... T>
  static void record_(const char* name, T... values) {
    active_->calls_.push_back(Call{name, {number_(values)...}});
  }

  struct Forward_ {
#define PELLTIDE_TEST_FORWARD_(ret, name, params, args)                                     \
  static ret GL_APIENTRY name params {                                                       \
    std::apply([](auto... values) { record_(#name, values...); }, std::make_tuple args);     \
    return active_->real_->name args;                                                        \
  }
    PELLTIDE_GL_CORE_FUNCTIONS(PELLTIDE_TEST_FORWARD_)
    PELLTIDE_GL_EXTENSION_FUNCTIONS(PELLTIDE_TEST_FORWARD_)
#undef PELLTIDE_TEST_FORWARD_
    static GLenum GL_APIENTRY GetError_unrecorded() { return active_->real_->GetError(); }
    static __eglMustCastToProperFunctionPointerType EGLAPIENTRY GetProcAddress(const char* name) {
      record_("GetProcAddress");
      return active_->real_->GetProcAddress(name);
    }
  };

  static inline Gl_recorder* active_ = nullptr;
  const HAL::Gl_functions* real_ = nullptr;
  const HAL::Gl_functions* previous_ = nullptr;
  HAL::Gl_functions table_;
  std::vector<Call> calls_;
};

// The message of the Common::Exception that call throws ("" for none).
template <class Call>
std::string hal_failure(Call&& call) {
  return message_of<std::shared_ptr<Common::Exception>>(std::forward<Call>(call));
}

// GLSL ES 1.00 of a program filling with the uniform "colour" at the
// attribute "position" (clip space).
constexpr const char* solid_vertex_source =
    "attribute vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
constexpr const char* solid_fragment_source =
    "precision mediump float;\n"
    "uniform vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n";

// The texels of a 2D RGBA texture, texel row 0 first (GL's order), read by
// attaching it to a frame buffer of its own; the frame binding is restored.
inline std::vector<Rgba> read_texels(unsigned texture, int width, int height) {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<Rgba> texels(std::size_t(width) * std::size_t(height));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glDeleteFramebuffers(1, &framebuffer);
  return texels;
}

// A device on a fresh context, drawing into a 64 x 64 frame.
class Hal_test : public Gl_test {
 protected:
  Hal_test() : frame_(64, 64, true) {
    HAL::load_GL_functions();
    // An error an earlier test left unread belongs to another context.
    HAL::clear_gl_errors();
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  // Unbinds what the device's cache holds before the context goes.
  ~Hal_test() override {
    if (device_) device_->unbind_objects();
  }

  std::shared_ptr<HAL::Shader_program> solid_program() const {
    return HAL::Shader_program::create(device_, solid_vertex_source, solid_fragment_source, "solid");
  }
  // Draws clip-space (x, y) pairs at the attribute "position" with the program.
  void draw_positions(const std::shared_ptr<HAL::Shader_program>& program, const std::vector<float>& xy,
                      Graphics_abstraction::Primitive_type type) const {
    const int bytes = int(xy.size() * sizeof(float));
    auto buffer = HAL::Vertex_buffer::create(device_, bytes);
    buffer->set_data(device_, xy.data(), 0, bytes, false, false);
    auto layout = HAL::Vertex_attributes::create(
        device_, {{HAL::Vertex_attributes::Vertex_element_type(1), 0, 2, "position", 0}}, {{0, 8}});
    ASSERT_TRUE(layout->initialize(device_, program));
    program->activate(device_);
    buffer->bind(device_, 8, 0);
    layout->enable_attributes(device_, nullptr);
    int first = 0, count = int(xy.size() / 2);
    device_->multi_draw_arrays(type, &first, &count, 1);
    layout->disable_attributes(device_);
    buffer->unbind(device_);
  }

  Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

}  // namespace Test_support
}  // namespace Kaldo_pelltide
