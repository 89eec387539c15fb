// The settings natives of com.kaldo.core.tasks.rv.LocalRouteParameters: the
// scalar and list settings of the route settings behind the handle (the
// impedance, accumulated and restriction attributes, attribute parameter
// values, U-turns, hierarchy, sequencing, start time, output lines,
// directions and the spatial references), and dispose. Any Java thread;
// each native works on the settings under the handle registry's lock.
#include <jni.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/routing/route_conversions.h"
#include "jni/routing/route_parameters_handle.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::Route_parameters_handle;
using Pelltide_java::with_route_parameters;
using Ruvalo::Route_settings;

// A text of the settings as a Java string made by NewStringUTF (an empty
// text is ""); null for handle 0.
template <class Get>
jstring route_setting_text_(JNIEnv* env, jlong handle, Get&& get) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&]() -> jstring {
    const std::optional<std::string> text = Pelltide_java::route_parameters_handles().read(
        handle, std::optional<std::string>(),
        [&](Route_parameters_handle& record) -> std::optional<std::string> { return get(record.settings); });
    if (!text) return nullptr;
    jstring result = env->NewStringUTF(text->c_str());
    if (result == nullptr) throw Pelltide_java::Java_exception_pending{};
    return result;
  });
}

template <class Get>
jboolean route_setting_flag_(JNIEnv* env, jlong handle, bool none, Get&& get) {
  return with_route_parameters(env, handle, jboolean(none ? JNI_TRUE : JNI_FALSE),
                               [&](Route_parameters_handle& record) -> jboolean {
                                 return get(record.settings) ? JNI_TRUE : JNI_FALSE;
                               });
}

// A non-empty text converted before the lock, then stored by `set`.
template <class Set>
void set_route_text_if_any_(JNIEnv* env, jlong handle, jstring text, Set&& set) {
  Pelltide_java::guarded_void(env, [&] {
    if (handle == 0) return;
    std::string value = Pelltide_java::jstring_to_string(env, text);
    if (value.empty()) return;
    Pelltide_java::route_parameters_handles().read(handle, 0, [&](Route_parameters_handle& record) {
      set(record, std::move(value));
      return 0;
    });
  });
}

jobjectArray route_names_to_java_(JNIEnv* env, jlong handle, std::vector<std::string> Route_settings::*member) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    if (handle == 0) return nullptr;
    const std::vector<std::string> names = Pelltide_java::route_parameters_handles().read(
        handle, std::vector<std::string>(), [&](Route_parameters_handle& record) { return record.settings.*member; });
    return Pelltide_java::strings_to_java_array(env, names);
  });
}

// The array's non-empty texts replace the list in one step; null clears it.
void route_names_from_java_(JNIEnv* env, jlong handle, jobjectArray array,
                            std::vector<std::string> Route_settings::*member) {
  Pelltide_java::guarded_void(env, [&] {
    if (handle == 0) return;
    std::vector<std::string> names;
    for (std::string& name : Pelltide_java::java_array_to_strings(env, array)) {
      if (!name.empty()) names.push_back(std::move(name));
    }
    Pelltide_java::route_parameters_handles().read(handle, 0, [&](Route_parameters_handle& record) {
      record.settings.*member = std::move(names);
      return 0;
    });
  });
}

jstring route_spatial_reference_text_(JNIEnv* env, jlong handle,
                                      std::shared_ptr<Geometry::Spatial_reference> Route_settings::*member) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&]() -> jstring {
    const std::shared_ptr<Geometry::Spatial_reference> reference = Pelltide_java::route_parameters_handles().read(
        handle, std::shared_ptr<Geometry::Spatial_reference>(),
        [&](Route_parameters_handle& record) { return record.settings.*member; });
    return reference ? Pelltide_java::string_to_jstring(env, reference->get_text()) : nullptr;
  });
}

void set_route_spatial_reference_(JNIEnv* env, jlong handle, jstring wkt,
                                  std::shared_ptr<Geometry::Spatial_reference> Route_settings::*member) {
  Pelltide_java::guarded_void(env, [&] {
    if (handle == 0) return;
    std::shared_ptr<Geometry::Spatial_reference> reference =
        Geometry::Spatial_reference::create(Pelltide_java::jstring_to_string(env, wkt));
    Pelltide_java::route_parameters_handles().read(handle, 0, [&](Route_parameters_handle& record) {
      record.settings.*member = std::move(reference);
      record.changed = true;
      return 0;
    });
  });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_dispose(JNIEnv* env, jobject, jlong p) {
  Pelltide_java::guarded_void(env, [&] { Pelltide_java::route_parameters_handles().take(p); });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getImpedanceAttributeName(JNIEnv* env,
                                                                                                  jobject, jlong p) {
  return route_setting_text_(env, p, [](const Route_settings& s) { return s.impedance_attribute_name; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setImpedanceAttributeName(JNIEnv* env,
                                                                                               jobject, jlong p,
                                                                                               jstring name) {
  set_route_text_if_any_(env, p, name, [](Route_parameters_handle& record, std::string value) {
    // The flag records this comparison alone, whatever it said before.
    record.changed = value != record.settings.impedance_attribute_name;
    record.settings.impedance_attribute_name = std::move(value);
  });
}

JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getAccumulateAttributeNames(JNIEnv* env, jobject, jlong p) {
  return route_names_to_java_(env, p, &Route_settings::accumulate_attribute_names);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setAccumulateAttributeNames(
    JNIEnv* env, jobject, jlong p, jobjectArray names) {
  route_names_from_java_(env, p, names, &Route_settings::accumulate_attribute_names);
}

JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getRestrictionAttributeNames(JNIEnv* env, jobject, jlong p) {
  return route_names_to_java_(env, p, &Route_settings::restriction_attribute_names);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setRestrictionAttributeNames(
    JNIEnv* env, jobject, jlong p, jobjectArray names) {
  route_names_from_java_(env, p, names, &Route_settings::restriction_attribute_names);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setAttributeParameterValues(
    JNIEnv* env, jobject, jlong p, jobjectArray triples) {
  Pelltide_java::guarded_void(env, [&] {
    if (p == 0 || triples == nullptr) return;
    const jsize length = env->GetArrayLength(triples);
    if (length <= 0 || length % 3 != 0) return;
    const std::vector<std::string> texts = Pelltide_java::java_array_to_strings(env, triples);
    Pelltide_java::route_parameters_handles().read(p, 0, [&](Route_parameters_handle& record) {
      for (std::size_t k = 0; k + 2 < texts.size(); k += 3) {
        // A triple with any empty text is skipped; the value stays text
        // until the solve reads it against the parameter's type.
        if (texts[k].empty() || texts[k + 1].empty() || texts[k + 2].empty()) continue;
        record.settings.set_attribute_parameter_value(texts[k], texts[k + 1], texts[k + 2]);
      }
      return 0;
    });
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getRestrictUTurns(JNIEnv* env, jobject,
                                                                                          jlong p) {
  return route_setting_text_(
      env, p, [](const Route_settings& s) { return Pelltide_java::restrict_u_turns_to_name(s.backtrack_policy); });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setRestrictUTurns(JNIEnv* env, jobject,
                                                                                       jlong p, jstring name) {
  Pelltide_java::guarded_void(env, [&] {
    if (p == 0) return;
    const int policy = Pelltide_java::restrict_u_turns_from_name(Pelltide_java::jstring_to_string(env, name));
    with_route_parameters(env, p, [&](Route_parameters_handle& record) { record.settings.backtrack_policy = policy; });
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getUseHierarchy(JNIEnv* env, jobject,
                                                                                          jlong p) {
  return route_setting_flag_(env, p, true, [](const Route_settings& s) { return s.use_hierarchy; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setUseHierarchy(JNIEnv* env, jobject,
                                                                                     jlong p, jboolean value) {
  with_route_parameters(env, p, [&](Route_parameters_handle& record) { record.settings.use_hierarchy = value != 0; });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getFindBestSequence(JNIEnv* env,
                                                                                              jobject, jlong p) {
  return route_setting_flag_(env, p, false, [](const Route_settings& s) { return s.find_best_sequence; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setFindBestSequence(JNIEnv* env, jobject,
                                                                                         jlong p, jboolean value) {
  with_route_parameters(env, p,
                        [&](Route_parameters_handle& record) { record.settings.find_best_sequence = value != 0; });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getPreserveFirstStop(JNIEnv* env,
                                                                                               jobject, jlong p) {
  return route_setting_flag_(env, p, true, [](const Route_settings& s) { return s.preserve_first_stop; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setPreserveFirstStop(JNIEnv* env, jobject,
                                                                                          jlong p, jboolean value) {
  with_route_parameters(env, p,
                        [&](Route_parameters_handle& record) { record.settings.preserve_first_stop = value != 0; });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getPreserveLastStop(JNIEnv* env,
                                                                                              jobject, jlong p) {
  return route_setting_flag_(env, p, true, [](const Route_settings& s) { return s.preserve_last_stop; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setPreserveLastStop(JNIEnv* env, jobject,
                                                                                         jlong p, jboolean value) {
  with_route_parameters(env, p,
                        [&](Route_parameters_handle& record) { record.settings.preserve_last_stop = value != 0; });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getStartTime(JNIEnv* env, jobject,
                                                                                    jlong p) {
  return with_route_parameters(env, p, jlong(0), [](Route_parameters_handle& record) -> jlong {
    const auto& start = record.settings.start_time;
    return start ? static_cast<jlong>(start->to_unix_milliseconds()) : 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setStartTime(JNIEnv* env, jobject, jlong p,
                                                                                  jlong ms) {
  with_route_parameters(env, p, [&](Route_parameters_handle& record) {
    // 0 means not set, so the epoch itself cannot be a start time.
    if (ms == 0) {
      record.settings.start_time.reset();
    } else {
      record.settings.start_time = Common::Date_time::from_unix_milliseconds(ms);
    }
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getUseTimeWindows(JNIEnv* env, jobject,
                                                                                            jlong p) {
  return route_setting_flag_(env, p, false, [](const Route_settings& s) {
    for (const Ruvalo::Stop& stop : s.stops) {
      if (stop.time_window_start || stop.time_window_end) return true;
    }
    return false;
  });
}

// Time windows are used exactly when a stop has one; nothing to store.
JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setUseTimeWindows(JNIEnv*, jobject, jlong,
                                                                                       jboolean) {}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getOutputLines(JNIEnv* env, jobject,
                                                                                       jlong p) {
  return route_setting_text_(env, p, [](const Route_settings& s) {
    return Pelltide_java::output_lines_to_name(static_cast<int>(s.output_lines));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setOutputLines(JNIEnv* env, jobject,
                                                                                    jlong p, jstring name) {
  Pelltide_java::guarded_void(env, [&] {
    if (p == 0) return;
    const auto lines = static_cast<Ruvalo::Route_shape_type>(
        Pelltide_java::output_lines_from_name(Pelltide_java::jstring_to_string(env, name)));
    with_route_parameters(env, p, [&](Route_parameters_handle& record) { record.settings.output_lines = lines; });
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getReturnDirections(JNIEnv* env,
                                                                                              jobject, jlong p) {
  return route_setting_flag_(env, p, false, [](const Route_settings& s) { return s.return_directions; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setReturnDirections(JNIEnv* env, jobject,
                                                                                         jlong p, jboolean value) {
  with_route_parameters(env, p,
                        [&](Route_parameters_handle& record) { record.settings.return_directions = value != 0; });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getDirectionsLanguage(JNIEnv* env,
                                                                                              jobject, jlong p) {
  return route_setting_text_(env, p, [](const Route_settings& s) { return s.directions_language; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setDirectionsLanguage(JNIEnv* env, jobject,
                                                                                           jlong p,
                                                                                           jstring language) {
  set_route_text_if_any_(env, p, language, [](Route_parameters_handle& record, std::string value) {
    record.settings.directions_language = std::move(value);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getDirectionsStyleName(JNIEnv* env,
                                                                                               jobject, jlong p) {
  return route_setting_text_(env, p, [](const Route_settings& s) { return s.directions_style_name; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setDirectionsStyleName(JNIEnv* env, jobject,
                                                                                            jlong p,
                                                                                            jstring style) {
  set_route_text_if_any_(env, p, style, [](Route_parameters_handle& record, std::string value) {
    record.settings.directions_style_name = std::move(value);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getDirectionsLengthUnit(JNIEnv* env,
                                                                                                jobject, jlong p) {
  return route_setting_text_(env, p, [](const Route_settings& s) {
    return Pelltide_java::directions_length_unit_to_name(static_cast<int>(s.directions_length_units));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setDirectionsLengthUnit(JNIEnv* env,
                                                                                             jobject, jlong p,
                                                                                             jstring name) {
  Pelltide_java::guarded_void(env, [&] {
    if (p == 0) return;
    const auto unit = static_cast<Ruvalo::Distance_units>(
        Pelltide_java::directions_length_unit_from_name(Pelltide_java::jstring_to_string(env, name)));
    with_route_parameters(env, p,
                          [&](Route_parameters_handle& record) { record.settings.directions_length_units = unit; });
  });
}

JNIEXPORT jstring JNICALL
Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getDirectionsTimeAttributeName(JNIEnv* env, jobject, jlong p) {
  return route_setting_text_(env, p, [](const Route_settings& s) { return s.directions_time_attribute_name; });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setDirectionsTimeAttributeName(
    JNIEnv* env, jobject, jlong p, jstring name) {
  set_route_text_if_any_(env, p, name, [](Route_parameters_handle& record, std::string value) {
    record.settings.directions_time_attribute_name = std::move(value);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getInSpatialReference(JNIEnv* env,
                                                                                              jobject, jlong p) {
  return route_spatial_reference_text_(env, p, &Route_settings::input_spatial_reference);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setInSpatialReference(JNIEnv* env, jobject,
                                                                                           jlong p, jstring wkt) {
  set_route_spatial_reference_(env, p, wkt, &Route_settings::input_spatial_reference);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getOutSpatialReference(JNIEnv* env,
                                                                                               jobject, jlong p) {
  return route_spatial_reference_text_(env, p, &Route_settings::output_spatial_reference);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setOutSpatialReference(JNIEnv* env, jobject,
                                                                                            jlong p, jstring wkt) {
  set_route_spatial_reference_(env, p, wkt, &Route_settings::output_spatial_reference);
}

}  // extern "C"
