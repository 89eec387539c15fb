// Relationship_class's work on single relationships and related rows:
// relating and unrelating two rows (a relationship row, or the destination's
// foreign key), attribute values of relationship rows, the one-to-one rule,
// and the query of the rows related to given rows, in either direction.
// Object ids become key values inside SQLite through key subqueries; every
// name the statements carry is quoted and every value bound.
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char* const c_default_relationship_oid = "RID";

// The table's name to write: its edit view when change-tracked.
std::string write_target_(std::shared_ptr<Database>& database, const std::string& name, bool change_tracked) {
  return quote_name(change_tracked ? get_table_view(database, name) : name);
}

}  // namespace

std::string get_key_query(const std::string& table, const std::string& key_field, const std::string& oid_field) {
  if (key_field == oid_field) return "?";
  return "(select " + quote_name(key_field) + " from " + quote_name(table) + " where " + quote_name(oid_field) +
         " = ?)";
}

void enforce_cardinality(std::shared_ptr<Database> database, Relationship_class_definition definition,
                         const std::string& key_query, long long origin_id) {
  if (definition.get_cardinality() != Relationship_class_definition::Cardinality::one_to_one) return;
  const std::string counted = definition.requires_table_()
                                  ? write_target_(database, definition.get_name(), definition.get_change_tracked())
                                  : quote_name(definition.get_destination_table());
  Cursor count = database->query("select count(*) from " + counted + " where " +
                                 quote_name(definition.get_origin_foreign_key()) + " = " + key_query);
  count.bind(1, origin_id);
  count.next();
  if (static_cast<long long>(count["count(*)"]) != 0) throw geodatabase_error(one_to_one_violation);
}

void bind_field_values(Binding& command, const Row_map& attributes, int& index) {
  for (const auto& entry : attributes) {
    const Row_value& value = entry.second;
    switch (value.get_type()) {
      case Value_type::none: break;
      case Value_type::int16: command.bind(index, static_cast<short>(value)); break;
      case Value_type::int32: command.bind(index, static_cast<int>(value)); break;
      case Value_type::int64: command.bind(index, static_cast<long long>(value)); break;
      case Value_type::guid: command.bind(index, static_cast<boost::uuids::uuid>(value)); break;
      case Value_type::float32: command.bind(index, static_cast<float>(value)); break;
      case Value_type::float64: command.bind(index, static_cast<double>(value)); break;
      case Value_type::text: command.bind(index, static_cast<std::string>(value)); break;
      case Value_type::blob: command.bind(index, static_cast<Byte_vector>(value)); break;
      // Each conversion accepts only its own tag: these throw 19.
      case Value_type::date: command.bind(index, static_cast<double>(value)); break;
      case Value_type::object_id: command.bind(index, static_cast<long long>(value)); break;
      case Value_type::global_id: command.bind(index, static_cast<boost::uuids::uuid>(value)); break;
      case Value_type::xml: command.bind(index, static_cast<std::string>(value)); break;
      case Value_type::geometry:
      case Value_type::raster: throw geodatabase_error(attributed_relationship_geometry);
    }
    ++index;
  }
}

std::string Relationship_class::relationship_table_() {
  return write_target_(database_, definition_.get_name(), definition_.get_change_tracked());
}

bool Relationship_class::destination_change_tracked_() {
  return Details::Table_schema::open(database_, definition_.get_destination_table())->describe().get_change_tracked();
}

std::string Relationship_class::origin_key_query_() const {
  return get_key_query(definition_.get_origin_table(), definition_.get_origin_primary_key(), origin_oid_field_);
}

std::string Relationship_class::destination_key_query_() const {
  return get_key_query(definition_.get_destination_table(), definition_.get_destination_primary_key(),
                       destination_oid_field_);
}

void Relationship_class::create_relationship(const long long& origin_id, const long long& destination_id) {
  require_open_();
  const std::string origin_key = origin_key_query_();
  auto transaction = database_->create_transaction();
  transaction->start();
  if (definition_.requires_table_()) {
    create_relationship(origin_id, destination_id, Row_map());
  } else {
    enforce_cardinality(database_, definition_, origin_key, origin_id);
    // A change-tracked destination keeps the new key as an edit of its own.
    Command update = database_->create_command(
        "update " + write_target_(database_, definition_.get_destination_table(), destination_change_tracked_()) +
        " set " + quote_name(definition_.get_origin_foreign_key()) + " = " + origin_key + " where " +
        quote_name(destination_oid_field_) + " = ?");
    update.bind(1, origin_id);
    update.bind(2, destination_id);
    update.execute();
  }
  transaction->commit();
}

void Relationship_class::create_relationship(const long long& origin_id, const long long& destination_id,
                                             const Row_map& attributes) {
  require_open_();
  const std::string origin_key = origin_key_query_();
  const std::string destination_key = destination_key_query_();
  enforce_cardinality(database_, definition_, origin_key, origin_id);
  const std::string global_id_field = definition_.get_field_name(Value_type::global_id);
  std::string oid_field = definition_.get_field_name(Value_type::object_id);
  if (oid_field.empty()) oid_field = c_default_relationship_oid;
  const std::string table = relationship_table_();
  const std::string origin_foreign_key = quote_name(definition_.get_origin_foreign_key());
  const std::string destination_foreign_key = quote_name(definition_.get_destination_foreign_key());

  if (definition_.get_cardinality() != Relationship_class_definition::Cardinality::many_to_many) {
    Cursor existing = database_->query("select 1 from " + table + " where " + destination_foreign_key + " = " +
                                       destination_key);
    existing.bind(1, destination_id);
    bool found = false;
    while (existing.next()) found = true;
    if (found) {
      std::string sql = "update " + table + " set " + origin_foreign_key + " = " + origin_key;
      for (const auto& entry : attributes) sql += "," + quote_name(entry.first) + " = ?";
      sql += " where " + destination_foreign_key + " = " + destination_key;
      Command update = database_->create_command(sql);
      update.bind(1, origin_id);
      int index = 2;
      bind_field_values(update, attributes, index);
      update.bind(index, destination_id);
      update.execute();
      return;
    }
  }

  std::string columns;
  std::string values;
  if (!global_id_field.empty()) {
    columns += quote_name(global_id_field) + ", ";
    values += quote_literal(to_string(database_->create_guid(), Guid_option::braced)) + ",";
  }
  if (definition_.get_change_tracked()) {
    columns += quote_name(oid_field) + ", ";
    values += std::to_string(generate_oid_for_base_table(database_, definition_.get_name())) + ", ";
  }
  columns += origin_foreign_key + ", " + destination_foreign_key;
  values += origin_key + ", " + destination_key;
  for (const auto& entry : attributes) {
    columns += ", " + quote_name(entry.first);
    values += ", ?";
  }
  Command insert = database_->create_command("insert into " + table + " (" + columns + ") values (" + values + ")");
  insert.bind(1, origin_id);
  insert.bind(2, destination_id);
  int index = 3;
  bind_field_values(insert, attributes, index);
  insert.execute();
  update_rowid_generator(database_.get(), definition_.get_name());
}

void Relationship_class::update_attributes(const long long& origin_id, const long long& destination_id,
                                           const Row_map& attributes) {
  require_open_();
  // Nothing to set: no statement (one without assignments does not parse).
  if (attributes.empty()) return;
  std::string sql = "update " + relationship_table_() + " set ";
  bool first = true;
  for (const auto& entry : attributes) {
    if (!first) sql += ", ";
    sql += quote_name(entry.first) + " = ?";
    first = false;
  }
  sql += " where " + quote_name(definition_.get_origin_foreign_key()) + " = " + origin_key_query_() + " and " +
         quote_name(definition_.get_destination_foreign_key()) + " = " + destination_key_query_();
  Command update = database_->create_command(sql);
  int index = 1;
  bind_field_values(update, attributes, index);
  update.bind(index, origin_id);
  update.bind(index + 1, destination_id);
  update.execute();
}

void Relationship_class::delete_relationship(const long long& origin_id, const long long& destination_id) {
  require_open_();
  if (definition_.requires_table_()) {
    Command remove = database_->create_command(
        "delete from " + relationship_table_() + " where " + quote_name(definition_.get_origin_foreign_key()) +
        " = " + origin_key_query_() + " and " + quote_name(definition_.get_destination_foreign_key()) + " = " +
        destination_key_query_());
    remove.bind(1, origin_id);
    remove.bind(2, destination_id);
    remove.execute();
    return;
  }
  Command update = database_->create_command(
      "update " + write_target_(database_, definition_.get_destination_table(), destination_change_tracked_()) +
      " set " + quote_name(definition_.get_origin_foreign_key()) + " = null where " +
      quote_name(destination_oid_field_) + " = ?");
  update.bind(1, destination_id);
  update.execute();
}

Cursor Relationship_class::get_related(const std::string& table_name, std::vector<long long>& ids,
                                       boost::optional<const Query_filter&> filter) {
  require_open_();
  const std::string& origin_name = definition_.get_origin_table();
  const std::string& destination_name = definition_.get_destination_table();
  const std::string origin = quote_name(origin_name);
  const std::string destination = quote_name(destination_name);
  const std::string& relationship = definition_.get_name();
  const bool has_table = definition_.requires_table_();
  const bool from_origin = quote_name(table_name) == origin;

  const std::string origin_key_column = qualify(origin_name, definition_.get_origin_primary_key());
  const std::string origin_foreign_key_column =
      qualify(has_table ? relationship : destination_name, definition_.get_origin_foreign_key());

  std::shared_ptr<Table> destination_table = Details::Table_schema::open(database_, destination_name);
  std::shared_ptr<Table> origin_table = Details::Table_schema::open(database_, origin_name);
  const auto from_name = [&](const std::shared_ptr<Table>& table, const std::string& name) {
    return write_target_(database_, name, table->describe().get_change_tracked());
  };
  const std::string destination_from = from_name(destination_table, destination_name);
  const std::string origin_from = from_name(origin_table, origin_name);
  const std::shared_ptr<Table>& target = from_origin ? destination_table : origin_table;
  const std::string& target_name = from_origin ? destination_name : origin_name;
  const std::string& source_name = from_origin ? origin_name : destination_name;
  const std::string& source_oid = from_origin ? origin_oid_field_ : destination_oid_field_;
  const std::string& source_global_id = from_origin ? origin_global_id_field_ : destination_global_id_field_;

  Query_filter related;
  if (filter) related.copy_spatial_filter_(*filter);

  std::string target_from;
  if (filter) {
    std::string key;
    if (!from_origin) {
      key = definition_.get_origin_primary_key();
    } else {
      key = has_table ? definition_.get_destination_primary_key() : definition_.get_origin_foreign_key();
    }
    const Table_definition& target_definition = target->describe();
    // The caller's filter selects the target rows, with the target's own
    // spatial index; the join around it adds no index condition.
    filter->set_spindex_name_(target->has_spindex() ? target_definition.get_spatial_index_name() : std::string());
    target_from = "(" +
                  filter->get_sql_(from_origin ? destination_from : origin_from,
                                   target_definition.get_field_name(Value_type::object_id), std::string(),
                                   target_definition.get_field_name(Value_type::geometry), key) +
                  ") as " + quote_name(target_name);
  } else {
    target_from = (from_origin ? destination_from : origin_from) + " as " + quote_name(target_name);
  }
  const std::string source_from = (from_origin ? origin_from : destination_from) + " as " + quote_name(source_name);
  const std::string& origin_text = from_origin ? source_from : target_from;
  const std::string& destination_text = from_origin ? target_from : source_from;

  const std::string source_oid_column = qualify(source_name, source_oid);
  std::string select = quote_name(target_name) + ".*, ";
  for (const Field_definition& field : definition_.get_fields_()) {
    select += qualify(relationship, field.get_name()) + " as " + make_placeholder(relationship, field.get_name()) +
              ", ";
  }
  select += source_oid_column + " as " + make_placeholder(source_name, source_oid);
  if (!source_global_id.empty()) {
    select += ", " + qualify(source_name, source_global_id) + " as " + make_placeholder(source_name, source_global_id);
  }
  related.set_subfields(select);

  std::string join;
  if (has_table) {
    join = origin_text + " join ";
    if (definition_.get_change_tracked()) join += quote_name(get_table_view(database_, relationship)) + " as ";
    join += quote_name(relationship) + " on (" + origin_key_column + " = " + origin_foreign_key_column + ") join " +
            destination_text + " on (" + qualify(destination_name, definition_.get_destination_primary_key()) +
            " = " + qualify(relationship, definition_.get_destination_foreign_key()) + ")";
  } else {
    join = origin_text + " join " + destination_text + " on (" + origin_key_column + " = " +
           origin_foreign_key_column + ")";
  }

  std::string where = source_oid_column + " in (";
  for (long long id : ids) where += std::to_string(id) + ",";
  if (ids.empty()) {
    where += ")";
  } else {
    where.back() = ')';
  }
  related.set_where_clause(where);
  return target->query_(related, join, false);
}

Cursor Relationship_class::get_related(const std::string& table, std::vector<long long>& ids,
                                       const Query_filter* filter) {
  require_open_();
  if (filter == nullptr) return get_related(table, ids, boost::optional<const Query_filter&>());
  return get_related(table, ids, boost::optional<const Query_filter&>(*filter));
}

Cursor Relationship_class::get_related(const std::shared_ptr<Table>& table, std::vector<long long>& ids,
                                       const Query_filter* filter) {
  require_open_();
  return get_related(table->describe().get_name(), ids, filter);
}

Cursor Relationship_class::get_related(const std::shared_ptr<Table>& table, std::vector<long long>& ids,
                                       boost::optional<const Query_filter&> filter) {
  require_open_();
  return get_related(table->describe().get_name(), ids, filter);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
