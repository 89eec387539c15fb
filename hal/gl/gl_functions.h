// The one table of OpenGL ES 2 entry points through which the device layer
// reaches GL, and the checked call that goes through it. The native table
// calls the driver; a test may install a table of its own that forwards to
// it (to record calls). Tables are installed on the GL thread before drawing;
// the extension entries are filled by load_GL_functions (hal/device/gl_utils.h).
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace Kaldo_pelltide {
namespace HAL {

// X(return type, name without the gl prefix, parameter list, argument list):
// the core entry points, linked from the GLES 2 library.
#define PELLTIDE_GL_CORE_FUNCTIONS(X)                                                                        \
  X(void, ActiveTexture, (GLenum texture), (texture))                                                      \
  X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                \
  X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                    \
  X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                     \
  X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                 \
  X(void, BlendEquation, (GLenum mode), (mode))                                                            \
  X(void, BlendFuncSeparate, (GLenum sc, GLenum dc, GLenum sa, GLenum da), (sc, dc, sa, da))              \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                    \
    (target, size, data, usage))                                                                           \
  X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),              \
    (target, offset, size, data))                                                                          \
  X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                             \
  X(void, Clear, (GLbitfield mask), (mask))                                                                \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                          \
  X(void, ClearDepthf, (GLfloat d), (d))                                                                   \
  X(void, ClearStencil, (GLint s), (s))                                                                    \
  X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                  \
  X(void, CompileShader, (GLuint shader), (shader))                                                        \
  X(void, CopyTexImage2D,                                                                                  \
    (GLenum target, GLint level, GLenum format, GLint x, GLint y, GLsizei w, GLsizei h, GLint border),     \
    (target, level, format, x, y, w, h, border))                                                           \
  X(void, CopyTexSubImage2D,                                                                               \
    (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei w, GLsizei h),    \
    (target, level, xoffset, yoffset, x, y, w, h))                                                         \
  X(GLuint, CreateProgram, (void), ())                                                                     \
  X(GLuint, CreateShader, (GLenum type), (type))                                                           \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                 \
  X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                  \
  X(void, DeleteProgram, (GLuint program), (program))                                                      \
  X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))               \
  X(void, DeleteShader, (GLuint shader), (shader))                                                         \
  X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                              \
  X(void, DepthFunc, (GLenum func), (func))                                                                \
  X(void, DepthMask, (GLboolean flag), (flag))                                                             \
  X(void, Disable, (GLenum cap), (cap))                                                                    \
  X(void, DisableVertexAttribArray, (GLuint index), (index))                                               \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                     \
  X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                    \
    (mode, count, type, indices))                                                                          \
  X(void, Enable, (GLenum cap), (cap))                                                                     \
  X(void, EnableVertexAttribArray, (GLuint index), (index))                                                \
  X(void, Finish, (void), ())                                                                              \
  X(void, FramebufferTexture2D,                                                                            \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),                     \
    (target, attachment, textarget, texture, level))                                                       \
  X(void, FrontFace, (GLenum mode), (mode))                                                                \
  X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                          \
  X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                           \
  X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                       \
  X(void, GenerateMipmap, (GLenum target), (target))                                                       \
  X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                       \
  X(GLenum, GetError, (void), ())                                                                          \
  X(void, GetIntegerv, (GLenum pname, GLint* data), (pname, data))                                         \
  X(void, GetProgramInfoLog, (GLuint program, GLsizei size, GLsizei* length, GLchar* log),                 \
    (program, size, length, log))                                                                          \
  X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))           \
  X(void, GetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei* length, GLchar* log),                   \
    (shader, size, length, log))                                                                           \
  X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))              \
  X(const GLubyte*, GetString, (GLenum name), (name))                                                      \
  X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                      \
  X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                              \
  X(void, LinkProgram, (GLuint program), (program))                                                        \
  X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                        \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),  \
    (x, y, w, h, format, type, pixels))                                                                    \
  X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                 \
  X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),  \
    (shader, count, string, length))                                                                       \
  X(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask)) \
  X(void, StencilMask, (GLuint mask), (mask))                                                              \
  X(void, StencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),                    \
    (face, sfail, dpfail, dppass))                                                                         \
  X(void, TexImage2D,                                                                                      \
    (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format,  \
     GLenum type, const void* pixels),                                                                     \
    (target, level, internalformat, w, h, border, format, type, pixels))                                   \
  X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))               \
  X(void, TexSubImage2D,                                                                                   \
    (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,       \
     const void* pixels),                                                                                  \
    (target, level, x, y, w, h, format, type, pixels))                                                     \
  X(void, Uniform1f, (GLint location, GLfloat v0), (location, v0))                                         \
  X(void, Uniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))                         \
  X(void, Uniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))         \
  X(void, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),                     \
    (location, v0, v1, v2, v3))                                                                            \
  X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
  X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
  X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
  X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
  X(void, Uniform1i, (GLint location, GLint v0), (location, v0))                                           \
  X(void, Uniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))                             \
  X(void, Uniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2))               \
  X(void, Uniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3)) \
  X(void, Uniform1iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))               \
  X(void, Uniform2iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))               \
  X(void, Uniform3iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))               \
  X(void, Uniform4iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))               \
  X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),    \
    (location, count, transpose, value))                                                                   \
  X(void, UseProgram, (GLuint program), (program))                                                         \
  X(void, VertexAttribPointer,                                                                             \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),    \
    (index, size, type, normalized, stride, pointer))                                                      \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

// The optional extension entry points, null until load_GL_functions looks
// them up by "gl" followed by the name.
#define PELLTIDE_GL_EXTENSION_FUNCTIONS(X)                                                       \
  X(void, BindVertexArrayOES, (GLuint array), (array))                                           \
  X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                 \
  X(void, GenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))                          \
  X(GLboolean, IsVertexArrayOES, (GLuint array), (array))                                        \
  X(void*, MapBufferOES, (GLenum target, GLenum access), (target, access))                       \
  X(GLboolean, UnmapBufferOES, (GLenum target), (target))                                        \
  X(void, DiscardFramebufferEXT, (GLenum target, GLsizei count, const GLenum* attachments),      \
    (target, count, attachments))

// One entry point of each kind; null where a table lacks it.
struct Gl_functions {
#define PELLTIDE_GL_FIELD_(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
  PELLTIDE_GL_CORE_FUNCTIONS(PELLTIDE_GL_FIELD_)
  PELLTIDE_GL_EXTENSION_FUNCTIONS(PELLTIDE_GL_FIELD_)
#undef PELLTIDE_GL_FIELD_
  // eglGetProcAddress: how the extension entries are found.
  __eglMustCastToProperFunctionPointerType(EGLAPIENTRY* GetProcAddress)(const char* name) = nullptr;
};

// The table of the driver: core entries set, extension entries as
// load_GL_functions left them. Written only by load_GL_functions.
Gl_functions& native_gl_functions();

// The table in use (the native one unless another was installed).
const Gl_functions& gl();

// Installs a table (null: the native one again) and returns the one it
// replaces. Requires: the table outlives its use; GL thread only.
const Gl_functions* set_gl_functions(const Gl_functions* table);

// A GL error the checked call took from GL in a debug build, handed to the
// next error query (HAL::get_gl_error) so that checking loses nothing.
// Per thread, as GL contexts are. Returns GL_NO_ERROR when none is held.
GLenum take_checked_gl_error();

// Debug builds: after the call, queries GL and reports "<call> failed with GL
// error 0x<code> at <file>:<line>" on standard error, keeping the error
// for the next error query.
class Gl_call_check {
 public:
  Gl_call_check(const char* call, const char* file, int line) : call_(call), file_(file), line_(line) {}
  ~Gl_call_check();
  Gl_call_check(const Gl_call_check&) = delete;
  Gl_call_check& operator=(const Gl_call_check&) = delete;

 private:
  const char* call_;
  const char* file_;
  int line_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide

// PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, name)): the call through the table in
// use; in debug builds checked afterwards (the check object lives to the end
// of the full expression, so it runs after the call and keeps its value).
#ifdef NDEBUG
#define PELLTIDE_GL(call) (::Kaldo_pelltide::HAL::gl().call)
#else
#define PELLTIDE_GL(call) \
  (::Kaldo_pelltide::HAL::Gl_call_check("gl" #call, __FILE__, __LINE__), ::Kaldo_pelltide::HAL::gl().call)
#endif
