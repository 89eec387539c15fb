// Field_definition: one field (column) of a geodatabase table or feature
// class: name (with one pending rename), value type, width, flags, alias and
// model name, the domain and default value overall and per subtype, and for
// a geometry field its shape type, z and m, spatial reference and storage.
// A value type (copies share the spatial reference record); one thread at a
// time. string_to_number reads numbers out of declared column types.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/core/value_types.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Spatial_ref;
class Xml_reader;
class Xml_writer;

/// Whether a field allows null.
enum class Nullable : int { not_nullable = 0, nullable = 1 };

class Field_definition {
 public:
  using Geometry_storage = Geodatabase::Geometry_storage;
  using Geometry_type = Geometry::Geometry::Geometry_type;

  /// No name, type 0, width 0; nullable, editable and deletable.
  Field_definition() = default;
  /// Nullable as given; editable and deletable whatever the type.
  Field_definition(const std::string& name, Value_type type, Nullable nullable, int width);
  /// Object id (9) and global id (10) fields are neither nullable nor
  /// editable, object id fields not deletable; every other field is all three.
  Field_definition(const std::string& name, Value_type type, int width);
  /// A geometry field (type 12) of the shape type in the spatial reference of
  /// the well-known id or of the coordinate system text; failures of
  /// Spatial_ref::create pass through.
  Field_definition(const std::string& name, Geometry_type shape_type, int wkid);
  Field_definition(const std::string& name, Geometry_type shape_type, const std::string& spatial_reference_text);
  Field_definition(const Field_definition& other);
  Field_definition(Field_definition&& other) noexcept = default;
  ~Field_definition();
  /// Copies everything but the name's letter case when both names are equal
  /// ignoring case and the other has no lower-case letter, and the width when
  /// the other's is 0.
  Field_definition& operator=(const Field_definition& other);
  /// Takes every member as it is, so that moves inside containers are exact.
  Field_definition& operator=(Field_definition&& other) noexcept = default;

  /// Equal names, aliases, model names and domains ignoring case; equal type
  /// and flags; widths equal or either 0; the same subtype domains (case
  /// sensitive) and defaults; the same well-known id when both have a spatial
  /// reference. The previous name and the storage are not compared.
  bool operator==(const Field_definition& other) const;
  bool operator!=(const Field_definition& other) const { return !(*this == other); }

  const std::string& get_name() const { return name_; }
  /// The current name becomes the previous name, then the new one is taken.
  void set_name(const std::string& name);
  bool is_renamed_() const { return !previous_name_.empty(); }
  /// The previous name while a rename is pending, else the name.
  const std::string& get_original_name_() const { return previous_name_.empty() ? name_ : previous_name_; }
  void clear_change_tracking_() { previous_name_.clear(); }

  Value_type get_type() const { return type_; }
  /// Object id and global id also clear nullable and editable (deletable
  /// false for object id, true for global id); other types keep the flags.
  void set_type(Value_type type);
  int get_width() const { return width_; }
  void set_width(int width) { width_ = width; }
  bool get_nullable() const { return nullable_; }
  /// True on an object id or global id field throws geodatabase_error 39.
  void set_nullable(bool nullable);
  bool get_editable() const { return editable_; }
  void set_not_editable() { editable_ = false; }
  bool get_deletable() const { return deletable_; }
  void set_not_deletable() { deletable_ = false; }

  const std::string& get_domain() const { return domain_; }
  void set_domain(const std::string& domain) { domain_ = domain; }
  void remove_domain() { domain_.clear(); }
  /// The subtype's own domain; empty when it has none (the field's domain is
  /// no fall-back).
  std::string get_domain_for_subtype(int subtype) const;
  void set_domain_for_subtype(int subtype, const std::string& domain) { subtype_domains_[subtype] = domain; }
  void remove_domain_from_subtype(int subtype) { subtype_domains_.erase(subtype); }
  /// The subtype codes that have a domain, ascending.
  std::vector<int> get_subtypes_for_domains() const;

  /// A copy of the default value; null when there is none.
  Row_value get_default_value() const;
  /// Throws geodatabase_error 19 unless the value's type is the field's.
  void set_default_value(const Row_value& value);
  void remove_default_value() { default_value_.reset(); }
  /// The subtype's own default; null when it has none.
  Row_value get_default_value_for_subtype(int subtype) const;
  /// Throws 19 unless the value's type is the field's.
  void set_default_value_for_subtype(int subtype, const Row_value& value);
  void remove_default_value_from_subtype(int subtype) { subtype_defaults_.erase(subtype); }
  /// Drops every per-subtype domain and default.
  void remove_subtypes();

  Geometry_type get_shape_type() const { return shape_type_; }
  void set_shape_type(Geometry_type shape_type) { shape_type_ = shape_type; }
  bool get_has_z() const { return has_z_; }
  void set_has_z(bool has_z) { has_z_ = has_z; }
  bool get_has_m() const { return has_m_; }
  void set_has_m(bool has_m) { has_m_ = has_m; }
  Geometry_storage get_geometry_storage() const { return geometry_storage_; }
  /// Only 1 (ogc) is supported; anything else throws geodatabase_error 87.
  void set_geometry_storage(Geometry_storage storage);

  /// The shared spatial reference record; empty for a field without one.
  const std::shared_ptr<Spatial_ref>& get_spatial_ref() const { return spatial_ref_; }
  void set_spatial_ref(std::shared_ptr<Spatial_ref> spatial_ref) { spatial_ref_ = std::move(spatial_ref); }
  /// Replaces the record by Spatial_ref::create(wkid).
  void set_spatial_reference_code(int wkid);
  /// The record's well-known id; 0 without a record.
  int get_spatial_reference_code() const;
  /// The text of the record's spatial reference; empty without a record.
  std::string get_spatial_reference_text() const;
  /// The record's spatial reference; empty without a record.
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const;

  // The catalog XML form (field_definition_xml.cpp).

  /// One GPFieldInfoEx element (named typens:GPFieldInfoEx and carrying the
  /// namespace declarations at the top level): Name, Alias, ModelName,
  /// DomainName, FieldType, the default, IsNullable, DomainFixed, Required,
  /// Editable. A type outside 1 to 14 throws 28; a default of a type other
  /// than a number, a date or a text throws 40.
  void write_(Xml_writer& writer, const bool& top_level) const;
  /// Fills the field from the GPFieldInfoEx element the reader stands on and
  /// returns the reader to it; members the element does not name keep their
  /// values. Malformed elements throw 28, a numeric default of a field type
  /// that cannot have one 19.
  void read_(Xml_reader& reader);
  /// Gives the field a new record and reads it (Spatial_ref::read).
  void read_spatial_ref(Xml_reader& reader);

 private:
  std::string name_;
  std::string previous_name_;  // empty while no rename is pending
  Value_type type_ = Value_type::none;
  int width_ = 0;  // 0: not set
  bool nullable_ = true;
  bool editable_ = true;
  bool deletable_ = true;
  bool domain_fixed_ = false;
  std::string alias_;
  std::string model_name_;
  std::string domain_;                        // empty: none
  std::unique_ptr<Row_value> default_value_;  // null: none
  std::map<int, std::string> subtype_domains_;
  std::map<int, Row_value> subtype_defaults_;
  std::shared_ptr<Spatial_ref> spatial_ref_;  // geometry fields; may be empty
  Geometry_type shape_type_ = Geometry_type(0);
  bool has_z_ = false;
  bool has_m_ = false;
  Geometry_storage geometry_storage_ = Geometry_storage::ogc;
};

/// Reads a number from the text as a stream does: leading white space, an
/// optional sign and digits, the rest ignored. Throws std::runtime_error with
/// the text as its message when no number can be read (none, or outside the
/// type).
template <class T>
T string_to_number(const std::string& text);
template <>
int string_to_number<int>(const std::string& text);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
