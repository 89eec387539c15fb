// The native entry-point table, the installed table and the debug call check.
#include "hal/gl/gl_functions.h"

#include <cstdio>

namespace Kaldo_pelltide {
namespace HAL {

namespace {

Gl_functions make_native_table_() {
  Gl_functions table;
#define PELLTIDE_GL_NATIVE_(ret, name, params, args) table.name = &gl##name;
  PELLTIDE_GL_CORE_FUNCTIONS(PELLTIDE_GL_NATIVE_)
#undef PELLTIDE_GL_NATIVE_
  table.GetProcAddress = &eglGetProcAddress;
  return table;
}

const Gl_functions* installed_ = nullptr;
thread_local GLenum checked_error_ = GL_NO_ERROR;

}  // namespace

Gl_functions& native_gl_functions() {
  static Gl_functions table = make_native_table_();
  return table;
}

const Gl_functions& gl() { return installed_ != nullptr ? *installed_ : native_gl_functions(); }

const Gl_functions* set_gl_functions(const Gl_functions* table) {
  const Gl_functions* previous = installed_ != nullptr ? installed_ : &native_gl_functions();
  installed_ = table == &native_gl_functions() ? nullptr : table;
  return previous;
}

GLenum take_checked_gl_error() {
  GLenum error = checked_error_;
  checked_error_ = GL_NO_ERROR;
  return error;
}

Gl_call_check::~Gl_call_check() {
  GLenum error = gl().GetError();
  if (error == GL_NO_ERROR) return;
  std::fprintf(stderr, "%s failed with GL error 0x%04x at %s:%d\n", call_, unsigned(error), file_, line_);
  // The first error is the one GL would have kept for the next query.
  if (checked_error_ == GL_NO_ERROR) checked_error_ = error;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
