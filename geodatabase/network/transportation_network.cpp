// The open network dataset: construction, the time-zone and profile tables,
// time conversion, historical travel times and the source tables.
#include "geodatabase/network/transportation_network.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_index.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "time_zones/rules/zone_names.h"
#include "time_zones/rules/zone_offsets.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

[[noreturn]] void transportation_network_fail(exceptions_geodatabase code, const std::string& text) {
  throw geodatabase_error(code, text);
}

// A table row whose object id lies outside 1 to the row count, which the
// network's numbering of its rows needs.
std::string transportation_network_row_text(const char* where, const char* what, const std::string& table, long long id,
                                            long long rows) {
  return std::string(where) + ": the " + what + " table \"" + table + "\" holds a row of object id " +
         std::to_string(id) + ", outside 1 to its " + std::to_string(rows) + " rows";
}

// Field names compared character by character in upper case.
bool transportation_network_same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The rules take 32-bit seconds; instants beyond are clamped (the rules end
// in 2038 anyway and keep the zero offsets the caller put in).
int transportation_network_seconds(const Common::Date_time& t) {
  const std::time_t s = t.to_time_t();
  return static_cast<int>(std::clamp<std::time_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The database use locks by Database object. A registry rather than a
// member of Database: the database's own thread rule stays what it is for
// every other user. An address reused by a later Database may get a lock
// still held alive by networks of an earlier one; they then only wait for
// each other, which is safe.
Common::Mutex transportation_network_use_registry_mutex_;
// Holds weak pointers only, so a lock lives as long as some holder of the shared pointer does and
// the registry never keeps one alive. The map itself is not destroyed at exit.
std::map<const Database*, std::weak_ptr<Common::Mutex>>& transportation_network_use_registry_()
    PELLTIDE_REQUIRES(transportation_network_use_registry_mutex_) {
  static auto* registry = new std::map<const Database*, std::weak_ptr<Common::Mutex>>();
  return *registry;
}

}  // namespace

namespace Details {

// Returns the one lock shared by everyone who asks with the same Database object. Each call first
// sweeps out entries whose lock has died, which keeps the map from growing as databases come and
// go.
std::shared_ptr<Common::Mutex> get_database_use_mutex(const Database& db) {
  Common::Mutex_lock lock(transportation_network_use_registry_mutex_);
  auto& registry = transportation_network_use_registry_();
  for (auto it = registry.begin(); it != registry.end();) {
    it = it->second.expired() ? registry.erase(it) : std::next(it);
  }
  // The subscript creates an empty entry for a new address; locking it yields null, and a new
  // mutex is made. The caller receives the only owning pointer, so it must hold on to it for as
  // long as it needs the lock.
  std::weak_ptr<Common::Mutex>& slot = registry[&db];
  std::shared_ptr<Common::Mutex> mutex = slot.lock();
  if (!mutex) {
    mutex = std::make_shared<Common::Mutex>();
    slot = mutex;
  }
  return mutex;
}

}  // namespace Details

// Everything that can refuse the dataset happens here: the index files are opened, then the
// time-zone and profile tables are read into memory. Later time conversions and historical times
// use those copies and need no database access. db must not be null, since it is dereferenced
// first.
Transportation_network::Transportation_network(std::shared_ptr<Database> db,
                                               Transportation_network_definition&& definition)
    : database_use_mutex_(Details::get_database_use_mutex(*db)), definition_(std::move(definition)) {
  const std::size_t sources = static_cast<std::size_t>(definition_.get_source_count());
  {
    Common::Mutex_lock lock(mutex_);
    database_ = db;
    tables_.resize(sources);
    // Tables and their ids are looked up on first request; a null table and an id of -1 mark a
    // source not asked for yet.
    table_ids_.assign(sources, -1);
  }
  // The costs' rows are checked as costs: a damaged one refuses its file.
  std::vector<std::int32_t> costs;
  for (std::size_t a = 0; a < definition_.get_attributes().size(); ++a) {
    if (definition_.get_attributes()[a].usage_type == Transportation_network_definition::Attribute_type::cost) {
      costs.push_back(static_cast<std::int32_t>(a));
    }
  }
  Memory_mapped_network_index::Network_index::open(
      Memory_mapped_network_index::Network_index::base_path(db->get_file(), definition_.get_name()), schema_,
      sections_, Memory_mapped_network_index::Network_index::Mapping::full, costs);
  if (!definition_.get_time_zone_attribute_name().empty()) {
    // A time-zone attribute is usable only if it is one of the network's attributes and a table
    // gives the zones its values refer to. Either one missing refuses the dataset before the table
    // is read.
    if (definition_.find_attribute(definition_.get_time_zone_attribute_name()) < 0 ||
        definition_.get_time_zone_table_name().empty()) {
      const std::string where = "Transportation_network::Transportation_network";
      const std::string named = where + ": the definition names the time-zone attribute \"" +
                                definition_.get_time_zone_attribute_name() + "\"";
      transportation_network_fail(
          exceptions_geodatabase::network_corrupt,
          named + (definition_.get_time_zone_table_name().empty() ? " but no time-zone table"
                                                                  : ", which is none of its attributes"));
    }
    read_time_zone_table_(*db);
  }
  if (!definition_.get_traffic_data().profiles_table_name.empty()) read_historical_profiles_table_(*db);
}

Transportation_network::~Transportation_network() {
  sections_.close();
  // The tables' statements go back to the database's statement cache, which
  // solves over the database's other networks may be using on other threads.
  Common::Mutex_lock use(*database_use_mutex_);
  // Taken after the database use lock. Code that needs both must keep this order, or two threads
  // could each wait for the lock the other holds.
  Common::Mutex_lock lock(mutex_);
  tables_.clear();
  database_.reset();
}

std::shared_ptr<Database> Transportation_network::get_database() const {
  Common::Mutex_lock lock(mutex_);
  return database_;
}

// Drops only this object's reference to the database. Tables already opened stay cached and can
// still be handed out, while a source not opened before now fails in database_checked_.
void Transportation_network::close_() {
  Common::Mutex_lock lock(mutex_);
  database_.reset();
}

// Fills time_zone_codes_ so that a time-zone id, which is the object id of its row, indexes the
// code directly.
void Transportation_network::read_time_zone_table_(Database& db) {
  static const char* const text = "Transportation_network::read_time_zone_table_";
  std::shared_ptr<Table> table = db.open<Table>(definition_.get_time_zone_table_name());
  const long long rows = table->get_row_count();
  // One element more than there are rows, because ids start at 1: three rows give elements 0 to 3.
  // Element 0 belongs to no row.
  time_zone_codes_.assign(static_cast<std::size_t>(rows + 1), 0);
  Cursor cursor = table->query(Query_filter());
  while (cursor.next()) {
    const long long k = cursor.get_id();
    // Checked before the id is used as an index. Deleted rows can leave ids above the row count,
    // and such a table is refused.
    if (k < 1 || k > rows) {
      transportation_network_fail(
          exceptions_geodatabase::network_corrupt,
          transportation_network_row_text(text, "time-zone", definition_.get_time_zone_table_name(), k, rows));
    }
    const Bound_row_value& name = cursor["MSTIMEZONE"];
    time_zone_codes_[static_cast<std::size_t>(k)] =
        name.is_null() ? 0 : Time_zones::windows_string_to_switch_code(static_cast<std::string>(name));
  }
}

// Loads the slice factors of all profiles into one flat array, row after row. The slice columns
// are found by position: those from the first to the last named field, in table order, each count
// as one slice.
void Transportation_network::read_historical_profiles_table_(Database& db) {
  static const char* const text = "Transportation_network::read_historical_profiles_table_";
  const Transportation_network_definition::Traffic_data& traffic = definition_.get_traffic_data();
  std::shared_ptr<Table> table = db.open<Table>(traffic.profiles_table_name);
  const std::vector<Field_definition>& fields = table->describe().get_fields_();
  std::size_t first = 0;
  while (first < fields.size() && !transportation_network_same_name(fields[first].get_name(),
                                                                     traffic.first_time_slice_field_name)) {
    ++first;
  }
  // The search starts at the first slice field, so a single field may be both first and last, but
  // a last field placed before the first is reported as missing.
  std::size_t last = first;
  while (last < fields.size() &&
         !transportation_network_same_name(fields[last].get_name(), traffic.last_time_slice_field_name)) {
    ++last;
  }
  const std::string profiles = std::string(text) + ": the profiles table \"" + traffic.profiles_table_name + "\"";
  if (first == fields.size() || last == fields.size()) {
    transportation_network_fail(
        exceptions_geodatabase::network_corrupt,
        profiles + " has no time-slice field \"" +
            (first == fields.size() ? traffic.first_time_slice_field_name : traffic.last_time_slice_field_name) +
            (first == fields.size() ? "\"" : "\" after its first one"));
  }
  // A slice length of 0 or less would divide by zero below and make every
  // slice the same instant: the definition is inconsistent.
  if (traffic.time_slice_minutes <= 0 || traffic.first_time_slice_start < 0) {
    transportation_network_fail(exceptions_geodatabase::network_corrupt,
                                std::string(text) + ": the traffic data gives time slices of " +
                                    std::to_string(traffic.time_slice_minutes) + " minutes from minute " +
                                    std::to_string(traffic.first_time_slice_start) +
                                    " of the day (slices of at least a minute from minute 0 or later)");
  }
  std::vector<std::string> slice_fields;
  for (std::size_t k = first; k <= last; ++k) slice_fields.push_back(fields[k].get_name());
  const std::int32_t slices = static_cast<std::int32_t>(slice_fields.size());
  const long long rows = table->get_row_count();
  // Dividing the limit avoids overflowing the product. With 96 slices, 2147483647 / 96 allows up
  // to 22369621 profiles.
  if (rows > std::numeric_limits<std::int32_t>::max() / std::max(slices, 1)) {
    transportation_network_fail(exceptions_geodatabase::network_corrupt, profiles + " holds " + std::to_string(rows) +
                                                                             " profiles of " + std::to_string(slices) +
                                                                             " slices, more than 2^31 factors");
  }
  // The -1 stays wherever a slice is null. Multiplied by a positive base time it gives a negative
  // result, by which the traffic evaluator recognises a slice without data and takes its fallback.
  std::vector<float> factors(static_cast<std::size_t>(rows) * static_cast<std::size_t>(slices), -1.0f);
  // Without a travel-time field in the join table, the columns are taken as speed factors and
  // inverted into time factors: half the speed, 0.5, becomes twice the time, 2.0.
  const bool speed_factors = traffic.join_table_travel_time_field_name.empty();
  Cursor cursor = table->query(Query_filter());
  while (cursor.next()) {
    const long long p = cursor.get_id();
    if (p < 1 || p > rows) {
      transportation_network_fail(
          exceptions_geodatabase::network_corrupt,
          transportation_network_row_text(text, "profiles", traffic.profiles_table_name, p, rows));
    }
    for (std::int32_t k = 0; k < slices; ++k) {
      const Bound_row_value& value = cursor[slice_fields[static_cast<std::size_t>(k)]];
      if (value.is_null()) continue;
      const double v = static_cast<double>(value);
      // Profile p starts at (p - 1) * slices, so with 4 slices, slice 1 of profile 3 is element 9.
      // get_raw_historical_travel_seconds_at_time_ computes the same position.
      factors[static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(slices) + static_cast<std::size_t>(k)] =
          static_cast<float>(speed_factors ? 1.0 / v : v);
    }
  }
  // The members are set only after the whole table has been read, so a failure above leaves them
  // untouched.
  slice_duration_ms_ = static_cast<std::int64_t>(traffic.time_slice_minutes) * 60000;
  // Slices are numbered from midnight, not from the first column. A start at minute 300 with
  // 15-minute slices makes the first one 20, and 60 columns then end at slice 79.
  first_slice_index_ = traffic.first_time_slice_start / traffic.time_slice_minutes;
  last_slice_index_ = first_slice_index_ + slices - 1;
  slices_per_profile_ = slices;
  profile_count_ = static_cast<std::int32_t>(rows);
  profile_factors_ = std::move(factors);
}

// Scales the base time by the profile's factor for the slice containing the given moment, and
// reports that slice's bounds so that the caller knows how long the rate holds. The result is
// negative when the slice has no factor and the base time is positive.
double Transportation_network::get_raw_historical_travel_seconds_at_time_(
    double base_seconds, int profile, std::int64_t day_number, std::int64_t millisecond_of_day,
    Common::Date_time& slice_start_out, Common::Date_time& slice_end_out) const {
  if (slice_duration_ms_ <= 0 || profile < 1 || profile > profile_count_) {
    transportation_network_fail(exceptions_geodatabase::invalid_argument,
                                "Transportation_network::get_raw_historical_travel_seconds_at_time_");
  }
  // With 15-minute slices, 08:07:30 is millisecond 29250000, which falls in slice 32, from 08:00
  // to 08:15.
  const std::int64_t s = millisecond_of_day / slice_duration_ms_;
  slice_start_out = Common::Date_time::from_unix_milliseconds(day_number * 86400000 + s * slice_duration_ms_);
  slice_end_out = slice_start_out + Common::Date_time::milliseconds(slice_duration_ms_);
  // Outside the hours the profile covers, the base time applies unscaled. The bounds are still
  // those of one slice, so a walk moves on step by step until it reaches the covered hours.
  if (s < first_slice_index_ || s > last_slice_index_) return base_seconds;
  return base_seconds * profile_factors_[static_cast<std::size_t>(profile - 1) *
                                             static_cast<std::size_t>(slices_per_profile_) +
                                         static_cast<std::size_t>(s - first_slice_index_)];
}

// Rejects an id beyond the table, naming the calling operation in the error. Without a time-zone
// table the vector has no elements, so every id is rejected; the callers therefore handle id 0
// themselves.
std::int32_t Transportation_network::time_zone_code_(int time_zone_id, const char* operation) const {
  if (time_zone_id < 0 || static_cast<std::size_t>(time_zone_id) >= time_zone_codes_.size()) {
    transportation_network_fail(exceptions_geodatabase::invalid_argument, operation);
  }
  return time_zone_codes_[static_cast<std::size_t>(time_zone_id)];
}

Common::Date_time Transportation_network::convert_utc_time_to_local_time(int time_zone_id,
                                                                         const Common::Date_time& utc) const {
  // Id 0 means no conversion and needs no table.
  if (time_zone_id == 0) return utc;
  const int code = time_zone_code_(time_zone_id, "Transportation_network::convert_utc_time_to_local_time");
  int standard = 0, daylight = 0;
  Time_zones::get_offset_for_tz(code, transportation_network_seconds(utc), standard, daylight);
  // Both offsets are in seconds and are added: -18000 standard and 3600 daylight turn 16:00 UTC
  // into 12:00 local time.
  return utc + Common::Date_time::milliseconds(static_cast<std::int64_t>(standard + daylight) * 1000);
}

// The rules are looked up by UTC, which is not known yet, so the conversion takes two steps: the
// standard offset gives an approximate instant, and the daylight offset is then read at that
// instant.
Common::Date_time Transportation_network::convert_local_time_to_utc_time(int time_zone_id,
                                                                         const Common::Date_time& local) const {
  if (time_zone_id == 0) return local;
  const int code = time_zone_code_(time_zone_id, "Transportation_network::convert_local_time_to_utc_time");
  int standard = 0, daylight = 0;
  Time_zones::get_offset_for_tz(code, transportation_network_seconds(local), standard, daylight);
  // Only the standard offset of the first lookup is used, because its daylight part was read at
  // the local time taken as if it were UTC. Local 12:00 at -18000 gives 17:00 here, and a daylight
  // offset of 3600 then gives 16:00 UTC.
  const Common::Date_time t = local - Common::Date_time::milliseconds(static_cast<std::int64_t>(standard) * 1000);
  int standard_at_t = 0;
  // Cleared so that the first lookup's daylight offset is not applied when the second lookup
  // leaves its outputs as they are.
  daylight = 0;
  Time_zones::get_offset_for_tz(code, transportation_network_seconds(t), standard_at_t, daylight);
  return t - Common::Date_time::milliseconds(static_cast<std::int64_t>(daylight) * 1000);
}

// The caller must hold mutex_, as both callers here do. After close_ there is no database and
// std::bad_weak_ptr is thrown.
std::shared_ptr<Database> Transportation_network::database_checked_() const {
  if (!database_) throw std::bad_weak_ptr();
  return database_;
}

std::shared_ptr<Table> Transportation_network::get_table_for_source(int source) {
  Common::Mutex_lock lock(mutex_);
  if (source < 0 || source >= definition_.get_source_count()) {
    transportation_network_fail(exceptions_geodatabase::invalid_argument,
                                "Transportation_network::get_table_for_source");
  }
  // The slot is a reference, so the opened table is kept and later calls return the same object.
  // If opening throws, the slot stays empty and the next call tries again.
  std::shared_ptr<Table>& slot = tables_[static_cast<std::size_t>(source)];
  if (!slot) slot = database_checked_()->open<Table>(definition_.get_sources()[static_cast<std::size_t>(source)].name);
  return slot;
}

long long Transportation_network::get_table_id_for_source(int source) {
  Common::Mutex_lock lock(mutex_);
  if (source < 0 || source >= definition_.get_source_count()) {
    transportation_network_fail(exceptions_geodatabase::invalid_argument,
                                "Transportation_network::get_table_id_for_source");
  }
  long long& id = table_ids_[static_cast<std::size_t>(source)];
  if (id >= 0) return id;
  const std::shared_ptr<Table>& table = tables_[static_cast<std::size_t>(source)];
  // An open table already knows its id. Otherwise only the schema is read, and the table is not
  // opened or cached just for its id.
  if (table) {
    id = table->describe().get_dataset_id();
  } else {
    std::shared_ptr<Database> db = database_checked_();
    id = Details::Table_schema::describe(db, definition_.get_sources()[static_cast<std::size_t>(source)].name)
             .get_dataset_id();
  }
  return id;
}

// Returns the first source whose table has the id, or -1. The lock is taken anew for each source,
// so this must not be called with mutex_ held. The first search may read the schema of every
// source up to the match; later ones use the cached ids.
int Transportation_network::get_source_index_for_table(long long table_id) {
  for (int s = 0; s < definition_.get_source_count(); ++s) {
    if (get_table_id_for_source(s) == table_id) return s;
  }
  return -1;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
