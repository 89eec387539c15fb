// The navigation and view natives of com.kaldo.android.map.MapSurface: pan,
// zoom, scale, resolution, anchor and rotation, immediate or animated (the
// animations run on the map's Pulse thread); the visible, maximum and
// queried extents, the limits, wrap-around, point conversions, the spatial
// reference and the selection size. Any Java thread; a zero map handle gives
// each native its default at once.
#include <jni.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/local_ref.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/map/map_handle.h"
#include "jni/map/map_view_animation.h"
#include "map_renderer/core/map.h"
#include "map_renderer/core/map_animator.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Animation;
using Map_renderer::Map;
using Pelltide_java::map_view_animation;
using Pelltide_java::map_view_animation_seconds;
using Pelltide_java::map_zoom_animation;
using Pelltide_java::with_map;

// The animator of a map made by Map::create; a map without one (never the
// case for a surface's map) is refused rather than dereferenced.
Map_renderer::Map_animator& view_animator_(Map& map) {
  const std::shared_ptr<Map_renderer::Map_animator>& animator = map.map_animator();
  // The exception ends the body that asked for the animator and is handled by the guard inside
  // with_map, so callers here use the reference without a test of their own.
  if (!animator) throw std::logic_error("The map has no animator.");
  return *animator;
}

// The order of the four numbers is what Java relies on: lower corner first, then upper, as in xmin
// 10, ymin 20, xmax 30, ymax 40 giving {10, 20, 30, 40}. The native setters of extents take their
// arguments in the same order.
jdoubleArray view_envelope_to_java_(JNIEnv* env, const Geometry::Envelope_2D& e) {
  const double values[4] = {e.xmin, e.ymin, e.xmax, e.ymax};
  return Pelltide_java::doubles_to_java_array(env, values, 4);
}

}  // namespace

extern "C" {

// --- View changes -------------------------------------------------------------

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapPan(JNIEnv* env, jobject, jlong handle,
                                                                          jfloat dx, jfloat dy,
                                                                          jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    // Both branches get the same distances. The animated one hands them to the animator and the
    // view moves over time, so a query made straight after the call may still see the old
    // position.
    if (animated) {
      view_animator_(map).pan(dx, dy, map_view_animation(map_view_animation_seconds, Animation::ease_out_sine));
    } else {
      map.pan(dx, dy);
    }
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapZoom(JNIEnv* env, jobject, jlong handle,
                                                                           jdouble factor) {
  with_map(env, handle, [&](Map& map) {
    // The curve depends on the direction of the change: a factor of 2.0 starts slowly and speeds
    // up, 0.5 starts fast and slows down. Exactly 1.0 falls in the first group.
    const Animation::Curve curve = factor >= 1.0 ? Animation::ease_in_quad : Animation::ease_out_quad;
    // There is no immediate form of this native. The factor is narrowed to float for the animator,
    // which leaves about seven significant digits.
    view_animator_(map).zoom(static_cast<float>(factor), map_view_animation(map_view_animation_seconds, curve));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapZoomAt(JNIEnv* env, jobject, jlong handle,
                                                                             jdouble factor, jfloat x, jfloat y,
                                                                             jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    // The factor is narrowed to float for the animated branch alone; the immediate one passes the
    // full double, so the two can end a tiny amount apart for a factor such as 1.1.
    if (animated) {
      view_animator_(map).zoom(static_cast<float>(factor), x, y,
                               map_view_animation(map_view_animation_seconds, Animation::ease_in_out_quad));
    } else {
      map.zoom(factor, x, y);
    }
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetScale(JNIEnv* env, jobject, jlong handle,
                                                                               jdouble scale, jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    if (animated) {
      // The animation is made from where the view is now and where it shall go, so the current
      // scale is read at this moment. Both arguments must be scales; mixing in a resolution would
      // compare unlike quantities.
      view_animator_(map).zoom_to_scale(scale, map_zoom_animation(map.get_scale(), scale));
    } else {
      map.set_scale(scale);
    }
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetScaleAt(JNIEnv* env, jobject, jlong handle,
                                                                                 jdouble scale, jdouble x,
                                                                                 jdouble y) {
  with_map(env, handle, [&](Map& map) {
    // Animated without a choice, unlike nativeMapSetScale. The point arrives in doubles and goes
    // to the animator as a Point_2D, not as the pair of floats that nativeMapZoomAt passes for a
    // screen position.
    view_animator_(map).zoom_to_scale(scale, Geometry::Point_2D(x, y), map_zoom_animation(map.get_scale(), scale));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetResolution(JNIEnv* env, jobject,
                                                                                    jlong handle,
                                                                                    jdouble resolution,
                                                                                    jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    if (animated) {
      // The same scheme as for the scale, but here start and target are both units per pixel. For
      // a change from 100 to 50 units per pixel, map_zoom_animation receives 100 and 50.
      view_animator_(map).zoom_to(resolution, map_zoom_animation(map.units_per_pixel(), resolution));
    } else {
      map.set_units_per_pixel(resolution);
    }
  });
}

// Animated, the screen point is handed on as the map point to centre on,
// as the immediate form cannot say what the app means by it there.
JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetResolutionAt(JNIEnv* env, jobject,
                                                                                      jlong handle,
                                                                                      jdouble resolution, jfloat x,
                                                                                      jfloat y, jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    if (animated) {
      view_animator_(map).zoom_to(resolution, Geometry::Point_2D(x, y),
                                  map_zoom_animation(map.units_per_pixel(), resolution));
    } else {
      // The immediate form passes x and y as the screen floats they came as, with no Point_2D in
      // between.
      map.set_units_per_pixel(resolution, x, y);
    }
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetMapAnchor(JNIEnv* env, jobject,
                                                                                   jlong handle, jdouble x,
                                                                                   jdouble y, jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    if (animated) {
      // Moving the anchor has a duration of its own, map_anchor_animation_seconds, and not the one
      // shared by panning, zooming by a factor and rotating. A change to the shared constant
      // therefore does not reach this native.
      view_animator_(map).pan_to(Geometry::Point_2D(x, y), map_view_animation(Pelltide_java::map_anchor_animation_seconds,
                                                                              Animation::ease_in_out_quad));
    } else {
      map.set_map_anchor(x, y);
    }
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetOrientation(JNIEnv* env, jobject,
                                                                                     jlong handle, jdouble angle,
                                                                                     jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    if (animated) {
      // A linear curve turns the map at an even rate. The angle is a target and not an amount to
      // add: two calls with 90 aim at 90, not at 180.
      view_animator_(map).rotate_to(static_cast<float>(angle),
                                    map_view_animation(map_view_animation_seconds, Animation::linear));
    } else {
      map.set_orientation(angle);
    }
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetOrientationAt(JNIEnv* env, jobject,
                                                                                       jlong handle, jdouble angle,
                                                                                       jfloat x, jfloat y,
                                                                                       jboolean animated) {
  with_map(env, handle, [&](Map& map) {
    if (animated) {
      // Uses the same curve and duration as the rotation without a point, so the two look alike to
      // the user; the difference is the point handed on with the angle.
      view_animator_(map).rotate_to(static_cast<float>(angle), x, y,
                                    map_view_animation(map_view_animation_seconds, Animation::linear));
    } else {
      map.set_orientation(angle, x, y);
    }
  });
}

// --- Queries and settings -------------------------------------------------------

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetScale(JNIEnv* env, jobject,
                                                                                  jlong handle) {
  // The default must be 0.0 and not 0: with_map takes its result type from it, and an int default
  // would cut a scale of 2500.75 to 2500. The same holds for the other getters that return a
  // double.
  return with_map(env, handle, 0.0, [](Map& map) { return map.get_scale(); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetResolution(JNIEnv* env, jobject,
                                                                                       jlong handle) {
  // For a resolution the type of the default matters even more, as 0.597 units per pixel would
  // become 0 with an int.
  return with_map(env, handle, 0.0, [](Map& map) { return map.units_per_pixel(); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetOrientation(JNIEnv* env, jobject,
                                                                                        jlong handle) {
  // Reads the value that the map holds at this moment, which during an animated rotation need not
  // be the target angle.
  return with_map(env, handle, 0.0, [](Map& map) { return map.rotation(); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeGetMinResolution(JNIEnv* env, jobject,
                                                                                       jlong handle) {
  // A zero handle also yields 0.0, so Java cannot tell that case from a limit of zero by the
  // result alone.
  return with_map(env, handle, 0.0, [](Map& map) { return map.minimum_units_per_pixel(); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeGetMaxResolution(JNIEnv* env, jobject,
                                                                                       jlong handle) {
  return with_map(env, handle, 0.0, [](Map& map) { return map.maximum_units_per_pixel(); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetMinResolution(JNIEnv* env, jobject,
                                                                                    jlong handle, jdouble value) {
  // The value goes to the map as it came; this native neither compares it with the maximum nor
  // changes the other limit.
  with_map(env, handle, [&](Map& map) { map.set_minimum_units_per_pixel(value); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetMaxResolution(JNIEnv* env, jobject,
                                                                                    jlong handle, jdouble value) {
  with_map(env, handle, [&](Map& map) { map.set_maximum_units_per_pixel(value); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeGetMinScale(JNIEnv* env, jobject,
                                                                                  jlong handle) {
  // The limits exist in two forms, as scales here and as units per pixel above. Each native talks
  // to the map's method for its own form and converts nothing.
  return with_map(env, handle, 0.0, [](Map& map) { return map.minimum_scale(); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_android_map_MapSurface_nativeGetMaxScale(JNIEnv* env, jobject,
                                                                                  jlong handle) {
  return with_map(env, handle, 0.0, [](Map& map) { return map.maximum_scale(); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetMinScale(JNIEnv* env, jobject, jlong handle,
                                                                               jdouble value) {
  with_map(env, handle, [&](Map& map) { map.set_minimum_scale(value); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetMaxScale(JNIEnv* env, jobject, jlong handle,
                                                                               jdouble value) {
  with_map(env, handle, [&](Map& map) { map.set_maximum_scale(value); });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetMapAnchor(JNIEnv* env, jobject,
                                                                                           jlong handle) {
  // Uses guarded and not with_map because a zero handle must still give Java an array, {0, 0}.
  // With with_map the default would be returned at once, and a null would reach Java instead.
  return Pelltide_java::guarded(env, jdoubleArray(nullptr), [&] {
    double xy[2] = {0.0, 0.0};
    // The map writes its answer through the two references; for a zero handle they keep the zeros
    // set above. Any other handle that is not live throws in the lookup, and the result is then
    // null.
    if (const auto map = Pelltide_java::map_from_handle(handle)) map->query_map_anchor(xy[0], xy[1]);
    return Pelltide_java::doubles_to_java_array(env, xy, 2);
  });
}

JNIEXPORT jfloatArray JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapToScreenPoint(JNIEnv* env, jobject,
                                                                                           jlong handle, jdouble x,
                                                                                           jdouble y) {
  return Pelltide_java::guarded(env, jfloatArray(nullptr), [&] {
    // Screen positions are floats here, while the map point comes in as doubles. A zero handle
    // gives {0, 0}, which is also a valid screen position, so Java has to check the handle itself.
    float xy[2] = {0.0f, 0.0f};
    // Results come first in the argument list, inputs last. Swapping the pairs would not go
    // unnoticed, since a double cannot bind to a float reference.
    if (const auto map = Pelltide_java::map_from_handle(handle)) map->map_to_display(xy[0], xy[1], x, y);
    return Pelltide_java::floats_to_java_array(env, xy, 2);
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapToMapPoint(JNIEnv* env, jobject,
                                                                                         jlong handle, jfloat sx,
                                                                                         jfloat sy) {
  return Pelltide_java::guarded(env, jdoubleArray(nullptr), [&] {
    // Doubles, because map coordinates can be too large for a float: near 13,000,000 neighbouring
    // floats are a whole unit apart, so 13046123.45 would lose its fraction.
    double xy[2] = {0.0, 0.0};
    if (const auto map = Pelltide_java::map_from_handle(handle)) map->display_to_map(xy[0], xy[1], sx, sy);
    return Pelltide_java::doubles_to_java_array(env, xy, 2);
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetMaxExtent(JNIEnv* env, jobject,
                                                                                           jlong handle) {
  return with_map(env, handle, jdoubleArray(nullptr), [&](Map& map) -> jdoubleArray {
    // An empty extent is reported as null and not as four numbers that Java might take for a real
    // area. Null therefore stands for a zero handle or for a map without a maximum extent, and
    // Java must test for it before reading elements.
    const Geometry::Envelope_2D extent = map.maximum_extent();
    return extent.is_empty() ? nullptr : view_envelope_to_java_(env, extent);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetMaxExtent(JNIEnv* env, jobject,
                                                                                   jlong handle, jdouble xmin,
                                                                                   jdouble ymin, jdouble xmax,
                                                                                   jdouble ymax) {
  // Takes no lock here, unlike the native below, which calls a method with a trailing underscore
  // and holds map_lock around it.
  with_map(env, handle, [&](Map& map) { map.set_maximum_extent(Geometry::Envelope_2D(xmin, ymin, xmax, ymax)); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapSetExtent(JNIEnv* env, jobject, jlong handle,
                                                                                jdouble xmin, jdouble ymin,
                                                                                jdouble xmax, jdouble ymax) {
  with_map(env, handle, [&](Map& map) {
    // Held by this native for the call of set_extent_. The lock ends with the body, before
    // with_map drops its reference, so the map and its mutex outlive the lock even if
    // nativeMapRelease runs on another thread meanwhile.
    Common::Mutex_lock lock(map.map_lock());
    map.set_extent_(Geometry::Envelope_2D(xmin, ymin, xmax, ymax));
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_android_map_MapSurface_nativeQueryExtent(JNIEnv* env, jobject,
                                                                                       jlong handle) {
  return with_map(env, handle, jdoubleArray(nullptr), [&](Map& map) {
    // Gives query_extent defined numbers to write over. In contrast to nativeMapGetMaxExtent there
    // is no test for an empty extent, so a live map gives an array whatever the extent is.
    Geometry::Envelope_2D extent(0, 0, 0, 0);
    map.query_extent(extent);
    return view_envelope_to_java_(env, extent);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetSpatialReference(
    JNIEnv* env, jobject, jlong handle, jint wkid, jstring wkt, jdouble xmin, jdouble ymin, jdouble xmax,
    jdouble ymax) {
  return with_map(env, handle, jboolean(JNI_FALSE), [&](Map& map) -> jboolean {
    // Built before the lock is taken and before the map is changed: if the conversion throws, the
    // map keeps both its extent and its reference.
    const auto reference = Pelltide_java::spatial_reference_from_java(env, wkid, wkt);
    {
      // The braces end this hold before the next one begins, so the thread does not ask for the
      // lock while it already has it. Keep them when editing.
      Common::Mutex_lock lock(map.map_lock());
      map.set_extent_(Geometry::Envelope_2D(xmin, ymin, xmax, ymax));
    }
    Common::Mutex_lock lock(map.map_lock());
    // A false result concerns the reference alone; the extent set above is not put back.
    return map.set_spatial_reference_(reference) ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_android_map_MapSurface_nativeMapGetSpatialReference(JNIEnv* env,
                                                                                                   jobject,
                                                                                                   jlong handle) {
  return with_map(env, handle, jobjectArray(nullptr), [&](Map& map) -> jobjectArray {
    const std::shared_ptr<Geometry::Spatial_reference> reference = map.spatial_reference();
    // No reference gives a null array, not an array of two empty strings.
    if (!reference) return nullptr;
    std::ostringstream id;
    // The ID travels as text because both elements of the result are strings: an ID of 4326
    // arrives as "4326".
    id << reference->get_ID();
    // NewStringUTF for both, so an empty text arrives as "" (not null).
    Pelltide_java::Local_ref<jclass> string_class(env, env->FindClass("java/lang/String"));
    // A failed JNI call has left a Java exception pending, and hardly any further JNI calls are
    // allowed until it is dealt with. The throw leaves the body at once, and the Local_ref objects
    // clean up on the way out.
    if (!string_class) throw Pelltide_java::Java_exception_pending{};
    Pelltide_java::Local_ref<jstring> empty(env, env->NewStringUTF(""));
    if (!empty) throw Pelltide_java::Java_exception_pending{};
    // Kept as a plain local reference, since it is handed back to Java and must not be released by
    // a Local_ref when the body ends. The empty string fills both slots until the loop replaces
    // it.
    jobjectArray result = env->NewObjectArray(2, string_class.get(), empty.get());
    if (result == nullptr) throw Pelltide_java::Java_exception_pending{};
    // Slot 0 is the ID and slot 1 the text; Java tells them apart by position alone. The array
    // owns both strings, so the pointers from c_str stay valid through the loop.
    const std::string texts[2] = {id.str(), reference->get_text()};
    for (jsize i = 0; i < 2; ++i) {
      // Each string's local reference is given up at the end of its turn; the Java array keeps the
      // string alive from then on.
      Pelltide_java::Local_ref<jstring> element(env, env->NewStringUTF(texts[i].c_str()));
      if (!element) throw Pelltide_java::Java_exception_pending{};
      env->SetObjectArrayElement(result, i, element.get());
    }
    return result;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeEnableWrapAround(JNIEnv* env, jobject,
                                                                                    jlong handle) {
  with_map(env, handle, [](Map& map) { map.enable_wrap_around(); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeDisableWrapAround(JNIEnv* env, jobject,
                                                                                     jlong handle) {
  // The counterpart of nativeEnableWrapAround. The setting is split into two natives without a
  // flag, so Java chooses by the method it calls.
  with_map(env, handle, [](Map& map) { map.disable_wrap_around(); });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_MapSurface_nativeIsWrapAroundEnabled(JNIEnv* env, jobject,
                                                                                           jlong handle) {
  // The cast fixes the result type: JNI_FALSE alone is an int, and with_map would then return an
  // int that has to be narrowed again.
  return with_map(env, handle, jboolean(JNI_FALSE),
                  [](Map& map) -> jboolean { return map.wrap_around_enabled() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_MapSurface_nativeSetSelectionColorWidth(JNIEnv* env, jobject,
                                                                                          jlong handle,
                                                                                          jint size) {
  // Passes a size and no colour, whatever the name suggests.
  with_map(env, handle, [&](Map& map) { map.set_selection_size(size); });
}

}  // extern "C"
