// The natives of com.kaldo.android.map.FeatureLayer, which draws one table
// of a local feature cache, the exported LocalFeatureLayerCore_ helpers they
// call, and the feature request callback through which the layer asks Java
// for the rows of the area on screen ("fetchFeatures" "([J[DD)V"). Natives
// run on the calling Java thread; the callback on the map's queued thread.
#include <jni.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/java_vm.h"
#include "jni/bridge/jni_callback.h"
#include "jni/bridge/local_ref.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "jni/map/graphics_container_natives.h"
#include "jni/map/layer_handle.h"
#include "jni/map/layer_selection.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// Asks the Java FeatureLayer for the rows of a requested extent: the ids of
/// the cached rows inside it, the extent as {xmin, ymin, xmax, ymax} and the
/// map scale. Bound once, before the layer holds it; called on the map's
/// queued thread.
class Feature_request_callback final : public JNI_callback,
                                       public Map_renderer::Feature_source_layer::Request_data_callback {
 public:
  // Turns one request of the engine into one Java call: the ids become a long[], the extent a
  // double[] and the scale a double, passed to the method that nativeEnableCallback bound. That
  // method returns void, so the rows cannot come back through this call.
  void fetch_features(const std::deque<long long>& ids, const Geometry::Envelope_2D& extent, double scale) override {
    // A JNIEnv belongs to one thread, and this runs on the map's queued thread, so the environment
    // is fetched here on each call instead of being kept from the native that created the
    // callback.
    JNIEnv* env = attach_current_thread();
    // With no environment for this thread, or no bound Java object, the request is dropped
    // silently: nothing is thrown into the engine and Java is not told.
    if (env == nullptr || m_object == nullptr) return;
    // A deque does not keep its elements in one contiguous block, so the ids are copied into a
    // vector before the array conversion. An empty deque gives an empty list and the Java method
    // is still called, because an extent without cached rows is a valid request.
    const std::vector<long long> list(ids.begin(), ids.end());
    // Local references made on an attached native thread are not released by a return to Java, as
    // those of an ordinary native are. Both arrays are therefore held in Local_ref, so that
    // repeated requests do not pile up references on the queued thread.
    Local_ref<jlongArray> java_ids(env, longs_to_java_array(env, list));
    // The count of 4 passed below has to match this array, and the Java side can tell the corners
    // apart only by position. An extent from (10, 20) to (30, 50) arrives as {10, 20, 30, 50}.
    const double corners[4] = {extent.xmin, extent.ymin, extent.xmax, extent.ymax};
    Local_ref<jdoubleArray> java_extent(env, doubles_to_java_array(env, corners, 4));
    // The arguments must follow the bound signature "([J[DD)V" in number, order and type. The
    // compiler does not compare them with that string, so a change here needs the same change in
    // nativeEnableCallback and in the Java method.
    call_void_method_(java_ids.get(), java_extent.get(), static_cast<jdouble>(scale));
  }
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Feature_source_layer;
using Pelltide_java::swallowing;

// Handed to the handle lookup as its message for a handle whose layer is of another kind, for
// example one made by the graphics layer natives.
const char* const feature_layer_not_feature_layer = "The layer handle is not a feature layer.";
// Shared by both initialise natives: for a position outside the list of sources and for an id that
// leads to no usable source.
const char* const feature_layer_invalid_layer_id = "Invalid layer ID";

// A native on the feature layer of a live handle under the standard
// translation: `none` for handle 0 and after a failure.
template <class Result, class Body>
Result with_feature_layer_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  // Result is deduced from `none`, not from the body. That is why callers write
  // jboolean(JNI_FALSE) or jlongArray(nullptr): a bare JNI_FALSE would deduce int, and a bare
  // nullptr would deduce its own type.
  return Pelltide_java::with_layer_of_kind<Feature_source_layer>(env, handle, feature_layer_not_feature_layer, none,
                                                                 std::forward<Body>(body));
}

// For natives that return nothing. Java cannot see from the call itself whether it had an effect:
// handle 0 simply skips the body.
template <class Body>
void with_feature_layer_void_(JNIEnv* env, jlong handle, Body&& body) {
  // The guard needs a result type, so a dummy int stands in for void. The 0 given as `none` and
  // the 0 returned below are both discarded.
  with_feature_layer_(env, handle, 0, [&](Feature_source_layer& layer) {
    body(layer);
    return 0;
  });
}

// The copy of a Java long array (null: empty), released without copy-back.
std::vector<long long> feature_layer_ids_from_java_(JNIEnv* env, jlongArray array) {
  // The elements are converted one by one into a vector the caller owns, which also works where
  // jlong and long long are different types. The Java array is held only within this function, so
  // the engine calls that follow do not run while it is held.
  std::vector<long long> ids;
  if (array == nullptr) return ids;
  Pelltide_java::Long_array_elements elements(env, array);
  ids.assign(elements.data(), elements.data() + elements.size());
  return ids;
}

// A linear search, so each query costs time in proportion to the list. For a check over many rows,
// fetching the list once is cheaper than one native call per row.
bool feature_layer_contains_(const std::vector<long long>& ids, long long id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

extern "C" {

// --- Exported helpers ----------------------------------------------------------

JNIEXPORT jlong JNICALL LocalFeatureLayerCore_nativeCreateLayer(JNIEnv* env, jobject object) {
  // Makes an empty layer: it has no table until one of the two initialise natives succeeds. The
  // Java object passed in is the one the status callback is made for, so it has to be the
  // FeatureLayer itself. A result of 0 means no layer was made, and the other natives treat 0 as
  // no layer.
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    const auto callback = Pelltide_java::make_status_callback(object);
    // Without a status callback no layer is created, so the engine is not left with a layer that
    // has nobody to report to.
    if (!callback) return 0;
    return Pelltide_java::make_layer_handle(Feature_source_layer::create(callback));
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeInitialize(JNIEnv* env, jobject, jlong handle, jstring path,
                                                                  jint layer_index) {
  // Opens the cache at a path and gives the layer the source at a position in its list. Two kinds
  // of failure differ for Java: a null path or handle 0 returns false quietly, while a bad
  // position also raises a runtime exception.
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) -> jboolean {
    if (path == nullptr) return JNI_FALSE;
    // The cache is a local here and only the chosen source is handed to the layer, so this native
    // keeps no cache of its own between calls: each call opens the path again.
    const auto cache = Map_renderer::Feature_cache::open(Pelltide_java::path_from_java(env, path, "geodatabase"), true);
    const auto sources = cache->get_feature_sources();
    // The index counts from 0 in the order the cache lists its sources. With three sources, 0 to 2
    // are accepted, while 3 and -1 raise the exception and leave the layer uninitialised by this
    // call. A cache without sources rejects every index.
    if (layer_index < 0 || static_cast<std::size_t>(layer_index) >= sources.size())
      return Pelltide_java::raise_runtime_exception(env, feature_layer_invalid_layer_id, jboolean(JNI_FALSE));
    layer.initialize(sources[static_cast<std::size_t>(layer_index)]);
    return JNI_TRUE;
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeInitializeFromGDB(JNIEnv* env, jobject, jlong handle,
                                                                         jlong geodatabase, jint layer_id) {
  // The counterpart for a geodatabase that Java already has open: the cache comes from its handle,
  // and the source is found by id instead of by position. The same number can therefore mean
  // different tables in the two natives.
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) -> jboolean {
    const auto cache = Pelltide_java::feature_cache_from_handle(geodatabase);
    // A handle that yields no cache gives false without an exception raised here, unlike an
    // unknown layer id below.
    if (!cache) return JNI_FALSE;
    // The lookup returns a more general data source, and the layer needs the cache's own
    // Feature_source. The cast gives null both for an id that was not found and for a source of
    // another type, so both end in the same exception.
    const auto source = std::dynamic_pointer_cast<Map_renderer::Feature_cache::Feature_source>(
        Pelltide_java::find_data_source_by_id(cache, layer_id));
    if (!source) return Pelltide_java::raise_runtime_exception(env, feature_layer_invalid_layer_id, jboolean(JNI_FALSE));
    layer.initialize(source);
    return JNI_TRUE;
  });
}

JNIEXPORT void JNICALL LocalFeatureLayerCore_nativeEnableCallback(JNIEnv* env, jobject object, jlong handle,
                                                                  jboolean enable) {
  // Enabling builds a new callback each time, and that replaces the one the layer had. Disabling
  // stores a null pointer, after which the layer has no callback through which to ask Java for
  // rows.
  with_feature_layer_void_(env, handle, [&](Feature_source_layer& layer) {
    std::shared_ptr<Pelltide_java::Feature_request_callback> callback;
    if (enable != JNI_FALSE) {
      callback = std::make_shared<Pelltide_java::Feature_request_callback>();
      // Binding comes before the layer sees the callback, since the engine may use it from another
      // thread as soon as it is set. If the object lacks a matching method, the callback is
      // dropped and the layer gets null, as if the call had disabled it.
      if (!callback->initialize(object, "fetchFeatures", "([J[DD)V")) callback.reset();
    }
    layer.set_request_data_callback(callback);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeSetRenderer(JNIEnv* env, jobject, jlong handle,
                                                                   jstring renderer_json) {
  // True means only that the JSON was read and the renderer set without an exception. A failure in
  // either step leaves through the guard and gives false.
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) {
    layer.set_renderer(Pelltide_java::renderer_from_java(env, renderer_json));
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jbyteArray JNICALL LocalFeatureLayerCore_nativeGetRenderer(JNIEnv* env, jobject, jlong handle) {
  // The renderer goes back to Java as bytes, while nativeSetRenderer takes a string, so a caller
  // that wants to read, edit and set it has to decode the bytes first.
  return with_feature_layer_(env, handle, jbyteArray(nullptr), [&](Feature_source_layer& layer) {
    return Pelltide_java::renderer_to_java_bytes(env, layer.renderer());
  });
}

JNIEXPORT void JNICALL LocalFeatureLayerCore_nativeEnableLabels(JNIEnv* env, jobject, jlong handle,
                                                                jboolean enable) {
  with_feature_layer_void_(env, handle, [&](Feature_source_layer& layer) { layer.enable_labeling(enable != JNI_FALSE); });
}

JNIEXPORT jint JNICALL LocalFeatureLayerCore_nativeGetGeometryType(JNIEnv* env, jobject, jlong handle) {
  // The value is the engine's own geometry type number, cast unchanged, so the Java constants have
  // to agree with that enumeration. -1 covers handle 0, a failed call and a layer that has no
  // source yet.
  return with_feature_layer_(env, handle, jint(-1), [](Feature_source_layer& layer) -> jint {
    const auto& source = layer.feature_source();
    return source ? static_cast<jint>(source->geometry_type) : -1;
  });
}

JNIEXPORT jlongArray JNICALL LocalFeatureLayerCore_nativeGetGraphicsAt(JNIEnv* env, jobject, jlong handle, jdouble x,
                                                                       jdouble y, jint tolerance, jint max_count) {
  // Finds the rows near a screen point. Unlike the other natives here it catches the engine's
  // exceptions itself, so that Java sees an IllegalStateException instead of the guard's standard
  // translation.
  return with_feature_layer_(env, handle, jlongArray(nullptr), [&](Feature_source_layer& layer) -> jlongArray {
    std::vector<long long> ids;
    try {
      // The tolerance reaches to either side, so the box is twice as wide: a tolerance of 5 gives
      // 10 by 10. The conversion to float comes before the doubling, so a large int cannot
      // overflow.
      const float side = 2.0f * static_cast<float>(tolerance);
      // Only a negative max_count selects the default limit; 0 is passed on as it is. The double
      // coordinates are narrowed to float for the engine.
      ids = layer.pick(static_cast<float>(x), static_cast<float>(y), side, side,
                       max_count < 0 ? Pelltide_java::default_pick_count : max_count);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      // The exception travels as a shared pointer that may itself be null, hence the check before
      // its message is read. Throwing into Java only marks the exception as pending, so the native
      // still has to return at once.
      Pelltide_java::throw_java_illegal_state_exception(env, e ? e->what() : nullptr);
      return nullptr;
    }
    // Outside the try block on purpose in its effect: a failure to build the Java array goes to
    // the guard and is not reported as a failed pick.
    return Pelltide_java::longs_to_java_array(env, ids);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeSetSelectionIDs(JNIEnv* env, jobject, jlong handle,
                                                                       jlongArray ids, jboolean add) {
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) {
    // The ids are read outside `swallowing`, so a failure to read the Java array still reaches the
    // guard, while an engine exception from the selection itself is dropped. The result is then
    // true even though the selection may not have changed. A null array counts as an empty list,
    // and the engine is still called with it.
    const std::vector<long long> list = feature_layer_ids_from_java_(env, ids);
    swallowing(0, [&] {
      layer.select_rows(list, add != JNI_FALSE);
      return 0;
    });
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jlongArray JNICALL LocalFeatureLayerCore_nativeGetSelectionIDs(JNIEnv* env, jobject, jlong handle) {
  return with_feature_layer_(env, handle, jlongArray(nullptr), [&](Feature_source_layer& layer) -> jlongArray {
    const std::vector<long long> ids = layer.selected_rows();
    // An empty selection is returned as null, not as an array of length 0. Java therefore has to
    // check for null, and cannot tell no selection from handle 0.
    return ids.empty() ? nullptr : Pelltide_java::longs_to_java_array(env, ids);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeUnselectGraphic(JNIEnv* env, jobject, jlong handle,
                                                                       jlong id) {
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) {
    // The single id travels as a list of one. There is no `swallowing` here, so an engine
    // exception goes to the guard and gives false, whereas the bulk form drops it and returns
    // true.
    layer.unselect_rows({static_cast<long long>(id)});
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeUnselectGraphics(JNIEnv* env, jobject, jlong handle,
                                                                        jlongArray ids) {
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) {
    // Follows the same pattern as nativeSetSelectionIDs: reading the array may fail visibly, the
    // engine call may not.
    const std::vector<long long> list = feature_layer_ids_from_java_(env, ids);
    swallowing(0, [&] {
      layer.unselect_rows(list);
      return 0;
    });
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeRemoveAllSelection(JNIEnv* env, jobject, jlong handle) {
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [](Feature_source_layer& layer) {
    // Clears the selection without reading it first. An engine exception is not dropped here and
    // turns the result into false.
    layer.unselect_all_rows();
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeIsFeatureSelected(JNIEnv* env, jobject, jlong handle,
                                                                         jlong id) {
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) {
    // Asks for the whole selection and searches it, so the answer reflects the moment of the call.
    // False may also mean handle 0 or a failure.
    return feature_layer_contains_(layer.selected_rows(), id) ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
  });
}

JNIEXPORT void JNICALL LocalFeatureLayerCore_nativeSetFeatureVisible(JNIEnv* env, jobject, jlong handle, jlong id,
                                                                     jboolean hidden) {
  with_feature_layer_void_(env, handle, [&](Feature_source_layer& layer) { layer.set_row_hidden(id, hidden != JNI_FALSE); });
}

JNIEXPORT void JNICALL LocalFeatureLayerCore_nativeSetFeaturesVisible(JNIEnv* env, jobject, jlong handle,
                                                                      jlongArray ids, jboolean visible) {
  with_feature_layer_void_(env, handle, [&](Feature_source_layer& layer) {
    // The engine stores rows as hidden, so the flag is inverted: visible = false hides each listed
    // row. The ids are copied before the loop starts. An exception on one id ends the loop, with
    // the earlier ids already changed and the later ones untouched.
    for (const long long id : feature_layer_ids_from_java_(env, ids)) layer.set_row_hidden(id, visible == JNI_FALSE);
  });
}

JNIEXPORT jboolean JNICALL LocalFeatureLayerCore_nativeIsFeatureVisible(JNIEnv* env, jobject, jlong handle,
                                                                        jlong id) {
  return with_feature_layer_(env, handle, jboolean(JNI_FALSE), [&](Feature_source_layer& layer) {
    return feature_layer_contains_(layer.hidden_rows(), id) ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
  });
}

JNIEXPORT void JNICALL LocalFeatureLayerCore_nativeSetSelectionColor(JNIEnv* env, jobject, jlong handle,
                                                                     jint colour) {
  with_feature_layer_void_(env, handle,
                           [&](Feature_source_layer& layer) { Pelltide_java::store_selection_colour(layer, colour); });
}

JNIEXPORT jint JNICALL LocalFeatureLayerCore_nativeGetSelectionColor(JNIEnv* env, jobject, jlong handle) {
  // A 0 may also mean handle 0 or a failed call, so it is not proof of a stored colour.
  return with_feature_layer_(env, handle, jint(0),
                             [](Feature_source_layer& layer) { return Pelltide_java::stored_selection_colour(layer); });
}

JNIEXPORT jint JNICALL LocalFeatureLayerCore_nativeGetSpatialReference(JNIEnv* env, jobject, jlong handle) {
  return with_feature_layer_(env, handle, jint(0), [](Feature_source_layer& layer) -> jint {
    const auto spatial_reference = layer.spatial_reference();
    // Java receives the numeric id only. A layer without a spatial reference gives 0, the same
    // value as handle 0.
    return spatial_reference ? static_cast<jint>(spatial_reference->get_ID()) : 0;
  });
}

JNIEXPORT jstring JNICALL LocalFeatureLayerCore_nativeGetSymbol(JNIEnv*, jobject, long long, int) { return nullptr; }

JNIEXPORT jint JNICALL LocalFeatureLayerCore_nativeGetDrawOrder(JNIEnv*, jobject, jlong, jint) { return 0; }

// --- FeatureLayer: the Java natives --------------------------------------------

#define PELLTIDE_FEATURE_LAYER_NATIVE(name) Java_com_kaldo_android_map_FeatureLayer_##name

// The macro pastes the name behind the Java class prefix, giving
// Java_com_kaldo_android_map_FeatureLayer_nativeCreateLayer. The VM finds natives by such names,
// so renaming the Java package, class or method without changing them here breaks the call at run
// time, not at compile time.
JNIEXPORT jlong JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeCreateLayer)(JNIEnv* env, jobject object) {
  return LocalFeatureLayerCore_nativeCreateLayer(env, object);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeInitialize)(JNIEnv* env, jobject object, jlong handle,
                                                                          jstring path, jint layer_index) {
  return LocalFeatureLayerCore_nativeInitialize(env, object, handle, path, layer_index);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeInitializeFromGDB)(JNIEnv* env, jobject object,
                                                                                 jlong handle, jlong geodatabase,
                                                                                 jint layer_id) {
  return LocalFeatureLayerCore_nativeInitializeFromGDB(env, object, handle, geodatabase, layer_id);
}

JNIEXPORT void JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeEnableCallback)(JNIEnv* env, jobject object, jlong handle,
                                                                          jboolean enable) {
  LocalFeatureLayerCore_nativeEnableCallback(env, object, handle, enable);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeSetRenderer)(JNIEnv* env, jobject object, jlong handle,
                                                                           jstring renderer_json) {
  return LocalFeatureLayerCore_nativeSetRenderer(env, object, handle, renderer_json);
}

JNIEXPORT jbyteArray JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeGetRenderer)(JNIEnv* env, jobject object,
                                                                             jlong handle) {
  return LocalFeatureLayerCore_nativeGetRenderer(env, object, handle);
}

JNIEXPORT void JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeEnableLabels)(JNIEnv* env, jobject object, jlong handle,
                                                                        jboolean enable) {
  LocalFeatureLayerCore_nativeEnableLabels(env, object, handle, enable);
}

JNIEXPORT jint JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeGetGeometryType)(JNIEnv* env, jobject object,
                                                                           jlong handle) {
  return LocalFeatureLayerCore_nativeGetGeometryType(env, object, handle);
}

// The Java name differs from the helper's: features here, graphics there. The helpers
// nativeUnselectGraphic and nativeUnselectGraphics are likewise reached from Java as
// nativeUnselectFeature and nativeUnselectFeatures.
JNIEXPORT jlongArray JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeGetFeaturesAt)(JNIEnv* env, jobject object,
                                                                               jlong handle, jdouble x, jdouble y,
                                                                               jint tolerance, jint max_count) {
  return LocalFeatureLayerCore_nativeGetGraphicsAt(env, object, handle, x, y, tolerance, max_count);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeSetSelectionIDs)(JNIEnv* env, jobject object,
                                                                               jlong handle, jlongArray ids,
                                                                               jboolean add) {
  return LocalFeatureLayerCore_nativeSetSelectionIDs(env, object, handle, ids, add);
}

JNIEXPORT jlongArray JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeGetSelectionIDs)(JNIEnv* env, jobject object,
                                                                                 jlong handle) {
  return LocalFeatureLayerCore_nativeGetSelectionIDs(env, object, handle);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeUnselectFeature)(JNIEnv* env, jobject object,
                                                                               jlong handle, jlong id) {
  return LocalFeatureLayerCore_nativeUnselectGraphic(env, object, handle, id);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeUnselectFeatures)(JNIEnv* env, jobject object,
                                                                                jlong handle, jlongArray ids) {
  return LocalFeatureLayerCore_nativeUnselectGraphics(env, object, handle, ids);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeRemoveAllSelection)(JNIEnv* env, jobject object,
                                                                                  jlong handle) {
  return LocalFeatureLayerCore_nativeRemoveAllSelection(env, object, handle);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeIsFeatureSelected)(JNIEnv* env, jobject object,
                                                                                 jlong handle, jlong id) {
  return LocalFeatureLayerCore_nativeIsFeatureSelected(env, object, handle, id);
}

JNIEXPORT void JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeSetFeatureVisible)(JNIEnv* env, jobject object,
                                                                             jlong handle, jlong id,
                                                                             jboolean hidden) {
  LocalFeatureLayerCore_nativeSetFeatureVisible(env, object, handle, id, hidden);
}

JNIEXPORT void JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeSetFeaturesVisible)(JNIEnv* env, jobject object,
                                                                              jlong handle, jlongArray ids,
                                                                              jboolean visible) {
  LocalFeatureLayerCore_nativeSetFeaturesVisible(env, object, handle, ids, visible);
}

JNIEXPORT jboolean JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeIsFeatureVisible)(JNIEnv* env, jobject object,
                                                                                jlong handle, jlong id) {
  return LocalFeatureLayerCore_nativeIsFeatureVisible(env, object, handle, id);
}

JNIEXPORT void JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeSetSelectionColor)(JNIEnv* env, jobject object,
                                                                             jlong handle, jint colour) {
  LocalFeatureLayerCore_nativeSetSelectionColor(env, object, handle, colour);
}

JNIEXPORT jint JNICALL PELLTIDE_FEATURE_LAYER_NATIVE(nativeGetSelectionColor)(JNIEnv* env, jobject object,
                                                                             jlong handle) {
  return LocalFeatureLayerCore_nativeGetSelectionColor(env, object, handle);
}

#undef PELLTIDE_FEATURE_LAYER_NATIVE

}  // extern "C"
