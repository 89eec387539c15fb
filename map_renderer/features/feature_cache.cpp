/*
 * Creates or opens the geodatabase file behind a cache and turns its stored service item rows into
 * sources. A new file starts with an empty item table; an existing one has its pages checked
 * before its rows are read and made into table or feature sources. The two insert methods build a
 * source, add it to the list in memory and then store its description for the next open. Sources
 * receive the cache as a shared pointer, so one must already own the cache when they are built.
 */
#include "map_renderer/features/feature_cache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/json_exception.h"
#include "common/json_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache_errors.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/service_info.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr char kFeature_cache_no_service_table_[] = "Unable to open table \"GDB_ServiceItems\".";

// The cache object, or "Out of memory.".
std::shared_ptr<Feature_cache> feature_cache_allocate_(Feature_cache* (*make)(), const char* where) {
  // The callers pass in a lambda because the private key can be made only inside the class, which
  // this free function is not part of. Their new returns null when memory runs out instead of
  // throwing, and that becomes an error here.
  Feature_cache* cache = make();
  if (cache == nullptr) throw_feature_cache_error("Out of memory.", where);
  return std::shared_ptr<Feature_cache>(cache);
}

// SQLite's check of every page's structure, refusing a damaged file (code 9,
// SQLite's first finding and the table holding it as the text) before
// anything is read from it: some damage reads without an error and answers
// wrongly, as two swapped leaves of a table that a scan reads in full but a
// lookup by id partly misses.
void feature_cache_check_pages_(const std::shared_ptr<Geodatabase::Database>& db) {
  std::string finding = db->check_pages_();
  if (finding != "ok") throw Geodatabase::geodatabase_error(Geodatabase::database_corrupt, std::move(finding));
}

// The table of that name, null when the file has none (error 35 or none).
std::shared_ptr<Geodatabase::Table> feature_cache_open_if_present_(const std::shared_ptr<Geodatabase::Database>& db,
                                                                    const std::string& name) {
  try {
    return db->open<Geodatabase::Table>(name);
  } catch (const Geodatabase::geodatabase_error& e) {
    // Only a missing table becomes null. Any other error goes on to the caller, so a table that
    // exists but fails to open is not taken for an absent one and passed over for the second table
    // name.
    if (e.get_error() == Geodatabase::item_not_found) return nullptr;
    throw;
  }
}

}  // namespace

Feature_cache::Feature_cache(Private_key) {}

Feature_cache::~Feature_cache() = default;

std::shared_ptr<Feature_cache> Feature_cache::create(const std::string& path, bool replica) {
  static const char where[] =
      "static std::shared_ptr<Feature_cache> Kaldo_pelltide::Map_renderer::Feature_cache::create(const std::string&, "
      "bool)";
  std::shared_ptr<Feature_cache> cache = feature_cache_allocate_(
      [] { return new (std::nothrow) Feature_cache(Private_key()); }, where);
  run_converting_feature_cache_errors(where, path, [&] {
    // The replica's file is the app's to keep: an older geodatabase there is
    // replaced, any other file refused (25) and left.
    if (replica && Geodatabase::Sqlite::database_exists(path)) Geodatabase::Database::delete_database(path);
    cache->database_ = Geodatabase::Database::create_database(path, Geodatabase::Create_option::fail_existing, 4096);
    if (replica) cache->database_->create_local_replica("", Geodatabase::per_layer);
    cache->initialize_();
    cache->set_journal_mode_();
  });
  return cache;
}

std::shared_ptr<Feature_cache> Feature_cache::open(const std::string& path, bool advanced) {
  static const char where[] =
      "static std::shared_ptr<Feature_cache> Kaldo_pelltide::Map_renderer::Feature_cache::open(const std::string&, "
      "bool)";
  // The shared pointer exists before the file is read because rehydrate_ calls shared_from_this,
  // which throws on an object that no shared pointer owns.
  std::shared_ptr<Feature_cache> cache = feature_cache_allocate_(
      [] { return new (std::nothrow) Feature_cache(Private_key()); }, where);
  run_converting_feature_cache_errors(where, path, [&] {
    cache->database_ = Geodatabase::Database::open_database(path);
    feature_cache_check_pages_(cache->database_);
    cache->rehydrate_(advanced);
    cache->set_journal_mode_();
  });
  return cache;
}

void Feature_cache::initialize_() {
  static const char where[] = "void Kaldo_pelltide::Map_renderer::Feature_cache::initialize_()";
  using Geodatabase::Create_option;
  using Geodatabase::Field_definition;
  using Geodatabase::Value_type;
  Geodatabase::Table_definition definition(ms_service_info_table_name);
  // The rows describe the service and are not user edits, so the table stays out of change
  // tracking. ItemId, DatasetName and ItemInfo must be filled in each row, or rehydrate_ refuses
  // the file; AdvancedDrawingInfo may be null.
  definition.set_change_tracked(false);
  definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("ItemId", Value_type::int32, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("DatasetName", Value_type::text, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("ItemInfo", Value_type::text, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("AdvancedDrawingInfo", Value_type::text, 0), Create_option::fail_existing);
  if (!database_->create(definition, Create_option::fail_existing)) {
    throw_feature_cache_error("Unable to create table \"GDB_ServiceItems\".", where);
  }
}

void Feature_cache::set_journal_mode_() {
  {
    // The mode is read first so that a file already in WAL mode needs no switch. The block ends
    // the cursor before the switch below, as SQLite cannot change to WAL inside a transaction.
    Geodatabase::Cursor mode = database_->query("PRAGMA journal_mode;");
    if (mode.next() && Geodatabase::iequals(static_cast<std::string>(mode["journal_mode"]), "wal")) return;
  }
  try {
    Geodatabase::Command command = database_->create_command("PRAGMA journal_mode = WAL;");
    command.execute();
  } catch (const Geodatabase::geodatabase_error& e) {
    // A cache opened read-only keeps the journal it has.
    if (e.get_error() != Geodatabase::database_read_only) throw;
  }
}

void Feature_cache::rehydrate_(bool advanced) {
  static const char where[] = "void Kaldo_pelltide::Map_renderer::Feature_cache::rehydrate_(bool)";
  // The two possible tables differ in these three names, so they are variables, and the null
  // checks, reads and error texts below serve both. DatasetName and AdvancedDrawingInfo are read
  // under the same name from either.
  std::string table_name = ms_service_info_table_name;
  std::string id_column = "ItemId";
  std::string info_column = "ItemInfo";
  std::shared_ptr<Geodatabase::Table> table = feature_cache_open_if_present_(database_, table_name);
  if (!table) {
    table_name = "GDB_ServiceLayerInfo";
    id_column = "LayerId";
    info_column = "LayerInfo";
    table = feature_cache_open_if_present_(database_, table_name);
  }
  if (!table) throw_feature_cache_error(kFeature_cache_no_service_table_, where);
  const std::shared_ptr<Feature_cache> self = shared_from_this();
  Geodatabase::Cursor rows = table->query(Geodatabase::Query_filter());
  while (rows.next()) {
    // A stored row the cache cannot read, or a description in it that is no
    // layer description, is a damaged file: said so with the layer and row,
    // never with the JSON reader's text (which quotes the damaged bytes).
    const long long row = rows.get_id();
    const auto damaged = [&](const std::string& what, const std::string& field) {
      throw Geodatabase::corrupt_value_error(what, table_name, &row, field, database_->get_file());
    };
    // Must precede the conversions below. A row with a negative id is skipped only after this, so
    // it too has to have all three values.
    for (const std::string& column : {id_column, info_column, std::string("DatasetName")}) {
      if (rows[column].is_null()) damaged("The service item has no " + column + ".", column);
    }
    const int id = rows[id_column];
    if (id < 0) continue;
    // The column must exist either way; its text counts only when asked for.
    Geodatabase::Bound_row_value& advanced_value = rows["AdvancedDrawingInfo"];
    std::string advanced_text;
    if (advanced && !advanced_value.is_null()) advanced_text = static_cast<std::string>(advanced_value);
    const std::string info = rows[info_column];
    const std::string name = rows["DatasetName"];
    try {
      auto service_info = std::make_shared<const Service_info>(id, name, std::move(advanced_text),
                                                               std::make_shared<Common::JSON_object>(info));
      // The kind is tested right after this call and decides which of the two lists the source
      // joins. Rows are taken in cursor order, so each list keeps that order.
      service_info->setup_type_();
      if (service_info->kind == Service_info::kind_table) {
        data_sources_.push_back(Data_source::Feature_cache_access::open(self, service_info));
      } else {
        feature_sources_.push_back(Feature_source::Feature_cache_access::open(self, service_info));
      }
    } catch (const std::shared_ptr<Common::JSON_exception>&) {
      // Reached for JSON errors from parsing, from the type setup and from opening the source
      // alike. Geodatabase errors are not caught here and pass on as they are.
      damaged("The stored description of layer " + std::to_string(id) + " \"" + name + "\" is damaged.", info_column);
    }
  }
}

void Feature_cache::insert_data_source(const std::shared_ptr<Common::JSON_object>& description, unsigned index) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::insert_data_source(const "
      "std::shared_ptr<Common::JSON_object>&, unsigned int)";
  // The count itself is allowed and appends: with two sources, 0 to 2 pass and 3 is refused.
  // Testing first keeps the iterator arithmetic below within the vector.
  if (index > data_sources_.size()) throw_feature_cache_error("Invalid data source index.", where);
  auto service_info = std::make_shared<const Service_info>(description);
  const std::shared_ptr<Feature_cache> self = shared_from_this();
  run_converting_feature_cache_errors(where, database_->get_file(), [&] {
    std::shared_ptr<Data_source> source = Data_source::Feature_cache_access::create(self, service_info);
    data_sources_.insert(data_sources_.begin() + index, std::move(source));
  });
  // Comes last so that a source that could not be built leaves no item row behind. The index is
  // not handed over: it orders the list in memory, while open goes by row order.
  service_info->store(database_);
}

void Feature_cache::insert_feature_source(const std::shared_ptr<Common::JSON_object>& description, unsigned index,
                                          const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::insert_feature_source(const "
      "std::shared_ptr<Common::JSON_object>&, unsigned int, const std::shared_ptr<Geometry::Spatial_reference>&)";
  if (index > feature_sources_.size()) throw_feature_cache_error("Invalid feature source index.", where);
  auto service_info = std::make_shared<const Service_info>(description);
  const std::shared_ptr<Feature_cache> self = shared_from_this();
  run_converting_feature_cache_errors(where, database_->get_file(), [&] {
    // Building the source before touching the list means a failure leaves the list as it was. The
    // spatial reference goes to this call only and is not passed to store.
    std::shared_ptr<Feature_source> source =
        Feature_source::Feature_cache_access::create(self, service_info, spatial_reference);
    feature_sources_.insert(feature_sources_.begin() + index, std::move(source));
  });
  service_info->store(database_);
}

void Feature_cache::set_temp_folder(const std::string& folder) { Geodatabase::Sqlite::set_temp_directory(folder); }

std::string Feature_cache::guid_to_string(const boost::uuids::uuid& guid) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "{";
  for (int i = 0; i < 16; ++i) {
    // Hyphens go in before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits. A byte
    // AF is split into its high half, 10, for A and its low half, 15, for F.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += digits[guid.data[i] >> 4];
    text += digits[guid.data[i] & 0x0F];
  }
  text += '}';
  return text;
}

std::string Feature_cache::quote_identifier(const std::string& name) {
  const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The first character is tested apart because a digit may follow but not lead: ROAD_2 stays as
  // it is, 2_ROAD gets quotes. An empty name counts as plain before name[0] is looked at.
  bool plain = name.empty() || letter(static_cast<unsigned char>(name[0]));
  for (std::size_t i = 0; plain && i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    plain = letter(c) || (c >= '0' && c <= '9') || c == '_';
  }
  if (plain) return name;
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
