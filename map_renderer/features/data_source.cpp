/*
 * Builds the in-memory state of one table source and serves reads and change notices from it.
 * Setup runs first: the layer description either drives creation of domains and table in one
 * transaction, or an existing table is opened, and both paths then learn the field names from the
 * stored table. Queries and the row count depend on that setup. Row changes funnel through one
 * dispatch method, which either parks them in the front change log or adjusts the cached count and
 * calls the listeners. An import wraps its work in a transaction plus a temporary log, so its
 * changes surface only after the commit.
 */
#include "map_renderer/features/data_source.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "common/json_value.h"
#include "geodatabase/catalog/domain_schema.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/range_domain.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_cache_errors.h"
#include "map_renderer/features/service_info.h"
#include "map_renderer/settings/map_utilities.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Data_source_ = Feature_cache::Data_source;

// The table's service item tables, tried in turn: (table, id column, text
// column); null when the file has neither.
struct Data_source_service_table_ {
  std::shared_ptr<Geodatabase::Table> table;
  // The column names belong to whichever table was chosen, because the two tables name their
  // columns differently; a query has to use them together with that table.
  std::string id_column;
  std::string text_column;
};

// Tries the table named by the cache first and falls back to the second. Only item_not_found
// counts as absence and becomes null; any other geodatabase error is rethrown, so a damaged or
// locked file isn't mistaken for one without the table.
Data_source_service_table_ data_source_open_service_table_(const std::shared_ptr<Geodatabase::Database>& db) {
  const auto open = [&](const std::string& name) -> std::shared_ptr<Geodatabase::Table> {
    try {
      return db->open<Geodatabase::Table>(name);
    } catch (const Geodatabase::geodatabase_error& e) {
      if (e.get_error() == Geodatabase::item_not_found) return nullptr;
      throw;
    }
  };
  if (auto items = open(Feature_cache::ms_service_info_table_name)) return {items, "ItemId", "ItemInfo"};
  // The column names are filled in even when this open also yields null, so callers must test the
  // table and not the strings.
  return {open("GDB_ServiceLayerInfo"), "LayerId", "LayerInfo"};
}

}  // namespace

// Differs from open only in the flag it passes on and in the signature text used for errors. The
// nothrow form of new gives a null pointer, not std::bad_alloc, when memory for the object itself
// can't be had. The result has to be owned by a shared pointer, since run_as_one_import_ calls
// shared_from_this.
std::shared_ptr<Data_source_> Data_source_::Feature_cache_access::create(
    const std::shared_ptr<Feature_cache>& cache, const std::shared_ptr<const Service_info>& service_info) {
  return start_feature_cache_source(new (std::nothrow) Data_source(Construct_key(), cache), cache, service_info, true,
                           "static std::shared_ptr<Data_source> "
                           "Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::Feature_cache_access::create("
                           "const std::shared_ptr<Feature_cache>&, const std::shared_ptr<const Service_info>&)");
}

// Same path as create with the flag false, which setup_table_ takes as a demand that the table
// already exists.
std::shared_ptr<Data_source_> Data_source_::Feature_cache_access::open(
    const std::shared_ptr<Feature_cache>& cache, const std::shared_ptr<const Service_info>& service_info) {
  return start_feature_cache_source(new (std::nothrow) Data_source(Construct_key(), cache), cache, service_info, false,
                           "static std::shared_ptr<Data_source> "
                           "Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::Feature_cache_access::open("
                           "const std::shared_ptr<Feature_cache>&, const std::shared_ptr<const Service_info>&)");
}

// The cache is held weakly and the database strongly, so a source keeps the database alive but not
// its cache. With a null cache the source gets a private mutex, so connection_mutex can be locked
// without a null test.
Data_source_::Data_source(Construct_key, const std::shared_ptr<Feature_cache>& cache)
    : feature_cache(cache),
      database(cache ? cache->get_database() : nullptr),
      connection_mutex(cache ? cache->connection_mutex() : std::make_shared<std::recursive_mutex>()) {}

Data_source_::~Data_source() = default;

// Construction doesn't attach the log. Whoever makes it must also put its address into the
// source's change_logs, as run_as_one_import_ does.
Data_source_::Change_log::Change_log(std::shared_ptr<Data_source> source) : data_source(std::move(source)) {}

// change_logs holds raw pointers, so the address has to be gone before the log's memory is. The
// strong reference to the source keeps that vector alive until then, which is why it is released
// last. A log that was never attached, or was already detached, is simply not found.
Data_source_::Change_log::~Change_log() {
  if (data_source) {
    auto& logs = data_source->change_logs;
    logs.erase(std::remove(logs.begin(), logs.end(), this), logs.end());
  }
  changes.clear();
  extent.set_empty();
  data_source.reset();
}

void Data_source_::initialize_(const std::shared_ptr<Geodatabase::Database>& db,
                               const std::shared_ptr<const Service_info>& service_info, bool create) {
  static const char where[] =
      "virtual void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::initialize_(const "
      "std::shared_ptr<Geodatabase::Database>&, const std::shared_ptr<const Service_info>&, bool)";
  // The comparison is exact, including case, and comes before any member is set, so a rejected
  // description leaves the source untouched.
  if (service_info->description->get_string("type") != "Table") throw_feature_cache_error("Invalid JSON.", where);
  std::shared_ptr<Geometry::Spatial_reference> no_reference;
  // Geometry type 0 means no SHAPE field is added and a missing geometry field is no error. The
  // empty reference exists because the parameter is a non-const reference that setup_table_ may
  // overwrite.
  setup_table_(db, service_info, create, Geometry::Geometry::Geometry_type(0), no_reference);
}

void Data_source_::setup_table_(const std::shared_ptr<Geodatabase::Database>& db_in,
                                const std::shared_ptr<const Service_info>& service_info, bool create,
                                Geometry::Geometry::Geometry_type geometry_type,
                                std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::setup_table_(const "
      "std::shared_ptr<Geodatabase::Database>&, const std::shared_ptr<const Service_info>&, bool, "
      "Geometry::Geometry::Geometry_type, std::shared_ptr<Geometry::Spatial_reference>&)";
  using Geodatabase::Create_option;
  std::shared_ptr<Geodatabase::Database> db = db_in;
  const Common::JSON_object& description = *service_info->description;
  // The numeric id later selects this source's row in get_schema. The display name comes from the
  // description, while the table name comes from the service info; the two can differ.
  id = service_info->id;
  name = description.get_string("name");
  table_name = service_info->name;
  if (description.has_pair("capabilities")) {
    capabilities = parse_service_capabilities_(description.get_string("capabilities"));
  }

  if (create) {
    if (db->exists_(Geodatabase::Item_type::table, table_name)) {
      throw_feature_cache_error("Table \"" + table_name + "\" already exist.", where);
    }
    Geodatabase::Table_definition definition(table_name);
    if (description.has_pair("hasAttachments") && description.get_bool("hasAttachments")) {
      definition.enable_attachments();
    }
    if (geometry_type != Geometry::Geometry::Geometry_type(0)) {
      if (!spatial_reference) throw_feature_cache_error("Invalid JSON.", where);
      // A positive code identifies the reference by number; otherwise its text is stored. A code
      // of 4326 is passed as a number, while a code of 0 sends the text. The read-back loop below
      // makes the same split at 1.
      const int wkid = spatial_reference->get_ID();
      definition.add_field(wkid >= 1 ? Geodatabase::Field_definition("SHAPE", geometry_type, wkid)
                                     : Geodatabase::Field_definition("SHAPE", geometry_type,
                                                                     spatial_reference->get_text()),
                           Create_option::fail_existing);
      definition.add_index(
          Geodatabase::Index_definition("SHAPE_idx", Geodatabase::Index_definition::Index_type::spatial, "SHAPE"),
          Create_option::fail_existing);
    }
    // An absent "objectIdField" is handed on as an empty name.
    const std::string object_id_name =
        description.has_pair("objectIdField") ? description.get_string("objectIdField") : std::string();
    Feature_cache::Domain_vector domains;
    Feature_cache::define_fields_(definition, domains, description.get_JSON_value("fields"), object_id_name);
    if (description.has_pair("templates")) {
      Feature_cache::define_default_values_(definition, description.get_JSON_value("templates"),
                                            Feature_cache::kNo_subtype);
    }
    // A "types" member that is null is treated like a missing one, and "typeIdField" is read only
    // when there are types to define.
    if (description.has_pair("types") &&
        description.get_JSON_value("types")->get_value_type() != Common::JSON_value::value_null) {
      Feature_cache::define_types_(definition, domains, description.get_string("typeIdField"),
                                   description.get_JSON_value("types"));
    }
    if (description.has_pair("relationships")) {
      Feature_cache::Relationship_vector relationships;
      Feature_cache::define_relationships_(relationships, description.get_JSON_value("relationships"));
    }
    // Domains and table are created in one transaction, and commit is reached only after all of
    // them succeeded.
    std::unique_ptr<Geodatabase::Transaction> transaction = db->create_transaction();
    transaction->start();
    for (const std::shared_ptr<Geodatabase::Domain>& domain : domains) {
      const std::string& domain_name = domain->get_name();
      if (domain->get_item_type() == Geodatabase::Item_type::range_domain) {
        // A domain whose name is already in the database is reused without comparing its contents,
        // so several tables can share one. Without this test, fail_existing would reject the
        // second table that uses it.
        if (Geodatabase::Details::Range_domain_schema::exists(db, domain_name)) continue;
        if (!Geodatabase::Details::Range_domain_schema::create(
                db, static_cast<const Geodatabase::Range_domain&>(*domain), Create_option::fail_existing)) {
          throw_feature_cache_error("Unable to create range domain \"" + domain_name + "\".", where);
        }
      } else if (domain->get_item_type() == Geodatabase::Item_type::coded_value_domain) {
        if (Geodatabase::Details::Coded_value_domain_schema::exists(db, domain_name)) continue;
        if (!Geodatabase::Details::Coded_value_domain_schema::create(
                db, static_cast<const Geodatabase::Coded_value_domain&>(*domain), Create_option::fail_existing)) {
          throw_feature_cache_error("Unable to create coded value domain \"" + domain_name + "\".", where);
        }
      } else {
        throw_feature_cache_error("Unknown domain type for \"" + domain_name + "\".", where);
      }
    }
    if (description.has_pair("editFieldsInfo")) {
      // A null value is no object: the JSON layer refuses it.
      const std::shared_ptr<Common::JSON_value>& value = description.get_JSON_value("editFieldsInfo");
      if (value->get_value_type() != Common::JSON_value::value_object) throw_feature_cache_error("Invalid JSON.", where);
      const auto& info = static_cast<const Common::JSON_object&>(*value);
      // Missing keys become empty names. With only "creatorField" present, the call receives that
      // name and three empty strings.
      const auto field = [&](const char* key) { return info.has_pair(key) ? info.get_string(key) : std::string(); };
      // Tracking is set on the definition, so it must happen before db->create reads it below.
      definition.enable_editor_tracking(field("creatorField"), field("creationDateField"), field("editorField"),
                                        field("editDateField"));
    }
    table = db->create(definition, Create_option::fail_existing);
    if (!table) throw_feature_cache_error("Unable to create table \"" + table_name + "\".", where);
    transaction->commit();
  } else {
    if (!db->exists_(Geodatabase::Item_type::table, table_name)) {
      throw_feature_cache_error("Table \"" + table_name + "\" does not exist.", where);
    }
    table = db->open<Geodatabase::Table>(table_name);
  }

  // Runs after both creating and opening, so the field names come from the table as stored and not
  // from the description. Were a type to occur twice, the later field would win.
  for (const Geodatabase::Field_definition& field : table->describe().get_fields_()) {
    switch (field.get_type()) {
      case Geodatabase::Value_type::object_id:
        object_id_field = field.get_name();
        break;
      case Geodatabase::Value_type::global_id:
        global_id_field = field.get_name();
        break;
      case Geodatabase::Value_type::geometry: {
        geometry_field = field.get_name();
        std::shared_ptr<Geometry::Spatial_reference> stored;
        if (field.get_spatial_reference_code() >= 1) {
          stored = Geometry::Spatial_reference::create(field.get_spatial_reference_code());
        } else if (!field.get_spatial_reference_text().empty()) {
          stored = Geometry::Spatial_reference::create(field.get_spatial_reference_text());
        }
        // The caller's reference is replaced only when the stored one really differs, so an
        // equivalent object stays the same instance. A field with neither code nor text leaves the
        // caller's reference alone.
        if (stored && !are_spatial_references_equivalent(stored, spatial_reference)) spatial_reference = stored;
        break;
      }
      default:
        break;
    }
  }
  // Row queries by id are built from this name, so a source without it is refused here instead of
  // failing at the first query.
  if (object_id_field.empty()) throw_feature_cache_error("Unable to determine the OID field name.", where);
  if (geometry_type != Geometry::Geometry::Geometry_type(0) && geometry_field.empty()) {
    throw_feature_cache_error("Unable to determine the geometry field name.", where);
  }
}

// Collects bits piece by piece and settles "editing" at the end, so the order of the tokens
// doesn't matter. Unknown pieces are ignored. "Query,Editing" gives query plus create, update and
// delete, while "Create,Editing" gives create alone, because an explicit edit right outranks the
// general word.
std::uint32_t Data_source_::parse_service_capabilities_(const std::string& text) {
  static const std::pair<const char*, std::uint32_t> tokens[] = {
      {"query", capability_query},   {"create", capability_create},   {"update", capability_update},
      {"delete", capability_delete}, {"uploads", capability_uploads}, {"sync", capability_sync},
  };
  std::uint32_t bits = 0;
  bool editing = false;
  std::size_t start = 0;
  // The comparison includes equality so that an empty last piece ends the loop normally: for
  // "query," the second pass starts at 6, the text's length, reads an empty piece and moves start
  // to 7. Empty text makes one such pass and yields 0.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    // Spaces stay in the piece, so "query, sync" sets only the query bit: " sync" matches no
    // token.
    const std::string piece = text.substr(start, end - start);
    if (Geodatabase::iequals(piece, "editing")) {
      editing = true;
    } else {
      for (const auto& token : tokens) {
        if (Geodatabase::iequals(piece, token.first)) bits |= token.second;
      }
    }
    start = end + 1;
  }
  const std::uint32_t edits = capability_create | capability_update | capability_delete;
  if (editing && (bits & edits) == 0) bits |= edits;
  return bits;
}

Geodatabase::Cursor Data_source_::query(Geodatabase::Query_filter& filter) {
  static const char where[] =
      "Geodatabase::Cursor Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::query(Geodatabase::Query_filter&)";
  // The lambda runs inside the wrapper so that geodatabase errors raised by the table's query are
  // converted, with the database file at hand for the message.
  return run_converting_feature_cache_errors(where, database->get_file(), [&] { return table->query(filter); });
}

Geodatabase::Cursor Data_source_::query(const std::vector<long long>& ids) {
  Geodatabase::Query_filter filter;
  filter.set_where_clause(get_row_id_where_clause(ids));
  return query(filter);
}

// Each id first goes through the table's check_negative_id, so the clause holds the ids it
// returns, not necessarily those passed in. If 3 and 7 come back unchanged, the clause ends in "in
// (3, 7)". An empty list gives "in ()".
std::string Data_source_::get_row_id_where_clause(const std::vector<long long>& ids) const {
  std::string clause = Feature_cache::quote_identifier(object_id_field) + " in (";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) clause += ", ";
    clause += std::to_string(table->check_negative_id(ids[i]));
  }
  return clause + ")";
}

// Reads the stored text afresh on each call. A missing service table and a missing row raise
// different errors, the second naming the table that was actually searched.
std::string Data_source_::get_schema() {
  static const char where[] = "std::string Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::get_schema()";
  const Data_source_service_table_ service = data_source_open_service_table_(database);
  if (!service.table) throw_feature_cache_error("Unable to open table \"GDB_ServiceItems\".", where);
  Geodatabase::Query_filter filter;
  filter.set_where_clause(Feature_cache::quote_identifier(service.id_column) + " == " + std::to_string(id));
  Geodatabase::Cursor rows = service.table->query(filter);
  if (!rows.next()) {
    throw_feature_cache_error("Schema info not found in table \"" + service.table->describe().get_name() + "\".",
                              where);
  }
  return rows[service.text_column];
}

// Takes the connection mutex for the whole run, including the final dispatch. The mutex is
// recursive, so the body and listeners on this thread may call methods that lock it again, such as
// get_row_count.
void Data_source_::run_as_one_import_(const std::function<void()>& body) {
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex);
  std::unique_ptr<Geodatabase::Transaction> unit = database->create_transaction();
  unit->start();
  Change_log held(shared_from_this());
  // Dispatch feeds only the front log, so inserting there puts this unit's changes in its own log
  // even when a surrounding transaction has attached one. Appending would mix them into the outer
  // log, where a rollback of this unit couldn't remove them.
  change_logs.insert(change_logs.begin(), &held);
  const auto detach = [&] { change_logs.erase(std::remove(change_logs.begin(), change_logs.end(), &held), change_logs.end()); };
  try {
    body();
  } catch (...) {
    // The held changes are dropped together with the rows they describe, and the original
    // exception goes on to the caller.
    detach();
    unit->abort();
    throw;
  }
  // Must come before the dispatch below, which would otherwise append the held log to itself. Once
  // detached, the changes go to an outer log if there is one, else to the listeners.
  detach();
  unit->commit();
  // A body that reported nothing sends nothing. An empty notification would mean that unknown rows
  // changed and would discard the cached count.
  if (!held.changes.empty() || !held.extent.is_empty()) dispatch_data_changed_(held.changes, held.extent);
}

long long Data_source_::get_row_count() {
  // The connection mutex is taken before the row count mutex. Keep that order wherever both are
  // needed, or two threads could block each other.
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex);
  Common::Mutex_lock lock(row_count_mutex);
  // A negative value means unknown, so the table is counted only on the first call and after a
  // change without a row list.
  if (row_count < 0) row_count = table->get_row_count();
  return row_count;
}

void Data_source_::dispatch_data_changed_(const Changes& changes, const Geometry::Envelope& envelope) {
  if (!change_logs.empty()) {
    Change_log& log = *change_logs.front();
    // Grown geometrically: one row's change after another must not copy
    // the whole log each time.
    const std::size_t needed = log.changes.size() + changes.size();
    // With 100 entries in a capacity of 100, one more change needs 101 but reserves 200, so the
    // next 99 single changes copy nothing.
    if (log.changes.capacity() < needed) log.changes.reserve(std::max(needed, 2 * log.changes.capacity()));
    log.changes.insert(log.changes.end(), changes.begin(), changes.end());
    log.extent.merge(envelope);
    // Neither the cached count nor the listeners are touched while a log is attached; both wait
    // until the held changes are dispatched again without one.
    return;
  }
  {
    // The inner block releases the mutex before the callbacks run, so a listener can ask for the
    // row count.
    Common::Mutex_lock lock(row_count_mutex);
    if (row_count >= 0) {
      if (changes.empty()) {
        row_count = -1;
      } else {
        // Adjusting the count avoids a new table scan: from 10, two inserts, one delete and one
        // update lead to 11. An unknown count stays unknown, as there is no base to adjust.
        for (const auto& change : changes) {
          if (change.second == Data_changed_callback::inserted) ++row_count;
          if (change.second == Data_changed_callback::deleted) --row_count;
        }
      }
    }
  }
  // A copy: a listener may register or remove listeners while it runs.
  const std::vector<std::shared_ptr<Data_changed_callback>> callbacks = data_changed_callbacks;
  // The copied shared pointers also keep a listener alive that is removed during this loop; it is
  // still called for this change.
  for (const auto& callback : callbacks) callback->on_rows_changed_(changes, envelope);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
