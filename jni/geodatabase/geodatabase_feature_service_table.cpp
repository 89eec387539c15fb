// The upload natives of com.kaldo.core.geodatabase.GeodatabaseFeatureServiceTable:
// the Java side uploads a table's local edits to its service itself; these
// start the upload (fix its moment), list the attachment edits as JSON,
// settle the service's answer (ids and pending rows), empty the table and
// tell whether a feature has no attachments. Calling Java thread; a layer id
// that names no (feature) source gives the default without an exception.
#include <jni.h>

#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/ddl/difference_cursor.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/feature_table_rows.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

std::string attachments_to_json(Geodatabase::Cursor& cursor) {
  const std::vector<Geodatabase::Field_definition> fields = cursor.describe();
  std::string out = "{\"attachmentattributes\":[";
  bool first = true;
  while (cursor.next()) {
    if (!first) out += ", ";
    first = false;
    out += "{\"attachment\":";
    out += attributes_to_json(row_to_attributes(fields, cursor));
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

namespace {

using namespace Kaldo_pelltide;
using Data_source_ = Map_renderer::Feature_cache::Data_source;
using Feature_source_ = Map_renderer::Feature_cache::Feature_source;
using Pelltide_java::with_source_if_any;

enum class Service_attachment_edit_ { inserted, updated, deleted };

jstring service_attachment_edits_(JNIEnv* env, jlong handle, jint layer_id, Service_attachment_edit_ edit) {
  return with_source_if_any<Feature_source_>(env, handle, layer_id, jstring(nullptr), [&](Feature_source_& source) {
    source.check_attachment_table_();
    // Since the last upload: what the Java side is about to send.
    const auto from = Geodatabase::Difference_from::last_upload;
    Geodatabase::Table& table = *source.attachment_table;
    Geodatabase::Difference_cursor cursor = edit == Service_attachment_edit_::inserted
                                                ? table.get_inserted_rows(from, boost::none, true)
                                            : edit == Service_attachment_edit_::updated
                                                ? table.get_changed_rows(from, boost::none, true)
                                                : table.get_deleted_rows(from, boost::none, true);
    return Pelltide_java::string_to_jstring(env, Pelltide_java::attachments_to_json(cursor));
  });
}

// The service's answer for one table: local ids that became the service's,
// and the rows whose edits stay pending. Arrays of different lengths are
// refused before anything is acknowledged.
void acknowledge_service_edits_(JNIEnv* env, Data_source_& source, const std::string& table, jlong upload_moment,
                                jlongArray local_ids, jlongArray server_ids, jlongArray pending_ids) {
  std::vector<std::pair<long long, long long>> id_changes;
  if (local_ids != nullptr && server_ids != nullptr) {
    const Pelltide_java::Long_array_elements local(env, local_ids);
    const Pelltide_java::Long_array_elements server(env, server_ids);
    if (local.size() != server.size()) {
      Pelltide_java::throw_java_runtime_exception(env, "Mismatch between local and remote OIDs");
      return;
    }
    id_changes.reserve(static_cast<std::size_t>(local.size()));
    for (jsize i = 0; i < local.size(); ++i) id_changes.emplace_back(local[i], server[i]);
  }
  std::vector<long long> pending;
  if (pending_ids != nullptr) {
    const Pelltide_java::Long_array_elements ids(env, pending_ids);
    pending.assign(ids.data(), ids.data() + ids.size());
  }
  source.database->acknowledge_upload(upload_moment, table, id_changes, pending);
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeStartUploadFeatures(
    JNIEnv* env, jobject, jlong handle, jint layer_id) {
  return with_source_if_any<Data_source_>(env, handle, layer_id, jlong(-1), [](Data_source_& source) {
    return static_cast<jlong>(source.database->start_upload(source.table_name));
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeStartUploadAttachments(
    JNIEnv* env, jobject, jlong handle, jint layer_id) {
  return with_source_if_any<Feature_source_>(env, handle, layer_id, jlong(-1), [](Feature_source_& source) {
    return static_cast<jlong>(source.database->start_upload(source.table->get_attachment_table_name()));
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeGetInsertedAttachmentJSONMap(
    JNIEnv* env, jobject, jlong handle, jint layer_id) {
  return service_attachment_edits_(env, handle, layer_id, Service_attachment_edit_::inserted);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeGetUpdatedAttachmentJSONMap(
    JNIEnv* env, jobject, jlong handle, jint layer_id) {
  return service_attachment_edits_(env, handle, layer_id, Service_attachment_edit_::updated);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeGetDeletedAttachmentJSONMap(
    JNIEnv* env, jobject, jlong handle, jint layer_id) {
  return service_attachment_edits_(env, handle, layer_id, Service_attachment_edit_::deleted);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeAcknowledgeServiceFeatureEdits(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jlong upload_moment, jlongArray local_ids,
    jlongArray server_ids, jlongArray pending_ids) {
  with_source_if_any<Data_source_>(env, handle, layer_id, 0, [&](Data_source_& source) {
    acknowledge_service_edits_(env, source, source.table_name, upload_moment, local_ids, server_ids, pending_ids);
    return 0;
  });
}

JNIEXPORT void JNICALL
Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeAcknowledgeServiceAttachmentEdits(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jlong upload_moment, jlongArray local_ids,
    jlongArray server_ids, jlongArray pending_ids) {
  with_source_if_any<Feature_source_>(env, handle, layer_id, 0, [&](Feature_source_& source) {
    acknowledge_service_edits_(env, source, source.table->get_attachment_table_name(), upload_moment, local_ids,
                               server_ids, pending_ids);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeDeleteAllRows(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jboolean include_edits) {
  with_source_if_any<Data_source_>(env, handle, layer_id, 0, [&](Data_source_& source) {
    source.delete_all_rows(include_edits == JNI_TRUE);
    return 0;
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeFeatureHasNoAttachments(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jlong object_id) {
  return with_source_if_any<Data_source_>(env, handle, layer_id, jboolean(JNI_FALSE),
                                          [&](Data_source_& source) -> jboolean {
    bool found = false;
    const Geodatabase::Cursor row = Pelltide_java::find_row_by_object_id(source, object_id, found);
    return found && row.has_no_attachments() ? JNI_TRUE : JNI_FALSE;
  });
}

}  // extern "C"
