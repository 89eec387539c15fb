/*
 * Supplies what the domain kinds have in common: policy numbers mapped to XML tokens and back, the
 * document header, and the shared steps of copying and comparing. write_header_ and read_header_
 * go through the same children in the same order and both stop inside the root, so the derived
 * kind must handle its own part and then close or leave that element. copy_definition_ takes over
 * the whole definition, while assign_ carries just the description and field type.
 */
#include "geodatabase/schema/domain.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {
// The position in each array is the policy number, so reordering the tokens would change the
// meaning of stored documents.
constexpr const char* merge_tokens_[] = {"kaldoMPTSumValues", "kaldoMPTAreaWeighted", "kaldoMPTDefaultValue"};
constexpr const char* split_tokens_[] = {"kaldoSPTGeometryRatio", "kaldoSPTDuplicate", "kaldoSPTDefaultValue"};

// Keeps the index within the array for any number: policy 7 or -1 gives tokens[2], and so reads
// back as 2 after being written.
const char* token_(const char* const (&tokens)[3], int policy) {
  return tokens[policy == 0 || policy == 1 ? policy : 2];
}

int policy_(const char* const (&tokens)[3], const std::string& token) {
  if (token == tokens[0]) return 0;
  if (token == tokens[1]) return 1;
  return 2;
}
}  // namespace

const char* merge_policy_token(int policy) { return token_(merge_tokens_, policy); }
const char* split_policy_token(int policy) { return token_(split_tokens_, policy); }
int merge_policy_from_token(const std::string& token) { return policy_(merge_tokens_, token); }
int split_policy_from_token(const std::string& token) { return policy_(split_tokens_, token); }

// A virtual call made during construction reaches no further than Domain, so a derived class's
// override of set_name would not run here.
Domain::Domain(const std::string& name, Value_type field_type) : field_type_(field_type) { set_name(name); }

void Domain::assign_(const Domain& other) {
  description_ = other.description_;
  field_type_ = other.field_type_;
}

void Domain::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                         std::string& info2, std::string& text1, std::string& text2,
                                         int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 1);
}

void Domain::write_header_(Xml_writer& writer, const char* root, const char* full_name, bool top_level) const {
  writer.begin_start_element(root);
  writer.add_attribute(Xml_types::XSITYPE, full_name);
  if (top_level) add_namespaces(writer);
  writer.end_start_element();
  write_element(writer, "DomainName", get_name());
  // Written out by hand because write_fieldtype_text produces the content, where write_element
  // would pass the value to add_content.
  writer.begin_start_element("FieldType");
  writer.end_start_element();
  write_fieldtype_text(writer, field_type_);
  writer.add_end_element("FieldType");
  write_element(writer, "MergePolicy", merge_policy_token(merge_policy_));
  write_element(writer, "SplitPolicy", split_policy_token(split_policy_));
  write_element(writer, "Description", description_);
  writer.begin_start_element("Owner");
  writer.end_empty_element();
}

// Members are set as their elements are read, so a throw part way leaves the earlier ones changed.
// Policy texts cannot fail by their content, since an unknown token becomes 2.
void Domain::read_header_(Xml_reader& reader, const char* root, const char* full_name) {
  if (!reader.is_element_name_equals(root) && !reader.is_element_name_equals(full_name)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
  set_name(unqualify(reader.read_string("DomainName", true)));
  field_type_ = read_fieldtype_from_text(reader.read_string("FieldType", true));
  merge_policy_ = merge_policy_from_token(reader.read_string("MergePolicy", true));
  split_policy_ = split_policy_from_token(reader.read_string("SplitPolicy", true));
  description_ = reader.read_string("Description", true);
  reader.skip_element("Owner", true);
}

// An id of -1 matches any other: 4 equals -1 and -1 equals 7, yet 4 does not equal 7, so equality
// is not transitive. Policies compare as raw numbers, so 2 and 7 differ although both write the
// same token.
bool Domain::header_equals_(const Domain& other, bool name_case_counts) const {
  const bool names_equal = name_case_counts ? get_name() == other.get_name() : iequals(get_name(), other.get_name());
  const bool ids_equal =
      get_dataset_id() == other.get_dataset_id() || get_dataset_id() == -1 || other.get_dataset_id() == -1;
  return names_equal && ids_equal && field_type_ == other.field_type_ && description_ == other.description_ &&
         merge_policy_ == other.merge_policy_ && split_policy_ == other.split_policy_;
}

void Domain::copy_definition_(const Domain& other) {
  set_name(other.get_name());
  set_dataset_id_(other.get_dataset_id());
  field_type_ = other.field_type_;
  merge_policy_ = other.merge_policy_;
  split_policy_ = other.split_policy_;
  description_ = other.description_;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
