// The natives of com.kaldo.android.map.GroupLayer: group layers made, their
// children added, inserted, removed, counted and looked up (each lookup a
// new layer handle of its own), and the add-graphics-layer callback through
// which a message processor asks the Java group for a graphics layer.
// Calling Java thread; the group's own lock guards its children.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/map/add_graphics_layer_request.h"
#include "jni/map/layer_core.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/layers/group_layer.h"
#include "map_renderer/layers/group_layer_2d.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::guarded;
using Group_ptr_ = std::shared_ptr<Map_renderer::Group_layer>;

const char* const group_layer_not_group_ = "The layer handle is not a group layer.";

Group_ptr_ group_(jlong handle) {
  return Pelltide_java::layer_of_kind<Map_renderer::Group_layer>(handle, group_layer_not_group_);
}

// body(group) for a live group handle, `none` for 0.
template <class Result, class Body>
Result with_group_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return guarded(env, none, [&]() -> Result {
    const Group_ptr_ group = group_(handle);
    return group ? body(*group) : none;
  });
}

// The child at the index, null outside the list (read under the group's lock).
std::shared_ptr<Map_renderer::Layer> group_child_(const Map_renderer::Group_layer& group, jint index) {
  const std::vector<std::shared_ptr<Map_renderer::Layer>> children = group.get_layers();
  if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
  return children[static_cast<std::size_t>(index)];
}

// The group's refusal of a child is an answer, not a Java exception.
template <class Result, class Call>
Result group_refusing_(Result refused, Call&& call) {
  try {
    return call();
  } catch (const std::shared_ptr<Common::Exception>&) {
    return refused;
  }
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_GroupLayer_nativeCreateLayer(JNIEnv* env, jobject object) {
  return guarded(env, jlong(0), [&]() -> jlong {
    const auto callback = Pelltide_java::make_status_callback(object);
    if (!callback) return 0;
    return Pelltide_java::make_layer_handle(Map_renderer::Group_layer_2D::create(callback));
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_GroupLayer_nativeLayerCount(JNIEnv* env, jobject, jlong group) {
  return with_group_(env, group, jint(0), [](Map_renderer::Group_layer& g) { return jint(g.layer_count()); });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_GroupLayer_nativeGetLayerByIndex(JNIEnv* env, jobject, jlong group,
                                                                                   jint index) {
  return with_group_(env, group, jlong(0), [&](Map_renderer::Group_layer& g) {
    return Pelltide_java::make_layer_handle(group_child_(g, index));
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_GroupLayer_nativeGetLayerByName(JNIEnv* env, jobject, jlong group,
                                                                                  jstring name) {
  return with_group_(env, group, jlong(0), [&](Map_renderer::Group_layer& g) {
    return Pelltide_java::make_layer_handle(g.get_layer_by_name(Pelltide_java::jstring_to_string(env, name)));
  });
}

// The two values after the group are not read, and the child found is kept
// by nobody: the answer is only that the group could be asked.
JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GroupLayer_nativeQueryLayerByIndex(JNIEnv* env, jobject,
                                                                                       jlong group, jint, jint,
                                                                                       jint index) {
  return with_group_(env, group, jboolean(JNI_FALSE), [&](Map_renderer::Group_layer& g) {
    group_child_(g, index);
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GroupLayer_nativeQueryLayerByName(JNIEnv* env, jobject,
                                                                                      jlong group, jint, jint,
                                                                                      jstring name) {
  return with_group_(env, group, jboolean(JNI_FALSE), [&](Map_renderer::Group_layer& g) {
    g.get_layer_by_name(Pelltide_java::jstring_to_string(env, name));
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_GroupLayer_nativeAddLayer(JNIEnv* env, jobject, jlong group,
                                                                          jlong layer) {
  if (layer == 0) return -1;
  return with_group_(env, group, jint(-1), [&](Map_renderer::Group_layer& g) {
    const auto child = Pelltide_java::layer_from_handle(layer);
    return group_refusing_(jint(-1), [&] { return jint(g.add_layer(child)); });
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GroupLayer_nativeInsertLayer(JNIEnv* env, jobject, jlong group,
                                                                                 jlong layer, jint index) {
  if (layer == 0) return JNI_FALSE;
  return with_group_(env, group, jboolean(JNI_FALSE), [&](Map_renderer::Group_layer& g) -> jboolean {
    const auto child = Pelltide_java::layer_from_handle(layer);
    // An index outside 0 … count is refused like any other insert the group refuses.
    if (index < 0 || index > g.layer_count()) return JNI_FALSE;
    return group_refusing_(false, [&] { return g.insert_layer(child, index); }) ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GroupLayer_nativeRemoveLayer(JNIEnv* env, jobject, jlong group,
                                                                             jint index) {
  with_group_(env, group, 0, [&](Map_renderer::Group_layer& g) {
    if (index >= 0 && index < g.layer_count()) g.remove_layer(index);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GroupLayer_nativeClear(JNIEnv* env, jobject, jlong group) {
  with_group_(env, group, 0, [](Map_renderer::Group_layer& g) {
    g.clear();
    return 0;
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_GroupLayer_nativeGetGroupLayerFullExtent(JNIEnv* env,
                                                                                                 jobject object,
                                                                                                 jlong group) {
  // A group's full extent is its layer's: the union of its children's.
  const bool is_group = with_group_(env, group, false, [](Map_renderer::Group_layer&) { return true; });
  return is_group ? LayerCore_nativeGetFullExtent(env, object, group) : nullptr;
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GroupLayer_nativeCheckSpatialReference(JNIEnv* env, jobject,
                                                                                           jlong group, jint wkid,
                                                                                           jstring wkt) {
  if (group == 0) return JNI_FALSE;
  return guarded(env, jboolean(JNI_FALSE), [&] {
    Pelltide_java::spatial_reference_from_java(env, wkid, wkt);
    return jboolean(JNI_FALSE);
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_GroupLayer_nativeCreateAddGraphicLayerRequestCallback(
    JNIEnv* env, jobject object) {
  return guarded(env, jlong(0), [&]() -> jlong {
    auto callback = Pelltide_java::make_add_graphics_layer_request_callback(object);
    return callback ? Pelltide_java::make_add_graphics_layer_request_handle(std::move(callback)) : 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GroupLayer_nativeReleaseAddGraphicLayerRequestCallback(
    JNIEnv* env, jobject, jlong callback) {
  Pelltide_java::guarded_void(env, [&] { Pelltide_java::release_add_graphics_layer_request_handle(callback); });
}

}  // extern "C"
