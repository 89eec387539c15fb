// Index_definition: one index of a table or relationship-class table (its
// kind, name and columns in index order) and the rule by which an index
// gets its generated name from its table. A value type that owns its
// strings; one thread at a time.
#pragma once

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Field_definition;
class Table_definition;

class Index_definition {
 public:
  /// The generated-name prefixes are "IX_", "UX_" and "PK_"; a spatial index
  /// is the R*Tree table of the one geometry column.
  enum class Index_type : int { ordinary = 0, unique = 1, primary_key = 2, spatial = 3 };

  /// No name, no fields, an ordinary index until set_type.
  Index_definition() = default;
  Index_definition(std::string name, Index_type type) : type_(type), name_(std::move(name)) {}
  Index_definition(std::string name, Index_type type, std::string field);
  Index_definition(std::string name, Index_type type, std::string field1, std::string field2);
  Index_definition(std::string name, Index_type type, std::string field1, std::string field2, std::string field3);

  /// Equal types, names equal ignoring ASCII case (quotes count) and the same
  /// field names, byte for byte, in the same order.
  bool operator==(const Index_definition& other) const;
  bool operator!=(const Index_definition& other) const { return !(*this == other); }

  std::string get_name() const { return name_; }
  const std::string& get_name_() const { return name_; }
  std::vector<std::string> get_fields() const { return fields_; }
  const std::vector<std::string>& get_fields_() const { return fields_; }
  Index_type get_type() const { return type_; }
  void set_type(Index_type type) { type_ = type; }
  void add_field(const std::string& name) { fields_.push_back(name); }

  /// Replaces every field name equal (ASCII case ignored) to the field's name
  /// before its rename by the field's current name.
  void field_renamed_(const Field_definition& field);
  /// Gives the index its generated name in the table: a spatial index the
  /// quoted R*Tree name of the table's first geometry field; any other the
  /// prefix of its type, the table's trimmed name (at most 122 bytes), "_"
  /// and the first counter from 1 that no index of the table has (quotes and
  /// ASCII case ignored), the base shortened further while the name is not
  /// valid. Throws geodatabase_error 50 when the table has no name.
  /// Requires: a valid table name (table definitions enforce it).
  void auto_name(const Table_definition& table);

 private:
  Index_type type_ = Index_type::ordinary;
  std::string name_;                 // quoted or not
  std::vector<std::string> fields_;  // in index order
};

/// Whether an index of the vector has the name, unquoted and ignoring ASCII
/// case on both sides.
bool does_name_exist(const std::vector<Index_definition>& indexes, const std::string& name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
