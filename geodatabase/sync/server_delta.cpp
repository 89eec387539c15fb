// Server delta databases applied by global id. Every name a delta brings
// (its changed datasets, delta tables and fields) reaches SQL only as a
// quoted identifier or as a lookup among known names; row values are bound.
// A changed dataset must name a dataset of the replica, and a delta table
// whose fields do not match the local table fails as a whole table before
// any of its rows is written.
#include "geodatabase/sync/server_delta.h"

#include <algorithm>
#include <exception>
#include <new>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/sync/attachment_parents.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char server_delta_pending_text_[] =
    "There are pending edits on the feature. This feature will not be synchronized.";

// Edits of the table carry the last acknowledged upload while it lives, so
// that rows from the server count as no local change; off again however the
// dataset ends.
class Server_delta_upload_time_ {
 public:
  explicit Server_delta_upload_time_(std::shared_ptr<Table> table) : table_(std::move(table)) {
    table_->use_last_upload_as_transaction_time(true);
  }
  Server_delta_upload_time_(const Server_delta_upload_time_&) = delete;
  Server_delta_upload_time_& operator=(const Server_delta_upload_time_&) = delete;
  ~Server_delta_upload_time_() {
    try {
      table_->use_last_upload_as_transaction_time(false);
    } catch (...) {
      // Switching back only drops a pinned moment; it has nothing to fail on.
    }
  }

 private:
  std::shared_ptr<Table> table_;
};

bool server_delta_is_shape_(Value_type type) { return type == Value_type::geometry || type == Value_type::raster; }

// A delta table the local rows can be written from: it has the local
// table's global id and, unless it only lists deletes, every local field,
// shapes where the local table has shapes and nowhere else.
void server_delta_check_schema_(const Table_definition& local, const Table_definition& delta,
                                DataChangesDelta_type type) {
  const auto mismatch = [&](const std::string& field) {
    throw geodatabase_error(field_not_found, "The delta table " + delta.get_name() +
                                                 " does not match the local table " + local.get_name() + ": " + field);
  };
  if (delta.get_field_name(Value_type::global_id).empty()) mismatch("no global id field");
  if (type == DataChangesDelta_type::deletes) return;
  for (const Field_definition& field : local.get_fields_()) {
    if (field.get_type() == Value_type::object_id) continue;
    const Field_definition* found = nullptr;
    for (const Field_definition& candidate : delta.get_fields_()) {
      if (iequals(candidate.get_name(), field.get_name())) {
        found = &candidate;
        break;
      }
    }
    if (found == nullptr) mismatch(field.get_name());
    if (server_delta_is_shape_(found->get_type()) != server_delta_is_shape_(field.get_type())) {
      mismatch(field.get_name());
    }
  }
}

// The delta table opened and queried. What its stored definition or
// spatial reference makes other layers refuse (an unknown coordinate system
// text, …) is a table that cannot be read, like any other unreadable table.
Cursor server_delta_rows_(std::shared_ptr<Database>& delta, const std::string& name, std::shared_ptr<Table>& table) {
  try {
    table = Details::Table_schema::open(delta, name);
    return table->query(Query_filter());
  } catch (const geodatabase_error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw geodatabase_error(database_corrupt, "The delta table " + name + " cannot be read: " + e.what());
  }
}

std::string server_delta_view_(std::shared_ptr<Database>& target, const Table_definition& table) {
  return table.get_change_tracked() ? get_table_view(target, table.get_name()) : table.get_name();
}

}  // namespace

Global_id_map get_id_map(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                         std::vector<boost::uuids::uuid>& missing) {
  delta_rows.reset();
  missing.clear();
  while (delta_rows.next()) missing.push_back(delta_rows.get_global_id());
  std::vector<boost::uuids::uuid> sorted = missing;
  std::sort(sorted.begin(), sorted.end());
  const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
  if (twice != sorted.end()) {
    throw geodatabase_error(constraint_violation,
                            "The global id " + to_string(*twice, Guid_option::braced) + " occurs twice in the delta.");
  }
  Global_id_map map;
  if (missing.empty()) return map;
  const std::string global_id = table.get_field_name(Value_type::global_id);
  const std::string oid = table.get_field_name(Value_type::object_id);
  const std::string select =
      "select " + quote_name(oid) + ", " + quote_name(global_id) + " from " + quote_name(server_delta_view_(target, table));
  // A local table no larger than the delta is read whole and matched here;
  // a larger one is asked for the delta's ids (counting stops past the
  // delta's size, so either way the work follows the smaller side).
  long long local_rows = 0;
  {
    Cursor count = target->query("select count(*) from (select 1 from " +
                                 quote_name(server_delta_view_(target, table)) + " limit " +
                                 std::to_string(missing.size() + 1) + ")");
    if (count.next()) local_rows = count[0];
  }
  std::vector<boost::uuids::uuid> found;
  if (local_rows <= static_cast<long long>(missing.size())) {
    Cursor rows = target->query(select, oid, global_id);
    while (rows.next()) {
      const boost::uuids::uuid id = rows.get_global_id();
      if (!std::binary_search(sorted.begin(), sorted.end(), id)) continue;
      map.emplace_back(id, rows.get_id());
      found.push_back(id);
    }
  } else {
    Cursor rows = target->query(select + " where " + create_where_clause(missing, quote_name(global_id), true), oid,
                                global_id);
    while (rows.next()) {
      map.emplace_back(rows.get_global_id(), rows.get_id());
      found.push_back(map.back().first);
    }
  }
  if (!found.empty()) {
    std::sort(found.begin(), found.end());
    missing.erase(std::remove_if(missing.begin(), missing.end(),
                                 [&](const boost::uuids::uuid& id) {
                                   return std::binary_search(found.begin(), found.end(), id);
                                 }),
                  missing.end());
  }
  return map;
}

namespace {

// The rows by one INSERT … SELECT when none needs a rule of its own (no
// pending edits to refuse), object ids counted on from next_oid in the
// rows' order; false with nothing written when the copy must go value by
// value (or, with `unique_global_ids`, a global id is not a braced
// upper-case GUID text or comes twice).
bool server_delta_stored_inserts_(std::shared_ptr<Database>& target, const Table_definition& table,
                                  Cursor& delta_rows, long long& next_oid, const Sync_properties& properties,
                                  bool unique_global_ids) {
  if (properties.check_pending_edits && !properties.pending_global_ids.empty()) return false;
  std::string columns;
  std::string values;
  if (table.get_change_tracked()) {
    columns = std::string(Change_tracking::GDB_FROM_DATE) + "," + Change_tracking::GDB_TO_DATE;
    values = std::string("gdb_transaction_time(),") + Change_tracking::GDB_INFINITE_DATE;
  }
  const long long copied = copy_stored_rows(target, table, delta_rows, std::to_string(next_oid) + " + rowid", columns,
                                            values, false, unique_global_ids);
  if (copied < 0) return false;
  next_oid += copied;
  if (copied > 0) update_rowid_generator(target.get(), table.get_name(), static_cast<int>(copied));
  return true;
}

// Whether the local table has no current row; false when it cannot be
// read (the usual path then reports that).
bool server_delta_local_is_empty_(std::shared_ptr<Database>& target, const Table_definition& table) {
  try {
    Cursor rows = target->query("select 1 from " + quote_name(server_delta_view_(target, table)) + " limit 1");
    return !rows.next();
  } catch (const geodatabase_error&) {
    return false;
  }
}

}  // namespace

void copy_delta_table_inserts(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                              long long& next_oid, std::vector<Sync_error>& errors, Sync_properties& properties) {
  const long long start = next_oid;
  if (server_delta_stored_inserts_(target, table, delta_rows, next_oid, properties, false)) return;
  const std::vector<std::string> fields = get_fields_to_copy(table, false, false);
  // The rows of `count` rows' insert. Into a change-tracked table they go
  // to its history directly, as its edit view's insert trigger writes them
  // (the object id is always given here): through the view SQLite would
  // keep a statement journal of the trigger's pages for every row.
  const auto make = [&](std::size_t count) {
    std::string columns;
    std::string row = "(";
    for (const std::string& field : fields) {
      columns += quote_name(field) + ",";
      row += "?,";
    }
    if (table.get_change_tracked()) {
      columns += std::string(Change_tracking::GDB_FROM_DATE) + "," + Change_tracking::GDB_TO_DATE + ",";
      row += std::string("gdb_transaction_time(),") + Change_tracking::GDB_INFINITE_DATE + ",";
    }
    columns.back() = ')';
    row.back() = ')';
    std::string rows;
    for (std::size_t k = 0; k < count; ++k) rows += (k > 0 ? "," : "") + row;
    std::unique_ptr<Database_command> command = target->create_database_command_();
    command->set_sql("insert into " + quote_name(table.get_name()) + " (" + columns + " values " + rows);
    command->set_fields_to_write(fields);
    command->set_global_id_field(table.get_field_name(Value_type::global_id));
    command->set_oid_field(table.get_field_name(Value_type::object_id));
    command->set_spatial_index(table.get_spatial_index_name());
    command->set_table_to_write(table.get_name());
    command->prepare(Database_command::insert, nullptr);
    return command;
  };
  std::unique_ptr<Database_command> single = make(1);
  copy_rows_in_batches(*single, make, table, delta_rows, properties, errors, next_oid);
  if (next_oid != start) update_rowid_generator(target.get(), table.get_name(), static_cast<int>(next_oid - start));
}

void copy_delta_table_updates(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                              std::shared_ptr<Table>& delta_table, long long& next_oid,
                              std::vector<Sync_error>& errors, Sync_properties& properties) {
  // Into a table without rows every delta row is new: the copy checks the
  // global ids as it reads the rows, and is undone for the reading below
  // to report whatever it refused.
  if (server_delta_local_is_empty_(target, table) &&
      server_delta_stored_inserts_(target, table, delta_rows, next_oid, properties, true)) {
    return;
  }
  std::vector<boost::uuids::uuid> missing;
  Global_id_map map = get_id_map(target, table, delta_rows, missing);
  if (!map.empty()) {
    std::unique_ptr<Database_command> command =
        prepare_command(target, get_fields_to_copy(table, true, false), table.get_field_name(Value_type::global_id),
                        table.get_field_name(Value_type::object_id), table.get_spatial_index_name(),
                        server_delta_view_(target, table), Database_command::update);
    copy_rows(*command, table, delta_rows, properties, errors, target, true, nullptr, map);
  }
  if (missing.empty()) return;
  if (map.empty()) {
    // None of the rows is local: all of them are inserts, no second query.
    copy_delta_table_inserts(target, table, delta_rows, next_oid, errors, properties);
    return;
  }
  Query_filter filter;
  filter.set_where_clause(
      create_where_clause(missing, quote_name(delta_table->describe().get_field_name(Value_type::global_id)), true));
  Cursor inserts = delta_table->query(filter);
  copy_delta_table_inserts(target, table, inserts, next_oid, errors, properties);
}

void copy_delta_table_deletes(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                              std::vector<Sync_error>& errors, Sync_properties& properties) {
  Global_id_map rows;
  try {
    std::vector<boost::uuids::uuid> ids;
    delta_rows.reset();
    while (delta_rows.next()) ids.push_back(delta_rows.get_global_id());
    rows = get_row_ids(target, ids, table);
    std::vector<boost::uuids::uuid> pending = properties.pending_global_ids;
    std::sort(pending.begin(), pending.end());
    Global_id_map conflicts;
    std::vector<long long> doomed;
    for (const auto& row : rows) {
      if (std::binary_search(pending.begin(), pending.end(), row.first)) {
        conflicts.push_back(row);
      } else {
        doomed.push_back(row.second);
      }
    }
    target->open<Table>(table.get_name())->delete_rows_(doomed, false);
    if (!conflicts.empty()) {
      add_sync_error(errors, geodatabase_error(delta_copy_error), conflicts, table.get_name(),
                     server_delta_pending_text_, -1, properties.is_attachment);
    }
  } catch (const geodatabase_error& e) {
    add_sync_error(errors, e, rows, table.get_name(), "Error synchronizing deletes. " + e.get_additional_information(),
                   properties.change_type, properties.is_attachment);
    if (!properties.continue_on_error) throw;
  }
}

void copy_delta_table_snapshot(std::shared_ptr<Database>& target, const Table_definition& table, Cursor& delta_rows,
                               long long& next_oid, std::vector<Sync_error>& errors, Sync_properties& properties) {
  target->execute_sql_("delete from " + quote_name(table.get_name()));
  copy_delta_table_inserts(target, table, delta_rows, next_oid, errors, properties);
}

void copy_delta_tables(std::shared_ptr<Database>& target, const Sync_replica_definition& definition,
                       std::shared_ptr<Database>& delta, const std::unique_ptr<Catalog_delta_dataset>& delta_catalog,
                       long long changed_dataset_id, std::string table_name, std::vector<Sync_error>& errors,
                       bool continue_on_error, bool check_pending_edits) {
  if (!can_download(definition, table_name)) return;
  // The server names the local table: only a table of the replica may be
  // written, never another table of the file.
  if (find_sync_dataset(definition, table_name) == nullptr) throw geodatabase_error(item_not_found, table_name);
  std::shared_ptr<Table> table = target->open<Table>(table_name);
  const Table_definition local = table->describe();
  long long next_oid = generate_oid_for_base_table(target, table_name);
  Server_delta_upload_time_ upload_time(table);
  const std::string global_id = local.get_field_name(Value_type::global_id);
  const std::string oid = local.get_field_name(Value_type::object_id);
  std::vector<boost::uuids::uuid> pending;
  if (check_pending_edits) {
    for (const auto& row : get_pending_edits(table, global_id, oid, {})) pending.push_back(row.first);
  }
  for (const auto& delta_table_entry : delta_catalog->get_delta_tables(changed_dataset_id)) {
    const DataChangesDelta_type type = delta_table_entry.second;
    Sync_properties properties;
    properties.continue_on_error = continue_on_error;
    properties.check_pending_edits = check_pending_edits;
    properties.is_attachment = is_attachment_table(definition, table_name);
    properties.change_type = static_cast<std::int16_t>(type);
    properties.pending_global_ids = pending;
    std::shared_ptr<Table> delta_table;
    Cursor rows = server_delta_rows_(delta, delta_table_entry.first, delta_table);
    server_delta_check_schema_(local, delta_table->describe(), type);
    switch (type) {
      case DataChangesDelta_type::inserts:
      case DataChangesDelta_type::updates:
        if (!check_pending_edits) table->revert_changes(Difference_from::last_acknowledged_upload, boost::none);
        copy_delta_table_updates(target, local, rows, delta_table, next_oid, errors, properties);
        break;
      case DataChangesDelta_type::deletes:
        copy_delta_table_deletes(target, local, rows, errors, properties);
        break;
      case DataChangesDelta_type::data:
        copy_delta_table_snapshot(target, local, rows, next_oid, errors, properties);
        break;
      default:
        break;
    }
  }
}

std::vector<int> sort_datasets(std::shared_ptr<Database>& target, const std::vector<Changed_dataset>& changed) {
  std::vector<int> order(changed.size(), 0);
  std::size_t front = 0;
  std::size_t back = changed.size();
  std::vector<int> middle;
  for (const Changed_dataset& dataset : changed) {
    if (dataset.type == 3 || dataset.type == 7) {
      order[--back] = dataset.id;
    } else if (dataset.type == 1 || dataset.type == 2) {
      Catalog_item_reference item{Item_type::table, quote_only_if_required(dataset.name)};
      Catalog_dataset& catalog = *target->get_catalog_dataset_();
      catalog.get_item_definition(item);
      bool origin = false;
      bool destination = false;
      catalog.for_each_relationship_class(item, [&](Relationship_class_definition& relationship) {
        origin = origin || relationship.get_origin_table() == dataset.name;
        destination = destination || relationship.get_destination_table() == dataset.name;
        return false;
      });
      if (origin && destination) {
        middle.push_back(dataset.id);
      } else if (destination) {
        order[--back] = dataset.id;
      } else {
        order[front++] = dataset.id;
      }
    }
  }
  std::vector<int> result(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(front));
  result.insert(result.end(), middle.begin(), middle.end());
  result.insert(result.end(), order.begin() + static_cast<std::ptrdiff_t>(back), order.end());
  return result;
}

void update_server_gen(Sync_replica_definition& definition, long long server_gen, Common::Date_time moment) {
  definition.last_sync_date = moment;
  if (!can_download(definition)) return;
  definition.server_gen = server_gen;
  definition.client_download_gen = moment.to_unix_milliseconds();
}

void update_server_gen(Sync_replica_definition& definition, Changed_dataset& changed,
                       const Common::Date_time& moment) {
  std::vector<Sync_dataset_definition> datasets = definition.datasets;
  for (Sync_dataset_definition& dataset : datasets) {
    if (!can_download(dataset) || dataset.layer_id != changed.layer_id) continue;
    dataset.server_gen = changed.server_gen;
    dataset.client_download_gen = moment.to_unix_milliseconds();
    definition.alter_sync_dataset(dataset);
  }
}

void copy_delta_tables(std::shared_ptr<Database>& target, Sync_replica_definition& definition,
                       std::shared_ptr<Database>& delta, const std::unique_ptr<Catalog_delta_dataset>& delta_catalog,
                       const Common::Date_time& sync_moment, std::vector<Sync_error>& errors) {
  std::vector<Changed_dataset> changed = delta_catalog->get_changed_datasets();
  const std::vector<int> order = sort_datasets(target, changed);
  const bool per_layer_model = definition.sync_model == per_layer;
  std::unique_ptr<Transaction> transaction;
  for (int id : order) {
    auto dataset = std::find_if(changed.begin(), changed.end(), [&](const Changed_dataset& c) { return c.id == id; });
    const std::string name = dataset->name;
    const std::int32_t type = dataset->type;
    if (per_layer_model) {
      transaction.reset();
      transaction = target->create_transaction();
      transaction->start();
    }
    try {
      copy_delta_tables(target, definition, delta, delta_catalog, id, name, errors, per_layer_model, true);
      if (per_layer_model) update_server_gen(definition, *dataset, sync_moment);
    } catch (const geodatabase_error& e) {
      errors.emplace_back(boost::uuids::uuid{}, e.get_error(), name, "Failed to sync table.", -1, -1, type == 7);
      if (!per_layer_model) throw;
      transaction->abort();
      continue;
    }
    if (per_layer_model) transaction->commit();
  }
  if (!per_layer_model) {
    update_server_gen(definition, delta_catalog->get_server_gen(definition.replica_guid), sync_moment);
  }
}

void Database::sync_databases_(std::shared_ptr<Database>& delta, std::vector<Sync_error>& errors) {
  std::shared_ptr<Database> self = shared_from_this();
  Sync_replica_definition definition;
  get_sync_replica_definition_(definition);
  auto delta_catalog = std::make_unique<Catalog_delta_dataset>();
  delta_catalog->open_catalog_delta_dataset(delta);
  const Common::Date_time sync_moment = connection_->get_transaction_time();
  copy_delta_tables(self, definition, delta, delta_catalog, sync_moment, errors);
  add_parent_ids_for_attachments(self, errors);
  definition.last_sync_date = sync_moment;
  catalog_->update_replica_definition(definition);
}

void Database::sync_replica_database(std::shared_ptr<Database> delta, std::vector<Sync_error>& errors) {
  std::unique_ptr<Transaction> transaction = create_transaction();
  transaction->start();
  try {
    sync_databases_(delta, errors);
  } catch (...) {
    transaction->abort();
    throw;
  }
  transaction->commit();
}

void Database::sync_replica_database(std::shared_ptr<Database> delta) {
  std::vector<Sync_error> errors;
  sync_replica_database(delta, errors);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
