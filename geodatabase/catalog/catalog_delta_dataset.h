// Catalog_delta_dataset: the four GDB_DataChanges* system tables of a delta
// database (the replica and server generation it belongs to, its changed
// datasets, the delta tables of each, the results of its edits), created,
// recognised, written and read. It refers to its database weakly and locks
// the reference for each operation; one thread at a time, the database's.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/schema/sync_replica_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Table_definition;

/// GDB_DataChangesDeltas.ChangeType: what a delta table holds.
enum class DataChangesDelta_type : int { inserts = 1, updates = 2, deletes = 3, data = 4 };

/// GDB_DataChangesDatasets.Type: the kind of a changed dataset.
enum class DataChangesDatasets_type : int {
  table = 1,
  feature_class = 2,
  relationship_table = 3,  // the table of an attributed relationship class
  attachment_table = 7,
};

/// One row of GDB_DataChangesDatasets.
struct Changed_dataset {
  std::int32_t id;
  std::int64_t layer_id;
  std::string name;  // unqualified
  std::int32_t type;  // a DataChangesDatasets_type
  std::int64_t server_gen;
};

class Catalog_delta_dataset {
 public:
  /// Unbound.
  Catalog_delta_dataset() = default;
  Catalog_delta_dataset(const Catalog_delta_dataset&) = delete;
  Catalog_delta_dataset& operator=(const Catalog_delta_dataset&) = delete;
  virtual ~Catalog_delta_dataset() = default;

  /// Creates the four tables in the order GDB_DataChanges, …Datasets,
  /// …EditResults, …Deltas and binds to the database. A failing statement
  /// leaves the catalog unbound (the tables made before it stay) and passes on.
  Catalog_delta_dataset& create_delta_dataset_tables(std::shared_ptr<Database>& database);
  /// Binds to a database that has the tables; nothing is read.
  void open_catalog_delta_dataset(std::shared_ptr<Database>& database);
  /// Whether GDB_DataChanges, …Datasets and …Deltas can be read (the edit
  /// results are not asked for); every failure answers false.
  bool is_delta_database(std::shared_ptr<Database>& database);
  bool is_bound() const { return bound_; }

  /// Records the delta table `name` (a table or feature class of the
  /// catalog, exact name) of the changed dataset; 35 with the name when the
  /// catalog has no such item.
  void create_delta_table_item(std::int64_t changed_dataset_id, const std::string& name, DataChangesDelta_type kind);
  /// The server generation recorded for the replica; 35 "Replica" without
  /// a row; 0 for a text without digits.
  std::int64_t get_server_gen(const boost::uuids::uuid& replica_guid);
  /// Records a changed dataset and returns its ID; 77 when SQLite reports
  /// no row id.
  std::int64_t create_changes_dataset_item(const Table_definition& definition, std::int64_t layer_id,
                                           std::int64_t server_gen, DataChangesDatasets_type type);
  /// Records the replica and its server generation.
  void create_data_changes_item(const boost::uuids::uuid& replica_guid, const std::int64_t& server_gen);
  std::vector<Changed_dataset> get_changed_datasets();
  /// The delta tables of the changed dataset, with what each holds.
  std::vector<std::pair<std::string, DataChangesDelta_type>> get_delta_tables(std::int64_t changed_dataset_id);
  /// The edit results of a delta database from the service (its rows carry
  /// ObjectType; a table without that column throws 42), in row order, up
  /// to the first row whose layer no changed dataset has; successes left
  /// out when asked. Empty without the table.
  std::vector<Sync_error> get_edit_results(bool skip_successes);
  /// 2 for a feature class; 7 for the attachment table of an attachment
  /// relationship, 3 for the table of an attributed relationship class of
  /// its name (among the classes it is the origin of); 1 otherwise.
  static DataChangesDatasets_type get_table_type(const Table_definition& definition,
                                                 std::shared_ptr<Database>& database);

 private:
  std::shared_ptr<Database> database_() const;

  std::weak_ptr<Database> database_ref_;  // empty until bound
  bool bound_ = false;                    // set by creation or opening
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
