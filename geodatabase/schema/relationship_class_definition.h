// Relationship_class_definition: the definition record of one relationship
// class: origin and destination tables and their keys, cardinality, the
// composite and attachment flags, and the fields and indexes of its own
// table when it needs one. It follows table and field renames, vetoes drops
// of key fields, records field changes, and reads and writes its catalog
// document. A plain value: no locks; one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Relationship_class;
class Xml_reader;
class Xml_writer;

class Relationship_class_definition : public Item_definition {
 public:
  using Item_t = Relationship_class;
  enum class Cardinality : int { one_to_one = 0, one_to_many = 1, many_to_many = 2 };

  Relationship_class_definition() = default;
  /// Copies every member and the base; the original name and the changed
  /// fields start empty.
  Relationship_class_definition(const Relationship_class_definition& other);
  Relationship_class_definition(Relationship_class_definition&& other) noexcept;
  /// Renames through set_name, then copies every member but the
  /// change-tracked flag and the changed fields, which the target keeps.
  Relationship_class_definition& operator=(const Relationship_class_definition& other);
  ~Relationship_class_definition() override = default;

  Item_type get_item_type() const override { return Item_type::relationship_class; }
  /// The catalog document (DERelationshipClassInfo); 55 without a name.
  void write_(Xml_writer& writer, bool add_namespaces) const override;
  /// Reads the document the reader stands on into a fresh definition; 28 for
  /// any deviation from the stored order or an unknown key role.
  void read_(Xml_reader& reader) override;
  /// Path "\name", subtype1 the cardinality's code (1 to 3), subtype2 1 when
  /// the class has fields else 0, the texts empty, properties 1.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text6, std::string& text7,
                                   int& properties) const override;

  const std::string& get_origin_table() const { return origin_table_; }
  const std::string& get_origin_primary_key() const { return origin_primary_key_; }
  const std::string& get_origin_foreign_key() const { return origin_foreign_key_; }
  const std::string& get_destination_table() const { return destination_table_; }
  const std::string& get_destination_primary_key() const { return destination_primary_key_; }
  const std::string& get_destination_foreign_key() const { return destination_foreign_key_; }
  Cardinality get_cardinality() const { return cardinality_; }
  bool get_composite() const { return composite_; }
  bool get_is_attachment_relationship() const { return attachment_relationship_; }
  void set_origin_table(const std::string& name) { origin_table_ = name; }
  void set_origin_primary_key(const std::string& name) { origin_primary_key_ = name; }
  void set_origin_foreign_key(const std::string& name) { origin_foreign_key_ = name; }
  void set_destination_table(const std::string& name) { destination_table_ = name; }
  void set_destination_primary_key(const std::string& name) { destination_primary_key_ = name; }
  void set_destination_foreign_key(const std::string& name) { destination_foreign_key_ = name; }
  void set_cardinality(Cardinality cardinality) { cardinality_ = cardinality; }
  void set_composite(bool composite) { composite_ = composite; }
  void set_is_attachment_relationship_() { attachment_relationship_ = true; }

  std::vector<Field_definition> get_fields() const { return fields_; }
  std::vector<Field_definition>& get_fields_() { return fields_; }
  std::vector<Index_definition> get_indexes() const { return indexes_; }
  /// The name of the first field of the type; empty when none.
  std::string get_field_name(Value_type type) const;
  /// Many-to-many or with fields: the relationship has a table of its own.
  bool requires_table_() const { return cardinality_ == Cardinality::many_to_many || !fields_.empty(); }
  std::vector<std::string> get_changed_fields_() const { return changed_fields_; }
  void clear_change_tracking_();

  // The relationship table's schema (codes in the .cpp's comments).
  void add_field(Field_definition field, Create_option option);
  void delete_field(const std::string& name);
  void alter_field(const Field_definition& field);
  void add_index(const Index_definition& index, Create_option option);
  /// Removes every index of the name (quotes removed, case ignored); none is
  /// no error.
  void delete_index(const std::string& name);
  void set_fields_and_indexes_(std::vector<Field_definition>&& fields, std::vector<Index_definition>&& indexes);

  /// Follows a rename of a table (Item_type 2) that is the origin, else the
  /// destination.
  void item_renamed_(Item_type type, const std::string& old_name, const std::string& new_name);
  /// Follows a field rename in a related table; true when a key changed.
  bool field_renamed_(const std::string& table, const std::string& old_name, const std::string& new_name);
  /// Throws 54 with "table.field" when the field keys the relationship;
  /// false otherwise.
  bool field_dropped_(const std::string& table, const std::string& field) const;

  bool operator==(const Relationship_class_definition& other) const;
  bool operator!=(const Relationship_class_definition& other) const { return !(*this == other); }

 private:
  void read_field_filtering_(Xml_reader& reader, bool last);
  void read_class_names_(Xml_reader& reader, const char* element, std::string& table);
  void read_keys_(Xml_reader& reader, const char* element, const char* primary_role, std::string& primary,
                  const char* foreign_role, std::string& foreign);

  std::string origin_table_;
  std::string origin_primary_key_;
  std::string origin_foreign_key_;
  std::string destination_table_;
  std::string destination_primary_key_;
  std::string destination_foreign_key_;
  std::string forward_path_label_;
  std::string backward_path_label_;
  std::string alias_name_;
  std::string model_name_;
  std::string notification_ = "kaldoRelNotificationNone";
  std::string relationship_rules_;
  Cardinality cardinality_ = Cardinality::one_to_many;
  bool composite_ = false;
  bool attachment_relationship_ = false;
  std::vector<Field_definition> fields_;
  std::vector<Index_definition> indexes_;
  std::vector<std::string> changed_fields_;
  bool field_filtering_present_ = false;
  std::string filtered_field_names_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
