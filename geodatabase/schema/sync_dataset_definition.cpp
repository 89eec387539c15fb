/*
 * Writes and reads the XML element of one synchronized dataset and translates sync directions to
 * and from their tokens. write_ emits the elements in a fixed order and read_ walks forward
 * through that same order, so the two have to change together. Required elements are read
 * directly, while optional ones are first compared by name and passed over when the reader stands
 * on something else. A replica's document nests these elements and calls both methods once for
 * each dataset.
 */
#include "geodatabase/schema/sync_dataset_definition.h"

#include <type_traits>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The position is the numeric value of Sync_direction, so index 3 is the snapshot token. A new
// direction needs its token here, and the loop bound of 5 and the range check below need to grow
// with it.
constexpr const char* direction_tokens_[] = {
    "kaldoSyncDirectionBidirectional", "kaldoSyncDirectionUpload", "kaldoSyncDirectionDownload",
    "kaldoSyncDirectionSnapshot",      "kaldoSyncDirectionNone",
};

// When the current element has another name, neither the value nor the reader changes, so the next
// call tests the same element and an absent one keeps the member's earlier value. The compile-time
// branch is needed because assigning a string to an integer member would not compile.
template <class Value>
void read_if_present_(Xml_reader& reader, const char* name, Value& value) {
  if (!reader.is_element_name_equals(name)) return;
  if constexpr (std::is_same<Value, std::string>::value) {
    value = reader.read_string(name, true);
  } else {
    value = reader.read_int64(name, true);
  }
}

}  // namespace

Sync_direction sync_direction_from_string(const std::string& token) {
  for (int i = 0; i < 5; ++i) {
    if (token == direction_tokens_[i]) return static_cast<Sync_direction>(i);
  }
  throw geodatabase_error(internal_error);
}

std::string sync_direction_to_string(Sync_direction direction) {
  // Checked before indexing, since an enumeration variable can hold a number beyond the end of the
  // token array.
  if (direction < bidirectional || direction > none_direction) throw geodatabase_error(internal_error);
  return direction_tokens_[direction];
}

void Sync_dataset_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                          std::string& info1, std::string& info2, std::string& text1,
                                                          std::string& text2, int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 0);
}

void Sync_dataset_definition::write_(Xml_writer& writer, bool top_level) const {
  // Only the element name and the namespace declarations depend on the level; the xsi:type is the
  // full name in both cases. read_ accepts either name.
  const char* root = top_level ? Xml_types::SYNC_DATASET_FULL_NAME : Xml_types::SYNC_DATASET;
  writer.begin_start_element(root);
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::SYNC_DATASET_FULL_NAME);
  if (top_level) add_namespaces(writer);
  writer.end_start_element();
  write_element(writer, "DatasetID", get_dataset_id());
  write_element(writer, "DatasetName", get_name());
  write_element(writer, "DatasetType", dataset_type);
  // Layer 0 is a real id and is written; the default of -1 leaves the element out.
  if (layer_id >= 0) write_element(writer, "LayerID", layer_id);
  if (!layer_name.empty()) write_element(writer, "LayerName", layer_name);
  write_element(writer, "Direction", sync_direction_to_string(direction));
  // A local per-layer replica keeps its upload moments on the datasets
  // before any server generation exists; they must survive a store.
  if (server_gen > 0 || client_upload_gen != 0 || client_acknowledge_upload_gen != 0) {
    // The four go out together: with a server generation of 0 and an upload moment of
    // 1700000000000, all four elements appear, the first holding 0.
    write_element(writer, "ReplicaServerGen", server_gen);
    write_element(writer, "ReplicaClientDownloadGen", client_download_gen);
    write_element(writer, "ReplicaClientUploadGen", client_upload_gen);
    write_element(writer, "ReplicaClientAcknowledgeUploadGen", client_acknowledge_upload_gen);
  }
  write_element(writer, "UseGeometry", use_geometry);
  write_element(writer, "Where", where_clause);
  if (dataset_type == Sync_dataset_type::RELATIONSHIP_CLASS) {
    write_element(writer, "RelExtractDirection", rel_extract_direction);
  }
  write_element(writer, "IncludeRelated", include_related);
  write_element(writer, "QueryOption", query_option);
  // False flags are left out, so a document with neither flag ends at QueryOption.
  if (is_attachment) write_element(writer, "IsAttachment", true);
  if (has_attachments) write_element(writer, "HasAttachments", true);
  writer.add_end_element(root);
}

void Sync_dataset_definition::read_(Xml_reader& reader) {
  if (!reader.is_element_name_equals(Xml_types::SYNC_DATASET) &&
      !reader.is_element_name_equals(Xml_types::SYNC_DATASET_FULL_NAME)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
  set_dataset_id_(reader.read_int64("DatasetID", true));
  set_name(unqualify(reader.read_string("DatasetName", true)));
  dataset_type = reader.read_string("DatasetType", true);
  read_if_present_(reader, "LayerID", layer_id);
  read_if_present_(reader, "LayerName", layer_name);
  if (reader.is_element_name_equals("Direction")) {
    direction = sync_direction_from_string(reader.read_string("Direction", true));
  }
  // Cleared first because the element may be absent, and read_if_present_ would then keep the
  // number of an earlier read.
  server_gen = 0;
  read_if_present_(reader, "ReplicaServerGen", server_gen);
  read_if_present_(reader, "ReplicaClientDownloadGen", client_download_gen);
  read_if_present_(reader, "ReplicaClientUploadGen", client_upload_gen);
  read_if_present_(reader, "ReplicaClientAcknowledgeUploadGen", client_acknowledge_upload_gen);
  use_geometry = reader.read_bool("UseGeometry", true);
  read_if_present_(reader, "Where", where_clause);
  // Relies on dataset_type having been read above: for a relationship class the element is
  // required, for the others it is not looked for.
  if (dataset_type == Sync_dataset_type::RELATIONSHIP_CLASS) {
    rel_extract_direction = reader.read_string("RelExtractDirection", true);
  }
  include_related = reader.read_bool("IncludeRelated", true);
  // This read stays on QueryOption, so the move_next below tells whether a flag follows.
  query_option = reader.read_string("QueryOption", false);
  if (reader.move_next()) {
    // Becomes false when IsAttachment was the last element, so that it is not examined again. With
    // HasAttachments alone, the first test fails, more stays true and the second test reads the
    // flag.
    bool more = true;
    if (reader.is_element_name_equals("IsAttachment")) {
      is_attachment = reader.read_bool("IsAttachment", false);
      more = reader.move_next();
    }
    if (more && reader.is_element_name_equals("HasAttachments")) {
      has_attachments = reader.read_bool("HasAttachments", false);
    }
  }
  // Returns to the dataset's own element, so the replica's loop can step to the next dataset.
  reader.move_out_of_inner();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
