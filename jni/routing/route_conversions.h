// What the route natives share: the text names of the routing enumerations
// both ways, the checked JNI member lookups, the projection of a geometry
// between two spatial references, and Stop_graphic_builder, which makes the
// Java stop and barrier graphics with their attribute maps. The builder
// lives for one native on its calling thread; everything else is pure.
#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
}  // namespace Geometry
namespace Pelltide_java {

/// "Internal error, JNI method signature changed.": a Java member the
/// natives look up is missing.
extern const char* const route_signature_changed_message;

// Enumeration names; every comparison is exact and case-sensitive.

/// 0 "FEET", 1 "MILES", 2 "METERS", 3 "KILOMETERS"; any other value "".
std::string directions_length_unit_to_name(int unit);
/// "FEET" 0, "MILES" 1, "METERS" 2; any other text 3 (kilometres).
int directions_length_unit_from_name(const std::string& name);
/// 0 "NONE", 1 "STRAIGHT"; any other value "TRUE_SHAPE_WITH_MEASURE".
std::string output_lines_to_name(int lines);
/// "NONE" 0, "STRAIGHT" 1; any other text 2.
int output_lines_from_name(const std::string& name);
/// 0 "NO_BACKTRACK", 1 "AT_DEAD_ENDS_ONLY", 2 "SERVER_DEFAULT"; any other
/// value "AT_DEAD_ENDS_AND_INTERSECTIONS".
std::string restrict_u_turns_to_name(int policy);
/// "NO_BACKTRACK" 0, "AT_DEAD_ENDS_ONLY" 1; any other text, "SERVER_DEFAULT"
/// included, 3.
int restrict_u_turns_from_name(const std::string& name);
/// The engine's curb approach as Java numbers it: 1 ↔ 2 exchanged, 3 kept,
/// any other value 0.
int curb_approach_to_java(int approach);
/// Java's location status: 1 for the engine's 0, 0 for any other value.
int status_to_java(int status);
/// Kind 0 (point barriers) passes the engine's type through; kinds 1 and 2
/// (line and polygon barriers) give 2 for a non-zero type, else 0; any
/// other kind passes its own number through.
int barrier_type_to_java(int kind, int type);

/// "FEET" 1, "MILES" 2, "METERS" 3, "KILOMETERS" 4, "NAUTICAL_MILES" 5,
/// "DECIMAL_DEGREES" 6, "MINUTES" 7, "HOURS" 8; any other text 0 (the
/// network definition's attribute unit codes).
int attribute_units_from_name(const std::string& name);

/// (attribute name, value) pairs of a stop's or barrier's costs, in order.
using Cost_list = std::vector<std::pair<std::string, double>>;

/// The pairs of two parallel Java arrays, in array order, empty names kept.
/// Either array null: none. Arrays of different lengths raise
/// RuntimeException "Mismatched Array Sizes" and give none; the caller then
/// goes on without further JNI calls (the exception is pending).
Cost_list cost_list_from_java(JNIEnv* env, jobjectArray names, jdoubleArray values);

/// GetMethodID and friends, then ExceptionCheck: a failed lookup clears its
/// pending Java error and sets `failed`; the id is returned either way.
jmethodID get_method_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed);
jmethodID get_static_method_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed);
jfieldID get_field_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed);
jfieldID get_static_field_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed);

/// The geometry projected from one spatial reference to the other; the
/// geometry itself when either is null (nothing to project between) or for
/// a null geometry.
std::shared_ptr<Geometry::Geometry> project_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                     const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                     const std::shared_ptr<Geometry::Spatial_reference>& to);

/// Java graphics of stops and barriers: a LinkedHashMap of attributes per
/// graphic (filled between begin_attributes and end_attributes, in the
/// order of the put calls), its geometry through the Java
/// GeometryEngine.geometryFromKaldoShape, then a StopGraphic or a Graphic
/// without symbol. Java failures (a pending exception after a call) throw
/// Java_exception_pending.
class Stop_graphic_builder {
 public:
  /// Finds the classes and members. A missing one raises RuntimeException
  /// route_signature_changed_message and returns false (then nothing else
  /// may be called).
  bool initialize(JNIEnv* env);
  ~Stop_graphic_builder();
  Stop_graphic_builder() = default;
  Stop_graphic_builder(const Stop_graphic_builder&) = delete;
  Stop_graphic_builder& operator=(const Stop_graphic_builder&) = delete;

  /// A Graphic[count] of null elements (stop graphics too).
  jobjectArray new_graphic_array(jsize count);
  void begin_attributes();
  void end_attributes();
  /// Boxes the value and puts it under name; names and texts go through
  /// string_to_jstring, so an empty text is a null value.
  void put_double(const std::string& name, double value);
  void put_int(const std::string& name, std::int32_t value);
  void put_long(const std::string& name, std::int64_t value);
  void put_string(const std::string& name, const std::string& value);
  /// A new StopGraphic (is_stop) or Graphic with the current attributes;
  /// a local reference of the caller.
  jobject make_graphic(const std::shared_ptr<Geometry::Geometry>& geometry, bool is_stop);

 private:
  void put_(const std::string& name, jobject value);
  void check_() const;

  JNIEnv* env_ = nullptr;
  jclass long_class_ = nullptr;
  jclass integer_class_ = nullptr;
  jclass double_class_ = nullptr;
  jclass map_class_ = nullptr;
  jclass geometry_engine_class_ = nullptr;
  jclass graphic_class_ = nullptr;
  jclass stop_graphic_class_ = nullptr;
  jclass geometry_type_class_ = nullptr;
  jmethodID long_init_ = nullptr;
  jmethodID integer_init_ = nullptr;
  jmethodID double_init_ = nullptr;
  jmethodID map_init_ = nullptr;
  jmethodID graphic_init_ = nullptr;
  jmethodID stop_graphic_init_ = nullptr;
  jmethodID map_put_ = nullptr;
  jmethodID geometry_from_shape_ = nullptr;
  jobject unknown_type_ = nullptr;
  jobject attributes_ = nullptr;  // the current map
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
