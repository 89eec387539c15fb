// Feature_cache::Data_source: the engine's handle on one table of a feature
// cache (a "Table" layer; feature layers derive as Feature_source). It makes
// or opens the table from the layer description, keeps the service's
// capabilities and the object-id, global-id and geometry field names,
// answers queries, caches the row count (under its mutex, the only lock) and
// tells its listeners which rows changed: exactly one notification per row
// change, held in the first attached Change_log while a feature-cache
// transaction is open. Made only by the cache (Feature_cache_access); always
// held by shared pointer. Callbacks run on the editing thread, without the
// row-count mutex held.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "common/thread_annotations.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/sync_dataset_definition.h"
#include "geodatabase/tables/field_error.h"
#include "geometry/model/envelope.h"
#include "map_renderer/features/feature_cache.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}  // namespace Common
namespace Geodatabase {
class Cursor;
class Query_filter;
class Table;
}  // namespace Geodatabase

namespace Map_renderer {

class Feature_cache::Data_source : public std::enable_shared_from_this<Feature_cache::Data_source> {
 protected:
  // Only the pass-key classes construct sources.
  struct Construct_key {};

 public:
  /// Field name to value, names compared ignoring case.
  using Field_values = Geodatabase::Row_map;

  /// A listener of the source's row changes.
  class Data_changed_callback {
   public:
    enum Change_type : int { inserted = 0, updated = 1, deleted = 2 };
    using Changes = std::vector<std::pair<long long, Change_type>>;
    virtual ~Data_changed_callback() = default;
    /// The rows that changed and an envelope of their geometries (may be
    /// empty). No changes: any row within the envelope may have changed.
    virtual void on_rows_changed_(const Changes& changes, const Geometry::Envelope& envelope) = 0;
  };
  using Changes = Data_changed_callback::Changes;

  /// The notifications of one source while a feature-cache transaction is
  /// open; destroying it detaches it from its source and dispatches nothing.
  class Change_log {
   public:
    explicit Change_log(std::shared_ptr<Data_source> source);
    Change_log(const Change_log&) = delete;
    Change_log& operator=(const Change_log&) = delete;
    virtual ~Change_log();

    std::shared_ptr<Data_source> data_source;
    Changes changes;
    Geometry::Envelope extent;
  };

  /// Keeps imported service data from counting as local edits: while it
  /// lives, the table's change-tracking stamps carry its last upload moment.
  class Change_tracking_disabler {
   public:
    explicit Change_tracking_disabler(std::shared_ptr<Geodatabase::Table> table);
    Change_tracking_disabler(const Change_tracking_disabler&) = delete;
    Change_tracking_disabler& operator=(const Change_tracking_disabler&) = delete;
    ~Change_tracking_disabler();

   private:
    std::shared_ptr<Geodatabase::Table> table_;
  };

  /// The cache's pass-key: creates (builds the table) or opens sources.
  class Feature_cache_access {
    friend class Feature_cache;
    static std::shared_ptr<Data_source> create(const std::shared_ptr<Feature_cache>& cache,
                                               const std::shared_ptr<const Service_info>& service_info);
    static std::shared_ptr<Data_source> open(const std::shared_ptr<Feature_cache>& cache,
                                             const std::shared_ptr<const Service_info>& service_info);
  };

  /// Capability bits of the service's "capabilities" text.
  enum Capability : std::uint32_t {
    capability_query = 0x01,
    capability_create = 0x02,
    capability_update = 0x04,
    capability_delete = 0x08,
    capability_uploads = 0x10,
    capability_sync = 0x20,
  };

  Data_source(Construct_key, const std::shared_ptr<Feature_cache>& cache);
  Data_source(const Data_source&) = delete;
  Data_source& operator=(const Data_source&) = delete;
  virtual ~Data_source();

  /// A "Table" description ("Invalid JSON." otherwise) and its table set up.
  virtual void initialize_(const std::shared_ptr<Geodatabase::Database>& database,
                           const std::shared_ptr<const Service_info>& service_info, bool create);
  /// Creates (from the description) or opens the table and finds its
  /// fields. `geometry_type` 0: no geometry field; `spatial_reference` is
  /// read for the new geometry field and replaced by the geometry field's
  /// when they differ. Throws Common::Exception (code 0) for a table that
  /// exists at create ("Table \"<name>\" already exist.") or is missing
  /// at open ("… does not exist."), a geometry without a spatial reference
  /// or an "editFieldsInfo" that is no object ("Invalid JSON."), a domain
  /// or table the database does not create ("Unable to create …",
  /// "Unknown domain type for …") and a table without an object-id or
  /// geometry field ("Unable to determine the OID field name.", "… the
  /// geometry field name."). JSON and geodatabase errors pass unchanged.
  void setup_table_(const std::shared_ptr<Geodatabase::Database>& database,
                    const std::shared_ptr<const Service_info>& service_info, bool create,
                    Geometry::Geometry::Geometry_type geometry_type,
                    std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);
  /// The bits of a comma-separated capability list (tokens ignoring case,
  /// whole pieces, no trimming); "editing" alone grants create, update and
  /// delete.
  static std::uint32_t parse_service_capabilities_(const std::string& text);

  /// The rows of the filter; the caller's where clause stays its own SQL.
  Geodatabase::Cursor query(Geodatabase::Query_filter& filter);
  /// Exactly the rows of those ids.
  Geodatabase::Cursor query(const std::vector<long long>& ids);
  /// "<oid> in (a, b)" over the ids as the table knows them now.
  std::string get_row_id_where_clause(const std::vector<long long>& ids) const;
  /// The stored layer description of this source.
  std::string get_schema();
  /// The table's rows, cached until a change makes the count unknown.
  long long get_row_count();
  /// Notifies the listeners (or the first attached change log).
  void dispatch_data_changed_(const Changes& changes, const Geometry::Envelope& envelope);

  // Row edits (data_source_edits.cpp). Each change notifies exactly once;
  // a failed check changes nothing. Geodatabase errors arrive as
  // Common::Exception with their code, description, additional text and the
  // file (feature_cache_errors.h).

  /// Inserts the row (without the create capability only when `import`)
  /// and returns its object id.
  long long insert_row_(const Field_values& values, bool import);
  /// Updates row `id` (needs the update capability).
  void update_row(long long id, const Field_values& values);
  /// Deletes the rows that exist among the ids (needs the delete capability
  /// unless `force`); an empty list does nothing.
  void delete_rows_(const std::vector<long long>& ids, bool force);
  /// Deletes every row, or (`all` false, change-tracked) those without local
  /// edits; notifies with no changes and the extent from before.
  void delete_all_rows(bool all);
  /// Switches the table's change tracking; enabling makes a local replica
  /// of the model first when the database has no replica, and gives the
  /// table's (and its attachment table's) dataset of the local replica this
  /// source's layer id when it has none.
  void enable_change_tracking(bool enable, const std::string& service_url, Geodatabase::Sync_model sync_model);

  // Attachments (data_source_attachments.cpp). No notification.

  /// Opens the attachment table once; "Attachments are not enabled for this
  /// data source." when the table has none.
  void check_attachment_table_();
  /// Stores the "attachmentInfos" of the JSON at the parser as placeholders
  /// of row `row_id` (an empty array marks the row as having none).
  void import_attachment_infos(Common::JSON_parser& parser, long long row_id);
  void import_attachment_infos(const std::string& path, long long row_id);
  /// The bytes of attachment `attachment_id` of row `row_id`.
  void import_attachment_data(long long row_id, long long attachment_id, std::vector<unsigned char>&& data);

  // Set up once by initialize_, then read by the cache, the Java bridge and
  // the feature layer.
  int id = -1;
  std::string name;
  std::string table_name;
  std::uint32_t capabilities = 0;
  std::string object_id_field;
  std::string global_id_field;
  std::string geometry_field;
  std::weak_ptr<Feature_cache> feature_cache;
  std::shared_ptr<Geodatabase::Table> table;
  std::shared_ptr<Geodatabase::Table> attachment_table;
  std::shared_ptr<Geodatabase::Database> database;
  // Appended to and erased from by listeners directly; no lock.
  std::vector<std::shared_ptr<Data_changed_callback>> data_changed_callbacks;
  // Attached by a feature-cache transaction; not owned; no lock.
  std::vector<Change_log*> change_logs;
  // The cache's connection mutex (Feature_cache::connection_mutex), set at
  // construction; readers on other threads hold it over their cursors.
  const std::shared_ptr<std::recursive_mutex> connection_mutex;
  Common::Mutex row_count_mutex;
  long long row_count PELLTIDE_GUARDED_BY(row_count_mutex) = -1;

 protected:
  // The replica extent an edit's geometry must meet; empty: none.
  virtual const Geometry::Envelope* replica_extent_() const { return nullptr; }
  // The layer id for this source's datasets of the local replica.
  void give_replica_datasets_layer_id_();
  // The parent row of an attachment operation, or "Row not found.".
  Geodatabase::Cursor find_attachment_parent_(long long row_id);
  // Runs `body` as one unit: inside a transaction of its own (a savepoint
  // within the caller's), with this source's notifications held in a change
  // log of their own. On success the unit commits and the held changes go
  // out in one notification; on any failure it rolls back and notifies
  // nobody, so a malformed document leaves the cache as it was.
  void run_as_one_import_(const std::function<void()>& body);
  // The "attachmentInfos" members of the description the parser is in.
  void import_attachment_entries_(Common::JSON_parser& parser, Geodatabase::Cursor& parent);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
