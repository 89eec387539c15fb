// The attachment natives of com.kaldo.core.geodatabase.GeodatabaseFeatureTable:
// a file added as an attachment of a row, an attachment replaced or
// deleted, a row's attachments listed as JSON and one attachment's bytes.
// Calling Java thread; file paths are the app's own, read as given.
#include <jni.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/table.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/feature_table_rows.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "map_renderer/features/feature_cache.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

Geodatabase::Byte_vector read_attachment_file(const std::string& path, bool& opened) {
  Geodatabase::Byte_vector bytes;
  std::ifstream file(path, std::ios::binary);
  opened = file.is_open();
  char block[1024];
  while (file) {
    file.read(block, sizeof block);
    bytes.insert(bytes.end(), block, block + file.gcount());
  }
  return bytes;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

namespace {

using namespace Kaldo_pelltide;
using Data_source_ = Map_renderer::Feature_cache::Data_source;

const char* const attachment_file_ = "attachment file";

bool attachments_enabled_(Data_source_& source) { return source.table->describe().get_attachments_enabled(); }

// The file's bytes; a file that cannot be opened or read gives what was read.
Geodatabase::Byte_vector attachment_file_bytes_(const std::string& path) {
  bool opened = false;
  return Pelltide_java::read_attachment_file(path, opened);
}

// The first attachment of the row with the id; false when none.
bool attachment_by_id_(const Geodatabase::Cursor& row, jlong id, Geodatabase::Attachment& found) {
  for (Geodatabase::Attachment& attachment : row.get_attachments()) {
    if (attachment.get_id() == id) {
      found = attachment;
      return true;
    }
  }
  return false;
}

std::string attachment_infos_json_(const std::vector<Geodatabase::Attachment>& attachments) {
  std::string out = "[";
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    const Geodatabase::Attachment& attachment = attachments[i];
    if (i > 0) out += ", ";
    out += "{\"id\" : " + std::to_string(attachment.get_id());
    out += ", \"contentType\" : \"" + Pelltide_java::escape_json_text(attachment.get_type()) + "\"";
    out += ", \"size\" : " + std::to_string(attachment.get_size());
    out += ", \"name\" : \"" + Pelltide_java::escape_json_text(attachment.get_name()) + "\"}";
  }
  return out + "]";
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeAddAttachment(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id, jstring path, jstring content_type,
    jstring name) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jlong(-1), [&](Data_source_& source) -> jlong {
    if (!attachments_enabled_(source)) {
      return Pelltide_java::raise_runtime_exception(env, "Table does not support attachments.", jlong(-1));
    }
    bool found = false;
    Geodatabase::Cursor row = Pelltide_java::find_row_by_object_id(source, object_id, found);
    if (!found || path == nullptr) return -1;
    Geodatabase::Attachment attachment;
    if (content_type != nullptr) attachment.set_type(Pelltide_java::jstring_to_string(env, content_type));
    attachment.set_data(attachment_file_bytes_(Pelltide_java::path_from_java(env, path, attachment_file_)));
    attachment.set_name(Pelltide_java::jstring_to_string(env, name));
    row.add_attachment(attachment);
    const std::vector<Geodatabase::Attachment> attachments = row.get_attachments();
    return attachments.empty() ? jlong(-1) : jlong(attachments.back().get_id());
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeUpdateAttachment(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id, jlong attachment_id, jstring path,
    jstring content_type, jstring name) {
  Pelltide_java::with_row(env, handle, layer_id, object_id, 0, [&](Data_source_& source, Geodatabase::Cursor& row) {
    if (!attachments_enabled_(source)) return 0;
    Geodatabase::Byte_vector bytes;
    if (path != nullptr) bytes = attachment_file_bytes_(Pelltide_java::path_from_java(env, path, attachment_file_));
    Geodatabase::Attachment attachment;
    if (!attachment_by_id_(row, attachment_id, attachment)) return 0;
    if (content_type != nullptr) attachment.set_type(Pelltide_java::jstring_to_string(env, content_type));
    if (path != nullptr) attachment.set_data(std::move(bytes));
    if (name != nullptr) attachment.set_name(Pelltide_java::jstring_to_string(env, name));
    row.update_attachment(attachment);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeDeleteAttachment(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id, jlong attachment_id) {
  Pelltide_java::with_row(env, handle, layer_id, object_id, 0, [&](Data_source_& source, Geodatabase::Cursor& row) {
    if (!attachments_enabled_(source)) return 0;
    Geodatabase::Attachment attachment;
    if (attachment_by_id_(row, attachment_id, attachment)) row.delete_attachment(attachment);
    return 0;
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeQueryAttachmentInfos(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id) {
  return Pelltide_java::with_row(env, handle, layer_id, object_id, jstring(nullptr),
                                 [&](Data_source_&, Geodatabase::Cursor& row) -> jstring {
    const std::vector<Geodatabase::Attachment> attachments = row.get_attachments();
    if (attachments.empty()) return nullptr;
    return Pelltide_java::string_to_jstring(env, attachment_infos_json_(attachments));
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeRetrieveAttachment(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id, jlong attachment_id) {
  return Pelltide_java::with_row(env, handle, layer_id, object_id, jbyteArray(nullptr),
                                 [&](Data_source_& source, Geodatabase::Cursor& row) -> jbyteArray {
    if (!attachments_enabled_(source)) return nullptr;
    for (const Geodatabase::Attachment& attachment : row.get_attachments()) {
      if (attachment.get_id() != attachment_id || attachment.get_size() <= 0) continue;
      const Geodatabase::Byte_vector data = attachment.get_data();
      if (data.empty()) continue;
      jbyteArray array = env->NewByteArray(static_cast<jsize>(data.size()));
      if (array == nullptr) throw Pelltide_java::Java_exception_pending{};
      env->SetByteArrayRegion(array, 0, static_cast<jsize>(data.size()), reinterpret_cast<const jbyte*>(data.data()));
      return array;
    }
    return nullptr;
  });
}

}  // extern "C"
