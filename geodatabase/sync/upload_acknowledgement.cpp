// Acknowledging uploads: the replica's upload moments, and the direct upload
// of one table settled (server object ids, acknowledged moment, the history
// of retained rows moved past the upload moment).
#include "geodatabase/sync/upload_acknowledgement.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// An upload moment of 0, or one equal to the acknowledged moment, leaves nothing waiting: (0, 0)
// and (5000, 5000) give false, (8000, 5000) gives true.
bool upload_waiting_(std::int64_t upload, std::int64_t acknowledged) { return upload > 0 && upload != acknowledged; }

// Change tracking's moments are the same within this many days.
constexpr double acknowledgement_tolerance_days_ = 0.000001;

// The upload moment plus the smallest multiple of 10 ms that change tracking
// tells apart from it.
Common::Date_time acknowledgement_moment_(long long upload_moment) {
  const Common::Date_time upload = Common::Date_time::from_unix_milliseconds(upload_moment);
  // The tolerance of 0.000001 days is 86.4 ms, so with millisecond precision a step of 80 is still
  // too close and 90 is the first to pass: an upload at 1000000 yields 1000090.
  for (long long step = 10;; step += 10) {
    const Common::Date_time moment = Common::Date_time::from_unix_milliseconds(upload_moment + step);
    if (moment.to_julian_date() - upload.to_julian_date() >= acknowledgement_tolerance_days_) return moment;
  }
}

// One stored version of a row, valid between two Julian dates. Versions of a row share its object
// id, so updates address them by gdb_archive_oid.
struct Row_version_ {
  double from;
  double to;
  long long archive_id;
};

}  // namespace

void update_last_upload_time(Sync_replica_definition& definition, bool acknowledge, Common::Date_time moment) {
  if (definition.sync_model == per_layer) {
    std::vector<long long> all;
    update_last_upload_time_per_layer(definition, acknowledge, moment, all);
    return;
  }
  const std::int64_t ms = moment.to_unix_milliseconds();
  definition.last_sync_date = moment;
  // A replica that can't upload leaves here without an error, whereas the per-layer variant throws
  // when no dataset could be updated.
  if (!can_upload(definition)) return;
  // A non-zero moment is recorded in the field the flag picks; 0 asks to settle the waiting
  // upload, whatever the flag says. With 8000 uploaded and 5000 acknowledged, 0 raises the
  // acknowledged moment to 8000.
  if (ms != 0) {
    (acknowledge ? definition.client_acknowledge_upload_gen : definition.client_upload_gen) = ms;
  } else if (upload_waiting_(definition.client_upload_gen, definition.client_acknowledge_upload_gen)) {
    definition.client_acknowledge_upload_gen = definition.client_upload_gen;
  } else {
    throw geodatabase_error(no_uploads_to_acknowledge);
  }
}

void update_last_upload_time_per_layer(Sync_replica_definition& definition, bool acknowledge,
                                       Common::Date_time moment, std::vector<long long>& layer_ids) {
  const std::int64_t ms = moment.to_unix_milliseconds();
  std::vector<long long> updated;
  std::vector<Sync_dataset_definition> datasets = definition.datasets;
  for (Sync_dataset_definition& dataset : datasets) {
    const bool selected =
        layer_ids.empty() || std::find(layer_ids.begin(), layer_ids.end(), dataset.layer_id) != layer_ids.end();
    if (!selected || !can_upload(dataset)) continue;
    if (ms != 0) {
      (acknowledge ? dataset.client_acknowledge_upload_gen : dataset.client_upload_gen) = ms;
      updated.push_back(dataset.layer_id);
    } else if (upload_waiting_(dataset.client_upload_gen, dataset.client_acknowledge_upload_gen)) {
      dataset.client_acknowledge_upload_gen = dataset.client_upload_gen;
      updated.push_back(dataset.layer_id);
    }
    definition.alter_sync_dataset(dataset);
  }
  // One updated dataset is enough. Datasets with nothing waiting are passed over silently, and the
  // error comes only if no selected dataset was updated.
  if (updated.empty()) throw geodatabase_error(no_uploads_to_acknowledge);
}

void Database::acknowledge_upload() {
  Sync_replica_definition definition;
  get_sync_replica_definition_(definition);
  // Moment 0 selects settling. If nothing waits on a replica that may upload, this throws before
  // the definition is written back.
  update_last_upload_time(definition, true, Common::Date_time::from_unix_milliseconds(0));
  update_replica_definition_(definition);
}

void Database::acknowledge_upload_per_layer(std::vector<long long> layer_ids) {
  Sync_replica_definition definition;
  get_sync_replica_definition_(definition);
  if (definition.sync_model == per_replica) throw geodatabase_error(not_supported_by_replica_model);
  update_last_upload_time_per_layer(definition, true, Common::Date_time::from_unix_milliseconds(0), layer_ids);
  update_replica_definition_(definition);
}

void Database::acknowledge_upload(long long upload_moment, const std::string& table_name,
                                  const std::vector<std::pair<long long, long long>>& id_changes,
                                  const std::vector<long long>& retained_ids) {
  std::shared_ptr<Database> self = shared_from_this();
  // Ids, generations, history and attachments change under this transaction. The commit is the
  // last statement, so an exception on the way leaves it uncommitted.
  std::unique_ptr<Transaction> transaction = create_transaction();
  transaction->start();
  std::shared_ptr<Table> table = open<Table>(table_name);
  table->row_ids_changed_(id_changes);
  // Taken before the acknowledged generation moves below, because the count is relative to it.
  const long long deleted = table->get_deleted_rows_count(Difference_from::last_acknowledged_upload);
  const Table_definition definition = describe<Table>(table_name);
  const std::string oid_name = definition.get_field_name(Value_type::object_id);
  const std::string oid = quote_name(oid_name);
  const std::string t = quote_name(table_name);

  if (!id_changes.empty()) {
    Command update = create_command("update " + t + " set " + oid + " = ? where " + oid + " = ?");
    std::vector<Command> foreign_keys = create_foreign_key_updaters_(table_name, oid_name);
    // Each pair is (old id, new id), and the foreign keys follow at once. Pairs run in list order,
    // so a new id must not return as the old id of a later pair: (1, 2) then (2, 3) would take row
    // 1 to 3.
    for (const auto& change : id_changes) {
      update.clear_bindings();
      update.bind(1, change.second);
      update.bind(2, change.first);
      update.execute();
      for (Command& foreign_key : foreign_keys) {
        foreign_key.clear_bindings();
        foreign_key.bind(1, change.second);
        foreign_key.bind(2, change.first);
        foreign_key.execute();
      }
    }
  }
  update_rowid_generator_with_oid(this, table_name, 0);

  Sync_replica_definition replica;
  if (!catalog_->get_replica_definition(replica)) throw geodatabase_error(no_sync_replica);
  if (replica.sync_model == per_replica) {
    // The acknowledged moment only moves forward: with 9000 stored, acknowledging 8000 keeps 9000.
    // The per-layer branch applies the same rule to the table's dataset.
    if (upload_moment > replica.client_acknowledge_upload_gen) {
      replica.client_acknowledge_upload_gen = upload_moment;
      catalog_->update_replica_definition(replica);
    }
  } else {
    replica.alter_sync_dataset(table_name, [&](Sync_dataset_definition& dataset) {
      if (upload_moment > dataset.client_acknowledge_upload_gen) dataset.client_acknowledge_upload_gen = upload_moment;
    });
    catalog_->update_replica_definition(replica);
  }

  // Retained edits are moved to just after the upload moment, far enough for change tracking to
  // tell them apart from what was acknowledged.
  const Common::Date_time acknowledged = acknowledgement_moment_(upload_moment);
  const double acknowledged_jd = acknowledged.to_julian_date();
  const double upload_jd = Common::Date_time::from_unix_milliseconds(upload_moment).to_julian_date();
  const double infinite_jd = Common::Date_time::from_string("9999-12-31 23:59:59").to_julian_date();
  Command end_version = create_command("update " + t + " set gdb_to_date = ? where gdb_archive_oid = ?");
  Command begin_version = create_command("update " + t + " set gdb_from_date = ? where gdb_archive_oid = ?");
  std::unique_ptr<Command> remove_version;
  const auto set_moment = [](Command& command, double julian_date, long long archive_id) {
    command.clear_bindings();
    command.bind(1, julian_date);
    command.bind(2, archive_id);
    command.execute();
  };
  // Rows are looked up after the id rewrite, so a row whose id changed must be listed here under
  // its new id.
  for (long long id : retained_ids) {
    std::vector<Row_version_> versions;
    {
      // Newest first, as the steps below take versions[0] for the latest. The cursor closes with
      // this block, before the same table is written.
      Cursor listing = query("select gdb_to_date,gdb_from_date,gdb_archive_oid from " + t + " where " + oid +
                             " = ? order by gdb_from_date desc");
      listing.bind(1, id);
      while (listing.next()) {
        versions.push_back({static_cast<double>(listing[1]), static_cast<double>(listing[0]),
                            static_cast<long long>(listing[2])});
      }
    }
    if (versions.empty()) continue;
    // A live row's newest version ends at the year 9999 sentinel, so an earlier end there means
    // the row was deleted.
    if (versions[0].to < infinite_jd - acknowledgement_tolerance_days_) {
      // Deleted: the deletion now follows the upload moment.
      set_moment(end_version, acknowledged_jd, versions[0].archive_id);
      continue;
    }
    // Finds the newest version that began before the upload moment. With starts 300, 200 and 100
    // and an upload at 250, that is index 1.
    std::size_t uploaded = 0;
    while (uploaded < versions.size() && !(versions[uploaded].from < upload_jd)) ++uploaded;
    if (uploaded == versions.size()) continue;  // inserted after the upload moment
    const bool has_older = uploaded + 1 < versions.size();
    // In that example, with acknowledgement at 251, the version 200 to 300 now begins at 251 and
    // its predecessor ends at 251. Had it ended at 250.5, it would be deleted and its predecessor
    // extended to 250.5.
    if (acknowledged_jd < versions[uploaded].to) {
      set_moment(begin_version, acknowledged_jd, versions[uploaded].archive_id);
      if (has_older) set_moment(end_version, acknowledged_jd, versions[uploaded + 1].archive_id);
    } else {
      // Replaced at or before the acknowledgement moment: folded into the
      // newer change, the older version reaching it without a gap.
      if (!remove_version) {
        remove_version = std::make_unique<Command>(create_command("delete from " + t + " where gdb_archive_oid = ?"));
      }
      remove_version->clear_bindings();
      remove_version->bind(1, versions[uploaded].archive_id);
      remove_version->execute();
      if (has_older) set_moment(end_version, versions[uploaded].to, versions[uploaded + 1].archive_id);
    }
  }

  if (definition.get_attachments_enabled() && deleted > 0) {
    const std::string attachment_table = table->get_attachment_table_name();
    std::shared_ptr<Table> attachments = open<Table>(attachment_table);
    std::vector<long long> collected;
    {
      // The block closes this cursor before the nested call below rewrites the attachment table's
      // history.
      Difference_cursor rows =
          attachments->get_deleted_rows(Difference_from::last_acknowledged_upload, boost::none, true);
      while (rows.next()) {
        const Bound_row_value& parent = rows["REL_OBJECTID"];
        if (parent.is_null()) continue;
        const long long parent_id = parent;
        if (std::find(retained_ids.begin(), retained_ids.end(), parent_id) != retained_ids.end()) {
          collected.push_back(rows.get_id());
        }
      }
    }
    // Attachments of retained parents are retained as well. The nested call runs inside this
    // transaction and passes no id changes, so attachment ids stay as they are.
    acknowledge_upload(upload_moment, attachment_table, {}, collected);
  }
  transaction->commit();
}

void Database::acknowledge_upload(long long upload_moment,
                                  const std::map<std::string, std::vector<std::pair<long long, long long>>>& id_changes,
                                  const std::map<std::string, std::vector<long long>>& retained_ids) {
  // Each table is acknowledged in a transaction of its own, so when a later table throws, this
  // loop doesn't undo the earlier ones.
  for (const auto& table : id_changes) {
    const auto retained = retained_ids.find(table.first);
    acknowledge_upload(upload_moment, table.first, table.second,
                       retained == retained_ids.end() ? std::vector<long long>() : retained->second);
  }
  for (const auto& table : retained_ids) {
    // Tables with id changes had their retained rows handled above; skipping them keeps each table
    // to one pass.
    if (id_changes.count(table.first) == 0) acknowledge_upload(upload_moment, table.first, {}, table.second);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
