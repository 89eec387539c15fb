// Feature_cache: the layers and tables of one feature service kept in one
// geodatabase file (write-ahead-log journal), one source per service layer:
// Data_source for tables, Feature_source for feature layers. The cache owns
// its database and sources by shared pointer; sources and the database live
// on while others hold them. Feature_cache::Transaction groups edits over
// every source and holds their notifications until commit. A cache and its
// sources are used from one thread at a time (no locks, except a source's
// row-count mutex); set_temp_folder may be called from any thread.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/core/value_types.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_array;
class JSON_object;
class JSON_value;
}  // namespace Common
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry
namespace Geodatabase {
class Coded_value_domain;
class Database;
class Domain;
class Field_definition;
class Range_domain;
class Relationship_class_definition;
class Table_definition;
class Transaction;
}  // namespace Geodatabase

namespace Map_renderer {

class Feature_cache : public std::enable_shared_from_this<Feature_cache> {
  // Only create and open make caches.
  class Private_key {
    friend class Feature_cache;
    Private_key() = default;
  };

 public:
  class Service_info;     // service_info.h
  class Data_source;      // data_source.h
  class Feature_source;   // feature_source.h
  class Transaction;      // feature_cache_transaction.h

  /// The domains a description defines, one entry per definition.
  using Domain_vector = std::vector<std::shared_ptr<Geodatabase::Domain>>;
  using Relationship_vector = std::vector<std::shared_ptr<Geodatabase::Relationship_class_definition>>;

  /// "GDB_ServiceItems", the table of the layer descriptions.
  static const std::string ms_service_info_table_name;
  /// The service's field-type tokens (exact, 13 entries).
  static const std::map<std::string, Geodatabase::Value_type> ms_field_types;
  /// The service's geometry-type tokens (exact, 5 entries).
  static const std::map<std::string, Geometry::Geometry::Geometry_type> ms_geometry_types;

  explicit Feature_cache(Private_key);
  Feature_cache(const Feature_cache&) = delete;
  Feature_cache& operator=(const Feature_cache&) = delete;
  virtual ~Feature_cache();

  /// A new cache file at the path with its service item table, in WAL
  /// journal mode. Without `replica` an existing file fails (code 29) and
  /// stays; with it a geodatabase there is replaced (any other file fails
  /// with code 25 and stays) and the new file, kept after the cache closes,
  /// gets a local per-layer replica. Failures are shared Common::Exception:
  /// a geodatabase error with its code and the message "<description>
  /// (code N): <additional information>", followed by " (file: <path>)"
  /// unless that names the file already; a JSON error with its message and
  /// code 0.
  static std::shared_ptr<Feature_cache> create(const std::string& path, bool replica);
  /// The cache of an existing file, its sources rebuilt from
  /// "GDB_ServiceItems" (or, when missing, "GDB_ServiceLayerInfo") in row
  /// order; `advanced` uses the stored advanced drawing infos. A file whose
  /// pages fail SQLite's quick check is refused first (code 9, SQLite's
  /// finding as the additional information); that check leaves indexes
  /// unchecked against their tables (the full check would take some four
  /// times as long), so a damaged index can answer wrongly. A service item
  /// row with a null id, name or description, or a stored description that
  /// is no layer description, is refused as damaged (code 9, naming the
  /// layer and the row: Geodatabase::corrupt_value_error). Failures as
  /// create; neither table: "Unable to open table \"GDB_ServiceItems\".".
  static std::shared_ptr<Feature_cache> open(const std::string& path, bool advanced);

  /// Adds a table source built from the layer description at the index of
  /// the data sources (the count appends; more: "Invalid data source
  /// index.") and stores the description as a new service item row.
  void insert_data_source(const std::shared_ptr<Common::JSON_object>& description, unsigned index);
  /// The same for a feature source, its geometry in the spatial reference
  /// ("Invalid feature source index.").
  void insert_feature_source(const std::shared_ptr<Common::JSON_object>& description, unsigned index,
                             const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);

  /// SQLite's process-wide folder of temporary files; empty restores its
  /// default. Made under SQLite's own mutexes (Geodatabase::Sqlite).
  static void set_temp_folder(const std::string& folder);
  /// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case, bytes in order.
  static std::string guid_to_string(const boost::uuids::uuid& guid);
  /// The name as it is when empty or an ASCII letter followed by ASCII
  /// letters, digits and "_"; otherwise in double quotes with inner quotes
  /// doubled.
  static std::string quote_identifier(const std::string& name);

  const std::vector<std::shared_ptr<Data_source>>& get_data_sources() const { return data_sources_; }
  const std::vector<std::shared_ptr<Feature_source>>& get_feature_sources() const { return feature_sources_; }
  const std::shared_ptr<Geodatabase::Database>& get_database() const { return database_; }

  // The translation of a layer description into a table definition
  // (feature_cache_schema.cpp), called by the sources' table setup in this
  // order. Own failures: shared Common::Exception "Invalid JSON." (code 0);
  // JSON and geodatabase errors pass unchanged. Names from the description
  // only ever become field and domain names, never SQL.

  /// The "fields" array: one field per element (geometry fields skipped),
  /// the object-id field by name, widths, editability, nullability and the
  /// field's domain.
  static void define_fields_(Geodatabase::Table_definition& table, Domain_vector& domains,
                             const std::shared_ptr<Common::JSON_value>& fields, const std::string& object_id_field);
  static void define_domain_(Geodatabase::Field_definition& field, Domain_vector& domains,
                             const std::shared_ptr<Common::JSON_object>& domain);
  static std::shared_ptr<Geodatabase::Range_domain> define_range_domain_(
      const std::string& name, Geodatabase::Value_type type, const std::shared_ptr<Common::JSON_value>& range);
  static std::shared_ptr<Geodatabase::Coded_value_domain> define_coded_domain_(
      const std::string& name, Geodatabase::Value_type type, const std::shared_ptr<Common::JSON_value>& codes);
  /// The "types" array as subtypes of the field; "Subtype field name is is
  /// required for subtypes." for an element without a subtype field.
  static void define_types_(Geodatabase::Table_definition& table, Domain_vector& domains,
                            const std::string& subtype_field, const std::shared_ptr<Common::JSON_value>& types);
  static void define_domains_for_subtype_(Geodatabase::Table_definition& table, Domain_vector& domains, int code,
                                          const std::shared_ptr<Common::JSON_value>& domains_value);
  /// The first template's prototype attributes as defaults (of the subtype;
  /// kNo_subtype: of the fields).
  static void define_default_values_(Geodatabase::Table_definition& table,
                                     const std::shared_ptr<Common::JSON_value>& templates, int subtype);
  static void define_relationships_(Relationship_vector& relationships,
                                    const std::shared_ptr<Common::JSON_value>& relationships_value);

  /// The subtype code that stands for none.
  static constexpr int kNo_subtype = -2147483647 - 1;

 private:
  // Creates the service item table.
  void initialize_();
  // Switches the file to WAL unless it is there (or read-only).
  void set_journal_mode_();
  // Rebuilds the sources from the stored service items.
  void rehydrate_(bool advanced);

  // Set by create or open, then only grown by the inserts.
  std::vector<std::shared_ptr<Data_source>> data_sources_;
  std::vector<std::shared_ptr<Feature_source>> feature_sources_;
  std::shared_ptr<Geodatabase::Database> database_;
  // Shared with the cache's data sources; see connection_mutex().
  std::shared_ptr<std::recursive_mutex> connection_mutex_ = std::make_shared<std::recursive_mutex>();

 public:
  /// Serialises the use of the cache's one connection by the threads that
  /// use its sources at once (a feature layer draws on loader threads,
  /// picks and selects on host threads, asks for rows on the map's queued
  /// thread and labels on the label engine's, while the application edits):
  /// the connection's statement cache and tables have no lock of their own.
  /// Held over each edit, and by every reader over a query and its cursor's
  /// life. Re-entrant (an import inserts rows). Taken after a feature
  /// layer's row-set mutex, before the map's and the label engine's locks.
  const std::shared_ptr<std::recursive_mutex>& connection_mutex() const { return connection_mutex_; }
};

/// The JSON value as a row value of the field type: null for JSON null;
/// int16 keeps the low 16 bits; GUIDs parsed with or without braces and
/// hyphens ("invalid uuid string" std::runtime_error otherwise); dates from
/// Unix milliseconds. Blob, geometry and raster throw
/// Common::Not_implemented_exception, other types "Invalid JSON."; a JSON
/// value of the wrong kind throws the JSON layer's type error (a non-string
/// for a text, XML or GUID field too).
Geodatabase::Row_value get_row_value(Geodatabase::Value_type type, const std::shared_ptr<Common::JSON_value>& value);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
