// The natives of com.kaldo.android.map.GraphicsLayer for selection, the
// layer's renderer, picking at a screen point and the object-id queries, the
// selection natives of com.kaldo.android.map.wqz.TessmarFeatureLayer (a
// graphics layer under another Java class) and the exported
// GraphicsLayerCore_ helpers they call. Every native runs on the calling
// Java thread and relies on the layer's own locking.
#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/graphic_from_java.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/symbol_json.h"
#include "jni/map/graphics_container_natives.h"
#include "jni/map/layer_handle.h"
#include "jni/map/layer_selection.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_container.h"
#include "map_renderer/layers/layer.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/symbol.h"
#include "military/symbols/dictionary_renderer.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Graphics_container;
using Pelltide_java::swallowing;
using Pelltide_java::with_graphics_container;
using Pelltide_java::with_graphics_container_void;

// A list of graphic identifiers or object ids to Java; null when empty.
jintArray selection_ints_or_null_(JNIEnv* env, const std::vector<int>& values) {
  // Null stands for "nothing to report", so a Java caller must check for null before reading the
  // length. It cannot tell an empty selection or an unmatched query from the null fallback the
  // natives pass for a handle that could not be used.
  if (values.empty()) return nullptr;
  // The elements are converted one by one into jint storage, so the pointer handed over has the
  // type the JNI array calls work with, whatever int is on the platform.
  const std::vector<jint> copy(values.begin(), values.end());
  return Pelltide_java::ints_to_java_array(env, copy.data(), static_cast<jsize>(copy.size()));
}

// The copy of a Java int array (null: empty), released without copy-back.
std::vector<int> selection_ints_from_java_(JNIEnv* env, jintArray array) {
  std::vector<int> values;
  if (array == nullptr) return values;
  // The array stays pinned or copied only for the life of this object. The values are taken into
  // the vector before it goes out of scope, so the result does not depend on the Java array
  // afterwards.
  Pelltide_java::Int_array_elements elements(env, array);
  values.assign(elements.data(), elements.data() + elements.size());
  return values;
}

// The object id of a graphic: the named attribute as an int, -1 when it has
// none. Engine failures pass to the caller.
int selection_object_id_(const Graphics_container& container, int id, const std::string& field) {
  const Map_renderer::Variant& value = container.get_attribute(id, field);
  // A missing value is an ordinary result here, while a failed read throws, and callers treat the
  // two differently: query_graphics_ drops both, but GraphicsLayerCore_nativeGetGraphicOIDs keeps
  // the -1 and skips the failure. An attribute that really holds -1 looks the same as none.
  if (value.value_type() == Map_renderer::type_empty) return -1;
  return value.value_as_number<int>();
}

// What a query by object ids and geometry hands back for a match.
enum class Query_result_ { object_ids, graphic_ids };

// Walks the graphics in container order and keeps those that match by object id or by geometry;
// either one is enough. With graphics 1, 2, 3 holding object ids 10, none, 30, oids {10} and a
// geometry touching 2 and 3, the result is {10, 30} as object ids or {1, 3} as graphic ids.
// Repeated entries in oids add nothing, since each graphic is visited once, but two graphics
// sharing an object id give it twice.
jintArray query_graphics_(JNIEnv* env, Graphics_container& container, jintArray oids, jbyteArray geometry,
                          jstring oid_field, Query_result_ result) {
  const std::vector<int> ids = container.get_graphics_ids();
  if (ids.empty()) return nullptr;
  // A null oids array becomes an empty list, which leaves the geometry as the only way to match.
  const std::vector<int> wanted = selection_ints_from_java_(env, oids);
  const auto query = geometry != nullptr ? Pelltide_java::geometry_from_java_bytes(env, geometry) : nullptr;
  // Every match needs a readable object id, even one found by geometry, so without a field name
  // the query ends here with null.
  if (oid_field == nullptr) return nullptr;
  const std::string field = Pelltide_java::jstring_to_string(env, oid_field);
  std::shared_ptr<Geometry::Operator_intersects> intersects;
  // The operator is created only when there is a query geometry, so a non-null operator in the
  // loop also guarantees that query can be dereferenced.
  if (query) intersects = Geometry::Operator_intersects::from_engine(*Geometry::Operator_factory_local::get_instance());
  std::vector<int> found;
  for (const int id : ids) {
    int object_id = 0;
    try {
      // Read before either test because the final filter needs the object id for geometry matches
      // too.
      object_id = selection_object_id_(container, id, field);
    } catch (const std::shared_ptr<Common::Exception>&) {
      // One graphic whose attribute cannot be read is left out without a geometry test, and the
      // rest of the query goes on.
      continue;
    }
    // A linear search per graphic, so the cost grows with the number of graphics times the length
    // of oids.
    bool match = std::find(wanted.begin(), wanted.end(), object_id) != wanted.end();
    // The geometry test is the costlier one and runs only for graphics the object id did not
    // already match.
    if (!match && intersects) {
      try {
        const auto shape = container.get_geometry(id);
        // A graphic without a geometry is no match; the null check also keeps the dereference in
        // the call from running.
        match = shape && intersects->execute(*shape, *query, nullptr, nullptr);
      } catch (const std::shared_ptr<Common::Exception>&) {
        // An engine failure on one shape counts as no intersection for that graphic only.
        match = false;
      }
    }
    // The sign check drops graphics that lack the attribute, whose id reads as -1, even when oids
    // itself contains -1 or the geometry hits them. Object id 0 is accepted.
    if (match && object_id >= 0) found.push_back(result == Query_result_::object_ids ? object_id : id);
  }
  return selection_ints_or_null_(env, found);
}

}  // namespace

extern "C" {

// --- Exported helpers ----------------------------------------------------------

JNIEXPORT void JNICALL GraphicsLayerCore_nativeSetSelectionColor(JNIEnv* env, jobject, jlong handle, jint colour) {
  with_graphics_container_void(env, handle, [&](Graphics_container&) {
    // The colour is kept with the layer, not the container, so the lambda ignores its container
    // argument and goes back to the handle. The wrapper is still used so that the handle goes
    // through the same check as in the other natives.
    Pelltide_java::store_selection_colour(*Pelltide_java::layer_from_handle(handle), colour);
  });
}

JNIEXPORT jint JNICALL GraphicsLayerCore_nativeGetSelectionColor(JNIEnv* env, jobject, jlong handle) {
  // The fallback 0 is also a value a colour can have, so the result alone does not show whether
  // the read succeeded.
  return with_graphics_container(env, handle, jint(0), [&](Graphics_container&) {
    return Pelltide_java::stored_selection_colour(*Pelltide_java::layer_from_handle(handle));
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeSetSelectionIDs(JNIEnv* env, jobject, jlong handle, jintArray ids,
                                                               jboolean add) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Copied out of Java before the container is touched; a null array still reaches
    // select_graphics, as an empty list.
    const std::vector<int> list = selection_ints_from_java_(env, ids);
    // The 0 has no meaning: swallowing returns a value, so both its fallback and the lambda need
    // one. Engine failures in the selection call end here and the Java caller gets no sign of
    // them.
    swallowing(0, [&] {
      container.select_graphics(list, add != JNI_FALSE);
      return 0;
    });
  });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeGetSelectionIDs(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) {
    return selection_ints_or_null_(env, container.get_selected_graphic_ids());
  });
}

JNIEXPORT jboolean JNICALL GraphicsLayerCore_nativeRemoveAllSelection(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jboolean(JNI_FALSE), [](Graphics_container& container) {
    // Not wrapped in swallowing, so an engine failure is left to the container wrapper. True means
    // the call completed, even if nothing was selected.
    container.un_select_all_graphics();
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jboolean JNICALL GraphicsLayerCore_nativeUnselectGraphic(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jboolean(JNI_FALSE), [&](Graphics_container& container) {
    return swallowing(jboolean(JNI_FALSE), [&] {
      // Unselecting is selection with a false flag. The true that follows says the call went
      // through, not that the graphic had been selected before.
      container.select_graphic(id, false);
      return jboolean(JNI_TRUE);
    });
  });
}

JNIEXPORT jboolean JNICALL GraphicsLayerCore_nativeIsGraphicSelected(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jboolean(JNI_FALSE), [&](Graphics_container& container) {
    // False covers both an unselected graphic and a lookup that failed, for example on an id the
    // engine rejects with an exception.
    return swallowing(jboolean(JNI_FALSE),
                      [&] { return container.is_graphic_selected(id) ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE); });
  });
}

JNIEXPORT jboolean JNICALL GraphicsLayerCore_nativeSetRenderer(JNIEnv* env, jobject, jlong handle,
                                                               jstring renderer_json) {
  return with_graphics_container(env, handle, jboolean(JNI_FALSE), [&](Graphics_container& container) {
    // The renderer is built before set_renderer is entered, so if the conversion throws, the
    // container keeps the renderer it had.
    container.set_renderer(Pelltide_java::renderer_from_java(env, renderer_json));
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jbyteArray JNICALL GraphicsLayerCore_nativeGetRenderer(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jbyteArray(nullptr), [&](Graphics_container& container) {
    // The renderer goes out as a byte array although the setter takes a string, so the two ends
    // are not symmetrical and Java has to decode the bytes before passing them back in.
    return Pelltide_java::renderer_to_java_bytes(env, container.renderer());
  });
}

JNIEXPORT jlong JNICALL GraphicsLayerCore_nativeGetDictionaryRenderer(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jlong(0), [&](Graphics_container& container) -> jlong {
    // The cast gives null for no renderer as well as for one of another type, and both return 0.
    // Otherwise the cast result is a share of its own, which is moved into the holder; the
    // container's reference is unaffected.
    auto dictionary = std::dynamic_pointer_cast<Map_renderer::Dictionary_renderer>(container.renderer());
    return dictionary ? Pelltide_java::make_dictionary_renderer_holder(std::move(dictionary)) : 0;
  });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeGetGraphicsAt(JNIEnv* env, jobject, jlong handle, jdouble x,
                                                                  jdouble y, jint tolerance, jint max_count) {
  // A failed pick raises IllegalStateException; the handle check keeps the
  // standard translation.
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) -> jintArray {
    std::vector<int> ids;
    try {
      // The tolerance is a distance to each side, so 10 gives a box 20 wide and high. Converting
      // before doubling keeps a large tolerance from overflowing int.
      const float side = 2.0f * static_cast<float>(tolerance);
      // The coordinates are narrowed from double to float. A negative max_count selects the
      // default limit, while 0 is passed on as it is.
      container.pick(nullptr, static_cast<float>(x), static_cast<float>(y), side, side,
                     max_count < 0 ? Pelltide_java::default_pick_count : max_count, ids, true);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      // Caught here, ahead of the wrapper's own translation, so that Java sees this exception
      // type. The caught pointer itself may be null, hence the check before what(). The function
      // then returns at once, because a Java exception is pending and few JNI calls are allowed in
      // that state.
      Pelltide_java::throw_java_illegal_state_exception(env, e ? e->what() : nullptr);
      return nullptr;
    }
    // Unlike the selection and object-id queries, a pick that hits nothing is not turned into
    // null: the array is requested with length 0.
    const std::vector<jint> values(ids.begin(), ids.end());
    return Pelltide_java::ints_to_java_array(env, values.data(), static_cast<jsize>(values.size()));
  });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeGetGraphicOIDs(JNIEnv* env, jobject, jlong handle,
                                                                   jstring oid_field) {
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) -> jintArray {
    const std::vector<int> ids = container.get_graphics_ids();
    if (ids.empty() || oid_field == nullptr) return nullptr;
    const std::string field = Pelltide_java::jstring_to_string(env, oid_field);
    std::vector<int> found;
    for (const int id : ids) {
      try {
        // Graphics without the attribute add -1 and graphics whose read throws add nothing, so
        // positions need not line up with the container's id list. Three graphics with 10, no
        // value and a failing read give {10, -1}.
        found.push_back(selection_object_id_(container, id, field));
      } catch (const std::shared_ptr<Common::Exception>&) {
      }
    }
    return selection_ints_or_null_(env, found);
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeSetSelectionSymbol(JNIEnv* env, jobject, jlong handle,
                                                                  jstring symbol_json) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // A null string hands the container a null symbol instead of being parsed. A parse that throws
    // does so before the call, leaving the current symbol in place.
    container.set_selection_symbol(
        symbol_json != nullptr ? Pelltide_java::symbol_from_json(Pelltide_java::jstring_to_string(env, symbol_json))
                               : nullptr);
  });
}

JNIEXPORT jstring JNICALL GraphicsLayerCore_nativeGetSelectionSymbol(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jstring(nullptr), [&](Graphics_container& container) -> jstring {
    // Holding a shared pointer keeps the symbol alive while it is written out as JSON, even if the
    // container is given another one.
    const std::shared_ptr<Map_renderer::Symbol> symbol = container.selection_symbol();
    if (!symbol) return nullptr;
    return Pelltide_java::string_to_jstring(env, Pelltide_java::symbol_to_json(symbol));
  });
}

JNIEXPORT jint JNICALL GraphicsLayerCore_nativeAddSelectedGraphic(JNIEnv* env, jobject, jlong handle,
                                                                  jstring symbol_json, jbyteArray geometry) {
  return with_graphics_container(env, handle, jint(0), [&](Graphics_container& container) -> jint {
    const auto graphic =
        Pelltide_java::create_graphic_from_java_default(env, symbol_json, geometry, nullptr, nullptr);
    // Java can see three kinds of result: -1 when no graphic could be built from the arguments, 0
    // as the wrapper's fallback, and otherwise whatever add_graphic returns.
    if (!graphic) return -1;
    // Set before the graphic is added, so the container receives it already selected and no second
    // call with its new id is needed.
    graphic->set_selected(true);
    return container.add_graphic(graphic);
  });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeQueryOIDs(JNIEnv* env, jobject, jlong handle, jintArray oids,
                                                              jbyteArray geometry, jstring oid_field) {
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) {
    return query_graphics_(env, container, oids, geometry, oid_field, Query_result_::object_ids);
  });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeQueryFeaturesGID(JNIEnv* env, jobject, jlong handle,
                                                                     jintArray oids, jbyteArray geometry,
                                                                     jstring oid_field) {
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) {
    // Takes the same path as GraphicsLayerCore_nativeQueryOIDs, so graphics with no object id or a
    // negative one are missing here too, although only graphic ids are returned.
    return query_graphics_(env, container, oids, geometry, oid_field, Query_result_::graphic_ids);
  });
}

// --- GraphicsLayer: the Java natives -------------------------------------------

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeSetSelectionColor(JNIEnv* env, jobject object,
                                                                                       jlong handle, jint colour) {
  // The JVM binds these functions by their exported names, which spell out the Java package, class
  // and method. Renaming either side alone breaks the lookup, so the shared logic stays in the
  // helpers and these only forward.
  GraphicsLayerCore_nativeSetSelectionColor(env, object, handle, colour);
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetSelectionColor(JNIEnv* env, jobject object,
                                                                                       jlong handle) {
  return GraphicsLayerCore_nativeGetSelectionColor(env, object, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeSetSelectionIDs(JNIEnv* env, jobject object,
                                                                                     jlong handle, jintArray ids,
                                                                                     jboolean add) {
  GraphicsLayerCore_nativeSetSelectionIDs(env, object, handle, ids, add);
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetSelectionIDs(JNIEnv* env,
                                                                                          jobject object,
                                                                                          jlong handle) {
  return GraphicsLayerCore_nativeGetSelectionIDs(env, object, handle);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeRemoveAllSelection(JNIEnv* env,
                                                                                            jobject object,
                                                                                            jlong handle) {
  return GraphicsLayerCore_nativeRemoveAllSelection(env, object, handle);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUnselectGraphic(JNIEnv* env,
                                                                                         jobject object,
                                                                                         jlong handle, jint id) {
  return GraphicsLayerCore_nativeUnselectGraphic(env, object, handle, id);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeIsGraphicSelected(JNIEnv* env,
                                                                                           jobject object,
                                                                                           jlong handle, jint id) {
  return GraphicsLayerCore_nativeIsGraphicSelected(env, object, handle, id);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeSetRenderer(JNIEnv* env, jobject object,
                                                                                     jlong handle,
                                                                                     jstring renderer_json) {
  return GraphicsLayerCore_nativeSetRenderer(env, object, handle, renderer_json);
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetRenderer(JNIEnv* env,
                                                                                       jobject object,
                                                                                       jlong handle) {
  return GraphicsLayerCore_nativeGetRenderer(env, object, handle);
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetGraphicsAt(
    JNIEnv* env, jobject object, jlong handle, jdouble x, jdouble y, jint tolerance, jint max_count) {
  // After a failed pick the Java exception is already pending when this returns, and it is thrown
  // as control goes back to Java; the null is never seen there.
  return GraphicsLayerCore_nativeGetGraphicsAt(env, object, handle, x, y, tolerance, max_count);
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetGraphicOIDs(JNIEnv* env,
                                                                                         jobject object,
                                                                                         jlong handle,
                                                                                         jstring oid_field) {
  return GraphicsLayerCore_nativeGetGraphicOIDs(env, object, handle, oid_field);
}

// --- TessmarFeatureLayer: the Java natives -------------------------------------

JNIEXPORT void JNICALL Java_com_kaldo_android_map_wqz_TessmarFeatureLayer_nativeSetSelectionSymbol(
    JNIEnv* env, jobject object, jlong handle, jstring symbol_json) {
  // The handle goes through the same container lookup as a GraphicsLayer handle, so it must refer
  // to a layer that has a graphics container.
  GraphicsLayerCore_nativeSetSelectionSymbol(env, object, handle, symbol_json);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_wqz_TessmarFeatureLayer_nativeGetSelectionSymbol(
    JNIEnv* env, jobject object, jlong handle) {
  return GraphicsLayerCore_nativeGetSelectionSymbol(env, object, handle);
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_wqz_TessmarFeatureLayer_nativeAddSelectedGraphic(
    JNIEnv* env, jobject object, jlong handle, jstring symbol_json, jbyteArray geometry) {
  return GraphicsLayerCore_nativeAddSelectedGraphic(env, object, handle, symbol_json, geometry);
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_wqz_TessmarFeatureLayer_nativeQueryOIDs(
    JNIEnv* env, jobject object, jlong handle, jintArray oids, jbyteArray geometry, jstring oid_field) {
  return GraphicsLayerCore_nativeQueryOIDs(env, object, handle, oids, geometry, oid_field);
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_wqz_TessmarFeatureLayer_nativeQueryFeaturesGID(
    JNIEnv* env, jobject object, jlong handle, jintArray oids, jbyteArray geometry, jstring oid_field) {
  return GraphicsLayerCore_nativeQueryFeaturesGID(env, object, handle, oids, geometry, oid_field);
}

}  // extern "C"
