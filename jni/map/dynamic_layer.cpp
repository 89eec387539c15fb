// The natives of com.kaldo.android.map.DynamicLayer, whose map images the
// Java side fetches for the current view, the exported DynamicLayerCore_
// helpers, and the callback through which the layer asks Java for an image
// ("requestImage" "(IIDDDD)V": width, height, xmin, ymin, xmax, ymax) from
// the map's Pulse thread. nativeSetImage runs on any Java thread.
#include <jni.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/jni_callback.h"
#include "jni/bridge/local_ref.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/canvas/image_drawable.h"
#include "map_renderer/canvas/service_image_layer.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Image_drawable;
using Map_renderer::Service_image_layer;

// Used for both kinds asked for below, so a layer that is not an Image_drawable gets this wording
// as well.
const char* const dynamic_layer_not_dynamic = "The layer handle is not a dynamic layer.";
const char* const dynamic_layer_short_data = "The image data is shorter than its length.";

// `Kind` is the type the body needs from the layer behind the handle: Service_image_layer for
// images and extents, Image_drawable for brightness, contrast and gamma. `none` is what Java
// receives when the body gives no answer.
template <class Kind, class Result, class Body>
Result with_dynamic_layer_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return Pelltide_java::with_layer_of_kind<Kind>(env, handle, dynamic_layer_not_dynamic, none,
                                                 std::forward<Body>(body));
}

template <class Kind, class Body>
void with_dynamic_layer_void_(JNIEnv* env, jlong handle, Body&& body) {
  // The shared helper needs a result type, so a dummy 0 is returned and dropped.
  with_dynamic_layer_<Kind>(env, handle, 0, [&](Kind& layer) {
    body(layer);
    return 0;
  });
}

using Spatial_reference_list = std::vector<std::shared_ptr<Geometry::Spatial_reference>>;

// The supported list of the Java arrays, entry by entry: an absent spatial
// reference is kept as null, one that cannot be made is left out. A missing
// text (the texts array null or shorter) is a null text.
Spatial_reference_list supported_spatial_references_(JNIEnv* env, jintArray wkids, jobjectArray wkts) {
  Spatial_reference_list supported;
  const Pelltide_java::Int_array_elements ids(env, wkids);
  // GetArrayLength must not be called on a null array, so a missing texts array counts as length
  // 0.
  const jsize texts = wkts != nullptr ? env->GetArrayLength(wkts) : 0;
  // The IDs set the number of entries. With three IDs and one text, entry 0 gets the text and
  // entries 1 and 2 get null; texts beyond the last ID are never read.
  for (jsize i = 0; i < ids.size(); ++i) {
    // Released at the end of each turn, so a long list does not fill the table of local
    // references.
    const Pelltide_java::Local_ref<jstring> wkt(
        env, i < texts ? static_cast<jstring>(env->GetObjectArrayElement(wkts, i)) : nullptr);
    // Reading the element may leave a Java exception pending, and almost no JNI call is allowed in
    // that state. Stopping here gives up the whole list.
    if (env->ExceptionCheck()) throw Pelltide_java::Java_exception_pending{};
    try {
      supported.push_back(Pelltide_java::spatial_reference_from_java(env, ids[i], wkt.get()));
    } catch (const Pelltide_java::Java_exception_pending&) {
      // A pending Java exception ends the call, whereas other failures cost only their own entry.
      throw;
    } catch (...) {
      // A leftover exception has to be cleared before the next turn makes JNI calls.
      if (env->ExceptionCheck()) env->ExceptionClear();  // that entry alone is dropped
    }
  }
  // May be shorter than the Java array, so an index here need not match an index there.
  return supported;
}

// Both initialize natives end here. `supported` goes to the layer by address and belongs to the
// caller, whose list lives only until the native returns.
jboolean initialize_dynamic_layer_(Service_image_layer& layer, const std::shared_ptr<Geometry::Spatial_reference>& sr,
                                   double xmin, double ymin, double xmax, double ymax,
                                   const Spatial_reference_list& supported, bool wrap_around) {
  // As given, not normalised: an extent with its corners swapped has no area.
  Geometry::Envelope_2D extent;
  extent.xmin = xmin;
  extent.ymin = ymin;
  extent.xmax = xmax;
  extent.ymax = ymax;
  // A false flag is passed as "unknown", not as a statement that wrapping is unsupported.
  return layer.initialize(sr, extent, &supported,
                          wrap_around ? Map_renderer::wrap_around_supported : Map_renderer::wrap_around_unknown)
             ? JNI_TRUE
             : JNI_FALSE;
}

}  // namespace

/// The layer's image source on the Java side: "requestImage" of the
/// DynamicLayer object. Destroying it deletes the global reference.
class JNI_image_request_callback final : public Map_renderer::Service_image_layer::Image_request_callback {
 public:
  /// Binds the method; false when it is missing.
  bool initialize(jobject layer) { return request_image_.initialize(layer, "requestImage", "(IIDDDD)V"); }
  ~JNI_image_request_callback() override = default;
  /// Pulse thread: the image size in pixels and the envelope it must cover.
  /// The time extent has no place in the Java method and is not passed.
  void request_image(int width, int height, double xmin, double ymin, double xmax, double ymax,
                     const Map_renderer::Time_extent*) override {
    // The Java method returns nothing, so no image comes back from this call. Java delivers it
    // later through nativeSetImage, with the envelope it belongs to.
    request_image_.call(width, height, xmin, ymin, xmax, ymax);
  }

 private:
  // Fixes the argument types at compile time. Each value is converted to its exact JNI type
  // because the call has to match "(IIDDDD)V", two ints and then four doubles; changing one side
  // means changing the other.
  class Image_method final : public Pelltide_java::JNI_callback {
   public:
    void call(int width, int height, double xmin, double ymin, double xmax, double ymax) const {
      call_void_method_(jint(width), jint(height), jdouble(xmin), jdouble(ymin), jdouble(xmax), jdouble(ymax));
    }
  };
  // Held by value, so the binding lasts exactly as long as the callback that the layer shares.
  Image_method request_image_;
};

extern "C" {

// The name does not follow the Java_ pattern, so the VM does not find it by itself; the exported
// native of DynamicLayer forwards to it.
JNIEXPORT jlong JNICALL DynamicLayerCore_nativeCreateLayer(JNIEnv* env, jobject object) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    auto requests = std::make_shared<JNI_image_request_callback>();
    // Both callbacks are bound before a layer exists. If either bind fails, 0 is returned and
    // there is no layer to clean up.
    if (!requests->initialize(object)) return 0;
    const auto status = Pelltide_java::make_status_callback(object);
    if (!status) return 0;
    // The layer receives shared pointers to both callbacks, and the handle made here is what the
    // other natives take.
    return Pelltide_java::make_layer_handle(Service_image_layer::create(status, requests));
  });
}

JNIEXPORT jboolean JNICALL DynamicLayerCore_nativeInitialize2(JNIEnv* env, jobject, jlong handle, jint wkid,
                                                              jstring wkt, jdouble xmin, jdouble ymin, jdouble xmax,
                                                              jdouble ymax, jintArray supported_wkids,
                                                              jobjectArray supported_wkts, jboolean wrap_around) {
  return with_dynamic_layer_<Service_image_layer>(env, handle, jboolean(JNI_FALSE), [&](Service_image_layer& layer) {
    // A failure for the layer's own reference ends the call, in contrast to a bad entry in the
    // supported list.
    const auto sr = Pelltide_java::spatial_reference_from_java(env, wkid, wkt);
    // Null and empty arrays differ: null means that the layer's own reference is the only
    // supported one, while an empty array gives an empty list.
    const Spatial_reference_list supported = supported_wkids != nullptr
                                                 ? supported_spatial_references_(env, supported_wkids, supported_wkts)
                                                 : Spatial_reference_list{sr};
    // Any non-zero jboolean counts as true here.
    return initialize_dynamic_layer_(layer, sr, xmin, ymin, xmax, ymax, supported, wrap_around != JNI_FALSE);
  });
}

// The short form acts like nativeInitialize2 with a null ID array and no wrap-around. The Java
// class below does not go through it.
JNIEXPORT jboolean JNICALL DynamicLayerCore_nativeInitialize(JNIEnv* env, jobject, jlong handle, jint wkid,
                                                             jstring wkt, jdouble xmin, jdouble ymin, jdouble xmax,
                                                             jdouble ymax) {
  return with_dynamic_layer_<Service_image_layer>(env, handle, jboolean(JNI_FALSE), [&](Service_image_layer& layer) {
    const auto sr = Pelltide_java::spatial_reference_from_java(env, wkid, wkt);
    return initialize_dynamic_layer_(layer, sr, xmin, ymin, xmax, ymax, Spatial_reference_list{sr}, false);
  });
}

JNIEXPORT void JNICALL DynamicLayerCore_nativeSetImage(JNIEnv* env, jobject, jlong handle, jdouble xmin,
                                                       jdouble ymin, jdouble xmax, jdouble ymax, jbyteArray data,
                                                       jint length) {
  with_dynamic_layer_void_<Service_image_layer>(env, handle, [&](Service_image_layer& layer) {
    // Length 0 reports that there is no image for this envelope. It is handled before `data` is
    // looked at, so the array may be null in this case.
    if (length == 0) {
      layer.set_image(xmin, ymin, xmax, ymax, nullptr, 0, 0);
      return;
    }
    // The engine reads length bytes: no more than the array holds.
    if (length < 0 || data == nullptr || env->GetArrayLength(data) < length)
      throw std::invalid_argument(dynamic_layer_short_data);
    // A 10-byte array with length 12 was refused above; a 12-byte array with length 10 gets here
    // and its last two bytes are ignored. The pointer is good only while `bytes` lives, which is
    // to the end of this body.
    const Pelltide_java::Byte_array_elements bytes(env, data);
    layer.set_image(xmin, ymin, xmax, ymax, bytes.data(), length, 0);
  });
}

JNIEXPORT void JNICALL DynamicLayerCore_nativeRefresh(JNIEnv* env, jobject, jlong handle) {
  with_dynamic_layer_void_<Service_image_layer>(env, handle, [](Service_image_layer& layer) { layer.refresh(); });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeCreateLayer(JNIEnv* env, jobject object) {
  return DynamicLayerCore_nativeCreateLayer(env, object);
}

// Despite its name this forwards to DynamicLayerCore_nativeInitialize2, the form with the
// supported list and the wrap-around flag. The parameter order must stay in step with the Java
// declaration, as JNI does not check it when linking by short name.
JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeInitialize(
    JNIEnv* env, jobject object, jlong handle, jint wkid, jstring wkt, jdouble xmin, jdouble ymin, jdouble xmax,
    jdouble ymax, jintArray supported_wkids, jobjectArray supported_wkts, jboolean wrap_around) {
  return DynamicLayerCore_nativeInitialize2(env, object, handle, wkid, wkt, xmin, ymin, xmax, ymax, supported_wkids,
                                            supported_wkts, wrap_around);
}

// The four doubles are the envelope the image covers, in the order in which request_image handed
// them to Java.
JNIEXPORT void JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeSetImage(JNIEnv* env, jobject object,
                                                                             jlong handle, jdouble xmin, jdouble ymin,
                                                                             jdouble xmax, jdouble ymax,
                                                                             jbyteArray data, jint length) {
  DynamicLayerCore_nativeSetImage(env, object, handle, xmin, ymin, xmax, ymax, data, length);
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeRefresh(JNIEnv* env, jobject object,
                                                                            jlong handle) {
  DynamicLayerCore_nativeRefresh(env, object, handle);
}

// Asks for Image_drawable, the type that carries the display settings, so these accessors do not
// depend on the image source. The fallback 0 looks the same as a stored 0.
JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeGetBrightness(JNIEnv* env, jobject,
                                                                                    jlong handle) {
  return with_dynamic_layer_<Image_drawable>(env, handle, jfloat(0), [](Image_drawable& d) { return d.brightness(); });
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeGetContrast(JNIEnv* env, jobject,
                                                                                  jlong handle) {
  return with_dynamic_layer_<Image_drawable>(env, handle, jfloat(0), [](Image_drawable& d) { return d.contrast(); });
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeGetGamma(JNIEnv* env, jobject, jlong handle) {
  return with_dynamic_layer_<Image_drawable>(env, handle, jfloat(0), [](Image_drawable& d) { return d.gamma(); });
}

// The value goes on as given: no range check or clamping is done on this side, and the same holds
// for contrast and gamma.
JNIEXPORT void JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeSetBrightness(JNIEnv* env, jobject,
                                                                                  jlong handle, jfloat value) {
  with_dynamic_layer_void_<Image_drawable>(env, handle, [&](Image_drawable& d) { d.set_brightness(value); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeSetContrast(JNIEnv* env, jobject, jlong handle,
                                                                                jfloat value) {
  with_dynamic_layer_void_<Image_drawable>(env, handle, [&](Image_drawable& d) { d.set_contrast(value); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_DynamicLayer_nativeSetGamma(JNIEnv* env, jobject, jlong handle,
                                                                             jfloat value) {
  with_dynamic_layer_void_<Image_drawable>(env, handle, [&](Image_drawable& d) { d.set_gamma(value); });
}

}  // extern "C"
