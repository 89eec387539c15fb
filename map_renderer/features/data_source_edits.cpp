// A data source's row edits: insert, update, delete and delete-all under the
// service's capabilities and the replica extent, each followed by exactly
// one notification; change tracking switched on and off; and the scope that
// keeps imported service rows from counting as local edits.
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache_errors.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Edits_source_ = Feature_cache::Data_source;

// The envelope of the geometry the values give the field; empty without.
Geometry::Envelope edits_geometry_envelope_(const Edits_source_::Field_values& values, const std::string& field) {
  // Three cases return the envelope untouched: the source has no geometry field, the values leave
  // it out, or they give it a null geometry. The extent check lets such an envelope pass.
  Geometry::Envelope envelope;
  if (field.empty()) return envelope;
  const auto found = values.find(field);
  if (found == values.end()) return envelope;
  const std::shared_ptr<Geometry::Geometry> geometry = found->second;
  if (geometry) geometry->query_envelope(envelope);
  return envelope;
}

// The envelope of the cursor's current geometry, merged into `extent`.
void edits_merge_row_geometry_(Geodatabase::Cursor& row, const std::string& field, Geometry::Envelope& extent) {
  Geodatabase::Bound_row_value& value = row[field];
  if (value.is_null()) return;
  const std::shared_ptr<Geometry::Geometry> geometry = value;
  if (!geometry) return;
  Geometry::Envelope envelope;
  geometry->query_envelope(envelope);
  extent.merge(envelope);
}

// The replica-extent check: a new geometry's envelope must meet a non-empty
// replica extent (touching counts). A row without geometry is not outside.
void edits_check_replica_extent_(const Geometry::Envelope* replica, const Geometry::Envelope& envelope,
                                 const char* where) {
  if (replica == nullptr || replica->is_empty() || envelope.is_empty()) return;
  // Only the two-dimensional boxes are compared. With a limit of 0 to 10 on both axes, a box from
  // 10 to 12 touches it and passes, while one from 11 to 12 throws.
  Geometry::Envelope_2D box, limit;
  envelope.query_envelope(box);
  replica->query_envelope(limit);
  if (!box.is_intersecting(limit)) {
    throw_feature_cache_error("The geometry cannot fall outside the replica extent.", where);
  }
}

}  // namespace

Edits_source_::Change_tracking_disabler::Change_tracking_disabler(std::shared_ptr<Geodatabase::Table> disabled)
    : table_(std::move(disabled)) {
  table_->use_last_upload_as_transaction_time(true);
}

Edits_source_::Change_tracking_disabler::~Change_tracking_disabler() {
  table_->use_last_upload_as_transaction_time(false);
  table_.reset();
}

long long Edits_source_::insert_row_(const Field_values& values, bool import) {
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex);
  static const char where[] =
      "long long Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::insert_row_(const Field_values&, bool)";
  return run_converting_feature_cache_errors(where, database->get_file(), [&] {
    // An import skips the capability test only; its geometry still has to meet the replica extent
    // below.
    if (!import && (capabilities & capability_create) == 0) {
      throw_feature_cache_error("The service does not have \"create\" capability.", where);
    }
    const Geometry::Envelope envelope = edits_geometry_envelope_(values, geometry_field);
    edits_check_replica_extent_(replica_extent_(), envelope, where);
    // The check above comes first so that a refused geometry leaves the table unchanged. The
    // notification comes after, as it needs the new id and must not go out when the insert throws.
    const long long id = table->insert(values, import);
    dispatch_data_changed_({{id, Data_changed_callback::inserted}}, envelope);
    return id;
  });
}

void Edits_source_::update_row(long long row_id, const Field_values& values) {
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex);
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::update_row(long long int, const Field_values&)";
  run_converting_feature_cache_errors(where, database->get_file(), [&] {
    if ((capabilities & capability_update) == 0) {
      throw_feature_cache_error("The service does not have \"update\" capability.", where);
    }
    // Collects both the new and the stored geometry, so the notification covers the place a
    // feature left as well as the place it went to. A point moved from (1, 1) to (5, 5) reports 1
    // to 5 on both axes. With no replica extent or no geometry field it stays empty.
    Geometry::Envelope extent;
    if (replica_extent_() != nullptr && !geometry_field.empty()) {
      if (values.count(geometry_field) != 0) {
        extent = edits_geometry_envelope_(values, geometry_field);
        edits_check_replica_extent_(replica_extent_(), extent, where);
      }
      Geodatabase::Query_filter filter;
      const std::string oid = Feature_cache::quote_identifier(object_id_field);
      filter.set_subfields(oid + ", " + Feature_cache::quote_identifier(geometry_field));
      filter.set_where_clause(oid + " == '" + std::to_string(row_id) + "'");
      // The query has to run before the update, which could overwrite the geometry it reads.
      Geodatabase::Cursor current = table->query(filter);
      if (current.next()) edits_merge_row_geometry_(current, geometry_field, extent);
    }
    table->update(row_id, values);
    dispatch_data_changed_({{row_id, Data_changed_callback::updated}}, extent);
  });
}

void Edits_source_::delete_rows_(const std::vector<long long>& ids, bool force) {
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex);
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::delete_rows_(const std::vector<long long int>&, "
      "bool)";
  // An empty list returns before the capability test, so it raises no error even where deletes are
  // not allowed, and sends no notification.
  if (ids.empty()) return;
  run_converting_feature_cache_errors(where, database->get_file(), [&] {
    if (!force && (capabilities & capability_delete) == 0) {
      throw_feature_cache_error("The service does not have \"delete\" capability.", where);
    }
    Geodatabase::Query_filter filter;
    const std::string oid = Feature_cache::quote_identifier(object_id_field);
    std::string subfields = oid;
    if (!geometry_field.empty()) subfields += ", " + Feature_cache::quote_identifier(geometry_field);
    filter.set_subfields(subfields);
    // Each separator closes one quote and opens the next: ids 3 and 8 in the field OBJECTID give
    // OBJECTID in ('3', '8'), provided check_negative_id returns them as they are.
    std::string clause = oid + " in ('";
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (i != 0) clause += "', '";
      clause += std::to_string(table->check_negative_id(ids[i]));
    }
    filter.set_where_clause(clause + "')");
    std::vector<long long> found;
    Geometry::Envelope extent;
    {
      // The block ends the cursor before the delete starts, so this read is no longer open on the
      // rows being removed.
      Geodatabase::Cursor rows = table->query(filter);
      while (rows.next()) {
        // Ids are taken from the rows read, not from the request. Asking for 3, 3 and 99 when only
        // row 3 exists deletes and reports 3 once.
        found.push_back(rows.get_id());
        if (!geometry_field.empty()) edits_merge_row_geometry_(rows, geometry_field, extent);
      }
    }
    if (found.empty()) return;
    table->delete_rows(found);
    Changes changes;
    changes.reserve(found.size());
    for (long long id : found) changes.emplace_back(id, Data_changed_callback::deleted);
    dispatch_data_changed_(changes, extent);
  });
}

void Edits_source_::delete_all_rows(bool all) {
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex);
  // Read before the rows go, since it has to describe the area they covered. It is dispatched with
  // an empty list of changes, so the notification names no row ids.
  const std::shared_ptr<Geometry::Envelope> extent = table->get_extent();
  // Edited rows are spared only when the table tracks changes and the caller did not ask for all;
  // an untracked table is truncated either way.
  if (!all && table->describe().get_change_tracked()) {
    table->delete_non_edited_rows();
  } else {
    table->truncate_table();
  }
  dispatch_data_changed_({}, extent ? *extent : Geometry::Envelope());
}

void Edits_source_::enable_change_tracking(bool enable, const std::string& service_url,
                                           Geodatabase::Sync_model sync_model) {
  Geodatabase::Table_definition definition = table->describe();
  // A table already in the wanted state skips the schema update, but enabling still goes on to the
  // layer ids, so a repeated call can fill in missing ones.
  if (definition.get_change_tracked() != enable) {
    // A replica is created only while the stored replica id equals a value-initialised uuid;
    // otherwise the existing one is kept, and the URL and sync model go unused.
    if (enable && database->get_sync_replica_info().replica_id == boost::uuids::uuid{}) {
      database->create_local_replica(service_url, sync_model);
    }
    definition.set_change_tracked(enable);
    std::shared_ptr<Geodatabase::Database> db = database;
    Geodatabase::Details::Table_schema::update(db, definition);
  }
  if (enable) give_replica_datasets_layer_id_();
}

void Edits_source_::give_replica_datasets_layer_id_() {
  // A table joins the local replica as a dataset without a layer id, and
  // datasets without one are never listed as changed: the cache's edits
  // would then never reach a delta or the change questions. The service's
  // layer id is this source's; its attachment table shares it, as in a
  // downloaded replica.
  if (id < 0) return;
  Geodatabase::Sync_replica_definition replica;
  database->get_sync_replica_definition_(replica);
  if (replica.get_name() != Geodatabase::LOCAL_REPLICA_NAME) return;
  bool changed = false;
  for (const std::string& name : {table_name, table->get_attachment_table_name()}) {
    if (name.empty()) continue;
    Geodatabase::Sync_dataset_definition* dataset = Geodatabase::find_sync_dataset(replica, name);
    // A layer id already set is kept, so a second call finds nothing to change and writes nothing.
    // The pointer leads into the local definition, and the new id reaches the database only
    // through the update after the loop.
    if (dataset == nullptr || dataset->layer_id >= 0) continue;
    dataset->layer_id = id;
    changed = true;
  }
  if (changed) database->update_replica_definition_(replica);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
