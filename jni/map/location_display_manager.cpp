// The natives of com.kaldo.android.map.LocationDisplayManager: fixes,
// headings and settings of the map's location display. They take the map
// handle (no handle of their own) and hold the display only for the call.
// Any Java thread; the display's animations run on the map's Pulse thread.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/bridge/symbol_json.h"
#include "jni/map/map_handle.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/location/location_display.h"
#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/marker_symbol.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Location_display;

// Fixes arrive in WGS 84 geographic coordinates.
constexpr int location_display_wkid = 4326;
// nativeIsSymbolFound looks at no more graphics than these.
constexpr int location_display_pick_count = 10;

// body(display) for a live map handle under the standard translation; a zero
// handle, or a map without a display, gives default_result.
template <class Result, class Body>
Result with_location_display(JNIEnv* env, jlong map, Result default_result, Body&& body) noexcept {
  return Pelltide_java::with_map(env, map, default_result, [&](Map_renderer::Map& m) -> Result {
    const std::shared_ptr<Location_display> display = m.location_display();
    return display ? body(*display) : default_result;
  });
}

template <class Body>
void with_location_display(JNIEnv* env, jlong map, Body&& body) noexcept {
  with_location_display(env, map, 0, [&](Location_display& display) {
    body(display);
    return 0;
  });
}

// The symbol of the text when it is of class Symbol_class; null for any other.
template <class Symbol_class>
std::shared_ptr<Symbol_class> location_symbol_from_json(JNIEnv* env, jstring json) {
  return std::dynamic_pointer_cast<Symbol_class>(
      Pelltide_java::symbol_from_json(Pelltide_java::jstring_to_string(env, json)));
}

template <class Symbol_pointer>
jstring location_symbol_to_java(JNIEnv* env, const Symbol_pointer& symbol) {
  return Pelltide_java::string_to_jstring(env, Pelltide_java::symbol_to_json(symbol));
}

unsigned char location_alpha_(jint alpha) { return static_cast<unsigned char>(alpha & 0xFF); }

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeLocationDisplayManagerInitialize(
    JNIEnv* env, jobject, jlong map, jstring default_symbol, jstring course_symbol, jstring heading_symbol,
    jint auto_pan_mode, jfloat navigation_point_height_factor, jfloat wander_extent_factor, jint alpha,
    jboolean shows_ping, jboolean shows_accuracy, jboolean shows_location) {
  with_location_display(env, map, [&](Location_display& display) {
    const auto reference = Pelltide_java::spatial_reference_from_java(env, location_display_wkid, nullptr);
    const auto by_default = location_symbol_from_json<Map_renderer::Marker_symbol>(env, default_symbol);
    const auto course = location_symbol_from_json<Map_renderer::Marker_symbol>(env, course_symbol);
    const auto heading = location_symbol_from_json<Map_renderer::Marker_symbol>(env, heading_symbol);
    display.set_locations_spatial_reference(reference);
    display.set_default_symbol(by_default);
    display.set_course_symbol(course);
    display.set_heading_symbol(heading);
    display.set_auto_pan_mode(static_cast<Location_display::Auto_pan_mode>(auto_pan_mode));
    display.set_navigation_point_height_factor(navigation_point_height_factor);
    display.set_wander_extent_factor(wander_extent_factor);
    display.set_alpha(location_alpha_(alpha));
    display.set_shows_ping(shows_ping != JNI_FALSE);
    display.set_shows_accuracy(shows_accuracy != JNI_FALSE);
    display.set_shows_location(shows_location != JNI_FALSE);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeUpdateLocation(
    JNIEnv* env, jobject, jlong map, jdouble x, jdouble y, jdouble accuracy, jdouble course, jdouble speed) {
  with_location_display(env, map, [&](Location_display& display) {
    Location_display::Location location;
    location.x = x;
    location.y = y;
    location.accuracy = accuracy;
    location.course = course;
    location.speed = speed;
    display.update_location(location);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeUpdateHeading(JNIEnv* env, jobject,
                                                                                            jlong map,
                                                                                            jfloat heading) {
  with_location_display(env, map, [&](Location_display& display) { display.update_heading(double(heading)); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetAutoPanMode(JNIEnv* env, jobject,
                                                                                             jlong map, jint mode) {
  with_location_display(env, map, [&](Location_display& display) {
    display.set_auto_pan_mode(static_cast<Location_display::Auto_pan_mode>(mode));
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetAutoPanMode(JNIEnv* env, jobject,
                                                                                             jlong map) {
  return with_location_display(env, map, jint(-1),
                               [](Location_display& display) { return jint(display.auto_pan_mode()); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetShowsPing(JNIEnv* env, jobject,
                                                                                           jlong map, jboolean on) {
  with_location_display(env, map, [&](Location_display& display) { display.set_shows_ping(on != JNI_FALSE); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetShowsAccuracy(JNIEnv* env, jobject,
                                                                                               jlong map,
                                                                                               jboolean on) {
  with_location_display(env, map,
                        [&](Location_display& display) { display.set_shows_accuracy(on != JNI_FALSE); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetShowsLocation(JNIEnv* env, jobject,
                                                                                               jlong map,
                                                                                               jboolean on) {
  with_location_display(env, map,
                        [&](Location_display& display) { display.set_shows_location(on != JNI_FALSE); });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetShowsPing(JNIEnv* env, jobject,
                                                                                               jlong map) {
  return with_location_display(env, map, jboolean(JNI_FALSE), [](Location_display& display) {
    return jboolean(display.shows_ping() ? JNI_TRUE : JNI_FALSE);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetShowsAccuracy(JNIEnv* env,
                                                                                                   jobject,
                                                                                                   jlong map) {
  return with_location_display(env, map, jboolean(JNI_FALSE), [](Location_display& display) {
    return jboolean(display.shows_accuracy() ? JNI_TRUE : JNI_FALSE);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetShowsLocation(JNIEnv* env,
                                                                                                   jobject,
                                                                                                   jlong map) {
  return with_location_display(env, map, jboolean(JNI_FALSE), [](Location_display& display) {
    return jboolean(display.shows_location() ? JNI_TRUE : JNI_FALSE);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetWanderExtentFactor(JNIEnv* env,
                                                                                                    jobject,
                                                                                                    jlong map,
                                                                                                    jfloat factor) {
  with_location_display(env, map, [&](Location_display& display) { display.set_wander_extent_factor(factor); });
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetWanderExtentFactor(JNIEnv* env,
                                                                                                      jobject,
                                                                                                      jlong map) {
  return with_location_display(env, map, jfloat(-1.0f),
                               [](Location_display& display) { return jfloat(display.wander_extent_factor()); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetNavigationPointHeightFactor(
    JNIEnv* env, jobject, jlong map, jfloat factor) {
  with_location_display(env, map,
                        [&](Location_display& display) { display.set_navigation_point_height_factor(factor); });
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetNavigationPointHeightFactor(
    JNIEnv* env, jobject, jlong map) {
  return with_location_display(env, map, jfloat(-1.0f), [](Location_display& display) {
    return jfloat(display.navigation_point_height_factor());
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetAlpha(JNIEnv* env, jobject,
                                                                                       jlong map, jint alpha) {
  with_location_display(env, map, [&](Location_display& display) { display.set_alpha(location_alpha_(alpha)); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetAlpha(JNIEnv* env, jobject,
                                                                                       jlong map) {
  return with_location_display(env, map, jint(-1), [](Location_display& display) { return jint(display.alpha()); });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeStop(JNIEnv* env, jobject, jlong map) {
  with_location_display(env, map, [](Location_display& display) { display.stop(); });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetDefaultSymbol(JNIEnv* env,
                                                                                                  jobject,
                                                                                                  jlong map) {
  return with_location_display(env, map, jstring(nullptr), [&](Location_display& display) {
    return location_symbol_to_java(env, display.default_symbol());
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetCourseSymbol(JNIEnv* env,
                                                                                                 jobject,
                                                                                                 jlong map) {
  return with_location_display(env, map, jstring(nullptr), [&](Location_display& display) {
    return location_symbol_to_java(env, display.course_symbol());
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetHeadingSymbol(JNIEnv* env,
                                                                                                  jobject,
                                                                                                  jlong map) {
  return with_location_display(env, map, jstring(nullptr), [&](Location_display& display) {
    return location_symbol_to_java(env, display.heading_symbol());
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetPingSymbol(JNIEnv* env,
                                                                                               jobject,
                                                                                               jlong map) {
  return with_location_display(env, map, jstring(nullptr), [&](Location_display& display) {
    return location_symbol_to_java(env, display.ping_symbol());
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeGetAccuracySymbol(JNIEnv* env,
                                                                                                   jobject,
                                                                                                   jlong map) {
  return with_location_display(env, map, jstring(nullptr), [&](Location_display& display) {
    return location_symbol_to_java(env, display.accuracy_symbol());
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetDefaultSymbol(JNIEnv* env, jobject,
                                                                                               jlong map,
                                                                                               jstring json) {
  with_location_display(env, map, [&](Location_display& display) {
    display.set_default_symbol(location_symbol_from_json<Map_renderer::Marker_symbol>(env, json));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetCourseSymbol(JNIEnv* env, jobject,
                                                                                              jlong map,
                                                                                              jstring json) {
  with_location_display(env, map, [&](Location_display& display) {
    display.set_course_symbol(location_symbol_from_json<Map_renderer::Marker_symbol>(env, json));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetHeadingSymbol(JNIEnv* env, jobject,
                                                                                               jlong map,
                                                                                               jstring json) {
  with_location_display(env, map, [&](Location_display& display) {
    display.set_heading_symbol(location_symbol_from_json<Map_renderer::Marker_symbol>(env, json));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetPingSymbol(JNIEnv* env, jobject,
                                                                                            jlong map,
                                                                                            jstring json) {
  with_location_display(env, map, [&](Location_display& display) {
    display.set_ping_symbol(location_symbol_from_json<Map_renderer::Marker_symbol>(env, json));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeSetAccuracySymbol(JNIEnv* env,
                                                                                                jobject, jlong map,
                                                                                                jstring json) {
  with_location_display(env, map, [&](Location_display& display) {
    display.set_accuracy_symbol(location_symbol_from_json<Map_renderer::Fill_symbol>(env, json));
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_android_map_LocationDisplayManager_nativeIsSymbolFound(
    JNIEnv* env, jobject, jlong map, jfloat x, jfloat y, jint tolerance) {
  return Pelltide_java::with_map(env, map, jboolean(JNI_FALSE), [&](Map_renderer::Map& m) -> jboolean {
    const std::shared_ptr<Location_display> display = m.location_display();
    if (!display || !display->graphic()) return JNI_FALSE;
    const int location_id = display->graphic()->id();
    const std::shared_ptr<Map_renderer::Graphics_layer> layer = m.GPS_layer();
    if (!layer) return JNI_FALSE;
    const float side = 2.0f * float(tolerance);
    std::vector<int> ids;
    try {
      layer->pick(nullptr, x, y, side, side, location_display_pick_count, ids, true);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      Pelltide_java::throw_java_illegal_state_exception(env, e ? e->what() : nullptr);
      return JNI_FALSE;
    }
    for (const int id : ids) {
      if (id == location_id) return JNI_TRUE;
    }
    return JNI_FALSE;
  });
}

}  // extern "C"
