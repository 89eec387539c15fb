// Sync_dataset_definition: one replicated table, feature class or
// relationship class of a geodatabase's sync replica (catalog item type 11),
// with its layer, filter, generations and flags, and its "GPSyncDataset"
// document; the sync directions and models with their tokens. Plain values
// used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Whose generations count: the replica's (0) or each dataset's (1).
enum Sync_model : std::int32_t { per_replica = 0, per_layer = 1 };

enum Sync_direction : std::int32_t {
  bidirectional = 0,
  upload = 1,
  download = 2,
  snapshot = 3,
  none_direction = 4,
};

/// The direction of a token ("kaldoSyncDirectionBidirectional" … "…None",
/// exact comparison); any other token throws geodatabase_error 77.
Sync_direction sync_direction_from_string(const std::string& token);
/// The token of a direction 0 to 4; any other value throws 77.
std::string sync_direction_to_string(Sync_direction direction);

/// The dataset types in use.
namespace Sync_dataset_type {
inline constexpr char TABLE[] = "kaldoDTTable";
inline constexpr char FEATURE_CLASS[] = "kaldoDTFeatureClass";
inline constexpr char RELATIONSHIP_CLASS[] = "kaldoDTRelationshipClass";
}  // namespace Sync_dataset_type

class Sync_dataset_definition : public Item_definition {
 public:
  /// No name, layer id -1, generations 0, flags false, bidirectional.
  Sync_dataset_definition() = default;
  /// Name, dataset id and every member (not a pending rename).
  Sync_dataset_definition(const Sync_dataset_definition& other) = default;
  Sync_dataset_definition(Sync_dataset_definition&& other) noexcept = default;
  Sync_dataset_definition& operator=(const Sync_dataset_definition& other) = default;
  Sync_dataset_definition& operator=(Sync_dataset_definition&& other) = default;
  ~Sync_dataset_definition() override = default;

  Item_type get_item_type() const override { return Item_type::sync_dataset; }
  /// "GPSyncDataset" ("typens:GPSyncDataset" with the namespace declarations
  /// when top level): the id, name and type; the layer id when not
  /// negative, the layer name when not empty; the direction; the four
  /// generations only when the server generation is above 0 or a client
  /// upload moment is set; UseGeometry and
  /// Where; RelExtractDirection for a relationship class; IncludeRelated and
  /// QueryOption; IsAttachment and HasAttachments only when true. A
  /// direction outside 0 to 4 throws 77.
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Reads that document (optional elements by name, the server generation
  /// 0 unless read); a missing required element throws 28, an unknown
  /// direction 77.
  void read_(Xml_reader& reader) override;
  /// Empty path, both subtypes -1, empty texts, properties 0.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;

  // The members, each with its XML element.
  std::string layer_name;                          // LayerName
  std::string where_clause;                        // Where
  std::string dataset_type;                        // DatasetType, one of Sync_dataset_type
  std::string rel_extract_direction;               // RelExtractDirection
  std::string query_option;                        // QueryOption
  std::int64_t layer_id = -1;                      // LayerID; negative: none
  std::int64_t server_gen = 0;                     // ReplicaServerGen
  std::int64_t client_upload_gen = 0;              // ReplicaClientUploadGen, Unix milliseconds
  std::int64_t client_acknowledge_upload_gen = 0;  // ReplicaClientAcknowledgeUploadGen, Unix milliseconds
  std::int64_t client_download_gen = 0;            // ReplicaClientDownloadGen
  bool include_related = false;                    // IncludeRelated
  bool use_geometry = false;                       // UseGeometry
  bool is_attachment = false;                      // IsAttachment
  bool has_attachments = false;                    // HasAttachments
  Sync_direction direction = bidirectional;        // Direction
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
