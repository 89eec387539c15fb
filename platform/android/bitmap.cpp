// libjnigraphics.so over the test Bitmap class.
#include "platform/android/bitmap.h"

namespace {

// Answers the libjnigraphics bitmap calls by reading the fields of a Java object through JNI. Both
// the info and the lock call go through read_fields_, but only the lock asks for the pixel buffer,
// whose address it hands out directly. No lock state is kept, so unlocking just checks its
// arguments.
struct Bitmap_fields_ {
  jint width = 0, height = 0, format = 0;
  jobject buffer = nullptr;  // a local reference of the caller's frame
};

// An unlisted format counts as 0 bytes, which makes its reported stride 0.
int bytes_per_pixel_(jint format) {
  switch (format) {
    case ANDROID_BITMAP_FORMAT_RGBA_8888: return 4;
    case ANDROID_BITMAP_FORMAT_RGB_565:
    case ANDROID_BITMAP_FORMAT_RGBA_4444: return 2;
    case ANDROID_BITMAP_FORMAT_A_8: return 1;
    default: return 0;
  }
}

bool read_fields_(JNIEnv* env, jobject bitmap, Bitmap_fields_& out, bool with_buffer) {
  if (env == nullptr || bitmap == nullptr) return false;
  jclass cls = env->GetObjectClass(bitmap);
  jfieldID width = env->GetFieldID(cls, "mWidth", "I");
  // Each lookup runs only if the one before succeeded, because a failed GetFieldID leaves an
  // exception pending and most JNI calls are not allowed until it is cleared.
  jfieldID height = width ? env->GetFieldID(cls, "mHeight", "I") : nullptr;
  jfieldID format = height ? env->GetFieldID(cls, "mFormat", "I") : nullptr;
  jfieldID buffer = format && with_buffer ? env->GetFieldID(cls, "mBuffer", "Ljava/nio/ByteBuffer;") : nullptr;
  env->DeleteLocalRef(cls);
  if (format == nullptr || (with_buffer && buffer == nullptr)) {
    env->ExceptionClear();  // NoSuchFieldError
    return false;
  }
  out.width = env->GetIntField(bitmap, width);
  out.height = env->GetIntField(bitmap, height);
  out.format = env->GetIntField(bitmap, format);
  if (with_buffer) out.buffer = env->GetObjectField(bitmap, buffer);
  // Negative sizes are refused here, since getInfo casts both to unsigned.
  return out.width >= 0 && out.height >= 0;
}

}  // namespace

extern "C" {

int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info) {
  Bitmap_fields_ fields;
  if (info == nullptr || !read_fields_(env, bitmap, fields, false)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  info->width = static_cast<uint32_t>(fields.width);
  info->height = static_cast<uint32_t>(fields.height);
  // Rows are reported without padding: 100 pixels of RGB_565 give a stride of 200.
  info->stride = static_cast<uint32_t>(fields.width) * static_cast<uint32_t>(bytes_per_pixel_(fields.format));
  info->format = fields.format;
  info->flags = 0;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** address) {
  Bitmap_fields_ fields;
  if (address == nullptr || !read_fields_(env, bitmap, fields, true) || fields.buffer == nullptr)
    return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  void* pixels = env->GetDirectBufferAddress(fields.buffer);
  const jlong capacity = env->GetDirectBufferCapacity(fields.buffer);
  // The address points into the buffer's own memory, so it outlives this local reference as long
  // as the buffer itself lives.
  env->DeleteLocalRef(fields.buffer);
  // The cast makes the whole product 64-bit; 30000 × 30000 × 4 is 3,600,000,000, too much for a
  // 32-bit int.
  const long long needed = static_cast<long long>(fields.width) * fields.height * bytes_per_pixel_(fields.format);
  // A buffer that is not direct yields a null address and is refused, as is one too small for the
  // pixels.
  if (pixels == nullptr || capacity < needed) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  *address = pixels;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

int AndroidBitmap_unlockPixels(JNIEnv* env, jobject bitmap) {
  return env != nullptr && bitmap != nullptr ? ANDROID_BITMAP_RESULT_SUCCESS : ANDROID_BITMAP_RESULT_BAD_PARAMETER;
}

}  // extern "C"
