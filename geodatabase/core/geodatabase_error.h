// The one exception of the geodatabase engine (geodatabase_error: a code and
// an optional text), the codes with their English messages, the translation of
// SQLite result codes, and the name order and small helpers the engine shares.
// Plain values and stateless functions: any thread.
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {

/// The codes of geodatabase_error, held in 32 bits. Codes 0 to 94 have a
/// message (geodatabase_error_message); 95 to 99 are raised by later parts
/// of the engine and read "Unknown geodatabase error" like every other value.
enum exceptions_geodatabase : int {
  sql_statement_invalid = 0,
  sqlite_internal_error = 1,
  access_permission_denied = 2,
  callback_abort = 3,
  database_locked = 4,
  table_locked = 5,
  database_read_only = 6,
  operation_interrupted = 7,
  disk_io_error = 8,
  database_corrupt = 9,
  invalid_op_code = 10,
  database_full = 11,
  database_cannot_open = 12,
  lock_protocol_error = 13,
  database_empty = 14,
  schema_changed = 15,
  value_too_big = 16,
  value_out_of_range = 17,
  constraint_violation = 18,
  data_type_mismatch = 19,
  sqlite_misuse = 20,
  not_supported_on_os = 21,
  authorization_denied = 22,
  auxiliary_format_error = 23,
  bind_parameter_out_of_range = 24,
  not_a_database = 25,
  not_implemented = 26,
  unimplemented_virtual = 27,
  invalid_xml = 28,
  database_already_exists = 29,
  database_not_found = 30,
  name_too_long = 31,
  shape_type_not_supported = 32,
  raster_not_supported = 33,
  one_to_one_violation = 34,
  item_not_found = 35,
  coded_value_exists = 36,
  coded_value_missing = 37,
  wrong_item_type = 38,
  oid_globalid_nullable = 39,
  default_value_not_supported = 40,
  table_not_editable = 41,
  field_not_found = 42,
  field_already_exists = 43,
  cannot_alter_field_type = 44,
  cannot_alter_field_width = 45,
  cannot_make_not_nullable = 46,
  cannot_make_editable = 47,
  cannot_make_deletable = 48,
  cannot_change_geometry = 49,
  table_must_be_named = 50,
  type_not_supported_by_domain = 51,
  range_minimum_above_maximum = 52,
  attributed_relationship_geometry = 53,
  cannot_delete_relationship_key = 54,
  null_row_value = 55,
  multiple_statements = 56,
  no_statement = 57,
  search_geometry_without_geometry = 58,
  transaction_already_started = 59,
  transaction_not_started = 60,
  shape_needs_z = 61,
  shape_needs_m = 62,
  shape_must_not_have_z = 63,
  shape_must_not_have_m = 64,
  wrong_shape_type = 65,
  field_type_not_updatable = 66,
  no_rows_affected = 67,
  invalid_subtype = 68,
  subtype_field_not_integer = 69,
  subtypes_not_enabled = 70,
  subtype_exists = 71,
  duplicate_special_field = 72,
  cannot_delete_field = 73,
  index_exists = 74,
  index_not_found = 75,
  cursor_not_on_row = 76,
  internal_error = 77,
  managed_field = 78,
  item_exists = 79,
  invalid_spatial_index_name = 80,
  spatial_index_required = 81,
  reserved_name = 82,
  change_tracked_schema = 83,
  invalid_date = 84,
  no_changes = 85,
  no_sync_replica = 86,
  storage_type_not_supported = 87,
  not_supported_by_replica_model = 88,
  replica_generation_error = 89,
  no_uploads_to_acknowledge = 90,
  last_write_time_in_future = 91,
  invalid_argument = 92,
  network_corrupt = 93,
  network_unreadable = 94,
  delta_copy_error = 95,
  not_change_tracked = 96,
  network_index_open_error = 97,
  network_index_read_error = 98,
  sync_lock_error = 99,
};

/// Every failure of the geodatabase engine. Thrown by value, caught by
/// reference. what() reads "<message> (code N)", then ": <additional
/// information>" when there is some, so a caller that catches only
/// std::exception still sees what failed.
class geodatabase_error : public std::exception {
 public:
  /// The code, no additional information.
  explicit geodatabase_error(exceptions_geodatabase code) : code_(code) { compose_what_(); }
  geodatabase_error(exceptions_geodatabase code, std::string additional_information)
      : code_(code), additional_information_(std::move(additional_information)) {
    compose_what_();
  }
  /// From a SQLite result code: the code is translate(sqlite_result), so
  /// SQLite's out of memory throws std::bad_alloc instead.
  explicit geodatabase_error(int sqlite_result);
  geodatabase_error(int sqlite_result, std::string additional_information);

  geodatabase_error(const geodatabase_error&) = default;
  geodatabase_error& operator=(const geodatabase_error&) = default;
  /// Takes the text over; the source's text is left empty.
  geodatabase_error(geodatabase_error&& other) noexcept
      : std::exception(other),
        code_(other.code_),
        additional_information_(std::move(other.additional_information_)),
        what_(other.what_) {
    other.additional_information_.clear();
  }
  geodatabase_error& operator=(geodatabase_error&&) = default;
  ~geodatabase_error() override = default;

  exceptions_geodatabase get_error() const { return code_; }
  std::string get_additional_information() const { return additional_information_; }
  const char* what() const noexcept override { return what_ ? what_->c_str() : "geodatabase error"; }

 private:
  // Composed once, shared by copies: copying an exception must not throw.
  void compose_what_();

  exceptions_geodatabase code_;
  std::string additional_information_;
  std::shared_ptr<const std::string> what_;
};

/// Runs `body` and returns its result; a geodatabase_error it throws without
/// additional information is thrown again with the same code and `name` as
/// that text (a damaged file then says which of its items is damaged).
template <class Body>
auto run_naming_failures(const std::string& name, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const geodatabase_error& error) {
    if (!error.get_additional_information().empty()) throw;
    throw geodatabase_error(error.get_error(), name);
  }
}

/// The text followed by " (file: <file>)", unless the file is empty or the
/// text names it already: how a failure of what a file holds names the file.
std::string text_naming_file(std::string text, const std::string& file);

/// The geodatabase's error for a stored value that cannot be read, the
/// corrupt data of a file: database_corrupt with "<what> Table: <table>,
/// object id: <id>, field: <field>" naming the file as text_naming_file
/// does; the object id is left out when `object_id` is null.
geodatabase_error corrupt_value_error(const std::string& what, const std::string& table, const long long* object_id,
                                      const std::string& field, const std::string& file);

/// The refusal of a call on an open item (a table, a relationship class)
/// that its holder keeps after the item was deleted from the file, or closed:
/// item_not_found with "The <kind> was deleted. <Label>: <name>" ("closed"
/// for a closed one), e.g. "The table was deleted. Table: Parcels".
geodatabase_error item_gone_error(const char* kind, const char* label, const std::string& name, bool deleted);

/// The geodatabase code of a primary SQLite result code: 1..6 → 0..5,
/// 8..18 → 6..16, 19..26 → 18..25, everything else (success, row, done,
/// negative and extended codes) → 77. Out of memory (7) throws
/// std::bad_alloc.
exceptions_geodatabase translate(int sqlite_result);

/// The English message of a code; "Unknown geodatabase error" outside 0..94.
std::string geodatabase_error_message(exceptions_geodatabase code);

/// Names in order without regard to letter case (ASCII upper-casing); when
/// either name is quoted both are compared unquoted. The key order of every
/// name-keyed map of the engine.
struct iless {
  bool operator()(const std::string& a, const std::string& b) const;
};

/// Whether a candidate name (unquoted first) equals the held name without
/// regard to letter case. Definitions with a get_name() are tested by name.
class name_equals {
 public:
  explicit name_equals(std::string name) : name_(std::move(name)) {}
  bool operator()(const std::string& candidate) const;
  template <class Definition>
  auto operator()(const Definition& definition) const -> decltype(definition.get_name(), bool()) {
    return (*this)(std::string(definition.get_name()));
  }

 private:
  std::string name_;  // set once by the constructor
};

/// Whether the names are equal ignoring ASCII letter case, in full.
bool iequals(const std::string& a, const std::string& b);

/// Whether anything exists at the path (asked of the system, without opening
/// it); false for an empty path or one that cannot be checked. Never throws.
bool file_exists(const std::string& path);

/// The number in exactly `length` characters (no terminator needed): an
/// optional "-", digits, an optional "." with fraction digits, an optional
/// "e", one sign character ("-" negative, any other positive) and exponent
/// digits. Other characters end the part they stand in. The exponent stops
/// being applied once the value is 0 or infinite, so the time is bounded by
/// the length.
double extract_floating_pt_from_buffer(const char* buffer, const unsigned& length);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
