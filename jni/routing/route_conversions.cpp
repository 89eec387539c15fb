// The route natives' shared conversions: enumeration names, checked
// lookups, projection and the Java stop and barrier graphics.
#include "jni/routing/route_conversions.h"

#include "geometry/factory/operator_factory_local.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

// Shared by the network description and by Stop_graphic_builder, so any failed member lookup reads
// the same to Java.
const char* const route_signature_changed_message = "Internal error, JNI method signature changed.";

namespace {

// Names indexed by value; the table's first entry is value 0.
template <std::size_t N>
std::string route_name_of_(const char* const (&names)[N], int value, const char* other) {
  // N comes from the table itself, so adding a name widens the accepted range. Negative values and
  // values past the end give other, which must not be null because it becomes a std::string.
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : other;
}

// The inverse lookup: the position of the name is its value. The comparison is exact and
// case-sensitive, so "miles" is not found and gives other.
template <std::size_t N>
int route_value_of_(const char* const (&names)[N], const std::string& name, int other) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<int>(i);
  }
  return other;
}

// In these three tables the position is the engine's value, so entries must not be reordered, and
// a name put in the middle would shift all those after it. "METERS" at index 2 stands for 2.
const char* const route_length_unit_names_[] = {"FEET", "MILES", "METERS", "KILOMETERS"};
// Value 2 has no entry; the two output-lines functions supply its name and number as their
// fallback.
const char* const route_output_lines_names_[] = {"NONE", "STRAIGHT"};
const char* const route_u_turn_names_[] = {"NO_BACKTRACK", "AT_DEAD_ENDS_ONLY", "SERVER_DEFAULT"};

}  // namespace

// Value 1 gives "MILES"; a value outside 0 to 3 gives an empty string.
std::string directions_length_unit_to_name(int unit) { return route_name_of_(route_length_unit_names_, unit, ""); }

// An unknown or empty name is read as 3, kilometers. An out-of-range unit therefore does not
// survive a round trip: 7 is written as "" and comes back as 3.
int directions_length_unit_from_name(const std::string& name) {
  return route_value_of_(route_length_unit_names_, name, 3);
}

// Every value other than 0 and 1 is written as the measured true shape, and output_lines_from_name
// reads that name back as 2.
std::string output_lines_to_name(int lines) {
  return route_name_of_(route_output_lines_names_, lines, "TRUE_SHAPE_WITH_MEASURE");
}

int output_lines_from_name(const std::string& name) { return route_value_of_(route_output_lines_names_, name, 2); }

// Values outside the table, 3 among them, share the last name. It is absent from the table, so
// reading it back gives the fallback 3.
std::string restrict_u_turns_to_name(int policy) {
  return route_name_of_(route_u_turn_names_, policy, "AT_DEAD_ENDS_AND_INTERSECTIONS");
}

int restrict_u_turns_from_name(const std::string& name) {
  // "SERVER_DEFAULT" names 2 on the way out but is read as the engine's own
  // default, 3.
  const int value = route_value_of_(route_u_turn_names_, name, 3);
  return value == 2 ? 3 : value;
}

// Java numbers two of the approaches the other way round: 1 becomes 2 and 2 becomes 1, while 3
// stays. Any other value becomes 0. Applying the mapping twice gives back values from 0 to 3.
int curb_approach_to_java(int approach) {
  switch (approach) {
    case 1:
      return 2;
    case 2:
      return 1;
    case 3:
      return 3;
    default:
      return 0;
  }
}

// Only 0 becomes 1. All other codes collapse to 0, so the original status cannot be recovered from
// the Java value.
int status_to_java(int status) { return status == 0 ? 1 : 0; }

// The result depends on the barrier's kind. For kind 0 the type passes through, so (0, 1) gives 1.
// For kinds 1 and 2 any type other than 0 becomes 2, so (1, 1) gives 2 and (2, 0) gives 0. For
// other kinds the type is ignored and the kind itself is returned.
int barrier_type_to_java(int kind, int type) {
  if (kind == 0) return type;
  if (kind == 1 || kind == 2) return type != 0 ? 2 : 0;
  return kind;
}

namespace {

// The JNI lookup is an argument of this call, so it has already run on entry and its exception, if
// any, is still pending. Clearing it makes the next lookup legal. The flag is only ever set, never
// reset, so one flag can serve a whole series of lookups; the caller must start it at false.
template <class Id>
Id route_checked_(JNIEnv* env, Id id, bool& failed) {
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    failed = true;
  }
  if (id == nullptr) failed = true;
  return id;
}

}  // namespace

// Values here start at 1, unlike the tables above: "FEET" is 1 and "HOURS" is 8. That leaves 0
// free for an unknown name.
int attribute_units_from_name(const std::string& name) {
  static const char* const names[] = {"FEET", "MILES", "METERS", "KILOMETERS", "NAUTICAL_MILES", "DECIMAL_DEGREES",
                                      "MINUTES", "HOURS"};
  for (int i = 0; i < static_cast<int>(sizeof names / sizeof names[0]); ++i) {
    if (name == names[i]) return i + 1;
  }
  return 0;
}

jmethodID get_method_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed) {
  // GetMethodID must not be given a null class. Going through route_checked_ with a null ID sets
  // failed and clears whatever exception the class lookup left.
  if (c == nullptr) return route_checked_(env, jmethodID(nullptr), failed);
  return route_checked_(env, env->GetMethodID(c, name, signature), failed);
}

// Separate from the instance version because JNI does not find static methods through GetMethodID.
jmethodID get_static_method_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature,
                                       bool& failed) {
  if (c == nullptr) return route_checked_(env, jmethodID(nullptr), failed);
  return route_checked_(env, env->GetStaticMethodID(c, name, signature), failed);
}

jfieldID get_field_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed) {
  if (c == nullptr) return route_checked_(env, jfieldID(nullptr), failed);
  return route_checked_(env, env->GetFieldID(c, name, signature), failed);
}

jfieldID get_static_field_id_checked(JNIEnv* env, jclass c, const char* name, const char* signature, bool& failed) {
  if (c == nullptr) return route_checked_(env, jfieldID(nullptr), failed);
  return route_checked_(env, env->GetStaticFieldID(c, name, signature), failed);
}

std::shared_ptr<Geometry::Geometry> project_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                     const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                     const std::shared_ptr<Geometry::Spatial_reference>& to) {
  // Without a geometry or without both references there is nothing to project, and the caller gets
  // back the same pointer it passed in, not a copy.
  if (!geometry || !from || !to) return geometry;
  const auto transformation = Geometry::Projection_transformation::create(from, to, Geometry::Envelope_2D());
  return Geometry::Operator_project::local()->execute(geometry, transformation, nullptr);
}

// --- Stop_graphic_builder --------------------------------------------------------

bool Stop_graphic_builder::initialize(JNIEnv* env) {
  // Stored before any lookup, so that the destructor can release the classes already found when a
  // later step fails.
  env_ = env;
  bool failed = false;
  // Returns a plain local reference that the destructor releases. A class that is not found is
  // noted in failed and its exception cleared, so the remaining lookups can still run.
  const auto find = [&](const char* name) {
    jclass c = env->FindClass(name);
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (c == nullptr) failed = true;
    return c;
  };
  long_class_ = find("java/lang/Long");
  integer_class_ = find("java/lang/Integer");
  double_class_ = find("java/lang/Double");
  map_class_ = find("java/util/LinkedHashMap");
  geometry_engine_class_ = find("com/kaldo/core/geometry/GeometryEngine");
  graphic_class_ = find("com/kaldo/core/map/Graphic");
  stop_graphic_class_ = find("com/kaldo/core/tasks/rv/StopGraphic");
  geometry_type_class_ = find("com/kaldo/core/geometry/Geometry$Type");
  long_init_ = get_method_id_checked(env, long_class_, "<init>", "(J)V", failed);
  integer_init_ = get_method_id_checked(env, integer_class_, "<init>", "(I)V", failed);
  double_init_ = get_method_id_checked(env, double_class_, "<init>", "(D)V", failed);
  map_init_ = get_method_id_checked(env, map_class_, "<init>", "()V", failed);
  graphic_init_ = get_method_id_checked(
      env, graphic_class_, "<init>",
      "(Lcom/kaldo/core/geometry/Geometry;Lcom/kaldo/core/symbol/Symbol;Ljava/util/Map;)V", failed);
  stop_graphic_init_ =
      get_method_id_checked(env, stop_graphic_class_, "<init>", "(Lcom/kaldo/core/geometry/Geometry;Ljava/util/Map;)V",
                            failed);
  map_put_ = get_method_id_checked(env, map_class_, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;",
                                   failed);
  geometry_from_shape_ = get_static_method_id_checked(
      env, geometry_engine_class_, "geometryFromKaldoShape",
      "([BLcom/kaldo/core/geometry/Geometry$Type;)Lcom/kaldo/core/geometry/Geometry;", failed);
  // Looked up with the other IDs but read only after the failure test, since a null field ID must
  // not be used.
  const jfieldID unknown =
      get_static_field_id_checked(env, geometry_type_class_, "UNKNOWN", "Lcom/kaldo/core/geometry/Geometry$Type;", failed);
  // All failures so far end here as one Java exception and a false result. The builder must not be
  // used after that, only destroyed.
  if (failed) {
    throw_java_runtime_exception(env, route_signature_changed_message);
    return false;
  }
  unknown_type_ = env->GetStaticObjectField(geometry_type_class_, unknown);
  // A failure in reading the field leaves as a C++ exception, not as false.
  check_();
  return true;
}

// Runs during unwinding too: DeleteLocalRef is among the calls JNI permits while an exception is
// pending. Local references belong to one thread, so the builder must be destroyed on the thread
// that initialized it. A class member added to the builder has to be added to this list as well.
Stop_graphic_builder::~Stop_graphic_builder() {
  if (env_ == nullptr) return;
  for (jobject ref : {jobject(long_class_), jobject(integer_class_), jobject(double_class_), jobject(map_class_),
                      jobject(geometry_engine_class_), jobject(graphic_class_), jobject(stop_graphic_class_),
                      jobject(geometry_type_class_), unknown_type_, attributes_}) {
    if (ref != nullptr) env_->DeleteLocalRef(ref);
  }
}

// Turns a pending Java exception into a C++ one and leaves the Java exception in place for the
// caller in Java.
void Stop_graphic_builder::check_() const {
  if (env_->ExceptionCheck()) throw Java_exception_pending{};
}

// The elements start as null, and the caller owns the returned reference.
jobjectArray Stop_graphic_builder::new_graphic_array(jsize count) {
  jobjectArray array = env_->NewObjectArray(count, graphic_class_, nullptr);
  if (array == nullptr) throw Java_exception_pending{};
  return array;
}

void Stop_graphic_builder::begin_attributes() {
  // Releases a map left from the previous graphic. It also leaves attributes_ null, so if creating
  // the new map fails, the destructor does not delete the old reference again.
  end_attributes();
  // A LinkedHashMap keeps insertion order, so Java sees the attributes in the order of the put
  // calls.
  attributes_ = env_->NewObject(map_class_, map_init_);
  if (attributes_ == nullptr) throw Java_exception_pending{};
}

void Stop_graphic_builder::end_attributes() {
  // Only the local reference goes; a Java object that holds the map keeps it alive.
  if (attributes_ != nullptr) env_->DeleteLocalRef(attributes_);
  attributes_ = nullptr;
}

// Takes ownership of value, which callers create in the argument itself. begin_attributes must
// have been called first, since the map is used without a test.
void Stop_graphic_builder::put_(const std::string& name, jobject value) {
  Local_ref<jobject> boxed(env_, value);
  // Catches a failed creation of value before any further JNI call. By then boxed already owns the
  // reference.
  check_();
  Local_ref<jstring> key(env_, string_to_jstring(env_, name));
  // put returns the value formerly stored under the name, which is a new local reference and has
  // to be released as well. A repeated name replaces the value but keeps its first place in the
  // order.
  Local_ref<jobject> previous(env_, env_->CallObjectMethod(attributes_, map_put_, key.get(), boxed.get()));
  check_();
}

void Stop_graphic_builder::put_double(const std::string& name, double value) {
  put_(name, env_->NewObject(double_class_, double_init_, static_cast<jdouble>(value)));
}

void Stop_graphic_builder::put_int(const std::string& name, std::int32_t value) {
  put_(name, env_->NewObject(integer_class_, integer_init_, static_cast<jint>(value)));
}

void Stop_graphic_builder::put_long(const std::string& name, std::int64_t value) {
  // NewObject takes untyped arguments, so the cast makes sure the value has the width that the
  // constructor's signature (J)V expects.
  put_(name, env_->NewObject(long_class_, long_init_, static_cast<jlong>(value)));
}

void Stop_graphic_builder::put_string(const std::string& name, const std::string& value) {
  put_(name, string_to_jstring(env_, value));
}

// The geometry reaches Java as bytes that GeometryEngine decodes, not as a native pointer.
// Attributes must be complete in the map before this call, and the caller owns the returned
// reference.
jobject Stop_graphic_builder::make_graphic(const std::shared_ptr<Geometry::Geometry>& geometry, bool is_stop) {
  Local_ref<jbyteArray> bytes(env_,
                              geometry_to_java_bytes(*Geometry::Operator_factory_local::get_instance(), env_, geometry));
  Local_ref<jobject> java_geometry(
      env_, env_->CallStaticObjectMethod(geometry_engine_class_, geometry_from_shape_, bytes.get(), unknown_type_));
  // The decoder may have thrown, and neither constructor may be called while its exception is
  // pending.
  check_();
  // The plain graphic's constructor has a symbol between geometry and attributes, and it is passed
  // as null. The stop's constructor has no such argument.
  jobject graphic = is_stop ? env_->NewObject(stop_graphic_class_, stop_graphic_init_, java_geometry.get(), attributes_)
                            : env_->NewObject(graphic_class_, graphic_init_, java_geometry.get(), nullptr, attributes_);
  if (graphic == nullptr) throw Java_exception_pending{};
  return graphic;
}

// Pairs names and values by index: {"Time", "Length"} with {5.0, 2.5} gives ("Time", 5.0) and
// ("Length", 2.5). An empty list has several causes: a null array, empty arrays or a length
// mismatch. Only the mismatch raises an exception here, so the caller must check for a pending one
// to tell them apart.
Cost_list cost_list_from_java(JNIEnv* env, jobjectArray names, jdoubleArray values) {
  Cost_list costs;
  if (names == nullptr || values == nullptr) return costs;
  if (env->GetArrayLength(names) != env->GetArrayLength(values)) {
    throw_java_runtime_exception(env, "Mismatched Array Sizes");
    return costs;
  }
  std::vector<std::string> texts = java_array_to_strings(env, names);
  const Double_array_elements numbers(env, values);
  // The lengths were compared before the names were read.
  for (jsize i = 0; i < numbers.size() && static_cast<std::size_t>(i) < texts.size(); ++i) {
    // Each text is used once, so it is moved out of the temporary vector instead of copied.
    costs.emplace_back(std::move(texts[static_cast<std::size_t>(i)]), numbers[i]);
  }
  return costs;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
