// The service description of an open table: read once from GDB_ServiceItems
// (or the older GDB_ServiceLayerInfo) into the table's read-only fields, its
// Z default and the map from the service's relationship ids to the local
// relationship classes.
#include <map>
#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/tables/service_description.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Where a geodatabase made from a feature service keeps its descriptions.
struct Service_source {
  const char* definition_query;
  const char* name_query;
};

constexpr Service_source service_items_{"select ItemInfo from GDB_ServiceItems where DatasetName = ? collate nocase",
                                        "select DatasetName from GDB_ServiceItems where ItemId = ?"};
constexpr Service_source service_layer_info_{
    "select LayerInfo from GDB_ServiceLayerInfo where DatasetName = ? collate nocase",
    "select DatasetName from GDB_ServiceLayerInfo where LayerId = ?"};

}  // namespace

void Table::read_service_definition_() {
  require_open_();
  if (service_relationship_ids_) return;
  const Service_source* source = nullptr;
  if (database_->exists_(Item_type::table, "GDB_ServiceItems")) {
    source = &service_items_;
  } else if (database_->exists_(Item_type::table, "GDB_ServiceLayerInfo")) {
    source = &service_layer_info_;
  }
  if (source == nullptr) {
    service_relationship_ids_.emplace();
    return;
  }
  std::string json;
  {
    Cursor definition = database_->query(source->definition_query);
    definition.bind(1, definition_.get_name());
    if (!definition.next()) {
      service_relationship_ids_.emplace();
      return;
    }
    json = static_cast<std::string>(definition[0]);
  }
  Cursor names = database_->query(source->name_query);
  const auto dataset_name_of = [&](std::int64_t layer) {
    names.reset();
    names.bind(1, static_cast<long long>(layer));
    std::string name;
    if (names.next()) name = static_cast<std::string>(names[0]);
    names.reset();
    return name;
  };
  const Service_description description = read_service_description(
      json, dataset_name_of, definition_.get_field_name(Value_type::geometry), read_only_fields_);

  std::map<long long, std::string> ids;
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(definition_.get_name())};
  database_->get_catalog_dataset_()->for_each_relationship_class(
      reference, [&](Relationship_class_definition& relationship) {
        const auto origin = description.relationships.find(relationship.get_origin_table());
        if (origin != description.relationships.end() && !origin->second.origin &&
            origin->second.key_field == relationship.get_origin_foreign_key()) {
          ids[origin->second.id] = relationship.get_name();
        } else {
          const auto destination = description.relationships.find(relationship.get_destination_table());
          if (destination != description.relationships.end() && destination->second.origin &&
              destination->second.key_field == relationship.get_origin_primary_key()) {
            ids[destination->second.id] = relationship.get_name();
          }
        }
        return false;
      });
  service_relationship_ids_ = std::move(ids);
  if (description.z_defaults_enabled) default_z_ = description.z_default;
}

const std::set<std::string, iless>& Table::get_read_only_fields_() {
  require_open_();
  read_service_definition_();
  return read_only_fields_;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
