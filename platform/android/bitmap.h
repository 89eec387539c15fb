// The Android bitmap interface of libjnigraphics.so, as natives call it on a
// device. Built here over the test Java class android.graphics.Bitmap (int
// mWidth, mHeight, mFormat and a direct java.nio.ByteBuffer mBuffer holding
// rows of width × bytes-per-pixel, no padding). Use the calling native's
// JNIEnv; a Java error of a failed lookup is cleared and reported as
// ANDROID_BITMAP_RESULT_BAD_PARAMETER.
#pragma once

#include <jni.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum AndroidBitmapFormat {
  ANDROID_BITMAP_FORMAT_NONE = 0,
  ANDROID_BITMAP_FORMAT_RGBA_8888 = 1,
  ANDROID_BITMAP_FORMAT_RGB_565 = 4,
  ANDROID_BITMAP_FORMAT_RGBA_4444 = 7,
  ANDROID_BITMAP_FORMAT_A_8 = 8
};

enum {
  ANDROID_BITMAP_RESULT_SUCCESS = 0,
  ANDROID_BITMAP_RESULT_BAD_PARAMETER = -1,
  ANDROID_BITMAP_RESULT_JNI_EXCEPTION = -2,
  ANDROID_BITMAP_RESULT_ALLOCATION_FAILED = -3
};

typedef struct {
  uint32_t width;
  uint32_t height;
  uint32_t stride;  // bytes from one row to the next
  int32_t format;   // an AndroidBitmapFormat
  uint32_t flags;
} AndroidBitmapInfo;

/// The bitmap's size, row stride and format; BAD_PARAMETER for a null
/// bitmap or info, or an object without the fields.
__attribute__((visibility("default"))) int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info);
/// The address of the pixels; BAD_PARAMETER when the buffer is missing, not
/// direct, or smaller than stride × height.
__attribute__((visibility("default"))) int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** address);
__attribute__((visibility("default"))) int AndroidBitmap_unlockPixels(JNIEnv* env, jobject bitmap);

#ifdef __cplusplus
}
#endif
