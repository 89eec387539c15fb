// HAL::Shader_program_OGL: compiling, linking, uniforms and sampler units.
#include "hal/resources/shader_program_ogl.h"

#include <vector>

#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/gl/gl_functions.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// Reads a log longer than its terminator and drops it: nobody shows it.
void drop_info_log_(GLuint name, bool program) {
  // Starts at 0 so that a query that fails and writes nothing ends at the length test below.
  GLint length = 0;
  if (program) {
    PELLTIDE_GL(GetProgramiv(name, GL_INFO_LOG_LENGTH, &length));
  } else {
    PELLTIDE_GL(GetShaderiv(name, GL_INFO_LOG_LENGTH, &length));
  }
  // GL counts the terminator in the length, so 1 is an empty log.
  if (length <= 1) return;
  std::vector<GLchar> log(std::size_t(length), 0);
  if (program) {
    PELLTIDE_GL(GetProgramInfoLog(name, length, nullptr, log.data()));
  } else {
    PELLTIDE_GL(GetShaderInfoLog(name, length, nullptr, log.data()));
  }
}

// Gives a compiled shader or 0; a shader that fails to compile is deleted here, so the caller has
// nothing to free for it.
GLuint compile_shader_(GLenum type, const char* source) {
  GLuint shader = PELLTIDE_GL(CreateShader(type));
  if (shader == 0) return 0;
  // The null length array tells GL that the source ends at its terminator.
  PELLTIDE_GL(ShaderSource(shader, 1, &source, nullptr));
  PELLTIDE_GL(CompileShader(shader));
  // Preset to GL_FALSE, so a status query that writes nothing counts as a failed compile.
  GLint compiled = GL_FALSE;
  PELLTIDE_GL(GetShaderiv(shader, GL_COMPILE_STATUS, &compiled));
  if (compiled == GL_TRUE) return shader;
  drop_info_log_(shader, false);
  PELLTIDE_GL(DeleteShader(shader));
  return 0;
}

}  // namespace

Shader_program_OGL::Shader_program_OGL() { load_GL_functions(); }

Shader_program_OGL::~Shader_program_OGL() {
  // Names made in another context epoch mean nothing in the present context, where the same
  // numbers may belong to other objects, so they are left alone.
  if (!gl_names_deletable(epoch_)) return;
  // GL ignores the name 0 in these deletes, so a program whose build stopped halfway needs no
  // special case.
  PELLTIDE_GL(DeleteProgram(program_));
  PELLTIDE_GL(DeleteShader(vertex_shader_));
  PELLTIDE_GL(DeleteShader(fragment_shader_));
}

bool Shader_program_OGL::build(const Device_ptr&, const char* vertex_source, const char* fragment_source,
                               const char*) {
  // Recorded before the first name is made: build can return early with a shader already stored,
  // and the destructor judges that name by this epoch.
  epoch_ = current_gl_context_epoch();
  vertex_shader_ = compile_shader_(GL_VERTEX_SHADER, vertex_source);
  if (vertex_shader_ == 0) return false;
  fragment_shader_ = compile_shader_(GL_FRAGMENT_SHADER, fragment_source);
  // The vertex shader stays in its member after this return and is deleted by the destructor.
  if (fragment_shader_ == 0) return false;
  GLuint program = PELLTIDE_GL(CreateProgram());
  if (program == 0) return false;
  PELLTIDE_GL(AttachShader(program, vertex_shader_));
  PELLTIDE_GL(AttachShader(program, fragment_shader_));
  PELLTIDE_GL(LinkProgram(program));
  GLint linked = GL_FALSE;
  PELLTIDE_GL(GetProgramiv(program, GL_LINK_STATUS, &linked));
  if (linked == GL_TRUE) {
    // The member is set only after a successful link; until then the name is local, so a failed
    // link can delete it and leave program_ at 0.
    program_ = program;
    return true;
  }
  drop_info_log_(program, true);
  PELLTIDE_GL(DeleteProgram(program));
  return false;
}

// After a failed build program_ is 0, and this then leaves GL with no current program.
void Shader_program_OGL::activate_(const Device_ptr&) { PELLTIDE_GL(UseProgram(program_)); }

bool Shader_program_OGL::deactivate(const Device_ptr& device) {
  PELLTIDE_GL(UseProgram(0));
  // The UseProgram above bypasses the bind cache, so the cache has to forget this program or a
  // later activate would be skipped.
  if (device) device->get_bind_helper()->un_bind_shader(shared_from_this());
  return true;
}

int Shader_program_OGL::get_uniform_parameter_location(Stage, const char* name) {
  // Asks about program_ by name, so the program need not be current, unlike for the uniform
  // setters below.
  return PELLTIDE_GL(GetUniformLocation(program_, name));
}

// This and the setters below write to whichever program is current, not to program_, so activate
// must come first. GL silently ignores location -1, so the result of a failed lookup can be passed
// on. True is returned whatever GL reports.
bool Shader_program_OGL::set_uniform1i(const Device_ptr&, Stage, int l, int v0) {
  PELLTIDE_GL(Uniform1i(l, v0));
  return true;
}
bool Shader_program_OGL::set_uniform2i(const Device_ptr&, Stage, int l, int v0, int v1) {
  PELLTIDE_GL(Uniform2i(l, v0, v1));
  return true;
}
bool Shader_program_OGL::set_uniform3i(const Device_ptr&, Stage, int l, int v0, int v1, int v2) {
  PELLTIDE_GL(Uniform3i(l, v0, v1, v2));
  return true;
}
bool Shader_program_OGL::set_uniform4i(const Device_ptr&, Stage, int l, int v0, int v1, int v2, int v3) {
  PELLTIDE_GL(Uniform4i(l, v0, v1, v2, v3));
  return true;
}
bool Shader_program_OGL::set_uniform_vector1i(const Device_ptr&, Stage, int l, int n, const int* v) {
  PELLTIDE_GL(Uniform1iv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform_vector2i(const Device_ptr&, Stage, int l, int n, const int* v) {
  PELLTIDE_GL(Uniform2iv(l, n, v));
  return true;
}
// n counts vectors, not ints: n = 2 reads 6 values from v.
bool Shader_program_OGL::set_uniform_vector3i(const Device_ptr&, Stage, int l, int n, const int* v) {
  PELLTIDE_GL(Uniform3iv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform_vector4i(const Device_ptr&, Stage, int l, int n, const int* v) {
  PELLTIDE_GL(Uniform4iv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform1f(const Device_ptr&, Stage, int l, float v0) {
  PELLTIDE_GL(Uniform1f(l, v0));
  return true;
}
bool Shader_program_OGL::set_uniform2f(const Device_ptr&, Stage, int l, float v0, float v1) {
  PELLTIDE_GL(Uniform2f(l, v0, v1));
  return true;
}
bool Shader_program_OGL::set_uniform3f(const Device_ptr&, Stage, int l, float v0, float v1, float v2) {
  PELLTIDE_GL(Uniform3f(l, v0, v1, v2));
  return true;
}
bool Shader_program_OGL::set_uniform4f(const Device_ptr&, Stage, int l, float v0, float v1, float v2, float v3) {
  PELLTIDE_GL(Uniform4f(l, v0, v1, v2, v3));
  return true;
}
bool Shader_program_OGL::set_uniform_vector1f(const Device_ptr&, Stage, int l, int n, const float* v) {
  PELLTIDE_GL(Uniform1fv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform_vector2f(const Device_ptr&, Stage, int l, int n, const float* v) {
  PELLTIDE_GL(Uniform2fv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform_vector3f(const Device_ptr&, Stage, int l, int n, const float* v) {
  PELLTIDE_GL(Uniform3fv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform_vector4f(const Device_ptr&, Stage, int l, int n, const float* v) {
  PELLTIDE_GL(Uniform4fv(l, n, v));
  return true;
}
bool Shader_program_OGL::set_uniform_matrix4f(const Device_ptr&, Stage, int l, const float (&m)[16]) {
  // The array goes to GL as it is, so a translation sits in elements 12 to 14.
  PELLTIDE_GL(UniformMatrix4fv(l, 1, GL_FALSE, m));
  return true;
}
bool Shader_program_OGL::set_uniform_matrix4fTranspose(const Device_ptr&, Stage, int l, const float (&m)[16]) {
  // OpenGL ES 2 sets nothing when asked to transpose: transpose here.
  float transposed[16];
  for (int row = 0; row < 4; ++row) {
    // Element (row, column) moves from row * 4 + column to column * 4 + row: the value at row 0,
    // column 3 goes from m[3] to transposed[12].
    for (int column = 0; column < 4; ++column) transposed[column * 4 + row] = m[row * 4 + column];
  }
  PELLTIDE_GL(UniformMatrix4fv(l, 1, GL_FALSE, transposed));
  return true;
}

bool Shader_program_OGL::set_texture_(const Device_ptr&, Stage, unsigned location, unsigned unit,
                                      const std::shared_ptr<Texture>& texture) {
  if (!texture) return false;
  // A sampler uniform holds a texture unit number, not a texture name. A location of -1 that
  // became unsigned on the way here turns back into -1 in the cast, and GL ignores it.
  PELLTIDE_GL(Uniform1i(GLint(location), GLint(unit)));
  return true;
}

bool Shader_program_OGL::set_uniform_buffer_(const Device_ptr&, Stage, unsigned,
                                             const std::shared_ptr<Uniform_buffer>&, unsigned) {
  // Makes no GL call: a recorded uniform-buffer binding ends here and still counts as applied.
  return true;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
