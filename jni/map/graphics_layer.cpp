// The natives of com.kaldo.android.map.GraphicsLayer for its graphics
// (create, initialise, add, replace, change, move, hide, count, read and
// remove) and the exported GraphicsLayerCore_ helpers they call. Every
// native runs on the calling Java thread and relies on the layer's own
// locking; the bulk natives hand the engine one batch.
#include <jni.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/graphic_from_java.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/bridge/symbol_json.h"
#include "jni/map/graphics_container_natives.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_container.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/symbol.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Graphics_container;
using Pelltide_java::guarded;
using Pelltide_java::guarded_void;
using Pelltide_java::swallowing;
using Pelltide_java::with_graphics_container;
using Pelltide_java::with_graphics_container_void;

// Used when no graphic could be built from the Java values, and for an exception that is not the
// engine's own type and so has no message to pass on.
const char* const graphics_layer_update_failed = "Failed to update the Graphic.";
const char* const graphics_layer_updates_failed = "Failed to update the Graphics.";
// The `kind` that selects Graphics_layer in nativeCreateLayer. Every other value gives a
// Graphics_canvas_layer, so an unknown kind is not an error.
constexpr int graphics_layer_gpu_kind = 1;

// The elements of a bulk call read per local reference frame.
constexpr jsize graphics_layer_elements_per_frame = 64;

// The field GetDirectBufferCapacity reads: java.nio.Buffer's capacity; null
// on a VM whose buffers keep it elsewhere (GetDirectBufferCapacity then).
jfieldID buffer_capacity_field_(JNIEnv* env) {
  // FindClass returns null with a Java exception already pending. The C++ exception thrown for it
  // only unwinds the native and carries no message, since the pending Java exception is the one to
  // report.
  Pelltide_java::Local_ref<jclass> buffer_class(env, env->FindClass("java/nio/Buffer"));
  if (!buffer_class) throw Pelltide_java::Java_exception_pending{};
  const jfieldID capacity = env->GetFieldID(buffer_class.get(), "capacity", "I");
  // A missing field leaves a NoSuchFieldError pending, and most JNI calls are not allowed while an
  // exception is pending. It is cleared here because a null field is an expected answer that
  // selects the slower route.
  if (capacity == nullptr) env->ExceptionClear();
  // A field id is not a reference: it stays valid after the local class reference is released, for
  // as long as the class stays loaded.
  return capacity;
}

// The elements of an array of direct buffers as text: each the bytes up to
// the first NUL within the buffer's capacity; a null array or element is
// empty. An element's reference stays in the caller's local frame, so its
// text stays readable there.
class Direct_buffer_texts_ {
 public:
  /// capacity: buffer_capacity_field_, or null for GetDirectBufferCapacity.
  Direct_buffer_texts_(JNIEnv* env, jobjectArray buffers, jfieldID capacity)
      : env_(env), buffers_(buffers), capacity_(capacity) {}

  // Gives a view into the buffer's own memory, not a copy. The view must not outlive the local
  // frame in which the element was read, and Java must not rewrite the buffer meanwhile. The index
  // is not checked here; check_bulk_lengths_ has to run first.
  std::string_view operator[](jsize i) const {
    if (buffers_ == nullptr) return {};
    // Each read adds one local reference that is not deleted here. That is deliberate in effect,
    // as it keeps the buffer reachable while its text is used, and it is why callers need a frame
    // around a run of reads.
    jobject buffer = env_->GetObjectArrayElement(buffers_, i);
    if (buffer == nullptr) return {};
    // A buffer held in the Java heap has no native address and gives null here, which ends in the
    // exception below. Java has to allocate these buffers as direct ones.
    const char* bytes = static_cast<const char*>(env_->GetDirectBufferAddress(buffer));
    // An address shows a direct buffer, so its capacity field is what
    // GetDirectBufferCapacity would give, without checking the class again.
    jlong capacity = -1;
    // The capacity is read only once an address is known, so the int field is not read from an
    // object that turned out not to be a direct buffer. Without an address, capacity stays at -1.
    if (bytes != nullptr)
      capacity = capacity_ != nullptr ? env_->GetIntField(buffer, capacity_) : env_->GetDirectBufferCapacity(buffer);
    if (bytes == nullptr || capacity < 0) throw std::invalid_argument("A graphic text buffer is not a direct buffer.");
    // The search is bounded by the capacity, so a terminator is not required. With a capacity of 8
    // and the bytes 'a', 'b', 0 at the front, the text is "ab", of length 2; with no NUL among the
    // 8 bytes, it is all 8.
    const void* end = std::memchr(bytes, 0, static_cast<std::size_t>(capacity));
    return std::string_view(bytes, end ? static_cast<const char*>(end) - bytes : static_cast<std::size_t>(capacity));
  }

 private:
  // A JNIEnv is valid on its own thread only, and the array is a borrowed reference, so an object
  // of this class must stay within the native call that made it.
  JNIEnv* env_;
  jobjectArray buffers_;
  jfieldID capacity_;
};

// The arrays of a bulk call are outside input: each one given must hold an
// element for every geometry.
void check_bulk_lengths_(JNIEnv* env, jsize count, std::initializer_list<jarray> arrays) {
  // Null stands for an argument that was not given and passes. Longer arrays pass too and their
  // extra elements are ignored: for 3 geometries, 5 symbols are accepted and 2 are rejected.
  // Checking up front means no element read later runs past the end of an array.
  for (jarray array : arrays)
    if (array != nullptr && env->GetArrayLength(array) < count)
      throw std::invalid_argument("The graphic arrays are shorter than the geometries.");
}

// Builds the graphics of a bulk call, element by element, the elements'
// local references freed a frame of elements at a time, so a batch of any
// length stays within the VM's local reference limit; calls take(i,
// graphic) with each (null: not built), the graphic given over.
template <class Take>
void build_bulk_graphics_(JNIEnv* env, jobjectArray symbols, jobjectArray geometries, jobjectArray popups,
                          jobjectArray attributes, jintArray draw_orders, Take&& take) {
  // The geometries decide how many graphics are built, and the array must not be null: both bulk
  // natives check that before they call this.
  const jsize count = env->GetArrayLength(geometries);
  check_bulk_lengths_(env, count, {symbols, popups, attributes, draw_orders});
  // Held through a pointer because the elements are only acquired if Java gave an array. Without
  // one, each graphic gets draw order 0. They stay acquired until the whole batch is built.
  std::unique_ptr<Pelltide_java::Int_array_elements> orders;
  if (draw_orders != nullptr) orders = std::make_unique<Pelltide_java::Int_array_elements>(env, draw_orders);
  // Looked up once per batch instead of once per element, and skipped if there are no geometries
  // or no text arrays to read. Null then does no harm, since the texts are empty without an array.
  const jfieldID capacity = count > 0 && (symbols || popups || attributes) ? buffer_capacity_field_(env) : nullptr;
  const Direct_buffer_texts_ symbol_texts(env, symbols, capacity), popup_texts(env, popups, capacity),
      attribute_texts(env, attributes, capacity);
  // Both readers live outside the loops, so one pair serves the whole batch.
  Pelltide_java::Shape_bytes_reader read_shape;
  Pelltide_java::Symbol_json_reader read_symbol;
  // Walks the batch in blocks, each with its own reference frame. For 130 geometries the blocks
  // start at 0, 64 and 128, and the last one covers only elements 128 and 129.
  for (jsize block = 0; block < count; block += graphics_layer_elements_per_frame) {
    // Four references an element.
    Pelltide_java::Local_frame frame(env, 4 * graphics_layer_elements_per_frame);
    const jsize end = std::min(count, block + graphics_layer_elements_per_frame);
    for (jsize i = block; i < end; ++i) {
      // The three text buffers and the geometry below are the four references counted for the
      // frame, which makes room for 256 in a full block. The symbol stays a view, as its buffer
      // lives until the block ends, while popup and attributes are copied into strings. Reading a
      // further object per element means raising the factor of 4.
      const std::string_view symbol = symbol_texts[i];
      const std::string popup(popup_texts[i]);
      const std::string attribute(attribute_texts[i]);
      const auto geometry = static_cast<jbyteArray>(env->GetObjectArrayElement(geometries, i));
      // `take` runs while the frame is open, so it must not keep a local reference created inside
      // it. It is called for failed elements too, with a null graphic, so that the caller can
      // record the position.
      take(i, Pelltide_java::create_graphic(env, read_shape, read_symbol, symbol, geometry, popup, attribute,
                                            orders ? (*orders)[i] : 0));
    }
  }
}

}  // namespace

extern "C" {

// --- Exported helpers ----------------------------------------------------------

JNIEXPORT jlong JNICALL GraphicsLayerCore_nativeCreateLayer(JNIEnv* env, jobject object, jint kind,
                                                            jint marker_anchor) {
  // Makes either kind of layer and returns its handle, or 0 if no status callback could be made or
  // a step failed. The anchor matters only for the kind that is a Graphics_layer; for the other it
  // is ignored.
  return guarded(env, jlong(0), [&]() -> jlong {
    const auto callback = Pelltide_java::make_status_callback(object);
    if (!callback) return 0;
    if (kind == graphics_layer_gpu_kind) {
      const auto layer = Map_renderer::Graphics_layer::create(callback);
      // Only 0 and 1 are cast to the anchor enumeration. Any other number leaves the mode the
      // layer was created with, so Java can pass such a value to mean no choice.
      if (marker_anchor == 0 || marker_anchor == 1)
        layer->set_marker_anchor_mode(
            static_cast<Map_renderer::Graphics_layer::Marker_transformation_anchor>(marker_anchor));
      return Pelltide_java::make_layer_handle(layer);
    }
    return Pelltide_java::make_layer_handle(Map_renderer::Graphics_canvas_layer::create(callback));
  });
}

JNIEXPORT jboolean JNICALL GraphicsLayerCore_nativeInitialize(JNIEnv* env, jobject, jlong handle, jstring wkt,
                                                              jint wkid, jdouble xmin, jdouble ymin, jdouble xmax,
                                                              jdouble ymax) {
  // Sets the layer's spatial reference and extent, both optional. They are given as pointers to
  // locals here, where null tells the engine that a value is absent.
  return with_graphics_container(env, handle, jboolean(JNI_FALSE), [&](Graphics_container& container) {
    const auto spatial_reference = Pelltide_java::spatial_reference_from_java(env, wkid, wkt);
    // A NaN difference counts as an extent.
    const bool has_extent = (xmax - xmin) != 0 && (ymax - ymin) != 0;
    const Geometry::Envelope_2D extent(xmin, ymin, xmax, ymax);
    std::list<std::shared_ptr<Geometry::Spatial_reference>> supported;
    if (spatial_reference) supported.push_back(spatial_reference);
    // Three cases for the list: with a spatial reference it holds that one entry; with neither
    // reference nor extent it is passed but empty; with an extent alone the engine gets null
    // instead. An empty list and null are thus different inputs, and merging them would change
    // what the engine is told.
    container.initialize(spatial_reference, spatial_reference || !has_extent ? &supported : nullptr,
                         has_extent ? &extent : nullptr);
    return jboolean(JNI_TRUE);
  });
}

JNIEXPORT jint JNICALL GraphicsLayerCore_nativeAddGraphic(JNIEnv* env, jobject, jlong handle, jstring symbol_json,
                                                          jbyteArray geometry, jstring popup_json,
                                                          jstring attributes_json, jint draw_order) {
  // Unlike the bulk form, the texts arrive here as Java strings. Two results report failure: -1 if
  // no graphic could be built from the values, and 0 for handle 0 or an exception.
  return with_graphics_container(env, handle, jint(0), [&](Graphics_container& container) -> jint {
    const auto graphic = Pelltide_java::create_graphic_from_java(env, symbol_json, geometry, popup_json,
                                                                 attributes_json, draw_order);
    return graphic ? container.add_graphic(graphic) : -1;
  });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeAddGraphics(JNIEnv* env, jobject, jlong handle,
                                                                jobjectArray symbols, jobjectArray geometries,
                                                                jobjectArray popups, jobjectArray attributes,
                                                                jintArray draw_orders) {
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) -> jintArray {
    // Checked before the length is asked for, since GetArrayLength needs a real array. The other
    // arrays may be null.
    if (geometries == nullptr) throw std::invalid_argument("The geometries array is null.");
    // One entry per geometry. 0 marks an element whose id is still to be filled in, and the
    // callback below changes it to -1 where no graphic was built.
    std::vector<jint> result(static_cast<std::size_t>(env->GetArrayLength(geometries)), 0);
    std::vector<std::shared_ptr<Map_renderer::Graphic>> batch;
    batch.reserve(result.size());
    build_bulk_graphics_(env, symbols, geometries, popups, attributes, draw_orders,
                         [&](jsize i, std::shared_ptr<Map_renderer::Graphic_2D> graphic) {
                           // Only built graphics enter the batch, so from here on batch positions
                           // and Java positions may differ. The marks in `result` are what brings
                           // them together again.
                           if (graphic)
                             batch.push_back(std::move(graphic));
                           else
                             result[static_cast<std::size_t>(i)] = -1;
                         });
    // Starts as an empty range, with last below first. If the engine leaves the two unchanged, the
    // loop below stops at once and hands out no ids.
    int first = 0, last = -1;
    container.add_graphics(batch, first, last);
    // Hands out the ids in order, skipping the failed elements. For four geometries of which the
    // second failed, `result` is {0, -1, 0, 0}; if the engine reports 10 to 12 for the batch of
    // three, it becomes {10, -1, 11, 12}. This relies on the engine numbering a batch
    // consecutively and in order.
    int next = first;
    for (jint& entry : result) {
      // Stops when the reported range is used up, so if the engine took fewer graphics than it was
      // given, the remaining entries stay 0 instead of getting ids that do not exist.
      if (next > last) break;
      if (entry == 0) entry = next++;
    }
    return Pelltide_java::ints_to_java_array(env, result.data(), static_cast<jsize>(result.size()));
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphic(JNIEnv* env, jobject, jlong handle, jint id,
                                                             jstring symbol_json, jbyteArray geometry,
                                                             jstring popup_json, jstring attributes_json,
                                                             jint draw_order) {
  // Builds a complete new graphic and puts it in place of the one with this id. The
  // single-property updates further down drop engine exceptions, but here each failure to replace
  // reaches Java as a runtime exception.
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    const auto graphic = Pelltide_java::create_graphic_from_java(env, symbol_json, geometry, popup_json,
                                                                 attributes_json, draw_order);
    if (!graphic) {
      // The throw only marks a Java exception as pending and C++ carries on, so the return below
      // is what keeps a null graphic from reaching the engine.
      Pelltide_java::throw_java_runtime_exception(env, graphics_layer_update_failed);
      return;
    }
    // Covers the replacement only. Exceptions from reading the Java values above go to the guard
    // and its standard translation.
    try {
      container.replace_graphic(id, graphic);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      Pelltide_java::throw_java_runtime_exception(env, e ? e->what() : nullptr);
    } catch (...) {
      Pelltide_java::throw_java_runtime_exception(env, graphics_layer_update_failed);
    }
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphics(JNIEnv* env, jobject, jlong handle, jintArray ids,
                                                              jobjectArray symbols, jobjectArray geometries,
                                                              jobjectArray popups, jobjectArray attributes,
                                                              jintArray draw_orders) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Both arrays are needed: one says what to build, the other which graphic each result
    // replaces.
    if (geometries == nullptr || ids == nullptr) throw std::invalid_argument("The geometries or ids array is null.");
    // The ids are checked separately because build_bulk_graphics_ does not receive them, yet its
    // callback indexes them by geometry position.
    check_bulk_lengths_(env, env->GetArrayLength(geometries), {ids});
    // Keyed by id, so a repeated id keeps only its last built graphic: with ids {7, 3, 7}, element
    // 2 replaces element 0 and two replacements remain. An element that could not be built is left
    // out without an error, and the graphic it was meant for is not replaced.
    std::map<int, std::shared_ptr<Map_renderer::Graphic>> replacements;
    {
      // The inner block ends the hold on the Java ids before the engine is called with the
      // finished batch.
      Pelltide_java::Int_array_elements identifiers(env, ids);
      build_bulk_graphics_(env, symbols, geometries, popups, attributes, draw_orders,
                           [&](jsize i, std::shared_ptr<Map_renderer::Graphic_2D> graphic) {
                             if (graphic) replacements[identifiers[i]] = std::move(graphic);
                           });
    }
    try {
      container.replace_graphics(replacements);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      Pelltide_java::throw_java_runtime_exception(env, e ? e->what() : nullptr);
    } catch (...) {
      Pelltide_java::throw_java_runtime_exception(env, graphics_layer_updates_failed);
    }
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphicGeometry(JNIEnv* env, jobject, jlong handle, jint id,
                                                                     jbyteArray geometry) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Null geometry is a real value here: it is passed on as a null shape. The bytes are decoded
    // outside `swallowing`, so malformed input is reported through the guard, while an engine
    // exception from the change itself is dropped.
    const auto shape = geometry != nullptr ? Pelltide_java::geometry_from_java_bytes(env, geometry) : nullptr;
    swallowing(0, [&] {
      container.set_geometry(id, shape);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphicSymbol(JNIEnv* env, jobject, jlong handle, jint id,
                                                                   jstring symbol_json) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Works like the geometry update: null JSON sets a null symbol, and a parsing failure is
    // reported although a failure to set is not.
    const auto symbol = symbol_json != nullptr
                            ? Pelltide_java::symbol_from_json(Pelltide_java::jstring_to_string(env, symbol_json))
                            : nullptr;
    swallowing(0, [&] {
      container.set_symbol(id, symbol);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphicAttributes(JNIEnv* env, jobject, jlong handle, jint id,
                                                                       jstring attributes_json) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Here null means leave the attributes alone, in contrast to the geometry and symbol updates,
    // which pass null on. To clear the attributes, Java has to send JSON that says so.
    if (attributes_json == nullptr) return;
    const auto attributes = Pelltide_java::attributes_from_json(Pelltide_java::jstring_to_string(env, attributes_json));
    swallowing(0, [&] {
      container.set_attributes(id, attributes, Graphics_container::symbology_may_change, true);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphicInfoTemplate(JNIEnv* env, jobject, jlong handle,
                                                                         jint id, jstring popup_json) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // The parsed pair holds the content first and the title second, while the engine call below
    // takes the title first. Both members are strings, so the compiler would not notice if they
    // were swapped.
    const auto popup = Pelltide_java::info_template_from_json(Pelltide_java::jstring_to_string(env, popup_json));
    swallowing(0, [&] {
      container.set_info_template(id, popup.second, popup.first);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphicDrawOrder(JNIEnv* env, jobject, jlong handle,
                                                                      jintArray ids, jint draw_order) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    if (ids == nullptr) return;
    Pelltide_java::Int_array_elements identifiers(env, ids);
    // The whole loop is one swallowed call, not one per id. If the engine throws for the second of
    // the ids {4, 5, 6}, graphic 4 has its new order, 5 and 6 do not, and Java hears nothing of
    // it.
    swallowing(0, [&] {
      for (jsize i = 0; i < identifiers.size(); ++i) container.set_graphic_draw_index(identifiers[i], draw_order);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeUpdateGraphicDrawOrder2(JNIEnv* env, jobject, jlong handle,
                                                                       jintArray ids, jintArray draw_orders) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Pairs the two arrays by position: the first id gets the first order, and so on. A missing
    // array makes this a silent no-op.
    if (ids == nullptr || draw_orders == nullptr) return;
    Pelltide_java::Int_array_elements identifiers(env, ids);
    Pelltide_java::Int_array_elements orders(env, draw_orders);
    // Arrays of different length change nothing and raise nothing. The test must stay ahead of the
    // loop, which uses the size of the ids to index both arrays.
    if (identifiers.size() != orders.size()) return;
    swallowing(0, [&] {
      for (jsize i = 0; i < identifiers.size(); ++i) container.set_graphic_draw_index(identifiers[i], orders[i]);
      return 0;
    });
  });
}

JNIEXPORT jint JNICALL GraphicsLayerCore_nativeGetDrawOrder(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jint(0), [&](Graphics_container& container) {
    // An engine exception gives -1, while handle 0 or any other failure gives 0, which can also be
    // a real draw order. The inner type has to be written as jint(-1), since `swallowing` takes
    // its result type from that argument.
    return swallowing(jint(-1), [&] { return static_cast<jint>(container.graphic_draw_index(id)); });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeMoveGraphic(JNIEnv* env, jobject, jlong handle, jint id, jdouble dx,
                                                           jdouble dy) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // Java gets no sign of whether the graphic moved: an engine exception is dropped. The same
    // holds for the visibility and removal by id below.
    swallowing(0, [&] {
      container.move_graphic(id, dx, dy);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeSetGraphicVisible(JNIEnv* env, jobject, jlong handle, jint id,
                                                                 jboolean visible) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    swallowing(0, [&] {
      container.set_graphic_visibility(id, visible != JNI_FALSE);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeRemoveGraphicById(JNIEnv* env, jobject, jlong handle, jint id) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    swallowing(0, [&] {
      container.remove_graphic(id);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeRemoveGraphicsById(JNIEnv* env, jobject, jlong handle,
                                                                  jintArray ids) {
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    // The ids are copied so that the Java array is released before the engine starts removing. A
    // null array gives an empty list, which is still passed on and does not mean remove
    // everything.
    std::vector<int> list;
    if (ids != nullptr) {
      Pelltide_java::Int_array_elements identifiers(env, ids);
      list.assign(identifiers.data(), identifiers.data() + identifiers.size());
    }
    swallowing(0, [&] {
      container.remove_graphics(list);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeRemoveAll(JNIEnv* env, jobject, jlong handle) {
  // No `swallowing` here, so unlike the removals by id an engine exception reaches the guard and
  // its translation.
  with_graphics_container_void(env, handle, [](Graphics_container& container) { container.remove_all_graphics(); });
}

JNIEXPORT jint JNICALL GraphicsLayerCore_nativeGetNumberOfGraphics(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jint(0),
                         [](Graphics_container& container) { return static_cast<jint>(container.graphics_count()); });
}

JNIEXPORT jintArray JNICALL GraphicsLayerCore_nativeGetGraphics(JNIEnv* env, jobject, jlong handle) {
  return with_graphics_container(env, handle, jintArray(nullptr), [&](Graphics_container& container) -> jintArray {
    const std::vector<int> ids = container.get_graphics_ids();
    // No graphics is reported as null, not as an empty array, so Java has to check before it reads
    // the length.
    if (ids.empty()) return nullptr;
    // The copy gives the array helper storage of type jint, whatever type jint is on the platform.
    const std::vector<jint> values(ids.begin(), ids.end());
    return Pelltide_java::ints_to_java_array(env, values.data(), static_cast<jsize>(values.size()));
  });
}

JNIEXPORT jstring JNICALL GraphicsLayerCore_nativeGetSymbol(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jstring(nullptr), [&](Graphics_container& container) -> jstring {
    // A null symbol is the fallback, so an engine exception and a graphic without a symbol both
    // come back to Java as null.
    const auto symbol = swallowing(std::shared_ptr<Map_renderer::Symbol>(), [&] { return container.query_symbol(id); });
    if (!symbol) return nullptr;
    return Pelltide_java::string_to_jstring(env, Pelltide_java::symbol_to_json(symbol));
  });
}

JNIEXPORT jstring JNICALL GraphicsLayerCore_nativeGetAttributes(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jstring(nullptr), [&](Graphics_container& container) {
    // The fallback is an empty set of attributes, which is still turned into JSON. A dropped
    // exception therefore gives Java the text for no attributes, where nativeGetSymbol would give
    // null.
    const auto attributes = swallowing(Graphics_container::Attributes(), [&] { return container.get_attributes(id); });
    return Pelltide_java::string_to_jstring(env, Pelltide_java::attributes_to_json(attributes));
  });
}

JNIEXPORT jbyteArray JNICALL GraphicsLayerCore_nativeGetGeometry(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jbyteArray(nullptr), [&](Graphics_container& container) -> jbyteArray {
    // Every failure past the handle check gives null, without an exception.
    try {
      const auto geometry = container.get_geometry(id);
      if (!geometry) return nullptr;
      return Pelltide_java::geometry_to_java_bytes(*Geometry::Operator_factory_local::get_instance(), env, geometry);
    } catch (const Pelltide_java::Java_exception_pending&) {
      // The Java exception has to be cleared as well as the C++ one caught. If it stayed pending,
      // it would be thrown as soon as the native returned, in spite of the null result.
      env->ExceptionClear();
    } catch (...) {
    }
    return nullptr;
  });
}

JNIEXPORT jstring JNICALL GraphicsLayerCore_nativeGetInfoTemplate(JNIEnv* env, jobject, jlong handle, jint id) {
  return with_graphics_container(env, handle, jstring(nullptr), [&](Graphics_container& container) {
    // On a dropped exception both strings are empty and Java still gets a JSON text. The Java
    // native of the same name does not use this helper, because it returns null for an unknown
    // graphic.
    const auto popup = swallowing(std::pair<std::string, std::string>(), [&] { return container.info_template(id); });
    return Pelltide_java::string_to_jstring(env, Pelltide_java::info_template_to_json(popup.second, popup.first));
  });
}

JNIEXPORT jdouble JNICALL GraphicsLayerCore_nativeGetMinScale(JNIEnv* env, jobject, jlong handle) {
  // The scale natives take the plain layer from the handle and do not ask for a graphics
  // container, so they do not depend on the kind of layer. For handle 0 the result is 0.
  return guarded(env, jdouble(0), [&] {
    const auto layer = Pelltide_java::layer_from_handle(handle);
    return layer ? layer->minimum_scale() : 0.0;
  });
}

JNIEXPORT jdouble JNICALL GraphicsLayerCore_nativeGetMaxScale(JNIEnv* env, jobject, jlong handle) {
  return guarded(env, jdouble(0), [&] {
    const auto layer = Pelltide_java::layer_from_handle(handle);
    return layer ? layer->maximum_scale() : 0.0;
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeSetMinScale(JNIEnv* env, jobject, jlong handle, jdouble scale) {
  guarded_void(env, [&] {
    // The shared pointer in the condition keeps the layer alive for the length of the call. With
    // no layer the setter does nothing.
    if (const auto layer = Pelltide_java::layer_from_handle(handle)) layer->set_minimum_scale(scale);
  });
}

JNIEXPORT void JNICALL GraphicsLayerCore_nativeSetMaxScale(JNIEnv* env, jobject, jlong handle, jdouble scale) {
  guarded_void(env, [&] {
    if (const auto layer = Pelltide_java::layer_from_handle(handle)) layer->set_maximum_scale(scale);
  });
}

// --- GraphicsLayer: the Java natives -------------------------------------------

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeCreateLayer(JNIEnv* env, jobject object,
                                                                                  jint kind, jint marker_anchor) {
  // From here on are the functions the VM looks up by name, built from package, class and method.
  // Most only forward, so behaviour is changed in the helper above; the two for the info template
  // have bodies of their own.
  return GraphicsLayerCore_nativeCreateLayer(env, object, kind, marker_anchor);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeInitialize(
    JNIEnv* env, jobject object, jlong handle, jstring wkt, jint wkid, jdouble xmin, jdouble ymin, jdouble xmax,
    jdouble ymax) {
  return GraphicsLayerCore_nativeInitialize(env, object, handle, wkt, wkid, xmin, ymin, xmax, ymax);
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeAddGraphic(JNIEnv* env, jobject object,
                                                                                jlong handle, jstring symbol_json,
                                                                                jbyteArray geometry,
                                                                                jstring popup_json,
                                                                                jstring attributes_json,
                                                                                jint draw_order) {
  return GraphicsLayerCore_nativeAddGraphic(env, object, handle, symbol_json, geometry, popup_json, attributes_json,
                                            draw_order);
}

// The elements of symbols, popups and attributes must be direct java.nio buffers holding text, not
// strings as in nativeAddGraphic, and each geometry is a byte[].
JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeAddGraphics(
    JNIEnv* env, jobject object, jlong handle, jobjectArray symbols, jobjectArray geometries, jobjectArray popups,
    jobjectArray attributes, jintArray draw_orders) {
  return GraphicsLayerCore_nativeAddGraphics(env, object, handle, symbols, geometries, popups, attributes,
                                             draw_orders);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphic(
    JNIEnv* env, jobject object, jlong handle, jint id, jstring symbol_json, jbyteArray geometry, jstring popup_json,
    jstring attributes_json, jint draw_order) {
  GraphicsLayerCore_nativeUpdateGraphic(env, object, handle, id, symbol_json, geometry, popup_json, attributes_json,
                                        draw_order);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphics(
    JNIEnv* env, jobject object, jlong handle, jintArray ids, jobjectArray symbols, jobjectArray geometries,
    jobjectArray popups, jobjectArray attributes, jintArray draw_orders) {
  GraphicsLayerCore_nativeUpdateGraphics(env, object, handle, ids, symbols, geometries, popups, attributes,
                                         draw_orders);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphicGeometry(JNIEnv* env,
                                                                                           jobject object,
                                                                                           jlong handle, jint id,
                                                                                           jbyteArray geometry) {
  GraphicsLayerCore_nativeUpdateGraphicGeometry(env, object, handle, id, geometry);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphicSymbol(JNIEnv* env,
                                                                                         jobject object,
                                                                                         jlong handle, jint id,
                                                                                         jstring symbol_json) {
  GraphicsLayerCore_nativeUpdateGraphicSymbol(env, object, handle, id, symbol_json);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphicAttributes(
    JNIEnv* env, jobject object, jlong handle, jint id, jstring attributes_json) {
  GraphicsLayerCore_nativeUpdateGraphicAttributes(env, object, handle, id, attributes_json);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphicInfoTemplate(
    JNIEnv* env, jobject, jlong handle, jint id, jstring popup_json) {
  // Repeats the helper's body instead of forwarding, with a check for the graphic added. A change
  // to how templates are parsed or set has to be made in both.
  with_graphics_container_void(env, handle, [&](Graphics_container& container) {
    const auto popup = Pelltide_java::info_template_from_json(Pelltide_java::jstring_to_string(env, popup_json));
    swallowing(0, [&] {
      // An unknown id is skipped before the engine is asked to change it. The check and the change
      // are two separate calls, so another thread may remove the graphic in between; an engine
      // exception from that is dropped.
      if (container.has_graphic(id)) container.set_info_template(id, popup.second, popup.first);
      return 0;
    });
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeUpdateGraphicsDrawOrder(
    JNIEnv* env, jobject object, jlong handle, jintArray ids, jintArray draw_orders) {
  // Forwards to the helper with the 2 in its name, which takes one order per id, not to the one
  // that gives all ids a single order.
  GraphicsLayerCore_nativeUpdateGraphicDrawOrder2(env, object, handle, ids, draw_orders);
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetDrawOrder(JNIEnv* env, jobject object,
                                                                                  jlong handle, jint id) {
  return GraphicsLayerCore_nativeGetDrawOrder(env, object, handle, id);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeMoveGraphic(JNIEnv* env, jobject object,
                                                                                 jlong handle, jint id, jdouble dx,
                                                                                 jdouble dy) {
  GraphicsLayerCore_nativeMoveGraphic(env, object, handle, id, dx, dy);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeSetGraphicVisible(JNIEnv* env,
                                                                                       jobject object, jlong handle,
                                                                                       jint id, jboolean visible) {
  GraphicsLayerCore_nativeSetGraphicVisible(env, object, handle, id, visible);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeRemoveGraphicById(JNIEnv* env,
                                                                                       jobject object, jlong handle,
                                                                                       jint id) {
  GraphicsLayerCore_nativeRemoveGraphicById(env, object, handle, id);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeRemoveGraphicsById(JNIEnv* env,
                                                                                        jobject object,
                                                                                        jlong handle,
                                                                                        jintArray ids) {
  GraphicsLayerCore_nativeRemoveGraphicsById(env, object, handle, ids);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeRemoveAll(JNIEnv* env, jobject object,
                                                                               jlong handle) {
  GraphicsLayerCore_nativeRemoveAll(env, object, handle);
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetNumberOfGraphics(JNIEnv* env,
                                                                                         jobject object,
                                                                                         jlong handle) {
  return GraphicsLayerCore_nativeGetNumberOfGraphics(env, object, handle);
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetGraphics(JNIEnv* env, jobject object,
                                                                                      jlong handle) {
  return GraphicsLayerCore_nativeGetGraphics(env, object, handle);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetSymbol(JNIEnv* env, jobject object,
                                                                                  jlong handle, jint id) {
  return GraphicsLayerCore_nativeGetSymbol(env, object, handle, id);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetAttributes(JNIEnv* env, jobject object,
                                                                                      jlong handle, jint id) {
  return GraphicsLayerCore_nativeGetAttributes(env, object, handle, id);
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetGeometry(JNIEnv* env,
                                                                                       jobject object,
                                                                                       jlong handle, jint id) {
  return GraphicsLayerCore_nativeGetGeometry(env, object, handle, id);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_GraphicsLayer_nativeGetInfoTemplate(JNIEnv* env, jobject,
                                                                                        jlong handle, jint id) {
  return with_graphics_container(env, handle, jstring(nullptr), [&](Graphics_container& container) -> jstring {
    // Set inside the lambda and read after it, because the returned pair cannot say whether the
    // graphic exists: an unknown graphic and an empty template both give two empty strings.
    bool known = false;
    // The template of a graphic (first its content, second its title).
    const auto popup = swallowing(std::pair<std::string, std::string>(), [&] {
      // Stored before the template is read. If the read then throws, `known` is already true and
      // Java gets the JSON of an empty template; if this check itself throws, it stays false and
      // Java gets null.
      known = container.has_graphic(id);
      return known ? container.info_template(id) : std::pair<std::string, std::string>();
    });
    if (!known) return nullptr;
    return Pelltide_java::string_to_jstring(env, Pelltide_java::info_template_to_json(popup.second, popup.first));
  });
}

}  // extern "C"
