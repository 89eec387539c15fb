// The GL test library's natives (com.kaldo.test.Gl): a surfaceless EGL
// context on headless Mesa with an RGBA frame buffer bound, current on the
// Java thread that asked, and the frame read back into a test bitmap. One
// context per process at a time. Test-only.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <jni.h>

#include <cstring>
#include <vector>

namespace {

struct Gl_state {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0, colour = 0, depth_stencil = 0;
  int width = 0, height = 0;
};

Gl_state state;

bool make_context() {
  if (state.display == EGL_NO_DISPLAY) {
    state.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (state.display == EGL_NO_DISPLAY || !eglInitialize(state.display, nullptr, nullptr)) return false;
  }
  // EGL_SURFACE_TYPE must be named: the default (window) matches no configuration.
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                      EGL_NONE};
  EGLConfig config = nullptr;
  EGLint n = 0;
  if (!eglChooseConfig(state.display, config_attributes, &config, 1, &n) || n < 1) return false;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  state.context = eglCreateContext(state.display, config, EGL_NO_CONTEXT, context_attributes);
  return state.context != EGL_NO_CONTEXT &&
         eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, state.context);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Gl_makeCurrent(JNIEnv*, jclass, jint width, jint height) {
  if (state.context == EGL_NO_CONTEXT && !make_context()) return JNI_FALSE;
  glGenFramebuffers(1, &state.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
  glGenRenderbuffers(1, &state.colour);
  glBindRenderbuffer(GL_RENDERBUFFER, state.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, state.colour);
  glGenRenderbuffers(1, &state.depth_stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, state.depth_stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, state.depth_stencil);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, state.depth_stencil);
  state.width = width;
  state.height = height;
  glViewport(0, 0, width, height);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Gl_readPixels(JNIEnv* env, jclass, jobject bitmap) {
  jclass cls = env->GetObjectClass(bitmap);
  jobject buffer = env->GetObjectField(bitmap, env->GetFieldID(cls, "mBuffer", "Ljava/nio/ByteBuffer;"));
  auto* pixels = static_cast<unsigned char*>(env->GetDirectBufferAddress(buffer));
  const jlong capacity = env->GetDirectBufferCapacity(buffer);
  const std::size_t row = static_cast<std::size_t>(state.width) * 4;
  if (pixels == nullptr || capacity < static_cast<jlong>(row * state.height)) return JNI_FALSE;
  glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
  std::vector<unsigned char> frame(row * state.height);
  glReadPixels(0, 0, state.width, state.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  // GL's row 0 is the bottom one.
  for (int y = 0; y < state.height; ++y) std::memcpy(pixels + row * y, frame.data() + row * (state.height - 1 - y), row);
  return glGetError() == GL_NO_ERROR ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_kaldo_test_Gl_release(JNIEnv*, jclass) {
  if (state.context == EGL_NO_CONTEXT) return;
  glDeleteFramebuffers(1, &state.framebuffer);
  glDeleteRenderbuffers(1, &state.colour);
  glDeleteRenderbuffers(1, &state.depth_stencil);
  // No eglTerminate: it unloads the driver, which the leak checker reports.
  eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(state.display, state.context);
  state.context = EGL_NO_CONTEXT;
}

}  // extern "C"
