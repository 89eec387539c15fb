// The edit natives of com.kaldo.core.geodatabase.GeodatabaseFeatureTable:
// features added from the bridge's attribute JSON with their geometries,
// one row's geometry or attributes changed, rows deleted, one feature
// imported from feature JSON. Rows are written through the data source,
// which checks the service's capabilities and the replica extent and
// notifies its listeners on this thread.
#include <jni.h>

#include <boost/uuid/string_generator.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/exception.h"
#include "common/json_value.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/caller_json.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// The row value of a field type from a bridge attribute value: empty gives
/// null; numbers convert as Variant::value_as_number does; dates are Unix
/// milliseconds; GUIDs parse their text ("invalid uuid string"); blob,
/// geometry, raster and untyped fields throw Common::Not_implemented_exception.
Geodatabase::Row_value get_row_value(Geodatabase::Value_type type, const Map_renderer::Variant& value);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

namespace {

using namespace Kaldo_pelltide;
using Data_source_ = Map_renderer::Feature_cache::Data_source;
using Feature_source_ = Map_renderer::Feature_cache::Feature_source;
using Geodatabase::Value_type;

// Names the input for both nativeAddFeature and nativeUpdateAttributes, which take the same object
// holding a "features" array. The third word fits the plural subject; feature_text_ below leaves
// that member at its default.
const Pelltide_java::Caller_json features_text_{"The features", "a JSON object with \"features\"", "are"};
const Pelltide_java::Caller_json feature_text_{"The feature", "a JSON object with \"attributes\""};

// A field's conversion failure: becomes a TableException "field : message".
struct Edit_field_error_ {
  std::string message;
};

// The edit natives' translation: a geodatabase error of the data source
// (a shared Common::Exception with a code) and a field that does not take
// its value are TableExceptions; everything else as the geodatabase guard.
template <class Result, class Body>
Result guarded_edit_(JNIEnv* env, Result none, Body&& body) noexcept {
  // No C++ exception may cross into the Java caller, so each way out of the body ends in one of
  // these handlers. They are tried in order. For Java_exception_pending the handler is empty on
  // purpose: the Java exception is already set and only needs to reach the caller.
  try {
    return std::forward<Body>(body)();
  } catch (const Pelltide_java::Java_exception_pending&) {
  } catch (const Edit_field_error_& e) {
    // JNI does not allow a second exception to be raised while one is pending, so an earlier Java
    // exception is kept and the field's message gives way to it.
    if (!env->ExceptionCheck()) Pelltide_java::throw_java_table_exception(env, e.message.c_str());
  } catch (const std::shared_ptr<Common::Exception>& e) {
    // This handler matches the exact pointer type thrown. A shared pointer to a derived exception,
    // such as the Not_implemented_exception of get_row_value, is an unrelated type to the language
    // and goes to the catch-all below. A null pointer or a code of 0 takes the general translation
    // as well.
    if (e && e->code() != 0 && !env->ExceptionCheck()) {
      Pelltide_java::throw_java_table_exception(env, e->what());
    } else {
      Pelltide_java::raise_geodatabase_exception(env, nullptr);
    }
  } catch (...) {
    Pelltide_java::raise_geodatabase_exception(env, nullptr);
  }
  // Reached after any handler. With a Java exception pending the caller never sees this value; it
  // only lets the native return normally.
  return none;
}

// The source of the layer for a live handle; null for handle 0.
std::shared_ptr<Data_source_> edit_source_(jlong handle, jint layer_id) {
  // Two outcomes must be kept apart by callers: handle 0 gives null and the natives then do
  // nothing, while a handle that is not live or a layer id that no source has throws
  // std::invalid_argument.
  const auto cache = Pelltide_java::feature_cache_from_handle(handle);
  return cache ? Pelltide_java::data_source_by_id(cache, layer_id) : nullptr;
}

// Adds the values of an "attributes" array for the table's fields (exact
// names, in definition order; the first value of a field wins).
void edit_add_attributes_(const Data_source_& source, const std::shared_ptr<Common::JSON_value>& attributes,
                          Data_source_::Field_values& values) {
  // The cast gives null both for a null pointer and for a value of another JSON type, so one test
  // refuses both.
  const auto array = std::dynamic_pointer_cast<Common::JSON_array>(attributes);
  if (!array) throw std::invalid_argument("The attributes of a feature are not an array.");
  std::string text;
  // attributes_from_json reads text, so the parsed array is written out again and read back as a
  // map keyed by field name.
  array->to_JSON_string(text);
  const Pelltide_java::Attribute_map map = Pelltide_java::attributes_from_json(text);
  // The walk follows the table's fields, not the map's entries, so a name in the JSON that the
  // table does not have is passed over without an error.
  for (const Geodatabase::Field_definition& field : source.table->describe().get_fields()) {
    const auto found = map.find(field.get_name());
    // An empty value adds no entry, just like a name that is absent. The null that get_row_value
    // makes for empty input is therefore not reached from here.
    if (found == map.end() || found->second.value_type() == Map_renderer::type_empty) continue;
    // The map may arrive with entries: the geometry set by nativeAddFeature, or the fields of
    // earlier features in nativeUpdateAttributes. Testing before the conversion means that a
    // repeated value is not even converted, so it cannot fail either.
    if (values.count(field.get_name()) != 0) continue;
    try {
      values.emplace(field.get_name(), Pelltide_java::get_row_value(field.get_type(), found->second));
    } catch (const std::shared_ptr<Common::Not_implemented_exception>&) {
      // An unsupported field type is not a bad value, so it goes on without the field's name in
      // front and ends in the guard's general translation instead of a TableException.
      throw;
    } catch (const std::shared_ptr<Common::Exception>& e) {
      throw Edit_field_error_{field.get_name() + " : " + (e ? e->what() : "")};
    } catch (const std::exception& e) {
      // Covers standard exceptions, such as the one the GUID parser throws. For a field GUID
      // holding the text "abc" the message becomes "GUID : invalid uuid string".
      throw Edit_field_error_{field.get_name() + " : " + e.what()};
    }
  }
}

// Whether a row has the object id.
bool edit_row_exists_(Data_source_& source, jlong object_id, const std::string& subfields) {
  Geodatabase::Query_filter filter;
  // The field name is quoted as an identifier, while the id is written as plain digits and needs
  // no quoting: object id 7 ends the clause in "= 7".
  filter.set_where_clause(Map_renderer::Feature_cache::quote_identifier(source.object_id_field) + " = " +
                          std::to_string(object_id));
  // The text is quoted as a single identifier, so it has to be one field name; a comma-separated
  // list would be taken as one odd name. When it is empty the filter keeps its own default
  // selection.
  if (!subfields.empty()) filter.set_subfields(Map_renderer::Feature_cache::quote_identifier(subfields));
  Geodatabase::Cursor cursor = source.query(filter);
  cursor.reset();
  // Only the presence of a first row counts; no column of it is read.
  return cursor.next();
}

// Tells a missing member from a wrong one. Without "features" the result is null, which the
// callers' loops treat as no features at all; a member that is there but is not an array throws.
std::shared_ptr<Common::JSON_array> edit_features_(const Common::JSON_object& json) {
  if (!json.has_pair("features")) return nullptr;
  const auto array = std::dynamic_pointer_cast<Common::JSON_array>(json.get_JSON_value("features"));
  if (!array) throw std::invalid_argument("The features member is not an array.");
  return array;
}

}  // namespace

namespace Kaldo_pelltide {
namespace Pelltide_java {

Geodatabase::Row_value get_row_value(Value_type type, const Map_renderer::Variant& value) {
  // Tested before the type, so that an empty value gives null even for blob, geometry and raster
  // fields, which the switch would refuse.
  if (value.value_type() == Map_renderer::type_empty) return Geodatabase::Row_value();
  switch (type) {
    case Value_type::int16:
      return Geodatabase::Row_value(static_cast<short>(value.value_as_number<int>()));
    case Value_type::int32:
      return Geodatabase::Row_value(value.value_as_number<int>());
    case Value_type::float32:
      // Read in double precision and only then rounded to the nearest float, so 16777217 is stored
      // as 16777216.
      return Geodatabase::Row_value(static_cast<float>(value.value_as_number<double>()));
    case Value_type::float64:
      return Geodatabase::Row_value(value.value_as_number<double>());
    case Value_type::int64:
    // Object ids share the 64-bit path of int64 and are not narrowed to int.
    case Value_type::object_id:
      return Geodatabase::Row_value(value.value_as_number<long long>());
    case Value_type::date:
      // The number counts from the Unix epoch: 86400000 is the start of 2 January 1970 in UTC.
      return Geodatabase::Row_value(Common::Date_time::from_unix_milliseconds(value.value_as_number<long long>()));
    case Value_type::guid:
    case Value_type::global_id:
      // The parser throws a standard exception for text that is not a UUID, which
      // edit_add_attributes_ turns into a message with the field's name.
      return Geodatabase::Row_value(boost::uuids::string_generator()(value.value_as_string()));
    case Value_type::text:
    case Value_type::xml:
      return Geodatabase::Row_value(value.value_as_string());
    default:
      // Thrown as a shared pointer to this exact type, since edit_add_attributes_ has a handler
      // for it. A geometry therefore cannot be set through "attributes"; it has its own member in
      // the feature and its own native.
      throw std::make_shared<Common::Not_implemented_exception>(
          "Not implemented.", "Kaldo_pelltide::Pelltide_java::get_row_value");
  }
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

extern "C" {

JNIEXPORT jlongArray JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeAddFeature(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jstring features_text) {
  return guarded_edit_(env, jlongArray(nullptr), [&]() -> jlongArray {
    const auto source = edit_source_(handle, layer_id);
    if (!source || features_text == nullptr) return nullptr;
    // Null for a table that is no feature source. Its rows can still be added, and a "geometry"
    // member in their JSON is then ignored.
    const auto feature_source = std::dynamic_pointer_cast<Feature_source_>(source);
    const auto json =
        Pelltide_java::read_caller_json_object(features_text_, Pelltide_java::jstring_to_string(env, features_text));
    const auto features = edit_features_(*json);
    std::vector<long long> ids;
    // The null test stands in the loop condition, so an object without "features" runs no pass and
    // the native returns null.
    for (unsigned i = 0; features && i < features->size(); ++i) {
      const std::shared_ptr<Common::JSON_object> feature = features->get_JSON_object(i);
      Data_source_::Field_values values;
      if (feature_source && feature->has_pair("geometry")) {
        const std::shared_ptr<Common::JSON_object> shape = feature->get_JSON_object("geometry");
        // The layer's own geometry type is handed to the importer, so the shape is read as what
        // the table stores and not as whatever its JSON suggests.
        auto geometry = Geometry::Operator_import_from_JSON::local()->import_geometry(0, feature_source->geometry_type,
                                                                                      *shape, nullptr);
        // When the import yields no geometry the field is left out of the values altogether; no
        // null is written in its place. This entry goes in before the attributes, so it wins over
        // an attribute of the same name.
        if (geometry) values.emplace(source->geometry_field, Geodatabase::Row_value(std::move(geometry)));
      }
      if (feature->has_pair("attributes")) edit_add_attributes_(*source, feature->get_JSON_value("attributes"), values);
      // Rows go in one at a time in the order of the array, so the id at index i belongs to
      // feature i.
      ids.push_back(source->insert_row_(values, false));
    }
    // An empty "features" array gives null, not an array of length 0, so the Java side has to
    // expect null without an exception.
    return ids.empty() ? nullptr : Pelltide_java::longs_to_java_array(env, ids);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeUpdateGeometry(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id, jbyteArray shape) {
  guarded_edit_(env, 0, [&] {
    // A table without geometry gives null here and the call ends quietly, whereas an unknown layer
    // id has already thrown inside edit_source_.
    const auto source = std::dynamic_pointer_cast<Feature_source_>(edit_source_(handle, layer_id));
    if (!source) return 0;
    // Decoded before the row is looked up, so bytes that fail to decode end the call before any
    // query runs.
    auto geometry = Pelltide_java::geometry_from_java_bytes(env, shape);
    // Only the global id column is named in the query, which keeps the stored shape from being
    // fetched just to be replaced. A row that does not exist ends the call without an exception.
    if (!edit_row_exists_(*source, object_id, source->global_id_field)) return 0;
    Data_source_::Field_values values;
    // The geometry is the sole entry, so the update carries no attribute of the row.
    values.emplace(source->geometry_field, Geodatabase::Row_value(std::move(geometry)));
    source->update_row(object_id, values);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeUpdateAttributes(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id, jstring features_text) {
  guarded_edit_(env, 0, [&] {
    const auto source = edit_source_(handle, layer_id);
    if (!source || features_text == nullptr) return 0;
    // Comes before the text is parsed: for a row that does not exist, malformed JSON is not
    // reported.
    if (!edit_row_exists_(*source, object_id, std::string())) return 0;
    const auto json =
        Pelltide_java::read_caller_json_object(features_text_, Pelltide_java::jstring_to_string(env, features_text));
    const auto features = edit_features_(*json);
    // Declared outside the loop, so values gather across the features, all of which address the
    // one object id. With A=1 in the first feature and A=2, B=3 in the second, the first update
    // writes A=1 and the second writes A=1, B=3.
    Data_source_::Field_values values;
    for (unsigned i = 0; features && i < features->size(); ++i) {
      const std::shared_ptr<Common::JSON_object> feature = features->get_JSON_object(i);
      if (feature->has_pair("attributes")) edit_add_attributes_(*source, feature->get_JSON_value("attributes"), values);
      // Skipped while no field has matched, so a feature with unknown names or only empty values
      // writes nothing and causes no update.
      if (!values.empty()) source->update_row(object_id, values);
    }
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeDeleteRows(JNIEnv* env, jclass,
                                                                                              jlong handle,
                                                                                              jint layer_id,
                                                                                              jlongArray ids) {
  // Uses the shared geodatabase guard directly, not guarded_edit_, so the TableException
  // translation of this file does not apply to deletes.
  Pelltide_java::guarded_geodatabase(env, 0, [&] {
    const auto source = edit_source_(handle, layer_id);
    if (!source) return 0;
    std::vector<long long> list;
    // A null array leaves the list empty and still goes on to the delete call, exactly like an
    // array of length 0.
    if (ids != nullptr) {
      list.resize(static_cast<std::size_t>(env->GetArrayLength(ids)));
      env->GetLongArrayRegion(ids, 0, static_cast<jsize>(list.size()), reinterpret_cast<jlong*>(list.data()));
    }
    source->delete_rows_(list, false);
    return 0;
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeImportFeatureFromJSON(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jstring feature_json, jboolean replace) {
  return Pelltide_java::guarded_geodatabase(env, jlong(-1), [&]() -> jlong {
    const auto cache = Pelltide_java::feature_cache_from_handle(handle);
    if (!cache) return -1;
    // The lookup that does not throw is used here, so an unknown layer id, a table without
    // geometry and handle 0 all return -1 with no Java exception, unlike the other edit natives.
    const auto source = std::dynamic_pointer_cast<Feature_source_>(Pelltide_java::find_data_source_by_id(cache, layer_id));
    if (!source) return -1;
    const auto feature =
        Pelltide_java::read_caller_json_object(feature_text_, Pelltide_java::jstring_to_string(env, feature_json));
    // The jboolean is compared with 1, the value of JNI_TRUE, to get a C++ bool; any other value
    // counts as false.
    return source->import_feature(feature, replace == 1);
  });
}

}  // extern "C"
