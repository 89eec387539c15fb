// The natives of com.kaldo.core.symbol.SymbolHelper: symbol swatches drawn
// into Android bitmaps (RGBA 8888 only). They report nothing: an unusable
// symbol, geometry or bitmap leaves the bitmap unchanged. Any Java thread.
#include <jni.h>

#include "jni/symbol/symbol_images.h"

namespace {

using namespace Kaldo_pelltide;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_symbol_SymbolHelper_nativeCreateSymbolImage(JNIEnv* env, jclass,
                                                                                       jstring symbol_json,
                                                                                       jint background,
                                                                                       jobject bitmap,
                                                                                       jbyteArray geometry) {
  try {
    Pelltide_java::draw_symbol_image(env, symbol_json, background, bitmap, geometry);
  } catch (...) {
    // Nothing is reported: the bitmap stays as it was.
  }
}

JNIEXPORT void JNICALL Java_com_kaldo_core_symbol_SymbolHelper_nativeCreateSymbolImages(
    JNIEnv* env, jclass, jint count, jobjectArray symbol_jsons, jobjectArray geometries, jlong, jint background,
    jobjectArray bitmaps) {
  Pelltide_java::for_each_symbol_image(env, count, symbol_jsons, geometries, bitmaps,
                                       [&](jstring symbol, jobject bitmap, jbyteArray shape) {
                                         Java_com_kaldo_core_symbol_SymbolHelper_nativeCreateSymbolImage(
                                             env, nullptr, symbol, background, bitmap, shape);
                                       });
}

}  // extern "C"
