// Natives of com.kaldo.core.geometry.Unit, and the answers the natives of its
// three kinds share (unit_kind_natives.h). Each native makes the engine's
// shared unit of the ID, asks it one question and lets it go; nothing is
// cached here.
#include "jni/geometry/unit_kind_natives.h"

#include "geometry/spatial_reference/unit.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

using Geometry::Unit;

jstring unit_text_(JNIEnv* env, jint id, std::string (Unit::*text)() const) {
  return guarded<jstring>(env, nullptr, [&] { return string_to_jstring(env, (*Unit::create(id).*text)()); });
}

}  // namespace

jstring unit_name(JNIEnv* env, jint id) { return unit_text_(env, id, &Unit::get_name); }
jstring unit_display_name(JNIEnv* env, jint id) { return unit_text_(env, id, &Unit::get_display_name); }
jstring unit_plural_display_name(JNIEnv* env, jint id) { return unit_text_(env, id, &Unit::get_plural_display_name); }
jstring unit_abbreviation(JNIEnv* env, jint id) { return unit_text_(env, id, &Unit::get_abbreviation); }

jint unit_id(JNIEnv* env, jint id) {
  return guarded<jint>(env, 0, [&] { return Unit::create(id)->get_ID(); });
}

jboolean units_equal(JNIEnv* env, jint id1, jint id2) {
  return guarded<jboolean>(env, JNI_FALSE, [&] {
    const auto first = Unit::create(id1);
    const auto second = Unit::create(id2);
    return first->equals(*second) ? JNI_TRUE : JNI_FALSE;
  });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

extern "C" {

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_Unit_nativeGetUnitType(JNIEnv* env, jclass, jint id) {
  using namespace Kaldo_pelltide;
  return Pelltide_java::guarded<jint>(env, 0, [&] { return static_cast<jint>(Geometry::Unit::create(id)->get_unit_type()); });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_Unit_nativeGetUnitToBaseFactor(JNIEnv* env, jclass, jint id) {
  using namespace Kaldo_pelltide;
  return Pelltide_java::guarded<jdouble>(env, 0.0, [&] { return Geometry::Unit::create(id)->get_unit_factor(); });
}

}  // extern "C"
