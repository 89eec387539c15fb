// The natives of com.kaldo.core.internal.util.LocalGDBUtil: queries of one
// layer of an open local geodatabase described in query JSON, answered as
// object ids, feature set JSON or related ids JSON. Calling Java thread;
// nothing is written to the geodatabase.
#include <jni.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "jni/geodatabase/query_filter_json.h"
#include "jni/geodatabase/query_result_json.h"
#include "map_renderer/features/feature_cache.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::guarded_query;
using Data_source_ = Map_renderer::Feature_cache::Data_source;

// body(source) for the layer of a live handle; `none` for handle 0. An
// unknown layer id fails the query.
template <class Result, class Body>
Result with_layer_(JNIEnv* env, jlong handle, jint layer_id, Result none, Body&& body) {
  // Result is deduced from the typed null each native passes, such as jlongArray(nullptr); a bare
  // nullptr would deduce the wrong type. The handle lookup and the body both run under this one
  // guard.
  return guarded_query(env, none, [&]() -> Result {
    // Held in a local until body has returned, because the data source handed to body is looked up
    // through it.
    const auto cache = Pelltide_java::feature_cache_from_handle(handle);
    if (!cache) return none;
    return body(*Pelltide_java::data_source_by_id(cache, layer_id));
  });
}

// The filter has to be final by now, since the cursor is made from it. Binding follows at once,
// before a caller can step to the first row: a clause with ?1,?2 takes object_ids[0] and
// object_ids[1].
Geodatabase::Cursor local_gdb_run_(Data_source_& source, const Pelltide_java::Json_query& query) {
  Geodatabase::Cursor cursor = source.query(*query.filter);
  Pelltide_java::bind_object_ids(cursor, query.object_ids);
  return cursor;
}

}  // namespace

extern "C" {

// Gives the ids in row order, or a Java null when no row matches, which is also the answer for
// handle 0.
JNIEXPORT jlongArray JNICALL Java_com_kaldo_core_internal_util_LocalGDBUtil_nativeQueryIds(JNIEnv* env, jclass,
                                                                                        jlong handle,
                                                                                        jint layer_id,
                                                                                        jstring query_json) {
  return with_layer_(env, handle, layer_id, jlongArray(nullptr), [&](Data_source_& source) {
    const Pelltide_java::Json_query query =
        Pelltide_java::query_filter_from_json(source, Pelltide_java::jstring_to_string(env, query_json));
    // Replaces whatever fields the JSON selected, so that the loop can read the id column by name.
    // It must come before local_gdb_run_.
    query.filter->set_subfields(Map_renderer::Feature_cache::quote_identifier(source.object_id_field));
    Geodatabase::Cursor cursor = local_gdb_run_(source, query);
    std::vector<long long> ids;
    while (cursor.next()) ids.push_back(static_cast<long long>(cursor[source.object_id_field]));
    return ids.empty() ? nullptr : Pelltide_java::longs_to_java_array(env, ids);
  });
}

// Keeps the field selection of the JSON, statistics included. A query without rows still gives a
// document, with its fields listed and an empty features array, not null.
JNIEXPORT jstring JNICALL Java_com_kaldo_core_internal_util_LocalGDBUtil_nativeQueryAggregate(JNIEnv* env, jclass,
                                                                                           jlong handle,
                                                                                           jint layer_id,
                                                                                           jstring query_json) {
  return with_layer_(env, handle, layer_id, jstring(nullptr), [&](Data_source_& source) {
    const Pelltide_java::Json_query query =
        Pelltide_java::query_filter_from_json(source, Pelltide_java::jstring_to_string(env, query_json));
    Geodatabase::Cursor cursor = local_gdb_run_(source, query);
    return Pelltide_java::ascii_to_jstring(env, Pelltide_java::feature_set_to_json_pieces(cursor));
  });
}

// Groups related ids by origin: rows (1,10), (2,20), (1,11) of origin and related id become group
// 1 with [10,11] and group 2 with [20], in ascending origin order.
JNIEXPORT jstring JNICALL Java_com_kaldo_core_internal_util_LocalGDBUtil_nativeRelatedQueryIds(JNIEnv* env, jclass,
                                                                                            jlong handle,
                                                                                            jint layer_id,
                                                                                            jstring query_json) {
  return with_layer_(env, handle, layer_id, jstring(nullptr), [&](Data_source_& source) {
    const std::shared_ptr<Common::JSON_object> document = Pelltide_java::read_caller_json_object(
        Pelltide_java::query_text, Pelltide_java::jstring_to_string(env, query_json));
    const Common::JSON_object& json = *document;
    Geodatabase::Query_filter filter;
    // related_ids_to_json finds the origin column by ".OBJECTID" and the related one by "OBJECTID"
    // without the dot, and throws if either is missing, so this name can't be changed alone.
    filter.set_subfields("OBJECTID");
    if (json.has_pair("where")) {
      const std::string where = json.get_string("where");
      Pelltide_java::check_where_clause(where);
      filter.set_where_clause("((" + where + "))");
    }
    // These ids go to get_related as values, not into the where clause, so nothing is bound on the
    // cursor here.
    std::vector<long long> origins =
        json.has_pair("objectIds") ? Pelltide_java::parse_object_ids(json.get_string("objectIds"))
                                   : std::vector<long long>();
    const long long relationship = json.has_pair("relationshipId") ? json.get_int64("relationshipId") : -1;
    Geodatabase::Cursor cursor = source.table->get_related(relationship, origins, filter);
    return Pelltide_java::ascii_to_jstring(env, Pelltide_java::related_ids_to_json(cursor));
  });
}

}  // extern "C"
