// The GL test library's natives (com.kaldo.test.Gl): the engine's headless
// context (hal/gl/headless_context.h) with an RGBA frame buffer bound,
// current on the Java thread that asked, and the frame read back into a test
// bitmap. One context per process at a time. Test-only.
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hal/gl/headless_context.h"

namespace {

std::unique_ptr<Kaldo_pelltide::HAL::Headless_context> gl_natives_context;
std::unique_ptr<Kaldo_pelltide::HAL::Headless_frame> gl_natives_frame;

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Gl_makeCurrent(JNIEnv*, jclass, jint width, jint height) {
  // Nothing may unwind into the VM: a context or frame refused is a false.
  try {
    if (!gl_natives_context) gl_natives_context = std::make_unique<Kaldo_pelltide::HAL::Headless_context>();
    gl_natives_frame.reset();
    gl_natives_frame = std::make_unique<Kaldo_pelltide::HAL::Headless_frame>(width, height, true);
    return JNI_TRUE;
  } catch (...) {
    return JNI_FALSE;
  }
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Gl_readPixels(JNIEnv* env, jclass, jobject bitmap) {
  if (!gl_natives_frame) return JNI_FALSE;
  jclass cls = env->GetObjectClass(bitmap);
  jobject buffer = env->GetObjectField(bitmap, env->GetFieldID(cls, "mBuffer", "Ljava/nio/ByteBuffer;"));
  auto* pixels = static_cast<unsigned char*>(env->GetDirectBufferAddress(buffer));
  const jlong capacity = env->GetDirectBufferCapacity(buffer);
  const std::vector<std::uint8_t> frame = gl_natives_frame->read_back();
  if (pixels == nullptr || capacity < static_cast<jlong>(frame.size())) return JNI_FALSE;
  std::memcpy(pixels, frame.data(), frame.size());
  // The frame stays the one drawn into, as a view's surface does.
  glBindFramebuffer(GL_FRAMEBUFFER, gl_natives_frame->framebuffer());
  return glGetError() == GL_NO_ERROR ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_kaldo_test_Gl_release(JNIEnv*, jclass) {
  gl_natives_frame.reset();
  gl_natives_context.reset();
}

}  // extern "C"
