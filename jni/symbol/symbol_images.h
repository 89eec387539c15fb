// Symbol swatches drawn into Android bitmaps (RGBA 8888 only), shared by the
// SymbolHelper and MapSurface image natives: a symbol over a geometry given
// in bitmap pixels, the swatch drawn about the bitmap's centre. Any thread.
#pragma once

#include <jni.h>

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// Draws the symbol over the shape-buffer geometry into the bitmap. Does
/// nothing for a symbol or geometry that makes no graphic, or a bitmap that
/// is not RGBA 8888 or cannot be locked; conversion failures pass through.
void draw_symbol_image(JNIEnv* env, jstring symbol_json, jint background, jobject bitmap, jbyteArray geometry);

/// draw_symbol_image for elements 0 to count − 1 of the three arrays, each
/// element's local references deleted after it; never past the shortest
/// array, nothing for a null one. `draw` is called for each element until
/// one leaves a Java exception pending.
template <class Draw>
void for_each_symbol_image(JNIEnv* env, jint count, jobjectArray symbol_jsons, jobjectArray geometries,
                           jobjectArray bitmaps, Draw&& draw);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

#include "jni/bridge/local_ref.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

template <class Draw>
void for_each_symbol_image(JNIEnv* env, jint count, jobjectArray symbol_jsons, jobjectArray geometries,
                           jobjectArray bitmaps, Draw&& draw) {
  if (symbol_jsons == nullptr || geometries == nullptr || bitmaps == nullptr) return;
  // The arrays are outside input: never read past the shortest.
  jint n = count;
  for (jobjectArray array : {symbol_jsons, geometries, bitmaps})
    if (env->GetArrayLength(array) < n) n = env->GetArrayLength(array);
  // A Java exception left by an element ends the list: no JNI call may follow it.
  for (jint i = 0; i < n && !env->ExceptionCheck(); ++i) {
    Local_ref<jstring> symbol(env, static_cast<jstring>(env->GetObjectArrayElement(symbol_jsons, i)));
    Local_ref<jbyteArray> shape(env, static_cast<jbyteArray>(env->GetObjectArrayElement(geometries, i)));
    Local_ref<jobject> bitmap(env, env->GetObjectArrayElement(bitmaps, i));
    draw(symbol.get(), bitmap.get(), shape.get());
  }
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
