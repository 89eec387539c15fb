#include "geodatabase/tables/table.h"

#include "common/json_iterator.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/tables/attachment.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Table::Table(std::shared_ptr<Database> database, Table_definition&& definition)
    : definition_(std::move(definition)), database_(std::move(database)) {
  editor_tracking_name_ = database_->get_editor_tracking_name_();
  setup_system_fields_();
  if (definition_.get_attachments_enabled()) {
    attachment_manager_ = std::make_shared<Attachment_manager>(database_, definition_.get_name());
  }
  for (const Field_definition& field : definition_.get_fields_()) {
    if (field.get_type() != Value_type::geometry) continue;
    if (field.get_spatial_ref()) field.get_spatial_ref()->check_srid(database_, definition_.get_name());
    break;
  }
}

Table::~Table() = default;

long long Table::get_row_count() {
  require_open_();
  const std::string source =
      definition_.get_change_tracked() ? get_table_view(database_, definition_.get_name()) : definition_.get_name();
  Cursor count = database_->query("select count(*) from " + quote_name(source));
  count.next();
  return count["count(*)"];
}

std::shared_ptr<Geometry::Envelope> Table::get_extent() {
  return std::make_shared<Geometry::Envelope>(definition_.get_extent());
}

bool Table::has_spindex() {
  for (const Index_definition& index : definition_.get_indexes_()) {
    if (index.get_type() == Index_definition::Index_type::spatial) return true;
  }
  return false;
}

std::string Table::get_attachment_table_name() const {
  return attachment_manager_ ? attachment_manager_->get_attachment_table_name() : std::string();
}

void Table::truncate_table() {
  require_open_();
  database_->execute_sql_("delete from " + quote_name(definition_.get_name()));
  if (attachment_manager_) attachment_manager_->truncate_table();
  // The relationship classes are collected first: truncating one opens its
  // table, which reads the catalog the walk is reading.
  std::vector<std::string> relationship_tables;
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(definition_.get_name())};
  database_->get_catalog_dataset_()->for_each_relationship_class(
      reference, [&](Relationship_class_definition& relationship) {
        if (relationship.requires_table_()) relationship_tables.push_back(relationship.get_name());
        return false;
      });
  for (const std::string& name : relationship_tables) database_->open<Table>(name)->truncate_table();
}

void Table::editor_tracking_name_changed_() {
  require_open_();
  editor_tracking_name_ = database_->get_editor_tracking_name_();
}

void Table::setup_system_fields_() {
  system_fields_.clear();
  const std::pair<const std::string*, System_field> editor_fields[] = {
      {&definition_.get_creator_field(), System_field::editor_name},
      {&definition_.get_creation_time_field(), System_field::editor_time},
      {&definition_.get_editor_field(), System_field::editor_name},
      {&definition_.get_edit_time_field(), System_field::editor_time},
  };
  for (const auto& field : editor_fields) {
    if (!field.first->empty()) system_fields_[*field.first] = field.second;
  }
  if (definition_.get_change_tracked()) {
    system_fields_[Change_tracking::GDB_FROM_DATE] = System_field::from_date;
    system_fields_[Change_tracking::GDB_TO_DATE] = System_field::to_date;
  }
}

void Table::update_definition_(const Table_definition& definition, bool renamed) {
  insert_command_.reset();
  next_oid_query_.reset();
  extent_update_.reset();
  update_command_.reset();
  update_command_fields_.clear();
  own_edit_view_asked_ = false;
  edit_view_.clear();
  // It names the table and its object-id field, which may have changed.
  is_edited_command_.reset();
  if (definition.get_attachments_enabled() != definition_.get_attachments_enabled()) {
    attachment_manager_.reset();
    if (definition.get_attachments_enabled()) {
      attachment_manager_ = std::make_shared<Attachment_manager>(database_, definition.get_name());
    }
  }
  if (renamed && attachment_manager_) attachment_manager_->table_renamed(definition.get_name());
  definition_ = definition;
  setup_system_fields_();
}

void Table::row_ids_changed_(const std::vector<std::pair<long long, long long>>& ids) {
  for (const auto& pair : ids) negative_ids_[pair.first] = pair.second;
}

void Table::skip_to_end_object_(Common::JSON_iterator& parser) {
  for (;;) {
    const Common::JSON_iterator::JSON_token token = parser.next_token();
    if (token == Common::JSON_iterator::end_object || token == Common::JSON_iterator::end_of_data) return;
    if (token == Common::JSON_iterator::start_object) parser.skip_children();
  }
}

void Table::close_() {
  database_.reset();
  insert_command_.reset();
  next_oid_query_.reset();
  extent_update_.reset();
  update_command_.reset();
  update_command_fields_.clear();
  own_edit_view_asked_ = false;
  edit_view_.clear();
  is_edited_command_.reset();
}

void Table::close_deleted_() {
  deleted_ = true;
  close_();
}

void Table::refuse_closed_() const { throw item_gone_error("table", "Table", definition_.get_name(), deleted_); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
