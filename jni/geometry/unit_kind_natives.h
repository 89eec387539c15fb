// The natives LinearUnit, AreaUnit and AngularUnit share: identical for the
// three classes, none checks that the ID is of its own kind. Each answer runs
// through the standard translation and returns its default on failure.
#pragma once

#include <jni.h>

namespace Kaldo_pelltide {
namespace Pelltide_java {

// The four text answers share one helper in unit.cpp that takes the getter as a member pointer, so
// a change to how failures or strings are handled there reaches them all. A failure gives null.
// The macro below pastes the class name into the exported symbol: LinearUnit gives
// Java_com_kaldo_core_geometry_LinearUnit_nativeGetName. Expand it once per class in the whole
// program, since a second expansion would define the same symbols again.
jstring unit_name(JNIEnv* env, jint id);
// Asks the engine for its display name, which is a separate getter from the plain name, so the two
// texts need not agree.
jstring unit_display_name(JNIEnv* env, jint id);
// The plural is a text of its own from the engine; nothing here derives it from the singular.
jstring unit_plural_display_name(JNIEnv* env, jint id);
// The engine's text is converted to a Java string without trimming or changing it.
jstring unit_abbreviation(JNIEnv* env, jint id);
// Makes the unit and returns the ID that the unit reports, instead of echoing the argument. A
// failure gives 0, not the -1 that the SpatialReference natives use.
jint unit_id(JNIEnv* env, jint id);
// Makes both units and lets the first compare itself with the second, so the engine's idea of
// equality decides and not a comparison of the two numbers. JNI_FALSE is also the failure value,
// so a false answer means "different" only when no exception is pending.
jboolean units_equal(JNIEnv* env, jint id1, jint id2);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

/// The exported natives of one unit kind class of com.kaldo.core.geometry.
#define PELLTIDE_JAVA_UNIT_KIND_NATIVES(Java_class)                                                               \
  extern "C" {                                                                                                     \
  JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_##Java_class##_nativeGetName(JNIEnv* env, jclass, jint id) { \
    return Kaldo_pelltide::Pelltide_java::unit_name(env, id);                                                      \
  }                                                                                                                \
  JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_##Java_class##_nativeGetDisplayName(JNIEnv* env, jclass,   \
                                                                                           jint id) {              \
    return Kaldo_pelltide::Pelltide_java::unit_display_name(env, id);                                              \
  }                                                                                                                \
  JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_##Java_class##_nativeGetPluralDisplayName(JNIEnv* env,    \
                                                                                                 jclass, jint id) { \
    return Kaldo_pelltide::Pelltide_java::unit_plural_display_name(env, id);                                       \
  }                                                                                                                \
  JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_##Java_class##_nativeGetAbbreviation(JNIEnv* env, jclass, \
                                                                                            jint id) {             \
    return Kaldo_pelltide::Pelltide_java::unit_abbreviation(env, id);                                              \
  }                                                                                                                \
  JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_##Java_class##_nativeGetID(JNIEnv* env, jclass, jint id) {   \
    return Kaldo_pelltide::Pelltide_java::unit_id(env, id);                                                        \
  }                                                                                                                \
  JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_##Java_class##_nativeEquals(JNIEnv* env, jclass,         \
                                                                                    jint id1, jint id2) {         \
    return Kaldo_pelltide::Pelltide_java::units_equal(env, id1, id2);                                              \
  }                                                                                                                \
  }
