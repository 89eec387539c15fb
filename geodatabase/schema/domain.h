// Domain: the base of the attribute domains the catalog stores (range and
// coded value domains): the field type they serve, the merge and split
// policies with their XML tokens, and the description; the document header
// both kinds share. Plain values used by one thread at a time; open domains
// are shared through std::shared_ptr<Domain>.
#pragma once

#include <string>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Row_value;

/// The tokens of the merge policies 0 to 2 ("kaldoMPTDefaultValue" for any
/// other value) and of the split policies.
const char* merge_policy_token(int policy);
const char* split_policy_token(int policy);
/// 0 or 1 for their tokens (exact comparison), 2 for any other text.
int merge_policy_from_token(const std::string& token);
int split_policy_from_token(const std::string& token);

class Domain : public Item_definition {
 public:
  /// Field type 0, policies 2, no name, no description.
  Domain() = default;
  /// The name through set_name (no previous name is left), policies 2.
  Domain(const std::string& name, Value_type field_type);
  /// Name, dataset id and flag as Item_definition copies them, then the
  /// field type, policies and description.
  Domain(const Domain& other) = default;
  Domain(Domain&& other) noexcept = default;

  /// Whether the domain allows the value. A value of another type than the
  /// field type throws geodatabase_error 19.
  virtual bool is_valid(const Row_value& value) const = 0;
  /// Copies the description and the field type of a domain of the same kind
  /// into this open object; each kind adds its own part and throws 38 for
  /// another kind.
  virtual void assign_(const Domain& other);
  /// Empty path, both subtypes -1, empty texts, properties 1.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;

  Value_type get_field_type() const { return field_type_; }
  int get_merge_policy() const { return merge_policy_; }
  void set_merge_policy(int policy) { merge_policy_ = policy; }
  int get_split_policy() const { return split_policy_; }
  void set_split_policy(int policy) { split_policy_ = policy; }
  const std::string& get_description() const { return description_; }
  void set_description(const std::string& description) { description_ = description; }

 protected:
  Domain& operator=(const Domain&) = default;
  Domain& operator=(Domain&&) = default;

  void set_field_type_(Value_type type) { field_type_ = type; }
  /// The root element (`root` with xsi:type `full_name`, the namespace
  /// declarations with `top_level`) and its children DomainName, FieldType,
  /// MergePolicy, SplitPolicy, Description and the empty Owner.
  void write_header_(Xml_writer& writer, const char* root, const char* full_name, bool top_level) const;
  /// Requires the reader on `root` (bare or with the "typens:" prefix) with
  /// children; enters it and reads the children write_header_ writes, up to
  /// the element after Owner, which must exist. Any deviation throws 28.
  void read_header_(Xml_reader& reader, const char* root, const char* full_name);
  /// The shared part of equality: names (exactly or ignoring case), dataset
  /// ids equal or one of them -1, field types, descriptions (exactly) and
  /// policies.
  bool header_equals_(const Domain& other, bool name_case_counts) const;
  /// The other's name through the virtual set_name, its dataset id, field
  /// type, policies and description; the change-tracked flag stays.
  void copy_definition_(const Domain& other);

 private:
  Value_type field_type_ = Value_type::none;
  int merge_policy_ = 2;
  int split_policy_ = 2;
  std::string description_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
