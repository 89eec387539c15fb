// Table_definition: the definition record of one table or feature class
// (fields, indexes, subtypes with their per-field domains and defaults,
// editor tracking, attachments, extent, the values only carried through its
// catalog XML, and for an attachment table its base table). It validates and
// applies schema changes in memory, records which fields were added, deleted
// or renamed, and reads and writes its catalog document. A plain value: no
// locks; whoever shares one between threads serialises its use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/item_definition.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Xml_reader;
class Xml_writer;
class Table;

class Table_definition : public Item_definition {
 public:
  /// The open item that the database's create gives for this definition.
  using Item_t = Table;
  Table_definition() = default;
  explicit Table_definition(const std::string& name) : Item_definition(name) {}
  /// Copies the base (the original name starts empty) and every member but
  /// the controller memberships, extension properties, alias and model
  /// names and changed fields, which start empty.
  Table_definition(const Table_definition& other);
  /// Takes the same members over; the same five start empty.
  Table_definition(Table_definition&& other) noexcept;
  /// Renames through set_name (its checks apply, the previous name becomes
  /// the original name), then copies what the copy constructor copies; the
  /// target keeps its own carried-through texts and changed fields.
  Table_definition& operator=(const Table_definition& other);
  ~Table_definition() override = default;

  Item_type get_item_type() const override { return Item_type::table; }
  /// A reserved name throws 82 with the name (or 31 from its check); a
  /// spatial index is renamed after the table (50 without a name).
  void set_name(const std::string& name) override;
  /// The catalog document (DETableInfo or DEFeatureClassInfo); the flag adds
  /// the namespace declarations. 41 when not editable, 55 without a name.
  void write_(Xml_writer& writer, bool add_namespaces) const override;
  /// Reads the document the reader stands on into a fresh definition; 28 for
  /// any deviation from the stored order, 82/31 from set_name.
  void read_(Xml_reader& reader) override;
  /// Path "\name"; with a geometry field subtype1 1, subtype2 the shape code
  /// (32 for a shape type without one) and info1 its name, else -1, -1 and
  /// empty; info2 and the two texts empty; properties 1.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text6, std::string& text7,
                                   int& properties) const override;

  // Accessors.
  std::vector<Field_definition> get_fields() const { return fields_; }
  std::vector<Field_definition>& get_fields_() { return fields_; }
  const std::vector<Field_definition>& get_fields_() const { return fields_; }
  /// The field found by name (quotes removed, case ignored); 42 when none.
  Field_definition get_field(const std::string& name) const;
  /// The name of the first field of the type; empty when none.
  std::string get_field_name(Value_type type) const;
  std::vector<Index_definition> get_indexes() const { return indexes_; }
  std::vector<Index_definition>& get_indexes_() { return indexes_; }
  const std::vector<Index_definition>& get_indexes_() const { return indexes_; }
  /// The first spatial index's name; empty when none.
  std::string get_spatial_index_name() const;
  std::map<std::int32_t, std::string> get_subtypes() const { return subtypes_; }
  bool get_subtypes_enabled() const { return !subtype_field_.empty(); }
  const std::string& get_subtype_field() const { return subtype_field_; }
  std::int32_t get_default_subtype() const { return default_subtype_; }
  bool get_subtype_exists(std::int32_t code) const { return subtypes_.count(code) != 0; }
  bool get_attachments_enabled() const { return attachments_enabled_; }
  bool get_editor_tracking_enabled() const;
  const std::string& get_creator_field() const { return creator_field_; }
  const std::string& get_creation_time_field() const { return creation_time_field_; }
  const std::string& get_editor_field() const { return editor_field_; }
  const std::string& get_edit_time_field() const { return edit_time_field_; }
  bool get_is_editable() const { return is_editable_; }
  Geometry::Envelope get_extent() const { return extent_; }
  Geometry::Envelope& get_extent_() { return extent_; }
  /// Some geometry field is stored as geometry storage 1.
  bool is_ogc_() const;
  bool is_attachment_table_() const { return !attachment_base_table_.empty(); }
  const std::string& get_attachment_base_table_() const { return attachment_base_table_; }
  const std::string& get_attachment_base_table_oid_() const { return attachment_base_table_oid_; }
  const std::string& get_attachment_base_table_key_() const { return attachment_base_table_key_; }
  std::vector<std::string> get_changed_fields_() const { return changed_fields_; }

  // Schema changes (the errors each throws: in the .cpp).
  void add_field(Field_definition&& field, Create_option option);
  void add_field(const Field_definition& field, Create_option option);
  void delete_field(const std::string& name);
  void alter_field(const Field_definition& field);
  void add_index(Index_definition&& index, Create_option option);
  void add_index(const Index_definition& index, Create_option option);
  void delete_index(const std::string& name);
  void set_fields_and_indexes_(std::vector<Field_definition>&& fields, std::vector<Index_definition>&& indexes);

  void enable_subtypes(const std::string& field, std::int32_t code, const std::string& name);
  void disable_subtypes();
  void add_subtype(std::int32_t code, const std::string& name);
  void delete_subtype(std::int32_t code);
  void set_default_subtype(std::int32_t code);
  void validate_subtypes() const;

  /// Names the editor-tracking fields (empty: none) and adds each one the
  /// table lacks as a non-editable field (text for names, date for times);
  /// a listed field of the tracked type is kept as it is, one of another
  /// type throws 43.
  void enable_editor_tracking(std::string creator, std::string creation_time, std::string editor,
                              std::string edit_time);
  void enable_editor_tracking();
  void disable_editor_tracking();
  void enable_attachments();
  void disable_attachments();
  void set_attachment_table_info_(std::string base_table, std::string key);
  void set_attachment_table_oid_(std::string oid);
  void set_extent_(Geometry::Envelope&& extent) { extent_ = std::move(extent); }
  /// Widens the extent to cover the envelope; true when it changed.
  bool update_extent_(const Geometry::Envelope& envelope);
  void clear_change_tracking_();

  bool operator==(const Table_definition& other) const;
  bool operator!=(const Table_definition& other) const { return !(*this == other); }

 private:
  using Field_iterator = std::vector<Field_definition>::iterator;

  void read_subtypes_(Xml_reader& reader);
  void read_feature_class_(Xml_reader& reader, Field_definition& geometry_field);
  void read_field_filtering_(Xml_reader& reader, bool move_after);
  void add_field_(Field_definition field, Create_option option);
  void add_index_(Index_definition index, Create_option option);
  void write_subtypes_(Xml_writer& writer) const;

  std::map<std::int32_t, std::string> subtypes_;
  std::vector<Field_definition> fields_;
  std::vector<Index_definition> indexes_;
  std::vector<std::pair<std::string, std::string>> controller_memberships_;  // xsi:type, content
  std::string subtype_field_;
  std::int32_t default_subtype_ = 0;
  bool attachments_enabled_ = false;
  std::string creator_field_;
  std::string creation_time_field_;
  std::string editor_field_;
  std::string edit_time_field_;
  bool time_in_utc_ = true;
  std::string extension_properties_;
  std::string alias_name_;
  std::string model_name_;
  bool is_editable_ = true;
  Geometry::Envelope extent_;
  std::vector<std::string> changed_fields_;
  bool field_filtering_present_ = false;
  std::string filtered_field_names_;
  std::string attachment_base_table_;
  std::string attachment_base_table_oid_;
  std::string attachment_base_table_key_;
};

/// Throws geodatabase_error 41 with the table's name when it is not editable.
void if_not_editable_throw(const Table_definition& table_definition);
/// The same keys with byte-equal texts.
bool maps_are_equal(const std::map<int, std::string>& a, const std::map<int, std::string>& b);
/// Equal ids, or either unset (-1).
bool equal_dsid(long long a, long long b);
/// The vectors as sets keyed by exact name: every element of b finds its
/// name among a's (a later one of a replacing an earlier) with an equal
/// element, and none of a's is left.
bool sets_are_equal(const std::vector<Field_definition>& a, const std::vector<Field_definition>& b);
bool sets_are_equal(const std::vector<Index_definition>& a, const std::vector<Index_definition>& b);
/// The first field found by name (quotes removed, case ignored), or end.
std::vector<Field_definition>::const_iterator find_by_name(const std::vector<Field_definition>& fields,
                                                           const std::string& name);
std::vector<Field_definition>::iterator find_by_name(std::vector<Field_definition>& fields, const std::string& name);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
