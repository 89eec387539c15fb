/*
 * Keeps what an open relationship class remembers about itself and its two tables: the definition,
 * and the id and shape field names of the origin and destination. The constructor reads the names
 * through the database. Later changes are pushed in by update_definition_ and update_ids_, while a
 * class without a database answers through refuse_closed_.
 */
#include "geodatabase/tables/relationship_class.h"

#include <utility>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Relationship_class::Relationship_class(std::shared_ptr<Database> database, Relationship_class_definition&& definition)
    : definition_(std::move(definition)), database_(std::move(database)) {
  // Needs definition_ for the table names and database_ to describe them, so both are set first.
  // If a table cannot be described, the constructor throws and no object exists.
  read_table_fields_();
}

void Relationship_class::read_table_fields_() {
  const Table_definition origin = database_->describe<Table>(definition_.get_origin_table());
  const Table_definition destination = database_->describe<Table>(definition_.get_destination_table());
  origin_oid_field_ = origin.get_field_name(Value_type::object_id);
  origin_global_id_field_ = origin.get_field_name(Value_type::global_id);
  origin_shape_field_ = origin.get_field_name(Value_type::geometry);
  destination_oid_field_ = destination.get_field_name(Value_type::object_id);
  destination_global_id_field_ = destination.get_field_name(Value_type::global_id);
  destination_shape_field_ = destination.get_field_name(Value_type::geometry);
}

void Relationship_class::update_definition_(const Relationship_class_definition& definition, bool) {
  definition_ = definition;
  // The assignment keeps the target's change tracking; an open class whose
  // table became tracked must write through its edit view from now on.
  definition_.set_change_tracked(definition.get_change_tracked());
}

void Relationship_class::refuse_closed_() const {
  throw item_gone_error("relationship class", "Relationship class", definition_.get_name(), deleted_);
}

// The shape field names are left as last read; read_table_fields_ is what refreshes those.
void Relationship_class::update_ids_(const std::string& table, const std::string& oid_field,
                                     const std::string& global_id_field) {
  if (table == definition_.get_origin_table()) {
    origin_oid_field_ = oid_field;
    origin_global_id_field_ = global_id_field;
  } else {
    destination_oid_field_ = oid_field;
    destination_global_id_field_ = global_id_field;
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
