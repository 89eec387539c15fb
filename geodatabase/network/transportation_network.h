// Geodatabase::Transportation_network: an open network dataset. It holds the
// definition, the index files (schema and sixteen sections, owned), the
// source tables opened on first use, and the time-zone and historical
// profile tables read once at construction. Made only through
// Details::Transportation_network_schema::open and shared by its users. The
// lookup tables and the index are read-only after construction; the lazily
// filled table slots and the database reference are guarded by one mutex,
// so any thread may ask for source tables (the tables themselves, like the
// database, keep their own thread rules). The networks of one Database share
// its database use lock: a user that works a network's database from other
// threads than the opener's (the route task's solves) holds it meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/mutex.h"
#include "geodatabase/network/file_sections.h"
#include "geodatabase/network/network_index_schema.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/storage/item_cache.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Table;

class Transportation_network : public Item {
 public:
  /// Keeps the database and the definition (moved in), opens the index
  /// files beside the database (Network_index::open's failures) and reads
  /// the time-zone and profile tables the definition names. A time-zone
  /// attribute named without that attribute or without a time-zone table
  /// throws geodatabase_error 93 "Transportation_network::Transportation_network:
  /// ..." saying which; a table's own faults are 93 with its reader's name
  /// ("Transportation_network::read_time_zone_table_: ..."), then the table
  /// and what it holds.
  Transportation_network(std::shared_ptr<Database> db, Transportation_network_definition&& definition);
  Transportation_network(const Transportation_network&) = delete;
  Transportation_network& operator=(const Transportation_network&) = delete;
  ~Transportation_network() override;

  Item_type get_item_type() const override { return Item_type::network_dataset; }
  /// The database, empty after close_.
  std::shared_ptr<Database> get_database() const;
  const Transportation_network_definition& get_definition() const { return definition_; }
  /// The index read at construction, for the views' index readers.
  const Memory_mapped_network_index::Schema& get_schema() const { return schema_; }
  const Memory_mapped_network_index::File_sections& get_file_sections() const { return sections_; }

  /// The source's table (index order of the definition), opened on first
  /// use. A source index outside 0..count - 1 throws 92
  /// "Transportation_network::get_table_for_source"; a closed network's
  /// database is gone: std::bad_weak_ptr.
  std::shared_ptr<Table> get_table_for_source(int source);
  /// The source's catalog table id, read on first use (92
  /// "Transportation_network::get_table_id_for_source" out of range).
  long long get_table_id_for_source(int source);
  /// The first source whose table id is `table_id`, else -1.
  int get_source_index_for_table(long long table_id);

  /// Local time of the network's time zone `time_zone_id` (0: no zone, the
  /// time unchanged) to UTC and back. An id outside the time-zone table
  /// throws 92 with the operation's name.
  Common::Date_time convert_local_time_to_utc_time(int time_zone_id, const Common::Date_time& local) const;
  Common::Date_time convert_utc_time_to_local_time(int time_zone_id, const Common::Date_time& utc) const;

  /// base_seconds scaled by profile `profile`'s factor of the time slice
  /// holding millisecond_of_day of day day_number (days since 1970-01-01);
  /// unchanged outside the profiles' slices. Writes the slice's start and
  /// end either way. Requires: profiles read (slice duration > 0) and
  /// 1 <= profile <= get_profile_count() (checked: 92
  /// "Transportation_network::get_raw_historical_travel_seconds_at_time_").
  double get_raw_historical_travel_seconds_at_time_(double base_seconds, int profile, std::int64_t day_number,
                                                     std::int64_t millisecond_of_day,
                                                     Common::Date_time& slice_start_out,
                                                     Common::Date_time& slice_end_out) const;
  /// The profiles' shape: -1 each until a profiles table was read.
  std::int64_t get_slice_duration_milliseconds() const { return slice_duration_ms_; }
  std::int32_t get_first_slice_index() const { return first_slice_index_; }
  std::int32_t get_last_slice_index() const { return last_slice_index_; }
  std::int32_t get_slices_per_profile() const { return slices_per_profile_; }
  std::int32_t get_profile_count() const { return profile_count_; }
  /// The time-zone rule codes by time-zone id (entry 0 is 0); empty
  /// without a time-zone table.
  const std::vector<std::int32_t>& get_time_zone_codes() const { return time_zone_codes_; }

  /// Releases the database; the index and lookup tables stay readable.
  void close_();

  /// The database use lock of the network's database, shared by every
  /// network opened over that Database object (networks over separately
  /// opened databases have separate ones). Whoever queries the database or
  /// the source tables from another thread than the one that opened the
  /// database holds it for as long as it does (and releases every cursor
  /// before letting go); opening a network and this network's destruction
  /// take it. Nothing else in the geodatabase does. Lock order: this lock
  /// before the network's own lock; never taken while held (not recursive).
  Common::Mutex& get_database_use_mutex() const PELLTIDE_RETURN_CAPABILITY(*database_use_mutex_) {
    return *database_use_mutex_;
  }

 private:
  void read_time_zone_table_(Database& db);
  void read_historical_profiles_table_(Database& db);
  std::shared_ptr<Database> database_checked_() const PELLTIDE_REQUIRES(mutex_);
  std::int32_t time_zone_code_(int time_zone_id, const char* operation) const;

  // Set once in the constructor.
  const std::shared_ptr<Common::Mutex> database_use_mutex_;
  Transportation_network_definition definition_;
  Memory_mapped_network_index::Schema schema_;
  Memory_mapped_network_index::File_sections sections_;
  std::vector<std::int32_t> time_zone_codes_;
  std::int64_t slice_duration_ms_ = -1;
  std::int32_t first_slice_index_ = -1, last_slice_index_ = -1, slices_per_profile_ = -1, profile_count_ = -1;
  std::vector<float> profile_factors_;  // (p - 1) * slices + (s - first), -1 where missing

  // Filled on first use; guarded by mutex_.
  mutable Common::Mutex mutex_;
  std::shared_ptr<Database> database_ PELLTIDE_GUARDED_BY(mutex_);
  std::vector<std::shared_ptr<Table>> tables_ PELLTIDE_GUARDED_BY(mutex_);
  std::vector<long long> table_ids_ PELLTIDE_GUARDED_BY(mutex_);
};

namespace Details {

/// The database use lock of `db` (see get_database_use_mutex), made on
/// first request and shared while some network of `db` holds it. Any thread.
std::shared_ptr<Common::Mutex> get_database_use_mutex(const Database& db);

/// The catalog face of network datasets (item type 7). Catalog failures are
/// the catalog's (35 for a missing item).
class Transportation_network_schema {
 public:
  static std::vector<std::string> list(std::shared_ptr<Database>& db);
  static bool exists(std::shared_ptr<Database>& db, const std::string& name);
  static Transportation_network_definition describe(std::shared_ptr<Database>& db, const std::string& name);
  /// Stores the definition in the catalog (no index files are written) and
  /// opens it.
  static std::shared_ptr<Transportation_network> create(std::shared_ptr<Database>& db,
                                                        Transportation_network_definition& definition);
  /// The open network of that name (ignoring case) shared with earlier opens
  /// still held and not closed, else a new one remembered weakly. Under the
  /// database use lock of `db`, so that it may run while solves over the
  /// database's networks work on other threads.
  static std::shared_ptr<Transportation_network> open(std::shared_ptr<Database>& db, const std::string& name);
  static void close(const std::shared_ptr<Transportation_network>& network);
  /// Not supported: geodatabase_error 26.
  [[noreturn]] static void update(std::shared_ptr<Database>& db, Transportation_network_definition& definition);
  [[noreturn]] static void delete_item(std::shared_ptr<Database>& db, const std::string& name);
};

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
