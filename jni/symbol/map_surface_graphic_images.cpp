// The natives of com.kaldo.android.map.MapSurface that draw a symbol over a
// geometry into bitmaps (legend and symbol images), on the CPU on any Java
// thread. Unlike SymbolHelper's they report engine failures (a symbol JSON
// or geometry that cannot be read) through the standard translation. They
// live beside the symbol natives, whose swatch drawing they share.
#include <jni.h>

#include "jni/bridge/java_exceptions.h"
#include "jni/symbol/symbol_images.h"

namespace {

using namespace Kaldo_pelltide;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeCreateGraphicImage(JNIEnv* env, jobject, jint,
                                                                                     jint, jstring symbol_json,
                                                                                     jint background, jobject bitmap,
                                                                                     jbyteArray geometry) {
  Pelltide_java::guarded_void(env,
                              [&] { Pelltide_java::draw_symbol_image(env, symbol_json, background, bitmap, geometry); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeCreateGraphicImages(
    JNIEnv* env, jobject object, jlong, jint count, jobjectArray symbol_jsons, jobjectArray geometries, jint, jint,
    jint background, jobjectArray bitmaps) {
  Pelltide_java::for_each_symbol_image(env, count, symbol_jsons, geometries, bitmaps,
                                       [&](jstring symbol, jobject bitmap, jbyteArray shape) {
                                         Java_com_kaldo_android_map_MapSurface_nativeCreateGraphicImage(
                                             env, object, 0, 0, symbol, background, bitmap, shape);
                                       });
}

}  // extern "C"
