// The natives of com.kaldo.core.renderer.DictionaryRenderer: the label
// settings and symbol scale factor of a layer's dictionary renderer. The
// handle is the number of the dictionary renderer reference that a layer's
// renderer getter returned; it owns nothing, and a number that names no
// renderer some layer still keeps gives the defaults. Any Java thread.
#include <jni.h>

#include "jni/bridge/java_exceptions.h"
#include "jni/map/layer_selection.h"
#include "military/symbols/dictionary_renderer.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Dictionary_renderer;

// Looks the renderer up anew at each call and keeps the found pointer in a local until body has
// returned. Result is deduced from none alone, so callers must pass a filler of the exact JNI
// type: with a bare 0 it would be int, and a scale of 2.5 would reach Java as 2.
template <class Result, class Body>
Result with_dictionary_renderer_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  // The same none is handed to guarded and used for a handle without a renderer.
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    const auto renderer = Pelltide_java::referenced_dictionary_renderer(handle);
    return renderer ? body(*renderer) : none;
  });
}

// The setters' way in. The int 0 is only a filler that lets them share the lookup and exception
// handling above; when no renderer is found, body does not run and the setting is dropped without
// a Java exception from here.
template <class Body>
void with_dictionary_renderer_void_(JNIEnv* env, jlong handle, Body&& body) {
  with_dictionary_renderer_(env, handle, 0, [&](Dictionary_renderer& renderer) {
    body(renderer);
    return 0;
  });
}

}  // namespace

extern "C" {

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeGetLabelMaxScale(JNIEnv* env, jclass,
                                                                                                jlong handle) {
  // 0 is also the answer when there is no renderer, so Java cannot tell that case from a renderer
  // whose scale is 0.
  return with_dictionary_renderer_(env, handle, jdouble(0),
                                   [](Dictionary_renderer& renderer) { return renderer.max_label_scale(); });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeSetLabelMaxScale(JNIEnv* env, jclass,
                                                                                             jlong handle,
                                                                                             jdouble scale) {
  // The scale is passed on as it came; it is not compared with the minimum scale here.
  with_dictionary_renderer_void_(env, handle, [&](Dictionary_renderer& renderer) { renderer.set_max_label_scale(scale); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeGetLabelMinScale(JNIEnv* env, jclass,
                                                                                                jlong handle) {
  return with_dictionary_renderer_(env, handle, jdouble(0),
                                   [](Dictionary_renderer& renderer) { return renderer.min_label_scale(); });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeSetLabelMinScale(JNIEnv* env, jclass,
                                                                                             jlong handle,
                                                                                             jdouble scale) {
  // Independent of the maximum: setting one leaves the other to its own native.
  with_dictionary_renderer_void_(env, handle, [&](Dictionary_renderer& renderer) { renderer.set_min_label_scale(scale); });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeGetLabelsVisible(JNIEnv* env, jclass,
                                                                                                 jlong handle) {
  // JNI_FALSE is a plain integer macro; the cast makes Result a jboolean.
  return with_dictionary_renderer_(env, handle, jboolean(JNI_FALSE), [](Dictionary_renderer& renderer) {
    return renderer.labels_visible() ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeSetLabelsVisible(JNIEnv* env, jclass,
                                                                                             jlong handle,
                                                                                             jboolean visible) {
  // A jboolean is a byte, so the comparison counts each nonzero value as true, 2 as well as 1.
  with_dictionary_renderer_void_(env, handle,
                                 [&](Dictionary_renderer& renderer) { renderer.set_labels_visible(visible != JNI_FALSE); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_renderer_DictionaryRenderer_nativeGetSymbolScaleFactor(JNIEnv* env,
                                                                                                    jclass,
                                                                                                    jlong handle) {
  // Here 0 stands for no renderer, not for unscaled symbols, which would be a factor of 1.
  return with_dictionary_renderer_(env, handle, jdouble(0),
                                   [](Dictionary_renderer& renderer) { return renderer.symbol_scale_factor(); });
}

}  // extern "C"
