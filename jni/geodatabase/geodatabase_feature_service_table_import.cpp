// The import natives of com.kaldo.core.geodatabase.GeodatabaseFeatureServiceTable:
// files of the service's content, named by the app, loaded into a feature
// source: a features JSON file (inside a feature-cache transaction, so a
// failed import keeps nothing and notifies nobody), a feature's attachment
// infos JSON file and one attachment's bytes. The paths are the app's own
// and opened as given; nothing of them reaches SQL. Calling Java thread; a
// layer id that names no feature source does nothing.
#include <jni.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "geodatabase/core/row_value.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/feature_table_rows.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"

namespace {

using namespace Kaldo_pelltide;
using Feature_source_ = Map_renderer::Feature_cache::Feature_source;
using Pelltide_java::with_source_if_any;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeImportFeaturesByFilePath(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jstring file_path, jboolean replace_unedited) {
  with_source_if_any<Feature_source_>(env, handle, layer_id, 0, [&](Feature_source_& source) {
    // Held over the whole import: destroyed uncommitted on any failure, it
    // rolls back every row of the file and notifies nobody.
    std::shared_ptr<Map_renderer::Feature_cache::Transaction> transaction;
    if (const std::shared_ptr<Map_renderer::Feature_cache> cache = source.feature_cache.lock()) {
      transaction = std::make_shared<Map_renderer::Feature_cache::Transaction>(cache);
    }
    // A null path is refused by the import as a file that does not open.
    const std::string path = Pelltide_java::jstring_to_string(env, file_path);
    if (file_path != nullptr) Pelltide_java::refuse_blank_path(path, "features file");
    source.import_features(path, replace_unedited == JNI_TRUE);
    if (transaction) transaction->commit();
    return 0;
  });
}

JNIEXPORT void JNICALL
Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeImportAttachmentInfosByFilePath(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jlong object_id, jstring file_path) {
  with_source_if_any<Feature_source_>(env, handle, layer_id, 0, [&](Feature_source_& source) {
    const std::string path = Pelltide_java::jstring_to_string(env, file_path);
    if (file_path != nullptr) Pelltide_java::refuse_blank_path(path, "attachment infos file");
    source.import_attachment_infos(path, object_id);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureServiceTable_nativeImportAttachmentByFilePath(
    JNIEnv* env, jobject, jlong handle, jint layer_id, jlong object_id, jlong attachment_id, jstring file_path) {
  if (file_path == nullptr) return;
  with_source_if_any<Feature_source_>(env, handle, layer_id, 0, [&](Feature_source_& source) {
    bool opened = false;
    Geodatabase::Byte_vector bytes =
        Pelltide_java::read_attachment_file(Pelltide_java::path_from_java(env, file_path, "attachment file"), opened);
    // A file that cannot be opened would store an empty attachment over the
    // service's data.
    if (!opened) throw std::runtime_error("Unable to open attachment file.");
    source.import_attachment_data(object_id, attachment_id, std::move(bytes));
    return 0;
  });
}

}  // extern "C"
